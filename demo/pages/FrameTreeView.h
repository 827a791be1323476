// TfrTreeView: the page "Tree View". A tree stored in the page (ID, ID_PARENT, NAME, Expanded,
// Visible: regions, countries and cities) is shown through the memory table's tree mode, key ID,
// parent ID_PARENT, every node expanded at first. The data grid draws the tree in its first
// column; "Show Tree Lines" turns the connecting lines on and off, and the glyph-style combo
// chooses the buttons: item 0 classic boxes, 1 the style's themed buttons, 2 arrows. For pictures
// of each look, OX_DEMO_TREE_GLYPH=0|1|2 and OX_DEMO_TREE_LINES=0 set both at start. "Find..."
// opens the find dialog with its tree ranges (OX_DEMO_TREE_FIND=TEXT opens it at start).
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TButton;
class TCheckBox;
class TComboBox;
class TDataSource;
class TLabel;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

class TfrTreeView : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrTreeView)
  TfrTreeView(TComponent* owner, IDemoShell& shell);

  TMemTableOx* MemTableOx1() const { return table_; }
  TDemoGrid* DBGridOx1() const { return grid_; }
  TCheckBox* ShowTreeLinesBox() const { return showLines_; }
  TComboBox* GlyphStyleBox() const { return glyphStyle_; }
  TButton* FindButton() const { return find_; }
  void SettingsChanged() override;

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  void ApplyOptions();
  TMemTableOx* table_ = nullptr;
  TDataSource* source_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TCheckBox* showLines_ = nullptr;
  TLabel* glyphLabel_ = nullptr;
  TComboBox* glyphStyle_ = nullptr;
  TButton* find_ = nullptr;
};

}  // namespace ox::demo

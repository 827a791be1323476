// TfrSearchPanel: the page "Search Panel". The customers of DBTest in a grid with its search
// panel shown above the titles, and buttons that switch filtering on typing, persistent showing
// and the filter button on and off, and choose where the panel is. With OX_DEMO_SEARCH_TEXT in
// the environment the page opens with that text typed, for a screenshot of the highlights and
// the counter:
//   OX_DEMO_SEARCH_TEXT=an ./run demo --page 14 --screenshot search.png
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TButton;
class TDataSource;
class TDBDataDriverOx;
class TMemTableOx;
class TPopupMenu;
}  // namespace ox

namespace ox::demo {

class TfrSearchPanel : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrSearchPanel)
  TfrSearchPanel(TComponent* owner, IDemoShell& shell);

  TMemTableOx* mtCustomer() const { return table_; }
  TDemoGrid* DBGridOx1() const { return grid_; }
  TButton* FilterOnTypingButton() const { return filterOnTyping_; }
  TButton* PersistentShowButton() const { return persistent_; }
  TButton* FilterEnabledButton() const { return filterEnabled_; }
  TButton* LocationButton() const { return location_; }
  TPopupMenu* LocationMenu() const { return locationMenu_; }
  void SettingsChanged() override;

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  void ChooseLocation(int index);
  TMemTableOx* table_ = nullptr;
  TDBDataDriverOx* driver_ = nullptr;
  TDataSource* source_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TButton* filterOnTyping_ = nullptr;
  TButton* persistent_ = nullptr;
  TButton* filterEnabled_ = nullptr;
  TButton* location_ = nullptr;
  TPopupMenu* locationMenu_ = nullptr;
  int locationIndex_ = 0;
};

}  // namespace ox::demo

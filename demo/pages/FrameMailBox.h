// TfrMailBox: the page "MailBox". The letters of Letters.sqlite in a data grid grouped by their
// sender (drag other titles to the grouping panel to group otherwise). Group rows count their
// letters and, in bold, the unread ones (a custom aggregate over the read flag); unread letters
// are bold; a click on the importance, mark or read cell of a letter flips that flag and posts
// it. Four colour schemes ("Silver", "Black", "Blue", "Blue 2010") recolour lines, fixed cells,
// group texts and the grouping panel.
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TComboBox;
class TDataSource;
class TDBConnectionProviderOx;
class TDBDataDriverOx;
class TLabel;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

class TfrMailBox : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrMailBox)
  TfrMailBox(TComponent* owner, IDemoShell& shell);

  TMemTableOx* mtLetters() const { return table_; }
  TDemoGrid* DBGridOx1() const { return grid_; }
  TComboBox* cbSchemes() const { return schemes_; }
  // 0 Silver, 1 Black, 2 Blue, 3 Blue 2010.
  void ApplyScheme(int index);
  void SettingsChanged() override;

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  void LoadData();
  void FlipFlag(const String& fieldName);

  TMemTableOx* table_ = nullptr;
  TDBConnectionProviderOx* provider_ = nullptr;
  TDBDataDriverOx* driver_ = nullptr;
  TDataSource* source_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TComboBox* schemes_ = nullptr;
  TLabel* errorLabel_ = nullptr;
};

}  // namespace ox::demo

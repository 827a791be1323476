// TfrLiveRestructure: the page "Main Grid" (the heading it has always had). A table stored in the
// page (IntField, StringField) is shown in a grid; "Add New Field" restructures the open table,
// adding a text field "StringField" + the first number from 1 that is not yet taken, and keeps
// every record.
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TButton;
class TDataSource;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

class TfrLiveRestructure : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrLiveRestructure)
  TfrLiveRestructure(TComponent* owner, IDemoShell& shell);

  TMemTableOx* MemTableOx1() const { return table_; }
  TDemoGrid* DBGridOx1() const { return grid_; }
  TButton* AddFieldButton() const { return addField_; }
  // Adds the next free "StringFieldN" to the open table; returns its name.
  String AddNewField();

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  TMemTableOx* table_ = nullptr;
  TDataSource* source_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TButton* addField_ = nullptr;
};

// "StringField" + the first number from 1 up for which `taken` says no.
String NextFreeFieldName(const std::function<bool(const String&)>& taken);

}  // namespace ox::demo

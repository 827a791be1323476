// TfrFishFact: the page "Fish Fact". The fish records of BioLife in a grid of tall rows: the
// picture, the names and lengths, and the notes wrapped over the row's lines.
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TDataSource;
class TDBDataDriverOx;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

class TfrFishFact : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrFishFact)
  TfrFishFact(TComponent* owner, IDemoShell& shell);

  TMemTableOx* mtBiolife() const { return table_; }
  TDemoGrid* DBGridOx1() const { return grid_; }

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  TMemTableOx* table_ = nullptr;
  TDBDataDriverOx* driver_ = nullptr;
  TDataSource* source_ = nullptr;
  TDemoGrid* grid_ = nullptr;
};

}  // namespace ox::demo

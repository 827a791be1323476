// The data grid's own summary producer (its SumList) and the parameters of footer-cell events.
#pragma once
#include "orvex/dbgrid/DBSumListOx.h"

namespace ox {

// Created by the grid with the grid as owner, working in design mode too, and inactive until
// the application sets Active: summing footers show 0 until then.
class TDBGridOxSumList : public TDBSumListProducer {
 public:
  OX_CLASS_NAME(TDBGridOxSumList)
  explicit TDBGridOxSumList(TComponent* grid);
  // Runs only when the owner is a data grid that is not loading.
  void RecalcAll() override;

 protected:
  // In design mode the dataset's handlers stay untouched; only the flag follows.
  void SetDataSetEvents() override;
  void ResetDataSetEvents() override;

 private:
  bool Designing() const;
};

}  // namespace ox

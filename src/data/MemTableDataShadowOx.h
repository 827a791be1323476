// TMemTableDataShadowOx: the temporary store that carries one change of a store without cached
// updates to the notificators that write it back. It works on the real store's structure, logs
// its record under cached updates, and never assigns auto-increment values of its own.
#pragma once
#include "orvex/data/MemTableDataOx.h"

namespace ox {

class TMemTableDataShadowOx : public TMemTableDataOx {
 public:
  OX_CLASS_NAME(TMemTableDataShadowOx)
  explicit TMemTableDataShadowOx(TMemTableDataOx& master);

  TMemTableDataOx& Master() const { return master_; }
  bool AssignsAutoIncrement() const override { return false; }
  bool WritesThrough() const override { return true; }

 private:
  TMemTableDataOx& master_;
};

}  // namespace ox

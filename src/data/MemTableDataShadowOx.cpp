// The shadow store of immediate write-backs; see MemTableDataShadowOx.h. It is made on the
// stack by TRecordsListOx::WriteBack for one change and dies when the write-back returns.
#include "orvex/data/MemTableDataShadowOx.h"

namespace ox {

TMemTableDataShadowOx::TMemTableDataShadowOx(TMemTableDataOx& master)
    : TMemTableDataOx(nullptr, master.DataStruct()), master_(master) {}

}  // namespace ox

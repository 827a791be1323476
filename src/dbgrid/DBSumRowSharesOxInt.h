// What every row of a followed view adds to each summing item: `width` 64-bit shares a row.
#pragma once
#include <cstdint>

#include "orvex/dbgrid/BlockedRowsOx.h"

namespace ox {

class TDBSumRowSharesOx : public TBlockedRowsOx<std::int64_t> {};

}  // namespace ox

// The memory table's currency field: exact conversions into the store's fixed point.
#include "orvex/data/MemCurrencyFieldOx.h"

#include "orvex/platform/core/NumberFormat.h"

namespace ox {

TVariant TMemCurrencyFieldOx::ToStorage(const TVariant& value) const {
  TCurrency c;
  switch (value.VarType()) {
    case TVarType::varCurrency:
    case TVarType::varFMTBcd:
    case TVarType::varSmallint:
    case TVarType::varInteger:
    case TVarType::varShortInt:
    case TVarType::varByte:
    case TVarType::varWord:
    case TVarType::varLongWord:
    case TVarType::varInt64:
    case TVarType::varUInt64: c = value.AsCurrency(); break;
    case TVarType::varString:
    case TVarType::varUString:
    case TVarType::varOleStr:
      // Text in the form a currency is typed takes its digits; anything else (blank, exponents
      // beyond the range) is the floating-point field's to judge.
      if (!TryStrToCurr(*value.TextPtr(), c, FormatSettings())) return TCurrencyField::ToStorage(value);
      break;
    default: return TCurrencyField::ToStorage(value);
  }
  if ((MinValue() != 0 || MaxValue() != 0) && (c.ToDouble() < MinValue() || c.ToDouble() > MaxValue()))
    RangeError(CurrToStr(c), FloatToStr(MinValue()), FloatToStr(MaxValue()));
  return TVariant(c);
}

void TMemCurrencyFieldOx::SetAsString(const String& value) {
  TCurrency c;
  if (TryStrToCurr(value, c, FormatSettings()))
    SetAsCurrency(c);
  else
    TCurrencyField::SetAsString(value);
}

}  // namespace ox

// TMemCurrencyFieldOx: the currency field a memory table makes for its ftCurrency fields. The
// store keeps currency in fixed point (ten-thousandths in 64 bits), so a value handed over as
// currency, decimal, integer or text is stored with every digit; only a floating-point value
// goes the floating-point way. It reads, displays and streams as a TCurrencyField.
#pragma once
#include "orvex/platform/db/NumericFields.h"

namespace ox {

class TMemCurrencyFieldOx : public TCurrencyField {
 public:
  using TCurrencyField::TCurrencyField;

  void SetAsString(const String& value) override;

 protected:
  TVariant ToStorage(const TVariant& value) const override;
};

}  // namespace ox

// Not part of the API: what the filter-expression parser and evaluator share. The parser lives
// in FilterExpressionParser.cpp and the binding and evaluation in FilterExpressionEval.cpp.
#pragma once
#include <string_view>

#include "orvex/platform/core/Types.h"

namespace ox {

// Reads a date-time written as yyyy-mm-dd[( |T)hh:nn[:ss[.zzz]]] (always accepted, whatever
// the locale), else as the user's date, time or date-time text. False when neither reads.
bool TryFilterTextToDateTime(std::string_view text, TDateTime& out);

// The same, raising the platform's conversion error ("'x' is not a valid date and time").
TDateTime FilterTextToDateTime(std::string_view text);

}  // namespace ox

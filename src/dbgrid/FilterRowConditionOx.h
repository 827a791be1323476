// The condition a user types into one cell of the grid's filter row, and its parsed form: at most
// two comparisons joined by AND or OR. The lexer and parser live in FilterRowConditionOx.cpp;
// turning expressions into a dataset filter or a server WHERE fragment is FilterRowWriterOx.h.
// Nothing here knows the grid, so grouping, the search panel and the pivot engine parse alike.
#pragma once
#include <cstdint>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/Types.h"
#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

enum class TSTOperandTypeOx : std::uint8_t { botNon, botString, botNumber, botDateTime, botBoolean };

enum class TSTFilterOperatorOx : std::uint8_t {
  foNon,
  foEqual,
  foNotEqual,
  foGreaterThan,
  foLessThan,
  foGreaterOrEqual,
  foLessOrEqual,
  foLike,
  foNotLike,
  foIn,
  foNotIn,
  foNull,
  foNotNull,
  foAND,
  foOR,
  foValue,
  foEqualToNull,
  foNotEqualToNull,
};

// The operator a bare value gets.
enum class TSTFilterDefaultOperatorOx : std::uint8_t {
  fdoAuto,
  fdoEqual,
  fdoNotEqual,
  fdoGreaterThan,
  fdoLessThan,
  fdoGreaterOrEqual,
  fdoLessOrEqual,
  fdoLike,
  fdoNotLike,
  fdoIn,
  fdoNotIn,
  fdoBeginsWith,
  fdoDoesntBeginWith,
  fdoEndsWith,
  fdoDoesntEndWith,
  fdoContains,
  fdoDoesntContain,
};

// The text an operator is written with ("=", "NOT LIKE", "IS NULL"; "" for foNon and foValue).
const char* STFilterOperatorText(TSTFilterOperatorOx op);

// The expression type of a field of `type`: numbers, date-times and booleans by kind, binary and
// object kinds botNon, every text kind (and anything else) botString.
TSTOperandTypeOx STOperandTypeOfFieldType(TFieldType type);

// The word that stands for the current date-time in a date-time condition. It stays in the
// expression as this text and is resolved when the filter is written out, so a filter applied
// again later means the moment it is applied.
constexpr const char* kSTFilterNowWord = "NOW";

struct TSTFilterExpressionOx {
  TSTOperandTypeOx ExpressionType = TSTOperandTypeOx::botNon;
  TSTFilterOperatorOx Operator1 = TSTFilterOperatorOx::foNon;
  TVariant Operand1;  // a value, an array of values for IN, or null
  TSTFilterOperatorOx Relation = TSTFilterOperatorOx::foNon;  // foNon, foAND or foOR
  TSTFilterOperatorOx Operator2 = TSTFilterOperatorOx::foNon;
  TVariant Operand2;

  // Back to no condition; the expression type stays.
  void Clear();
  bool IsEmpty() const { return Operator1 == TSTFilterOperatorOx::foNon; }
};

// The keywords a condition may use besides the English ones, as the language resources give them
// (UND, ODER, ...). Empty entries add nothing.
struct TSTFilterKeywordsOx {
  String Not, And, Or, In, Null, Like;
  // The words of the interface language in force.
  static TSTFilterKeywordsOx Current();
};

// A condition that does not parse. The message is the language text of the fault followed by the
// whole condition ("Quote is absent: 'abc"); a value that is no number, date or truth value
// raises EConvertError instead.
class ESTFilterConditionError : public EParserError {
 public:
  using EParserError::EParserError;
  const char* ClassName() const override { return "ESTFilterConditionError"; }
};

struct TSTFilterParseOptionsOx {
  TSTOperandTypeOx ExpressionType = TSTOperandTypeOx::botString;
  TSTFilterDefaultOperatorOx DefaultOperator = TSTFilterDefaultOperatorOx::fdoAuto;
  TSTFilterKeywordsOx Keywords;
  // How numbers and dates are read (decimal separator, date order).
  TFormatSettings Format;
};

// Parses `text` into `expression` (cleared first; its ExpressionType becomes the options'). An
// empty or blank text leaves it empty. On an error `expression` is left cleared.
void ParseSTFilterConditionOx(const String& text, const TSTFilterParseOptionsOx& options,
                              TSTFilterExpressionOx& expression);
TSTFilterExpressionOx ParseSTFilterConditionOx(const String& text, const TSTFilterParseOptionsOx& options);

}  // namespace ox

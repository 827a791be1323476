// The lexer and parser of filter-row conditions. The grammar, loosest first:
//
//   condition := "" | cmp [ (AND | OR) cmp ]
//   cmp       := value                       the default operator, or LIKE / = / IN by type
//              | ("=" | "<>" | "!=" | ">" | "<" | ">=" | "<=") value
//              | ("=" | "<>") NULL           IS NULL, IS NOT NULL
//              | ["!" | NOT] ("~" | LIKE) value
//              | ["!" | NOT] IN "(" item { "," item } ")"      item := value | NULL
//
// "&" and "|" stand for AND and OR. Keywords are whole words, matched without case, in English
// or in the interface language. An unquoted value runs on across blanks until a blank is followed
// by an operator or keyword, so "New York" is one value and "Tom and Jerry" two; a quoted value
// doubles its inner quotes. A few shapes that are no condition (">NULL", "in (a,b" without its
// ")", "x )") are taken as one plain value matched with LIKE, as users type such texts meaning
// just that text.

#include "orvex/dbgrid/FilterRowConditionOx.h"

#include <cstring>
#include <vector>

#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {

using Op = TSTFilterOperatorOx;
using DefOp = TSTFilterDefaultOperatorOx;
using OT = TSTOperandTypeOx;

// The filter writer puts this text between field and value for the six plain comparisons, so "=",
// "<>", ">", "<", ">=" and "<=" have to stay valid in both the local filter and server SQL. For
// LIKE, IN and the null tests the writer spells its own words.
const char* STFilterOperatorText(TSTFilterOperatorOx op) {
  switch (op) {
    case Op::foEqual: return "=";
    case Op::foNotEqual: return "<>";
    case Op::foGreaterThan: return ">";
    case Op::foLessThan: return "<";
    case Op::foGreaterOrEqual: return ">=";
    case Op::foLessOrEqual: return "<=";
    case Op::foLike: return "LIKE";
    case Op::foNotLike: return "NOT LIKE";
    case Op::foIn: return "IN";
    case Op::foNotIn: return "NOT IN";
    case Op::foNull: return "IS NULL";
    case Op::foNotNull: return "IS NOT NULL";
    case Op::foAND: return "AND";
    case Op::foOR: return "OR";
    case Op::foEqualToNull: return "= NULL";
    case Op::foNotEqualToNull: return "<> NULL";
    case Op::foNon:
    case Op::foValue: return "";
  }
  return "";
}

TSTOperandTypeOx STOperandTypeOfFieldType(TFieldType type) {
  using FT = TFieldType;
  switch (type) {
    case FT::ftSmallint: case FT::ftInteger: case FT::ftWord: case FT::ftFloat: case FT::ftCurrency:
    case FT::ftBCD: case FT::ftAutoInc: case FT::ftLargeint: case FT::ftFMTBcd: case FT::ftLongWord:
    case FT::ftShortint: case FT::ftByte: case FT::ftExtended: case FT::ftSingle:
      return OT::botNumber;
    case FT::ftDate: case FT::ftTime: case FT::ftDateTime: case FT::ftTimeStamp:
      return OT::botDateTime;
    case FT::ftBoolean:
      return OT::botBoolean;
    // A field of these kinds still accepts a condition: under fdoAuto a bare value is compared
    // with "=" and its text is left unconverted, as TParser::ConvertOne has no case for botNon.
    case FT::ftUnknown: case FT::ftBytes: case FT::ftVarBytes: case FT::ftBlob: case FT::ftReference:
    case FT::ftDataSet: case FT::ftInterface: case FT::ftIDispatch: case FT::ftOraTimeStamp:
    case FT::ftConnection: case FT::ftParams: case FT::ftStream: case FT::ftTimeStampOffset:
    case FT::ftObject:
      return OT::botNon;
    default:
      return OT::botString;
  }
}

void TSTFilterExpressionOx::Clear() {
  Operator1 = Op::foNon;
  Operand1 = TVariant::Null();
  Relation = Op::foNon;
  Operator2 = Op::foNon;
  Operand2 = TVariant::Null();
}

TSTFilterKeywordsOx TSTFilterKeywordsOx::Current() {
  const TOrvexLanguageConsts& lc = OrvexLanguageConsts();
  // The values are matched to the struct's members by position, and all six are strings, so a
  // swapped pair would compile and quietly exchange two keywords. Keep the order Not, And, Or, In,
  // Null, Like.
  return {lc.STFilterRow_KeywordNot(), lc.STFilterRow_KeywordAnd(), lc.STFilterRow_KeywordOr(),
          lc.STFilterRow_KeywordIn(),  lc.STFilterRow_KeywordNull(), lc.STFilterRow_KeywordLike()};
}

namespace {

enum class TK { End, Eq, Ne, Gt, Lt, Ge, Le, Like, Not, In, And, Or, Null, Value, LParen, RParen, Comma };

struct TTok {
  TK Kind = TK::End;
  String Value;  // a value's text, quotes removed
};

// The cast keeps bytes of 0x80 and above, as in UTF-8 letters, from comparing as negative and
// passing for blanks where char is signed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Where a word ends: a control character, a blank, or one of the punctuation marks below.
bool EndsWord(char c) { return IsBlank(c) || std::strchr("!\"&'()+,-.<=>|~", c) != nullptr; }

String Trim(const String& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// A forward-only cursor over the text: a token once taken cannot be put back, so the parser hands
// a token it has read on to Cmp. Text and keywords are held by reference and must outlive the
// lexer.
class TLexer {
 public:
  TLexer(const String& text, const TSTFilterKeywordsOx& words) : s_(text), words_(words) {}

  bool AtEnd() {
    SkipBlanks();
    return i_ >= s_.size();
  }

  // `inList` decides what a comma is. Outside a list it belongs to the value, so "1,5" stays whole
  // and can be read with a decimal comma; inside IN (...) the same text gives two items. Brackets,
  // list commas and operators are tried before values, which leaves Unquoted at least one
  // character to take, so the cursor moves on with each token before the end.
  TTok Next(bool inList) {
    SkipBlanks();
    TTok t;
    if (i_ >= s_.size()) return t;
    const char c = s_[i_];
    if (c == '(') return Single(TK::LParen);
    if (c == ')') return Single(TK::RParen);
    if (inList && c == ',') return Single(TK::Comma);
    std::size_t len = 0;
    TK kind = TK::End;
    if (OperatorAt(i_, kind, len)) {
      i_ += len;
      t.Kind = kind;
      return t;
    }
    if (c == '\'') return Quoted();
    return Unquoted(inList);
  }

 private:
  TTok Single(TK kind) {
    ++i_;
    return {kind, {}};
  }

  void SkipBlanks() {
    while (i_ < s_.size() && IsBlank(s_[i_])) ++i_;
  }

  bool IsWord(std::string_view word, const char* english, const String& local) const {
    return SameText(word, english) || (!local.empty() && AnsiSameText(word, local));
  }

  // The operator or keyword that starts at `at`, if any.
  bool OperatorAt(std::size_t at, TK& kind, std::size_t& len) const {
    const char c = s_[at];
    const char n = at + 1 < s_.size() ? s_[at + 1] : '\0';
    // The two-character operators come first; otherwise "<>" would be read as "<" followed by ">",
    // and "!=" as NOT followed by "=". `kind` and `len` mean something to the caller just when the
    // result is true.
    len = 2;
    if (c == '<' && n == '>') return kind = TK::Ne, true;
    if (c == '!' && n == '=') return kind = TK::Ne, true;
    if (c == '>' && n == '=') return kind = TK::Ge, true;
    if (c == '<' && n == '=') return kind = TK::Le, true;
    len = 1;
    switch (c) {
      case '=': return kind = TK::Eq, true;
      case '>': return kind = TK::Gt, true;
      case '<': return kind = TK::Lt, true;
      case '~': return kind = TK::Like, true;
      case '!': return kind = TK::Not, true;
      case '&': return kind = TK::And, true;
      case '|': return kind = TK::Or, true;
      default: break;
    }
    std::size_t end = at;
    while (end < s_.size() && !EndsWord(s_[end])) ++end;
    // No word starts here, as with the minus of "-5" or an opening quote, so the text is left to
    // be read as a value.
    if (end == at) return false;
    // The whole run up to a blank or punctuation mark is compared, so "ORANGE" is not taken for
    // OR, while "IN(" still yields IN because the bracket ends the word.
    const std::string_view word = std::string_view(s_).substr(at, end - at);
    len = end - at;
    if (IsWord(word, "LIKE", words_.Like)) return kind = TK::Like, true;
    if (IsWord(word, "NOT", words_.Not)) return kind = TK::Not, true;
    if (IsWord(word, "IN", words_.In)) return kind = TK::In, true;
    if (IsWord(word, "AND", words_.And)) return kind = TK::And, true;
    if (IsWord(word, "OR", words_.Or)) return kind = TK::Or, true;
    if (IsWord(word, "NULL", words_.Null)) return kind = TK::Null, true;
    return false;
  }

  // Starts on the opening quote and leaves the cursor just behind the closing one. The text is
  // neither trimmed nor checked for keywords, so 'and' in quotes is a value rather than an
  // operator.
  TTok Quoted() {
    TTok t{TK::Value, {}};
    std::size_t j = i_ + 1;
    for (;;) {
      if (j >= s_.size())
        throw ESTFilterConditionError(OrvexLanguageConsts().QuoteIsAbsentOx() + s_);
      if (s_[j] == '\'') {
        // Two quotes in a row stand for one and do not end the value: 'O''Brien' gives O'Brien.
        if (j + 1 < s_.size() && s_[j + 1] == '\'') {
          t.Value.push_back('\'');
          j += 2;
          continue;
        }
        break;
      }
      t.Value.push_back(s_[j++]);
    }
    i_ = j + 1;
    return t;
  }

  // Operators are looked for just after a blank, so "R&D" stays one value while "R & D" splits at
  // the "&". A quote inside the run is ordinary text too, which lets O'Brien be typed without
  // quoting.
  TTok Unquoted(bool inList) {
    std::size_t j = i_;
    while (j < s_.size()) {
      const char c = s_[j];
      if (c == '(' || c == ')' || (inList && c == ',')) break;
      if (IsBlank(c)) {
        std::size_t k = j;
        while (k < s_.size() && IsBlank(s_[k])) ++k;
        TK kind;
        std::size_t len;
        // The length test must come first, since OperatorAt reads the character at `k` without
        // checking. On a break the cursor stays at the blank, and the following Next finds the
        // operator.
        if (k >= s_.size() || OperatorAt(k, kind, len)) break;
        j = k;
        continue;
      }
      ++j;
    }
    // The trim matters when blanks precede a bracket or a list comma. In "in (a , b)" the blank
    // after "a" is followed by no operator, so the scan moves on to the comma and stops there with
    // "a " in hand.
    TTok t{TK::Value, Trim(s_.substr(i_, j - i_))};
    i_ = j;
    return t;
  }

  const String& s_;
  const TSTFilterKeywordsOx& words_;
  std::size_t i_ = 0;
};

// One comparison as read. The operand is still the typed text, or an array of texts for IN, until
// Convert gives it the column's type.
struct TCmp {
  Op Operator = Op::foNon;
  TVariant Operand = TVariant::Null();
};

// Signals the whole text is one plain value; never leaves the parser.
struct TPlainValue {};

class TParser {
 public:
  TParser(const String& text, const TSTFilterParseOptionsOx& options)
      : text_(text), opt_(options), lex_(text, options.Keywords) {}

  // Reads both comparisons before storing anything, so the plain-value signal leaves `e`
  // untouched. Conversion errors can still come halfway through the assignments at the end; the
  // caller clears `e` then.
  void Run(TSTFilterExpressionOx& e) {
    TTok t = lex_.Next(false);
    if (t.Kind == TK::End) return;
    TCmp first = Cmp(false, t);
    t = lex_.Next(false);
    TCmp second;
    Op relation = Op::foNon;
    if (t.Kind == TK::And || t.Kind == TK::Or) {
      relation = t.Kind == TK::And ? Op::foAND : Op::foOR;
      TTok t2 = lex_.Next(false);
      if (t2.Kind == TK::End) Fail(Msg().ErrorInExpressionOx());
      second = Cmp(true, t2);
      // Two comparisons are the limit: in "1 or 2 or 3" the second OR is still unread here, and
      // the condition is refused.
      if (!lex_.AtEnd()) Fail(Msg().IncorrectExpressionOx());
    } else if (t.Kind == TK::LParen || t.Kind == TK::RParen || t.Kind == TK::Comma) {
      // A bracket after a complete comparison makes the whole text a plain value: "abc (d)"
      // becomes LIKE with "abc (d)", not with "abc".
      throw TPlainValue{};
    } else if (t.Kind != TK::End) {
      // Two values with nothing joining them, such as 'a' 'b' with both quoted.
      Fail(Msg().UnexpectedANDorOROx());
    }
    e.Operator1 = first.Operator;
    e.Operand1 = Convert(first);
    e.Relation = relation;
    e.Operator2 = second.Operator;
    e.Operand2 = relation == Op::foNon ? TVariant::Null() : Convert(second);
  }

  // The whole text as one LIKE value, converted like any operand.
  void Plain(TSTFilterExpressionOx& e) {
    // Conversion still applies, so ">NULL" is accepted for a text column but raises EConvertError
    // for a number column.
    e.Clear();
    e.Operator1 = Op::foLike;
    e.Operand1 = Convert({Op::foLike, TVariant(text_)});
  }

 private:
  static const TOrvexLanguageConsts& Msg() { return OrvexLanguageConsts(); }

  [[noreturn]] void Fail(const String& message) const { throw ESTFilterConditionError(message + text_); }

  // Takes the comparison's first token from the caller and reads the rest itself. `second` picks
  // the error text, turns off the configured default operator for a bare value, and makes a
  // misplaced NULL an error instead of a plain value.
  TCmp Cmp(bool second, const TTok& t) {
    TCmp c;
    switch (t.Kind) {
      case TK::Value:
        return BareValue(second, t.Value);
      case TK::Eq: c.Operator = Op::foEqual; break;
      case TK::Ne: c.Operator = Op::foNotEqual; break;
      case TK::Gt: c.Operator = Op::foGreaterThan; break;
      case TK::Lt: c.Operator = Op::foLessThan; break;
      case TK::Ge: c.Operator = Op::foGreaterOrEqual; break;
      case TK::Le: c.Operator = Op::foLessOrEqual; break;
      case TK::Like: c.Operator = Op::foLike; break;
      case TK::In: c.Operator = Op::foIn; break;
      case TK::Null: Fail(Msg().UnexpectedExpressionAfterOperatorOx());
      case TK::Not: {
        TTok n = lex_.Next(false);
        if (n.Kind == TK::Like) c.Operator = Op::foNotLike;
        else if (n.Kind == TK::In) c.Operator = Op::foNotIn;
        else if (n.Kind == TK::Null) Fail(Msg().UnexpectedExpressionAfterOperatorOx());
        else Fail(second ? Msg().IncorrectExpressionOx() : Msg().ErrorInExpressionOx());
        break;
      }
      default:
        Fail(second ? Msg().IncorrectExpressionOx() : Msg().ErrorInExpressionOx());
    }
    if (c.Operator == Op::foIn || c.Operator == Op::foNotIn) {
      c.Operand = List();
      return c;
    }
    TTok v = lex_.Next(false);
    if (v.Kind == TK::Null) {
      // Testing for null gets its own operator because the writer turns an ordinary comparison
      // with a null operand into "1=0", which matches no record.
      if (c.Operator == Op::foEqual) return {Op::foNull, TVariant::Null()};
      if (c.Operator == Op::foNotEqual) return {Op::foNotNull, TVariant::Null()};
      if (second) Fail(Msg().UnexpectedExpressionBeforeNullOx());
      throw TPlainValue{};
    }
    if (v.Kind != TK::Value) Fail(Msg().UnexpectedExpressionAfterOperatorOx());
    c.Operand = TVariant(v.Value);
    return c;
  }

  // Reads from the opening bracket through the closing one. Text that ends inside the list turns
  // the entire condition, including a first comparison before it, into a plain value. An empty
  // list or a missing item, as in "in ()" or "in (a,)", is an error.
  TVariant List() {
    if (lex_.Next(false).Kind != TK::LParen) Fail(Msg().LeftBracketExpectedOx());
    std::vector<TVariant> items;
    for (;;) {
      TTok t = lex_.Next(true);
      if (t.Kind == TK::End) throw TPlainValue{};
      if (t.Kind == TK::Value) items.emplace_back(t.Value);
      else if (t.Kind == TK::Null) items.push_back(TVariant::Null());
      else Fail(Msg().UnexpectedExpressionAfterOperatorOx());
      t = lex_.Next(true);
      if (t.Kind == TK::Comma) continue;
      if (t.Kind == TK::RParen) break;
      if (t.Kind == TK::End) throw TPlainValue{};
      Fail(Msg().UnexpectedExpressionAfterOperatorOx());
    }
    return TVariant::FromArray(std::move(items));
  }

  TCmp BareValue(bool second, const String& value) {
    // The configured default applies to the first comparison alone. With fdoBeginsWith on a text
    // column, "a or b" becomes LIKE "a%" OR LIKE "b".
    const DefOp d = second ? DefOp::fdoAuto : opt_.DefaultOperator;
    TCmp c;
    c.Operand = TVariant(value);
    // A value that already starts with "%" is taken as the user's own pattern: under fdoContains
    // "ab" becomes "%ab%", but "%ab" stays as typed.
    const bool leadingWildcard = !value.empty() && value.front() == '%';
    switch (d) {
      case DefOp::fdoAuto:
        c.Operator = opt_.ExpressionType == OT::botString ? Op::foLike : Op::foEqual;
        break;
      case DefOp::fdoEqual: c.Operator = Op::foEqual; break;
      case DefOp::fdoNotEqual: c.Operator = Op::foNotEqual; break;
      case DefOp::fdoGreaterThan: c.Operator = Op::foGreaterThan; break;
      case DefOp::fdoLessThan: c.Operator = Op::foLessThan; break;
      case DefOp::fdoGreaterOrEqual: c.Operator = Op::foGreaterOrEqual; break;
      case DefOp::fdoLessOrEqual: c.Operator = Op::foLessOrEqual; break;
      case DefOp::fdoLike: c.Operator = Op::foLike; break;
      case DefOp::fdoNotLike: c.Operator = Op::foNotLike; break;
      case DefOp::fdoIn:
      case DefOp::fdoNotIn:
        c.Operator = d == DefOp::fdoIn ? Op::foIn : Op::foNotIn;
        // A one-item array, so that Convert and the writer treat it like a typed list.
        c.Operand = TVariant::FromArray({TVariant(value)});
        break;
      case DefOp::fdoBeginsWith:
      case DefOp::fdoDoesntBeginWith:
        c.Operator = d == DefOp::fdoBeginsWith ? Op::foLike : Op::foNotLike;
        if (!leadingWildcard) c.Operand = TVariant(value + "%");
        break;
      case DefOp::fdoEndsWith:
      case DefOp::fdoDoesntEndWith:
        c.Operator = d == DefOp::fdoEndsWith ? Op::foLike : Op::foNotLike;
        if (!leadingWildcard) c.Operand = TVariant("%" + value);
        break;
      case DefOp::fdoContains:
      case DefOp::fdoDoesntContain:
        c.Operator = d == DefOp::fdoContains ? Op::foLike : Op::foNotLike;
        if (!leadingWildcard) c.Operand = TVariant("%" + value + "%");
        break;
    }
    return c;
  }

  TVariant ConvertOne(const TVariant& v) const {
    if (v.IsNull()) return v;
    const String s = v.AsString();
    switch (opt_.ExpressionType) {
      case OT::botNumber:
        // An unquoted NULL has already become a token of its own in the lexer; this catches the
        // quoted word.
        if (SameText(s, "NULL")) return TVariant::Null();
        return TVariant(StrToFloat(Trim(s), opt_.Format));
      case OT::botDateTime: {
        // Stored in one fixed spelling however it was typed, because the writer recognises this
        // word and replaces it with the time of writing.
        if (SameText(Trim(s), kSTFilterNowWord)) return TVariant(String(kSTFilterNowWord));
        if (SameText(s, "NULL")) return TVariant::Null();
        TDateTime d = 0;
        // The ISO form is tried first so that "2024-03-05" does not depend on the date order in
        // Format; other texts then go through the locale's rules.
        if (TryIsoDateTime(Trim(s), d) || TryStrToDateTime(Trim(s), d, opt_.Format)) return TVariant::FromDateTime(d);
        throw EConvertError("'" + s + "' is not a valid date and time");
      }
      case OT::botBoolean: {
        const String t = Trim(s);
        if (SameText(t, "TRUE") || t == "1") return TVariant(true);
        if (SameText(t, "FALSE") || t == "0") return TVariant(false);
        if (SameText(t, "NULL")) return TVariant::Null();
        throw EConvertError("'" + s + "' is not a valid boolean value");
      }
      default:
        return v;
    }
  }

  // Lists are converted item by item, and null items pass through for the writer to turn into a
  // null test. One item that does not convert fails the whole condition.
  TVariant Convert(const TCmp& c) const {
    if (c.Operator == Op::foNull || c.Operator == Op::foNotNull) return TVariant::Null();
    if (!c.Operand.IsArray()) return ConvertOne(c.Operand);
    std::vector<TVariant> items;
    for (const TVariant& v : c.Operand.ArrayItems()) items.push_back(ConvertOne(v));
    return TVariant::FromArray(std::move(items));
  }

  // yyyy-mm-dd[( |T)hh:nn[:ss[.zzz]]], read the same whatever the locale.
  static bool TryIsoDateTime(const String& s, TDateTime& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    std::size_t i = 0;
    // Reads at most `maxN` digits and fails below `minN`. The cursor is not set back on failure,
    // so callers must give up at once.
    auto digits = [&](int minN, int maxN, int& v) {
      int n = 0;
      v = 0;
      while (i < s.size() && n < maxN && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0'), ++n;
      return n >= minN;
    };
    auto sep = [&](char c) { return i < s.size() && s[i] == c ? (++i, true) : false; };
    if (!digits(4, 4, y) || !sep('-') || !digits(1, 2, mo) || !sep('-') || !digits(1, 2, d)) return false;
    if (i < s.size()) {
      if (s[i] != ' ' && s[i] != 'T') return false;
      ++i;
      if (!digits(1, 2, h) || !sep(':') || !digits(2, 2, mi)) return false;
      if (sep(':')) {
        if (!digits(2, 2, sec)) return false;
        if (sep('.')) {
          const std::size_t start = i;
          if (!digits(1, 3, ms)) return false;
          // The fraction is scaled to milliseconds by its digit count: ".5" has one digit and is
          // multiplied by ten twice, giving 500, and ".25" gives 250.
          for (std::size_t k = i - start; k < 3; ++k) ms *= 10;
        }
      }
      if (i != s.size()) return false;
    }
    // Up to here just the shape has been checked; "2024-13-45" gets this far, and the ranges are
    // left to the encoder.
    return TryEncodeDateTime(y, mo, d, h, mi, sec, ms, out);
  }

  // Both references point at the caller's objects, and the lexer refers to the same text, so a
  // parser must not outlive the call that made it.
  const String& text_;
  const TSTFilterParseOptionsOx& opt_;
  TLexer lex_;
};

}  // namespace

void ParseSTFilterConditionOx(const String& text, const TSTFilterParseOptionsOx& options,
                              TSTFilterExpressionOx& expression) {
  expression.Clear();
  // Set before the blank-text return, so an empty condition carries its column's type as well.
  // Clear leaves it alone, so it also survives an error.
  expression.ExpressionType = options.ExpressionType;
  const String trimmed = Trim(text);
  if (trimmed.empty()) return;
  // The parser works on the trimmed copy, so error messages and plain values show the text without
  // its outer blanks.
  TParser parser(trimmed, options);
  try {
    bool plain = false;
    try {
      parser.Run(expression);
    } catch (const TPlainValue&) {
      plain = true;
    }
    // Runs inside the outer try because converting the plain text can fail too.
    if (plain) parser.Plain(expression);
  } catch (...) {
    // Undoes a half-stored result: for "1 and x" on a number column, the first comparison is
    // already in `expression` when converting "x" throws.
    expression.Clear();
    throw;
  }
}

TSTFilterExpressionOx ParseSTFilterConditionOx(const String& text, const TSTFilterParseOptionsOx& options) {
  TSTFilterExpressionOx e;
  ParseSTFilterConditionOx(text, options, e);
  return e;
}

}  // namespace ox

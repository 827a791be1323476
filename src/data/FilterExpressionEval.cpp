// Binding and evaluation of filter expressions; the parser is in FilterExpressionParser.cpp.
// Binding turns the tree into a tree of evaluation nodes: field names become indexes, every
// node is checked once (so no record ever meets an unsupported operator or function), constant
// subtrees are folded, texts compared with date-time operands become dates, and a comparison of
// a field with a constant gets a node of its own that compares without copying or converting.

#include "orvex/data/FilterExpression.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orvex/data/FilterExpressionInt.h"
#include "orvex/data/FilterLike.h"
#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"

// The rules the evaluation follows:
// - Nulls follow SQL's three-valued logic: a comparison, LIKE, IN, arithmetic or function with a
//   null operand is null; NOT null is null; AND is false if any operand is false, else null if
//   any is null; OR is true if any operand is true, else null if any is null. Accepts() treats
//   null as false. Operands of AND, OR and NOT are truth values (booleans, numbers by being
//   non-zero, the texts True and False), not bit patterns.
// - IS NULL holds for null and for an empty text.
// - Comparisons: when either side is a text, both compare as texts (a text against a date-time
//   is read as a date-time instead); texts of every kind compare by the user's locale, with or
//   without case, the kinds differing only in how they are stored here. Two date-times are
//   normalised to whole milliseconds first, so binary noise cannot break equality; time stamps
//   against time stamps compare exactly. Anything else is the variant comparison.
// - + joins texts when either side is a text; otherwise + - * / are the variant arithmetic (so
//   7 / 2 is 3.5, and a division by zero raises).
// - IN is true when the value equals an item by the rules of =, null when none does but an item
//   is null. LIKE without case folds each character by its simple Unicode case folding.
// - Aggregates skip null values; over no values SUM, MIN, MAX and AVG are null and COUNT is 0.

namespace ox {

// ---- date-time texts ----

namespace {

// Turns a parsed filter tree into evaluation nodes and runs them on records read through an
// IFilterRecordSource. TBinder walks the tree once, checks operators and argument counts, resolves
// field names to indexes and folds subtrees that need no record; the resulting root is kept in a
// TProgram owned by the expression. Evaluate asks the root for a value and Accepts asks it for a
// TTri, both passing source and record down in a TEvalCtx. Binding has to come first, and the
// source must outlive the expression because it is held by raw pointer.
bool ReadDigits(std::string_view s, std::size_t& i, int minDigits, int maxDigits, int& value) {
  int n = 0;
  value = 0;
  while (i < s.size() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
    value = value * 10 + (s[i] - '0');
    ++i;
    ++n;
  }
  return n >= minDigits;
}

bool TryIsoDateTime(std::string_view s, TDateTime& out) {
  std::size_t i = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
  // The length test comes before s[i++] in each of these conditions, so a text that ends early is
  // rejected without reading past its end.
  if (!ReadDigits(s, i, 4, 4, y) || i >= s.size() || s[i++] != '-') return false;
  if (!ReadDigits(s, i, 1, 2, mo) || i >= s.size() || s[i++] != '-') return false;
  if (!ReadDigits(s, i, 1, 2, d)) return false;
  if (i < s.size()) {
    // Whatever follows the date must be a time. A bare date skips this block and keeps midnight,
    // as the time parts start at zero.
    if (s[i] != ' ' && s[i] != 'T') return false;
    while (i < s.size() && (s[i] == ' ' || s[i] == 'T')) ++i;
    if (!ReadDigits(s, i, 1, 2, h) || i >= s.size() || s[i++] != ':') return false;
    if (!ReadDigits(s, i, 2, 2, mi)) return false;
    if (i < s.size() && s[i] == ':') {
      ++i;
      if (!ReadDigits(s, i, 2, 2, sec)) return false;
      if (i < s.size() && s[i] == '.') {
        ++i;
        std::size_t start = i;
        if (!ReadDigits(s, i, 1, 3, ms)) return false;
        // Scales a short fraction up to milliseconds: .5 is read as 5 with one digit, and two more
        // rounds make it 500.
        for (std::size_t k = i - start; k < 3; ++k) ms *= 10;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;  // finer digits are dropped
      }
    }
    if (i != s.size()) return false;
  }
  // The digits were only counted so far; whether they form a real date and time is for the encoder
  // to decide.
  return TryEncodeDateTime(y, mo, d, h, mi, sec, ms, out);
}

// The cast to unsigned matters: where char is signed, the bytes of a non-ASCII character are
// negative and would pass as blanks.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

bool TryFilterTextToDateTime(std::string_view text, TDateTime& out) {
  std::string_view t = Trim(text);
  // The year-month-day form is tried first, so such a text means the same date whatever the user's
  // date settings are. Only other spellings depend on FormatSettings().
  if (TryIsoDateTime(t, out)) return true;
  return TryStrToDateTime(String(t), out, FormatSettings());
}

TDateTime FilterTextToDateTime(std::string_view text) {
  TDateTime d = 0;
  if (TryFilterTextToDateTime(text, d)) return d;
  return StrToDateTime(String(text), FormatSettings());  // raises the platform's message
}

// ---- error sink ----

void TFilterErrorSink::Clear() {
  count_ = 0;
  firstMessage_.clear();
  first_ = nullptr;
}

void TFilterErrorSink::RaiseFirst() const {
  if (first_) std::rethrow_exception(first_);
}

void TFilterErrorSink::RecordCurrent(const String& message) {
  // Later errors only raise the count. std::current_exception() gives a null pointer outside a
  // handler, and RaiseFirst would then have nothing to raise, which is why this must run inside
  // the catch block.
  if (count_++ == 0) {
    firstMessage_ = message;
    first_ = std::current_exception();
  }
}

// ---- values ----

namespace {

// The three outcomes of a condition. Null is kept apart from False because NOT turns False into
// True but leaves Null as it is.
enum class TTri : std::uint8_t { False, True, Null };

TTri TriOf(bool b) { return b ? TTri::True : TTri::False; }

TVariant TriValue(TTri t) { return t == TTri::Null ? TVariant::Null() : TVariant(t == TTri::True); }

bool IsNullish(const TVariant& v) {
  TVarType t = v.VarType();
  return t == TVarType::varNull || t == TVarType::varEmpty;
}

bool IsDateKind(TVarType t) {
  return t == TVarType::varDate || t == TVarType::varSQLTimeStamp || t == TVarType::varSQLTimeStampOffset;
}

bool IsStampKind(TVarType t) { return t == TVarType::varSQLTimeStamp || t == TVarType::varSQLTimeStampOffset; }

// varUInt64 is left out because these kinds are compared through a signed 64-bit payload, which
// its largest values do not fit. It takes the general paths instead.
bool IsIntKind(TVarType t) {
  switch (t) {
    case TVarType::varSmallint:
    case TVarType::varInteger:
    case TVarType::varShortInt:
    case TVarType::varByte:
    case TVarType::varWord:
    case TVarType::varLongWord:
    case TVarType::varInt64: return true;
    default: return false;
  }
}

// Gives the truth of a value where a condition is expected: null stays Null, and numbers and dates
// are true when non-zero, so 0.5 is True.
TTri TruthOf(const TVariant& v) {
  TVarType t = v.VarType();
  if (t == TVarType::varNull || t == TVarType::varEmpty) return TTri::Null;
  if (t == TVarType::varBoolean) return TriOf(v.RawInt() != 0);
  if (IsIntKind(t)) return TriOf(v.RawInt() != 0);
  if (v.IsNumeric() || t == TVarType::varDate) return TriOf(v.AsDouble() != 0);
  return TriOf(v.AsBoolean());  // texts "True"/"False"; anything else raises the cast error
}

// The same moment with its time rounded to whole milliseconds, exactly what decoding into parts
// and encoding again gives (a day number joined with a positive time of day), without the
// calendar conversion in between. Values outside the calendar stay as they are.
double NormalizeDateTime(double v) {
  // Written as a negated range test so that NaN, which fails both comparisons, also returns
  // unchanged.
  if (!(v >= kMinDateTime - 1.0 && v <= kMaxDateTime)) return v;
  try {
    double day = DateOf(v), time = TimeOf(v);
    // Before day zero the time of day counts away from zero, so it is subtracted: day -2 with time
    // 0.25 is stored as -2.25, not -1.75.
    return day < 0 ? day - time : day + time;
  } catch (const EConvertError&) {
    return v;  // rounds past the last day
  }
}

// A text is parsed on each call and raises when it is no date. Binding converts text constants
// beside date-typed operands beforehand to avoid that for every record.
TDateTime DateTimeOf(const TVariant& v) {
  if (const String* text = v.TextPtr()) return FilterTextToDateTime(*text);
  return v.AsDateTime();
}

// Printable ASCII: distinct such texts never collate equal, and without case they are equal
// exactly when they match after folding A-Z, so equality needs no collator.
bool IsPlainAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Folds just A-Z by adding 32, so it stands for a caseless comparison only when both texts are
// plain ASCII; CompareTexts checks that first.
bool AsciiSameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The first `chars` code points of `s`, without copying.
std::string_view PrefixChars(std::string_view s, int chars) {
  // NextCodePoint moves pos past one whole character, so the cut never falls inside a character of
  // valid UTF-8. A text with fewer characters is returned whole.
  std::size_t pos = 0;
  for (int n = 0; n < chars && pos < s.size(); ++n) NextCodePoint(s, pos);
  return s.substr(0, pos);
}

// Lies outside -1, 0 and 1, so in CompareResult it fails every test except <>.
constexpr int kIncomparable = 2;

// NaN would come out as 0, that is equal, because neither < holds. Callers with doubles have to
// deal with NaN before they call this.
template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// `bPlain` may pass a precomputed IsPlainAscii(b). With `equalityOnly` the result is 0 or 1.
int CompareTexts(std::string_view a, std::string_view b, bool caseIns, int partial, bool equalityOnly,
                 int bPlain = -1) {
  if (partial >= 0) {
    // Both sides are cut to the same number of characters. With partial 2, 'abcd' against 'ab'
    // compares 'ab' with 'ab' and is equal.
    a = PrefixChars(a, partial);
    b = PrefixChars(b, partial);
  }
  if (equalityOnly) {
    // The cheap tests run first: identical bytes are equal at once, and two plain ASCII texts are
    // settled without the collator. Only texts with other characters reach the locale comparison.
    if (a == b) return 0;
    bool plainB = bPlain >= 0 ? bPlain != 0 : IsPlainAscii(b);
    if (plainB && IsPlainAscii(a)) return caseIns && AsciiSameNoCase(a, b) ? 0 : 1;
    return (caseIns ? AnsiCompareText(a, b) : AnsiCompareStr(a, b)) == 0 ? 0 : 1;
  }
  return caseIns ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
}

int CompareDates(const TVariant& a, const TVariant& b) {
  // Two time stamps skip the rounding to milliseconds, so a difference finer than that still
  // counts between them.
  if (IsStampKind(a.VarType()) && IsStampKind(b.VarType())) {
    switch (VarCompareValue(a, b)) {
      case TVariantRelationship::vrEqual: return 0;
      case TVariantRelationship::vrLessThan: return -1;
      case TVariantRelationship::vrGreaterThan: return 1;
      default: return kIncomparable;
    }
  }
  double x = NormalizeDateTime(DateTimeOf(a)), y = NormalizeDateTime(DateTimeOf(b));
  // Order would report NaN as equal to anything, so it is caught here.
  if (std::isnan(x) || std::isnan(y)) return kIncomparable;
  return Order(x, y);
}

// Both operands non-null. -1, 0, 1, or kIncomparable.
int CompareValues(const TVariant& a, const TVariant& b, bool caseIns, int partial, bool equalityOnly) {
  TVarType ta = a.VarType(), tb = b.VarType();
  bool textA = a.IsText(), textB = b.IsText();
  if (textA || textB) {
    // Comes before the text comparison: a date-time rendered as text would otherwise be compared
    // by its spelling rather than by the moment it names.
    if ((textA && IsDateKind(tb)) || (textB && IsDateKind(ta))) return CompareDates(a, b);
    if (textA && textB) return CompareTexts(*a.TextPtr(), *b.TextPtr(), caseIns, partial, equalityOnly);
    // Only the side that is not a text is converted. The strings are named locals because
    // CompareTexts takes views, which must stay valid during the call.
    String sa = textA ? String() : a.AsString();
    String sb = textB ? String() : b.AsString();
    return CompareTexts(textA ? *a.TextPtr() : sa, textB ? *b.TextPtr() : sb, caseIns, partial, equalityOnly);
  }
  if (IsDateKind(ta) && IsDateKind(tb)) return CompareDates(a, b);
  switch (VarCompareValue(a, b)) {
    case TVariantRelationship::vrEqual: return 0;
    case TVariantRelationship::vrLessThan: return -1;
    case TVariantRelationship::vrGreaterThan: return 1;
    default: return kIncomparable;
  }
}

bool IsEqualityOp(TFilterExprOp op) { return op == TFilterExprOp::fxoEqual || op == TFilterExprOp::fxoNotEqual; }

// Turns a relation into the operator's answer. Equal values give rel 0, so =, <= and >= are true;
// kIncomparable makes <> true and the other five false.
TTri CompareResult(TFilterExprOp op, int rel) {
  switch (op) {
    case TFilterExprOp::fxoEqual: return TriOf(rel == 0);
    case TFilterExprOp::fxoNotEqual: return TriOf(rel != 0);
    case TFilterExprOp::fxoLess: return TriOf(rel == -1);
    case TFilterExprOp::fxoGreater: return TriOf(rel == 1);
    case TFilterExprOp::fxoLessOrEqual: return TriOf(rel == -1 || rel == 0);
    case TFilterExprOp::fxoGreaterOrEqual: return TriOf(rel == 1 || rel == 0);
    default: return TTri::False;
  }
}

// Gives the operator to use once the two sides are swapped: 5 < X becomes X > 5. Equality
// operators read the same both ways and pass through.
TFilterExprOp Mirrored(TFilterExprOp op) {
  switch (op) {
    case TFilterExprOp::fxoLess: return TFilterExprOp::fxoGreater;
    case TFilterExprOp::fxoGreater: return TFilterExprOp::fxoLess;
    case TFilterExprOp::fxoLessOrEqual: return TFilterExprOp::fxoGreaterOrEqual;
    case TFilterExprOp::fxoGreaterOrEqual: return TFilterExprOp::fxoLessOrEqual;
    default: return op;
  }
}

// A constant prepared for comparing with many record values: the variant kinds that can be
// compared directly get their payload unpacked.
struct TPreparedConst {
  // The kind tells which unpacked payload is valid. pckOther has none and is compared through the
  // stored variant.
  enum class TKind { pckText, pckDate, pckInt, pckDouble, pckOther };
  TKind kind = TKind::pckOther;
  TVariant value;
  String text;
  int plain = 0;  // IsPlainAscii(text)
  double date = 0;
  std::int64_t i = 0;
  double d = 0;

  TPreparedConst() = default;
  TPreparedConst(TVariant v, int partial) : value(std::move(v)) {
    TVarType t = value.VarType();
    if (const String* s = value.TextPtr()) {
      kind = TKind::pckText;
      // The prefix is cut once here instead of for every record, and `plain` describes the cut
      // text, which is what CompareWith passes on.
      text = partial >= 0 ? String(PrefixChars(*s, partial)) : *s;
      plain = IsPlainAscii(text) ? 1 : 0;
    } else if (t == TVarType::varDate) {
      kind = TKind::pckDate;
      date = NormalizeDateTime(value.RawDouble());
    } else if (IsIntKind(t)) {
      kind = TKind::pckInt;
      i = value.RawInt();
    } else if (t == TVarType::varDouble && !std::isnan(value.RawDouble())) {
      // A NaN constant does not get here and stays pckOther, so Order never sees it as a double
      // payload.
      kind = TKind::pckDouble;
      d = value.RawDouble();
    }
  }

  // `v` non-null.
  int CompareWith(const TVariant& v, bool caseIns, int partial, bool equalityOnly) const {
    // The record's value is the left side and the constant the right, so -1 means the record's
    // value is smaller. A fast path is taken only when both kinds agree; an integer constant
    // against a double, for instance, leaves the switch for the general comparison below.
    TVarType t = v.VarType();
    switch (kind) {
      case TKind::pckText:
        if (const String* s = v.TextPtr()) return CompareTexts(*s, text, caseIns, partial, equalityOnly, plain);
        break;
      case TKind::pckDate:
        if (t == TVarType::varDate) {
          double x = NormalizeDateTime(v.RawDouble());
          if (std::isnan(x)) return kIncomparable;
          return Order(x, date);
        }
        break;
      case TKind::pckInt:
        if (IsIntKind(t)) return Order(v.RawInt(), i);
        break;
      case TKind::pckDouble:
        if (t == TVarType::varDouble) {
          double x = v.RawDouble();
          if (std::isnan(x)) return kIncomparable;
          return Order(x, d);
        }
        break;
      case TKind::pckOther: break;
    }
    return CompareValues(v, value, caseIns, partial, equalityOnly);
  }
};

// ---- evaluation nodes ----

struct TEvalCtx {
  const IFilterRecordSource* source;
  // May be null while constants are folded, and in aggregate mode; nodes that read fields check
  // for it.
  const void* record;
};

// The bound form of one tree node. Subclasses supply Value, and may override Ref to avoid a copy
// and Truth to avoid building a variant. The methods are const and keep their working values in
// locals, so evaluating changes nothing in the node.
class TCNode {
 public:
  virtual ~TCNode() = default;
  virtual TVariant Value(const TEvalCtx& c) const = 0;
  // The value without a copy where the node holds or reaches it (constants, fields); others
  // compute into `scratch`.
  virtual const TVariant& Ref(const TEvalCtx& c, TVariant& scratch) const {
    // The returned reference may point into `scratch`, so the caller has to keep that variant
    // alive as long as it uses the result.
    scratch = Value(c);
    return scratch;
  }
  virtual TTri Truth(const TEvalCtx& c) const {
    TVariant scratch;
    return TruthOf(Ref(c, scratch));
  }
  // Depends on nothing but its operands (no record, no clock, no aggregate).
  virtual bool IsPure() const { return true; }
};

using TCPtr = std::unique_ptr<const TCNode>;

// Base for nodes whose natural result is a TTri. A subclass must override Truth: the inherited one
// goes through Ref to Value, and Value calls Truth again, so the two would recurse without end.
class TCBool : public TCNode {
 public:
  TVariant Value(const TEvalCtx& c) const override { return TriValue(Truth(c)); }
};

class TCConst final : public TCNode {
 public:
  explicit TCConst(TVariant v) : v_(std::move(v)) {}
  TVariant Value(const TEvalCtx&) const override { return v_; }
  const TVariant& Ref(const TEvalCtx&, TVariant&) const override { return v_; }
  const TVariant& Constant() const { return v_; }

 private:
  TVariant v_;
};

// Null when the node is not a constant. The pointer refers to the node itself, so it is good only
// while the owner is alive and unmoved.
const TCConst* AsConst(const TCPtr& n) { return dynamic_cast<const TCConst*>(n.get()); }

class TCField final : public TCNode {
 public:
  explicit TCField(int index) : index_(index) {}
  TVariant Value(const TEvalCtx& c) const override {
    TVariant scratch;
    return Ref(c, scratch);
  }
  const TVariant& Ref(const TEvalCtx& c, TVariant& scratch) const override {
    // There is no record for a field outside an aggregate in aggregate mode; it reads as null
    // instead of passing a null pointer to the source.
    if (!c.record) {
      scratch = TVariant::Null();
      return scratch;
    }
    return c.source->FieldValue(c.record, index_, scratch);
  }
  // A field depends on the record, and this answer keeps it and everything above it from being
  // folded into a constant.
  bool IsPure() const override { return false; }
  int Index() const { return index_; }

 private:
  int index_;
};

class TCNot final : public TCBool {
 public:
  explicit TCNot(TCPtr a) : a_(std::move(a)) {}
  TTri Truth(const TEvalCtx& c) const override {
    TTri t = a_->Truth(c);
    return t == TTri::Null ? t : TriOf(t == TTri::False);
  }
  bool IsPure() const override { return a_->IsPure(); }

 private:
  TCPtr a_;
};

class TCIsNull final : public TCBool {
 public:
  TCIsNull(TCPtr a, bool negate) : a_(std::move(a)), negate_(negate) {}
  TTri Truth(const TEvalCtx& c) const override {
    TVariant scratch;
    const TVariant& v = a_->Ref(c, scratch);
    const String* s = v.TextPtr();
    // An empty text counts as null for this test, unlike in comparisons, where it is an ordinary
    // text.
    bool isNull = IsNullish(v) || (s && s->empty());
    // The comparison with negate_ flips the answer for IS NOT NULL. The result is True or False,
    // never Null.
    return TriOf(isNull != negate_);
  }
  bool IsPure() const override { return a_->IsPure(); }

 private:
  TCPtr a_;
  bool negate_;
};

class TCNegate final : public TCNode {
 public:
  explicit TCNegate(TCPtr a) : a_(std::move(a)) {}
  TVariant Value(const TEvalCtx& c) const override {
    TVariant scratch;
    const TVariant& v = a_->Ref(c, scratch);
    return IsNullish(v) ? TVariant::Null() : VarNeg(v);
  }
  bool IsPure() const override { return a_->IsPure(); }

 private:
  TCPtr a_;
};

class TCLogical final : public TCBool {
 public:
  TCLogical(bool isAnd, std::vector<TCPtr> operands) : and_(isAnd), ops_(std::move(operands)) {}
  TTri Truth(const TEvalCtx& c) const override {
    // AND stops at the first false, OR at the first true; a null only decides at the end.
    const TTri stop = and_ ? TTri::False : TTri::True;
    bool sawNull = false;
    for (const TCPtr& op : ops_) {
      // A null does not stop the loop, since a later operand can still decide: NULL AND FALSE is
      // false. Operands after the deciding one are not evaluated, so an error they would raise
      // does not appear.
      TTri t = op->Truth(c);
      if (t == stop) return stop;
      if (t == TTri::Null) sawNull = true;
    }
    return sawNull ? TTri::Null : (and_ ? TTri::True : TTri::False);
  }
  bool IsPure() const override {
    return std::all_of(ops_.begin(), ops_.end(), [](const TCPtr& p) { return p->IsPure(); });
  }

 private:
  bool and_;
  std::vector<TCPtr> ops_;
};

class TCArith final : public TCNode {
 public:
  TCArith(TFilterExprOp op, TCPtr a, TCPtr b) : op_(op), a_(std::move(a)), b_(std::move(b)) {}
  TVariant Value(const TEvalCtx& c) const override {
    TVariant sx, sy;
    const TVariant& x = a_->Ref(c, sx);
    // The right operand is not evaluated once the left is null, so NULL + (1 / 0) is null rather
    // than an error.
    if (IsNullish(x)) return TVariant::Null();
    const TVariant& y = b_->Ref(c, sy);
    if (IsNullish(y)) return TVariant::Null();
    switch (op_) {
      case TFilterExprOp::fxoAdd:
        if (x.IsText() || y.IsText()) {
          // The joined text is varString only if both sides already are; any other pair, such as a
          // text and a number, gives varUString.
          TVarType kind = x.VarType() == TVarType::varString && y.VarType() == TVarType::varString
                              ? TVarType::varString
                              : TVarType::varUString;
          const String* tx = x.TextPtr();
          const String* ty = y.TextPtr();
          return TVariant::FromText(kind, (tx ? *tx : x.AsString()) + (ty ? *ty : y.AsString()));
        }
        return VarAdd(x, y);
      case TFilterExprOp::fxoSub: return VarSub(x, y);
      case TFilterExprOp::fxoMul: return VarMul(x, y);
      default: return VarDiv(x, y);
    }
  }
  bool IsPure() const override { return a_->IsPure() && b_->IsPure(); }

 private:
  TFilterExprOp op_;
  TCPtr a_, b_;
};

class TCCompare final : public TCBool {
 public:
  TCCompare(TFilterExprOp op, TCPtr a, TCPtr b, bool caseIns, int partial)
      : op_(op), a_(std::move(a)), b_(std::move(b)), caseIns_(caseIns), partial_(partial) {}
  TTri Truth(const TEvalCtx& c) const override {
    TVariant sx, sy;
    const TVariant& x = a_->Ref(c, sx);
    if (IsNullish(x)) return TTri::Null;
    const TVariant& y = b_->Ref(c, sy);
    if (IsNullish(y)) return TTri::Null;
    // For = and <> the comparison is told that only equality matters, which lets plain ASCII texts
    // skip the collator.
    return CompareResult(op_, CompareValues(x, y, caseIns_, partial_, IsEqualityOp(op_)));
  }
  bool IsPure() const override { return a_->IsPure() && b_->IsPure(); }

 private:
  TFilterExprOp op_;
  TCPtr a_, b_;
  bool caseIns_;
  int partial_;
};

// A field against a constant, the filter row's everyday case.
class TCFieldCompare final : public TCBool {
 public:
  TCFieldCompare(TFilterExprOp op, int field, TVariant constant, bool caseIns, int partial)
      : op_(op), field_(field), c_(std::move(constant), partial), caseIns_(caseIns), partial_(partial) {}
  TTri Truth(const TEvalCtx& c) const override {
    // Without a record the field counts as null, the same as in TCField.
    if (!c.record) return TTri::Null;
    if (c_.kind == TPreparedConst::TKind::pckText) {
      std::string_view text;
      // When the source hands out the text directly, no variant is made. The null test further
      // down is skipped on this path, so a source has to answer false here for a field that is
      // null.
      if (c.source->FieldText(c.record, field_, text))
        return CompareResult(op_, CompareTexts(text, c_.text, caseIns_, partial_, IsEqualityOp(op_), c_.plain));
    }
    TVariant scratch;
    const TVariant& v = c.source->FieldValue(c.record, field_, scratch);
    if (IsNullish(v)) return TTri::Null;
    return CompareResult(op_, c_.CompareWith(v, caseIns_, partial_, IsEqualityOp(op_)));
  }
  bool IsPure() const override { return false; }

 private:
  TFilterExprOp op_;
  int field_;
  TPreparedConst c_;
  bool caseIns_;
  int partial_;
};

// LIKE with the pattern compiled once when it is a constant and for each record when it is not.
class TCLike final : public TCBool {
 public:
  TCLike(TCPtr value, TCPtr pattern, bool caseIns) : value_(std::move(value)), caseIns_(caseIns) {
    // Looks at value_ because the parameter was moved from. Remembering the field index lets Truth
    // ask the source for the raw text.
    if (const auto* field = dynamic_cast<const TCField*>(value_.get())) field_ = field->Index();
    // A null constant is not compiled but kept as an ordinary pattern node, and Truth then finds
    // it null and answers Null.
    if (const TCConst* k = AsConst(pattern); k && !IsNullish(k->Constant())) {
      fixed_ = TLikePattern(k->Constant().AsString(), caseIns);
      isFixed_ = true;
    } else {
      pattern_ = std::move(pattern);
    }
  }
  TTri Truth(const TEvalCtx& c) const override {
    if (isFixed_ && field_ >= 0 && c.record) {
      std::string_view text;
      if (c.source->FieldText(c.record, field_, text)) return TriOf(fixed_.Matches(text));
    }
    TVariant held;
    const TVariant& v = value_->Ref(c, held);
    if (IsNullish(v)) return TTri::Null;
    String scratch;
    const String* s = v.TextPtr();
    // A value that is not a text is matched in its text form, held in `scratch` so that `s` stays
    // valid.
    if (!s) {
      scratch = v.AsString();
      s = &scratch;
    }
    if (isFixed_) return TriOf(fixed_.Matches(*s));
    TVariant p = pattern_->Value(c);
    if (IsNullish(p)) return TTri::Null;
    return TriOf(TLikePattern(p.AsString(), caseIns_).Matches(*s));
  }
  // isFixed_ has to be tested first, because pattern_ is a null pointer when the pattern was
  // compiled in the constructor.
  bool IsPure() const override { return value_->IsPure() && (isFixed_ || pattern_->IsPure()); }

 private:
  TCPtr value_;
  TCPtr pattern_;
  TLikePattern fixed_;
  int field_ = -1;  // the value's field when it is one
  bool isFixed_ = false;
  bool caseIns_;
};

// Splits the list when binding: constants are prepared for fast comparison, null constants shrink
// to one flag, and only the remaining items are evaluated for each record.
class TCIn final : public TCBool {
 public:
  TCIn(TCPtr value, std::vector<TCPtr> items, bool caseIns) : value_(std::move(value)), caseIns_(caseIns) {
    for (TCPtr& item : items) {
      const TCConst* k = AsConst(item);
      if (k && IsNullish(k->Constant()))
        hasNullConst_ = true;
      else if (k)
        consts_.emplace_back(k->Constant(), -1);
      else
        items_.push_back(std::move(item));
    }
  }
  TTri Truth(const TEvalCtx& c) const override {
    TVariant held;
    const TVariant& v = value_->Ref(c, held);
    if (IsNullish(v)) return TTri::Null;
    // Constants are tried before computed items, as they cost less. The order cannot change a
    // match into a non-match, since any equal item makes the result true.
    for (const TPreparedConst& k : consts_)
      if (k.CompareWith(v, caseIns_, -1, true) == 0) return TTri::True;
    // A null item matters only when nothing matches: 1 IN (1, NULL) is true, while 3 IN (1, NULL)
    // is null and not false.
    bool sawNull = hasNullConst_;
    for (const TCPtr& item : items_) {
      TVariant x = item->Value(c);
      if (IsNullish(x)) {
        sawNull = true;
        continue;
      }
      if (CompareValues(v, x, caseIns_, -1, true) == 0) return TTri::True;
    }
    return sawNull ? TTri::Null : TTri::False;
  }
  bool IsPure() const override {
    // Only the computed items need asking, since the prepared constants depend on no record.
    return value_->IsPure() && std::all_of(items_.begin(), items_.end(), [](const TCPtr& p) { return p->IsPure(); });
  }

 private:
  TCPtr value_;
  std::vector<TPreparedConst> consts_;
  std::vector<TCPtr> items_;
  bool hasNullConst_ = false;
  bool caseIns_;
};

// ---- functions ----

enum class TFunc {
  fnSubstring, fnTrim, fnTrimLeft, fnTrimRight, fnUpper, fnLower,
  fnYear, fnMonth, fnDay, fnHour, fnMinute, fnSecond, fnGetDate, fnDate, fnTime,
};

struct TFuncInfo {
  const char* name;
  TFunc func;
  // The permitted range of argument counts, checked while binding. TCFunction::Value holds its
  // arguments in an array of three, so maxArgs may not exceed 3 unless that array grows too.
  int minArgs, maxArgs;
};

constexpr TFuncInfo kFunctions[] = {
    {"SUBSTRING", TFunc::fnSubstring, 2, 3}, {"TRIM", TFunc::fnTrim, 1, 2},
    {"TRIMLEFT", TFunc::fnTrimLeft, 1, 2},   {"TRIMRIGHT", TFunc::fnTrimRight, 1, 2},
    {"UPPER", TFunc::fnUpper, 1, 1},         {"LOWER", TFunc::fnLower, 1, 1},
    {"YEAR", TFunc::fnYear, 1, 1},           {"MONTH", TFunc::fnMonth, 1, 1},
    {"DAY", TFunc::fnDay, 1, 1},             {"HOUR", TFunc::fnHour, 1, 1},
    {"MINUTE", TFunc::fnMinute, 1, 1},       {"SECOND", TFunc::fnSecond, 1, 1},
    {"GETDATE", TFunc::fnGetDate, 0, 0},     {"DATE", TFunc::fnDate, 1, 1},
    {"TIME", TFunc::fnTime, 1, 1},
};

// A text result keeps the text kind of its argument; from any other argument it becomes
// varUString.
TVarType TextKindOf(const TVariant& v) { return v.IsText() ? v.VarType() : TVarType::varUString; }

// Trim: without a character list, control characters and blanks, as the platform's Trim does.
String TrimText(std::string_view s, const String* chars, bool left, bool right) {
  auto strip = [&](char32_t c) {
    // Without a list, everything up to and including the blank is stripped. With a list, a
    // character is stripped if it appears anywhere in it, so the order of the list does not matter
    // and an empty list strips nothing.
    if (!chars) return c <= U' ';
    std::size_t p = 0;
    while (p < chars->size())
      if (NextCodePoint(*chars, p) == c) return true;
    return false;
  };
  std::size_t begin = 0, end = s.size();
  if (left) {
    while (begin < end) {
      std::size_t next = begin;
      if (!strip(NextCodePoint(s, next))) break;
      begin = next;
    }
  }
  if (right) {
    // Forward, since UTF-8 cannot be decoded backwards safely when it is invalid.
    std::size_t keep = begin;
    // `keep` ends just after the last character that stays. For 'ab' and two blanks it moves to 1,
    // then 2, and the blanks leave it there. When all characters are stripped it remains at
    // `begin` and the result is empty.
    for (std::size_t p = begin; p < end;) {
      char32_t c = NextCodePoint(s, p);
      if (!strip(c)) keep = p;
    }
    end = keep;
  }
  return String(s.substr(begin, end - begin));
}

class TCFunction final : public TCNode {
 public:
  TCFunction(TFunc f, std::vector<TCPtr> args) : f_(f), args_(std::move(args)) {}

  TVariant Value(const TEvalCtx& c) const override {
    // Read on each evaluation, so the clock can move on between two records of the same pass.
    if (f_ == TFunc::fnGetDate) return TVariant::FromDateTime(Now());
    TVariant a[3];
    for (std::size_t i = 0; i < args_.size(); ++i) {
      a[i] = args_[i]->Value(c);
      // The first null argument makes the result null, and the arguments after it are not
      // evaluated.
      if (IsNullish(a[i])) return TVariant::Null();
    }
    switch (f_) {
      case TFunc::fnSubstring: {
        String scratch;
        const String* s = a[0].TextPtr();
        // The converted text is stored in `scratch` before its address is taken, so the pointer
        // remains valid for the rest of the case.
        if (!s) s = &(scratch = a[0].AsString());
        std::int64_t start = a[1].AsInt64();
        std::int64_t count = args_.size() > 2 ? a[2].AsInt64() : std::numeric_limits<std::int64_t>::max();
        // Positions before the first character count from the first, as Copy does.
        if (start < 1) start = 1;
        if (count < 0) count = 0;
        // The size in bytes is never less than the number of characters, so it can cap both
        // position and count. SUBSTRING('hello', 2, 3) gives from 1 and n 3; a missing count
        // starts as the largest integer and is capped to 5.
        std::size_t limit = s->size();
        std::size_t from = static_cast<std::uint64_t>(start - 1) > limit ? limit : static_cast<std::size_t>(start - 1);
        std::size_t n = static_cast<std::uint64_t>(count) > limit ? limit : static_cast<std::size_t>(count);
        return TVariant::FromText(TextKindOf(a[0]), Utf8Copy(*s, from, n));
      }
      case TFunc::fnTrim:
      case TFunc::fnTrimLeft:
      case TFunc::fnTrimRight: {
        String scratch, charsScratch;
        const String* s = a[0].TextPtr();
        if (!s) s = &(scratch = a[0].AsString());
        const String* chars = nullptr;
        if (args_.size() > 1) {
          chars = a[1].TextPtr();
          if (!chars) chars = &(charsScratch = a[1].AsString());
        }
        // TRIM is neither of the two one-sided functions, so both conditions hold and both ends
        // are trimmed.
        return TVariant::FromText(TextKindOf(a[0]), TrimText(*s, chars, f_ != TFunc::fnTrimRight, f_ != TFunc::fnTrimLeft));
      }
      case TFunc::fnUpper:
      case TFunc::fnLower: {
        String scratch;
        const String* s = a[0].TextPtr();
        if (!s) s = &(scratch = a[0].AsString());
        return TVariant::FromText(TextKindOf(a[0]), f_ == TFunc::fnUpper ? AnsiUpperCase(*s) : AnsiLowerCase(*s));
      }
      case TFunc::fnDate: return TVariant::FromDateTime(DateOf(DateTimeOf(a[0])));
      case TFunc::fnTime: return TVariant::FromDateTime(TimeOf(DateTimeOf(a[0])));
      default: break;
    }
    // What remains are the functions that return one calendar or clock part; they share this
    // decoding, and SECOND is the default below.
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(DateTimeOf(a[0]), y, mo, d, h, mi, s, ms);
    switch (f_) {
      case TFunc::fnYear: return TVariant(y);
      case TFunc::fnMonth: return TVariant(mo);
      case TFunc::fnDay: return TVariant(d);
      case TFunc::fnHour: return TVariant(h);
      case TFunc::fnMinute: return TVariant(mi);
      default: return TVariant(s);
    }
  }
  bool IsPure() const override {
    return f_ != TFunc::fnGetDate &&
           std::all_of(args_.begin(), args_.end(), [](const TCPtr& p) { return p->IsPure(); });
  }

 private:
  TFunc f_;
  std::vector<TCPtr> args_;
};

class TCAggregate final : public TCNode {
 public:
  TCAggregate(TFilterExprOp op, TCPtr arg, bool caseIns) : op_(op), arg_(std::move(arg)), caseIns_(caseIns) {}

  TVariant Value(const TEvalCtx& c) const override {
    // The whole set of accountable records is walked on every call, so the cost of an aggregate
    // returns each time the expression is evaluated. Without a source the count is zero and the
    // loop does not touch the null pointer.
    int n = c.source ? c.source->AccountableRecordCount() : 0;
    if (!arg_) return TVariant(static_cast<long long>(n));  // COUNT(*)
    std::int64_t count = 0;
    double total = 0;
    TVariant acc;
    bool have = false;
    for (int i = 0; i < n; ++i) {
      // The operand sees each accountable record in turn, not the record the outer expression was
      // called with.
      TVariant v = arg_->Value(TEvalCtx{c.source, c.source->AccountableRecord(i)});
      if (IsNullish(v)) continue;
      ++count;
      switch (op_) {
        case TFilterExprOp::fxoSum:
          // Texts add as the numbers they hold; VarAdd would join two of them.
          if (v.IsText()) v = TVariant(v.AsDouble());
          // The first value is taken as it is rather than added to a zero, so the sum starts with
          // that value's own type.
          acc = have ? VarAdd(acc, v) : v;
          break;
        case TFilterExprOp::fxoAvg: total += v.AsDouble(); break;
        case TFilterExprOp::fxoMin:
        case TFilterExprOp::fxoMax: {
          if (!have) {
            acc = v;
            break;
          }
          // Ties and incomparable values keep the earlier value, as only a strict -1 or 1 replaces
          // it.
          int rel = CompareValues(v, acc, caseIns_, -1, false);
          if ((op_ == TFilterExprOp::fxoMin && rel == -1) || (op_ == TFilterExprOp::fxoMax && rel == 1)) acc = v;
          break;
        }
        default: break;
      }
      have = true;
    }
    switch (op_) {
      case TFilterExprOp::fxoCount: return TVariant(static_cast<long long>(count));
      // Nulls were not counted, so the average of 2, null and 4 is 6 / 2 = 3. The test on count
      // avoids dividing by zero when there were no values.
      case TFilterExprOp::fxoAvg: return count ? TVariant(total / static_cast<double>(count)) : TVariant::Null();
      default: return have ? acc : TVariant::Null();
    }
  }
  // The records may change after binding, so the result must not be folded into a constant.
  bool IsPure() const override { return false; }

 private:
  TFilterExprOp op_;
  TCPtr arg_;
  bool caseIns_;
};

// ---- binding ----

[[noreturn]] void NotSupported(const TFilterExprNode& n) {
  // The message carries the enum values: a binary node without an operator gives <3:0>.
  throw EFilterExpressionError(
      Format("Operator <%d:%d> not supported.", {static_cast<int>(n.NodeClass()), static_cast<int>(n.Operator())}),
      n.Position());
}

class TBinder {
 public:
  TBinder(const IFilterRecordSource* source, const TFilterExprOptions& options) : source_(source), options_(options) {}

  TCPtr Bind(const TFilterExprNode& n) {
    // Runs before BindNode, because Arg() dereferences the operand without a check.
    for (const auto& a : n.Args())
      if (!a) NotSupported(n);
    TCPtr c = BindNode(n);
    // Fold what no record can change; an error is left for evaluation to report per record.
    if (!AsConst(c) && c->IsPure()) {
      try {
        // Operands are bound and folded before their parent, so constants collapse upwards: in X >
        // 2 + 3 the sum is already 5 when the comparison is bound. The null record is harmless,
        // since a pure node reads no field.
        return std::make_unique<TCConst>(c->Value(TEvalCtx{source_, nullptr}));
      } catch (const Exception&) {
      }
    }
    return c;
  }

 private:
  bool CaseIns(TFilterCaseRule rule) const {
    // A rule fixed on the node wins over the option; the option decides only for fcrDefault.
    if (rule == TFilterCaseRule::fcrDefault) return options_.FilterOptions.Contains(TFilterOption::foCaseInsensitive);
    return rule == TFilterCaseRule::fcrCaseInsensitive;
  }

  int FieldOf(const TFilterExprNode& n) const {
    // Without a source no field can be resolved, so any field name ends in the same error as an
    // unknown one.
    int index = source_ && !n.Name().empty() ? source_->FieldIndex(n.Name()) : -1;
    if (index < 0) throw EFilterExpressionError(Format("Field '%s' not found", {n.Name()}), n.Position(), n.Name());
    return index;
  }

  // Operands whose value is a date-time by their type, so that a text compared with them is
  // read as a date once, here.
  bool IsDateTyped(const TFilterExprNode& n) const {
    switch (n.NodeClass()) {
      // Callers bind the operand before asking this, so by now a missing source or an unknown
      // field has already raised.
      case TFilterNodeClass::fncField: return IsDateTimeFieldType(source_->FieldType(FieldOf(n)));
      case TFilterNodeClass::fncConstant: return IsDateKind(n.Value().VarType());
      case TFilterNodeClass::fncFunction:
        return SameText(n.Name(), "DATE") || SameText(n.Name(), "TIME") || SameText(n.Name(), "GETDATE");
      default: return false;
    }
  }

  // A text constant beside a date-time operand becomes the date-time it spells.
  TCPtr AsDateIfText(TCPtr c) {
    const TCConst* k = AsConst(c);
    if (!k || !k->Constant().IsText()) return c;
    // Raises while binding if the text is no date, so the caller learns of it once and not for
    // every record.
    return std::make_unique<TCConst>(TVariant::FromDateTime(FilterTextToDateTime(*k->Constant().TextPtr())));
  }

  std::vector<TCPtr> BindArgs(const TFilterExprNode& n, int from = 0) {
    std::vector<TCPtr> out;
    for (int i = from; i < n.ArgCount(); ++i) out.push_back(Bind(n.Arg(i)));
    return out;
  }

  TCPtr BindNode(const TFilterExprNode& n) {
    using Op = TFilterExprOp;
    const Op op = n.Operator();
    const int argc = n.ArgCount();
    switch (n.NodeClass()) {
      case TFilterNodeClass::fncField:
        if (op != Op::fxoNone || argc != 0) NotSupported(n);
        return std::make_unique<TCField>(FieldOf(n));
      case TFilterNodeClass::fncConstant:
        if (op != Op::fxoNone || argc != 0) NotSupported(n);
        return std::make_unique<TCConst>(n.Value());
      case TFilterNodeClass::fncUnary:
        if (argc != 1) NotSupported(n);
        switch (op) {
          case Op::fxoNot: return std::make_unique<TCNot>(Bind(n.Arg(0)));
          case Op::fxoNegate: return std::make_unique<TCNegate>(Bind(n.Arg(0)));
          case Op::fxoIsNull:
          case Op::fxoIsNotNull: return std::make_unique<TCIsNull>(Bind(n.Arg(0)), op == Op::fxoIsNotNull);
          // NotSupported does not return, so no case can run on into the next class.
          default: NotSupported(n);
        }
      case TFilterNodeClass::fncBinary:
        if (op == Op::fxoAnd || op == Op::fxoOr) {
          if (argc < 2) NotSupported(n);
          return std::make_unique<TCLogical>(op == Op::fxoAnd, BindArgs(n));
        }
        if (op != Op::fxoAdd && op != Op::fxoSub && op != Op::fxoMul && op != Op::fxoDiv) NotSupported(n);
        if (argc != 2) NotSupported(n);
        return std::make_unique<TCArith>(op, Bind(n.Arg(0)), Bind(n.Arg(1)));
      case TFilterNodeClass::fncCompare: return BindCompare(n);
      case TFilterNodeClass::fncFunction: return BindFunction(n);
      case TFilterNodeClass::fncAggregate: return BindAggregate(n);
    }
    // Reached when the class is none of the values handled above, which a hand-built node could
    // carry.
    NotSupported(n);
  }

  TCPtr BindCompare(const TFilterExprNode& n) {
    using Op = TFilterExprOp;
    const Op op = n.Operator();
    const bool caseIns = CaseIns(n.CaseRule());
    if (op == Op::fxoIn) {
      // At least one item is required besides the value.
      if (n.ArgCount() < 2) NotSupported(n);
      TCPtr value = Bind(n.Arg(0));
      std::vector<TCPtr> items = BindArgs(n, 1);
      if (IsDateTyped(n.Arg(0)))
        for (TCPtr& item : items) item = AsDateIfText(std::move(item));
      return std::make_unique<TCIn>(std::move(value), std::move(items), caseIns);
    }
    if (n.ArgCount() != 2) NotSupported(n);
    if (op == Op::fxoLike) return std::make_unique<TCLike>(Bind(n.Arg(0)), Bind(n.Arg(1)), caseIns);
    if (op != Op::fxoEqual && op != Op::fxoNotEqual && op != Op::fxoLess && op != Op::fxoGreater &&
        op != Op::fxoLessOrEqual && op != Op::fxoGreaterOrEqual)
      NotSupported(n);
    TCPtr a = Bind(n.Arg(0));
    TCPtr b = Bind(n.Arg(1));
    // Each side is converted according to the type of the other, and only if it is a text
    // constant. A text from a field stays as it is and is read as a date for each record in
    // CompareDates.
    if (IsDateTyped(n.Arg(0))) b = AsDateIfText(std::move(b));
    if (IsDateTyped(n.Arg(1))) a = AsDateIfText(std::move(a));
    const int partial = n.PartialLength();
    auto* fa = dynamic_cast<const TCField*>(a.get());
    auto* fb = dynamic_cast<const TCField*>(b.get());
    if (fa && AsConst(b)) return std::make_unique<TCFieldCompare>(op, fa->Index(), AsConst(b)->Constant(), caseIns, partial);
    // TCFieldCompare expects the field on the left, so the operator is mirrored along with the
    // sides: 5 < X is bound as X > 5.
    if (fb && AsConst(a))
      return std::make_unique<TCFieldCompare>(Mirrored(op), fb->Index(), AsConst(a)->Constant(), caseIns, partial);
    return std::make_unique<TCCompare>(op, std::move(a), std::move(b), caseIns, partial);
  }

  // Matches the name without case and sets `op` only when it returns true.
  bool AggregateOf(const String& name, TFilterExprOp& op) const {
    static const struct {
      const char* name;
      TFilterExprOp op;
    } kAggregates[] = {{"SUM", TFilterExprOp::fxoSum},
                       {"COUNT", TFilterExprOp::fxoCount},
                       {"MIN", TFilterExprOp::fxoMin},
                       {"MAX", TFilterExprOp::fxoMax},
                       {"AVG", TFilterExprOp::fxoAvg}};
    for (const auto& a : kAggregates)
      if (SameText(name, a.name)) {
        op = a.op;
        return true;
      }
    return false;
  }

  TCPtr BindFunction(const TFilterExprNode& n) {
    if (n.Operator() != TFilterExprOp::fxoFunction) NotSupported(n);
    const int argc = n.ArgCount();
    // Builds the error but leaves the throw to the caller, since two places need the same message.
    auto wrongCount = [&]() {
      return EFilterExpressionError(Format("Incorrect number of arguments in function <%s>", {n.Name()}),
                                    n.Position(), n.Name());
    };
    TFilterExprOp aggregate;
    // Aggregate names are looked up before the scalar functions, and only in aggregate mode.
    // Otherwise SUM falls through to the table, is not in it, and is reported as unsupported.
    if (options_.Aggregate && AggregateOf(n.Name(), aggregate)) {
      // Reaches here only for trees built by hand or for a wrong number of operands.
      bool countStar = aggregate == TFilterExprOp::fxoCount && argc == 0;
      if (argc != 1 && !countStar) throw wrongCount();
      return MakeAggregate(n, aggregate, argc == 1 ? &n.Arg(0) : nullptr);
    }
    for (const TFuncInfo& f : kFunctions) {
      if (!SameText(n.Name(), f.name)) continue;
      if (argc < f.minArgs || argc > f.maxArgs) throw wrongCount();
      return std::make_unique<TCFunction>(f.func, BindArgs(n));
    }
    throw EFilterExpressionError(Format("Unsupported function: %s", {n.Name()}), n.Position(), n.Name());
  }

  TCPtr BindAggregate(const TFilterExprNode& n) {
    using Op = TFilterExprOp;
    const Op op = n.Operator();
    if (op != Op::fxoSum && op != Op::fxoCount && op != Op::fxoMin && op != Op::fxoMax && op != Op::fxoAvg)
      NotSupported(n);
    // COUNT is the only aggregate that may stand without an operand.
    if (n.ArgCount() > 1 || (n.ArgCount() == 0 && op != Op::fxoCount)) NotSupported(n);
    return MakeAggregate(n, op, n.ArgCount() == 1 ? &n.Arg(0) : nullptr);
  }

  // Aggregates exist only in aggregate mode, and one inside another has no records to run on.
  TCPtr MakeAggregate(const TFilterExprNode& n, TFilterExprOp op, const TFilterExprNode* arg) {
    if (!options_.Aggregate || insideAggregate_) NotSupported(n);
    TCPtr bound;
    if (arg) {
      // Set just while the operand is bound, so SUM(MAX(X)) is refused but SUM(X) / COUNT(*) is
      // not. It is cleared on the error path as well, leaving the binder in a consistent state.
      insideAggregate_ = true;
      try {
        bound = Bind(*arg);
      } catch (...) {
        insideAggregate_ = false;
        throw;
      }
      insideAggregate_ = false;
    }
    // Letter case matters to MIN and MAX over texts. It comes from the options alone; the node's
    // case rule is not consulted.
    return std::make_unique<TCAggregate>(op, std::move(bound), options_.FilterOptions.Contains(TFilterOption::foCaseInsensitive));
  }

  const IFilterRecordSource* source_;
  TFilterExprOptions options_;
  bool insideAggregate_ = false;
};

}  // namespace

// ---- the expression ----

class TFilterExpression::TProgram {
 public:
  // Not owned. The field indexes inside the nodes are valid for this source only.
  const IFilterRecordSource* source = nullptr;
  TCPtr root;
};

TFilterExpression::TFilterExpression() = default;
TFilterExpression::TFilterExpression(TFilterExpression&&) noexcept = default;
TFilterExpression& TFilterExpression::operator=(TFilterExpression&&) noexcept = default;
TFilterExpression::~TFilterExpression() = default;

TFilterExpression::TFilterExpression(std::string_view text, const IFilterRecordSource* source,
                                     const TFilterExprOptions& options)
    : text_(text), options_(options), tree_(ParseFilterExpression(text, options, source)) {
  Bind(source);
}

TFilterExpression::TFilterExpression(TFilterExprNode::Ptr tree, const IFilterRecordSource* source,
                                     const TFilterExprOptions& options)
    : options_(options), tree_(std::move(tree)) {
  Bind(source);
}

void TFilterExpression::Bind(const IFilterRecordSource* source) {
  // An empty filter has no tree and gets no program, which Evaluate and Accepts take as accepting
  // every record.
  if (!tree_) return;
  // Checked before TBinder starts, because binding and evaluation both recurse with the tree. The
  // depth was stored during construction, so reading it needs no recursion; 256 levels pass and
  // 257 are refused.
  if (tree_->Depth() > kFilterMaxDepth)
    throw EFilterExpressionError("The filter expression is nested too deeply", tree_->Position());
  auto program = std::make_unique<TProgram>();
  program->source = source;
  program->root = TBinder(source, options_).Bind(*tree_);
  // Stored only after binding has succeeded, so program_ never holds a half-bound tree.
  program_ = std::move(program);
}

TVariant TFilterExpression::Evaluate(const void* record) const {
  if (!program_) return TVariant(true);
  return program_->root->Value(TEvalCtx{program_->source, record});
}

bool TFilterExpression::Accepts(const void* record) const {
  if (!program_) return true;
  // Asks for the truth directly, so a condition at the root needs no Boolean variant. Null and
  // False both reject the record.
  return program_->root->Truth(TEvalCtx{program_->source, record}) == TTri::True;
}

bool TFilterExpression::Accepts(const void* record, TFilterErrorSink& errors) const {
  try {
    return Accepts(record);
  } catch (const EAbort&) {
    // Passed on to the caller: an abort is meant to end the whole pass, not to reject one record.
    // This handler has to stand before the general one to be reached.
    throw;
  } catch (const Exception& e) {
    // Called inside the handler, where the exception is still current and can be captured for
    // RaiseFirst.
    errors.RecordCurrent(e.Message());
    return false;
  }
}

}  // namespace ox

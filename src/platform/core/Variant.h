// TVariant: the tagged value that records, fields, parameters and dynamic variables hold, with
// the platform's cast (VarAsType), comparison (VarCompareValue, VarCompareNullsFirst,
// VarSameValue) and arithmetic (VarAdd ...). Scalars sit inline in 32 bytes; texts, byte arrays,
// arrays and object references live in a shared immutable block, so copying any variant is a
// 32-byte copy plus at most one reference count.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "orvex/platform/core/Currency.h"
#include "orvex/platform/core/Decimal.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/Object.h"
#include "orvex/platform/core/SQLTimeStamp.h"
#include "orvex/platform/core/Types.h"

namespace ox {

enum class TVarType : std::uint8_t {
  varEmpty,
  varNull,
  varSmallint,  // int16
  varInteger,   // int32
  varSingle,
  varDouble,
  varCurrency,
  varDate,    // TDateTime
  varOleStr,  // OLE wide text (held as UTF-8)
  varDispatch,
  varError,  // an error code (int32)
  varBoolean,
  varUnknown,   // object reference
  varShortInt,  // int8
  varByte,      // uint8
  varWord,      // uint16
  varLongWord,  // uint32
  varInt64,
  varUInt64,
  varString,   // single-byte text (held as UTF-8)
  varUString,  // native text
  varBytes,
  varArray,
  varSQLTimeStamp,
  varSQLTimeStampOffset,
  varFMTBcd,
};

// "Integer", "UnicodeString", "Null", ...: the names the cast errors show.
const char* VarTypeName(TVarType type);

class TVariant {
 public:
  TVariant() = default;
  TVariant(const TVariant& o) : type_(o.type_), heap_(o.heap_), s_(o.s_) {
    if (heap_) s_.p->refs.fetch_add(1, std::memory_order_relaxed);
  }
  TVariant(TVariant&& o) noexcept : type_(o.type_), heap_(o.heap_), s_(o.s_) {
    o.type_ = TVarType::varEmpty;
    o.heap_ = false;
  }
  TVariant& operator=(const TVariant& o) {
    if (this != &o) {
      if (o.heap_) o.s_.p->refs.fetch_add(1, std::memory_order_relaxed);
      Release();
      type_ = o.type_;
      heap_ = o.heap_;
      s_ = o.s_;
    }
    return *this;
  }
  TVariant& operator=(TVariant&& o) noexcept {
    if (this != &o) {
      Release();
      type_ = o.type_;
      heap_ = o.heap_;
      s_ = o.s_;
      o.type_ = TVarType::varEmpty;
      o.heap_ = false;
    }
    return *this;
  }
  ~TVariant() { Release(); }

  // Each C++ type gives its own kind; text is native text unless made with FromAnsiString or
  // FromOleStr.
  TVariant(std::int8_t v) : type_(TVarType::varShortInt) { s_.i = v; }
  TVariant(std::int16_t v) : type_(TVarType::varSmallint) { s_.i = v; }
  TVariant(std::int32_t v) : type_(TVarType::varInteger) { s_.i = v; }
  TVariant(long v) : type_(sizeof(long) == 4 ? TVarType::varInteger : TVarType::varInt64) { s_.i = v; }
  TVariant(long long v) : type_(TVarType::varInt64) { s_.i = v; }
  TVariant(std::uint8_t v) : type_(TVarType::varByte) { s_.i = v; }
  TVariant(std::uint16_t v) : type_(TVarType::varWord) { s_.i = v; }
  TVariant(std::uint32_t v) : type_(TVarType::varLongWord) { s_.i = v; }
  TVariant(unsigned long v) : type_(sizeof(long) == 4 ? TVarType::varLongWord : TVarType::varUInt64) { s_.u = v; }
  TVariant(unsigned long long v) : type_(TVarType::varUInt64) { s_.u = v; }
  TVariant(float v) : type_(TVarType::varSingle) { s_.f = v; }
  TVariant(double v) : type_(TVarType::varDouble) { s_.d = v; }
  TVariant(bool v) : type_(TVarType::varBoolean) { s_.i = v ? 1 : 0; }
  TVariant(TCurrency v) : type_(TVarType::varCurrency) { s_.i = v.Value; }
  TVariant(const TDecimal& v) : type_(TVarType::varFMTBcd) { s_.dec = v; }
  TVariant(const TSQLTimeStamp& v) : type_(TVarType::varSQLTimeStamp) { s_.ts = v; }
  TVariant(const TSQLTimeStampOffset& v) : type_(TVarType::varSQLTimeStampOffset) { s_.tso = v; }
  TVariant(const char* text);
  TVariant(const String& text);
  TVariant(String&& text);
  TVariant(std::string_view text);
  // A char would otherwise read as a number, and a pointer as a boolean.
  TVariant(char) = delete;
  TVariant(const void*) = delete;
  TVariant(std::nullptr_t) = delete;

  static TVariant Empty() { return TVariant(); }
  static TVariant Null();
  static TVariant FromDateTime(TDateTime v);
  static TVariant FromAnsiString(String text);
  static TVariant FromOleStr(String text);
  static TVariant FromUString(String text);
  static TVariant FromText(TVarType textKind, String text);  // varString, varUString or varOleStr
  static TVariant FromBytes(TBytes bytes);
  static TVariant FromArray(std::vector<TVariant> items);
  // References that never dangle: once the object dies the variant reads as null.
  static TVariant FromObject(const TObject* obj);    // varUnknown
  static TVariant FromDispatch(const TObject* obj);  // varDispatch
  static TVariant FromError(std::int32_t code);

  // The kind; an object reference whose object died reports varNull.
  TVarType VarType() const {
    if (type_ == TVarType::varUnknown || type_ == TVarType::varDispatch) return ObjectVarType();
    return type_;
  }
  bool IsNull() const { return VarType() == TVarType::varNull; }
  bool IsEmpty() const { return type_ == TVarType::varEmpty; }
  // Integers of every width (not booleans).
  bool IsOrdinal() const;
  // Single and double (binary floating point).
  bool IsFloat() const { return type_ == TVarType::varSingle || type_ == TVarType::varDouble; }
  // Ordinals, floats, currency and decimal; booleans and date-times are not numbers here.
  bool IsNumeric() const;
  bool IsText() const {
    return type_ == TVarType::varString || type_ == TVarType::varUString || type_ == TVarType::varOleStr;
  }
  bool IsArray() const { return type_ == TVarType::varArray; }
  bool IsObject() const { return type_ == TVarType::varUnknown || type_ == TVarType::varDispatch; }

  // Items of an array; EVariantError "Variant is not an array" for other kinds.
  const std::vector<TVariant>& ArrayItems() const;
  int ArrayCount() const { return IsArray() ? static_cast<int>(ArrayItems().size()) : 0; }
  // The text of a text kind without copying it; nullptr for other kinds.
  const String* TextPtr() const;

  // Casts by the rules of VarAsType; errors as there. AsString of null and empty is "".
  bool AsBoolean() const;
  std::int32_t AsInteger() const;
  std::int64_t AsInt64() const {
    if (type_ == TVarType::varInt64 || type_ == TVarType::varInteger) return s_.i;
    return AsInt64Slow();
  }
  double AsDouble() const {
    if (type_ == TVarType::varDouble || type_ == TVarType::varDate) return s_.d;
    return AsDoubleSlow(FormatSettings());
  }
  TCurrency AsCurrency() const;
  TDecimal AsDecimal() const;
  TDateTime AsDateTime() const;
  TSQLTimeStamp AsSQLTimeStamp() const;
  String AsString(const TFormatSettings& fs = FormatSettings()) const;
  TBytes AsBytes() const;
  // nullptr for null, empty and a reference whose object died; EVariantTypeCastError otherwise.
  TObject* AsObject() const;

  // Raw payloads for code that has checked the kind (streaming, the record store).
  std::int64_t RawInt() const { return s_.i; }
  std::uint64_t RawUInt() const { return s_.u; }
  double RawDouble() const { return s_.d; }
  float RawSingle() const { return s_.f; }
  const TDecimal& RawDecimal() const { return s_.dec; }
  const TSQLTimeStamp& RawSQLTimeStamp() const { return s_.ts; }
  const TSQLTimeStampOffset& RawSQLTimeStampOffset() const { return s_.tso; }

  // Value identity (VarSameValue): null equals only null, and differs from "" and from 0.
  friend bool operator==(const TVariant& a, const TVariant& b);
  friend bool operator!=(const TVariant& a, const TVariant& b) { return !(a == b); }

 private:
  struct Heap {
    std::atomic<std::uint32_t> refs{1};
    virtual ~Heap() = default;
  };
  struct TextHeap;
  struct BytesHeap;
  struct ArrayHeap;
  struct ObjectHeap;

  // The union keeps only trivially copyable members; heap blocks are reached through p.
  union Storage {
    Storage() : i(0) {}
    std::int64_t i;  // signed integers, booleans, currency raw value, error codes
    std::uint64_t u;
    double d;  // double and date-time
    float f;
    TDecimal dec;
    TSQLTimeStamp ts;
    TSQLTimeStampOffset tso;
    Heap* p;
  };

  TVariant(TVarType type, Heap* heap) : type_(type), heap_(true) { s_.p = heap; }
  void Release() {
    if (heap_ && s_.p->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete s_.p;
  }
  TVarType ObjectVarType() const;
  std::int64_t AsInt64Slow() const;
  double AsDoubleSlow(const TFormatSettings& fs) const;

  TVarType type_ = TVarType::varEmpty;
  bool heap_ = false;
  Storage s_;

  friend struct VariantAccess;
};

static_assert(sizeof(TVariant) <= 32, "TVariant must stay small: records hold arrays of them");

// The platform's variant cast. Texts become numbers, dates and booleans through `fs`
// (TryStrToFloat, TryStrToDateTime, "True"/"False" without case); numbers become booleans by
// being non-zero and booleans numbers as -1 and 0; numbers convert with range checks and round
// half away from zero into integers and currency; dates and time stamps convert both ways;
// byte arrays and texts convert byte for byte. Empty gives 0, "", False, a zero date, an empty
// byte array or a blank stamp. Casting to varEmpty or varNull gives that value from any source;
// null cast to a text kind stays null, and to anything else raises.
// Errors: EVariantTypeCastError "Could not convert variant of type (UnicodeString) with value
// 'abc' into type (Double)" (the value is shown for texts), EVariantOverflowError
// "Overflow while converting variant of type (Int64) into type (Integer)".
TVariant VarAsType(const TVariant& v, TVarType type, const TFormatSettings& fs = FormatSettings());

enum class TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

// Compares by value. Null (and a dead reference) equals only null and empty only empty; against
// anything else they are vrNotEqual. Numbers of all kinds compare by value, exactly between
// integers and doubles; a double against currency or a decimal compares as the shortest decimal
// that reads back as that double (so 0.1 equals currency 0.1). Date-times and time stamps compare
// as moments (stamps with offsets in UTC), and against numbers as day counts (a stamp before
// 1899-12-30 as a plain negative count, not in TDateTime's signed-day form). Texts of any kinds
// compare by the user locale with case; a text against a number or a date is read as one under
// the process-wide format settings (vrNotEqual when it does not read). False < True. Arrays
// compare item by item, the first difference deciding and a proper prefix coming first; byte
// arrays compare byte by byte. Everything else is vrNotEqual.
TVariantRelationship VarCompareValue(const TVariant& a, const TVariant& b);

// The ordering of sorting and grouping: -1, 0 or 1 with null and empty first (equal to each
// other), otherwise VarCompareValue, with arrays compared item by item by this same ordering.
// It is a total order, so std::sort may use it: values of different kinds that are not both
// numbers, dates or stamps are ordered by kind (booleans, numbers and dates, texts, byte arrays,
// arrays, references, errors), NaN comes before other numbers, and `comparable` is set to false
// for such pairs. A text is not read as a number here: that reading is not transitive.
int VarCompareNullsFirst(const TVariant& a, const TVariant& b, bool* comparable = nullptr);

// Identity of value: null equals null, empty equals empty; texts must match byte for byte (any
// text kinds); other kinds must compare vrEqual (1 equals 1.0). NaN equals NaN here.
bool VarSameValue(const TVariant& a, const TVariant& b);

// Arithmetic of aggregates, footers and expressions. A null operand gives null, empty counts as
// 0. Integers compute in 64 bits and move to double on overflow; currency with integers or
// currency stays currency (EVariantOverflowError when out of range); a decimal with any number
// stays decimal; otherwise doubles. date +- number is a date, date - date a number of days.
// Texts are read as numbers, except that VarAdd of two texts joins them. Division always
// gives a double unless currency or a decimal is involved; a zero divisor raises EZeroDivide.
TVariant VarAdd(const TVariant& a, const TVariant& b);
TVariant VarSub(const TVariant& a, const TVariant& b);
TVariant VarMul(const TVariant& a, const TVariant& b);
TVariant VarDiv(const TVariant& a, const TVariant& b);
TVariant VarNeg(const TVariant& a);

}  // namespace ox

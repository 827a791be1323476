// SQL parameters: TParam and TParams, and the parser that finds ":name" markers in SQL text.
// Commands, query datasets and the SQL drivers keep their parameters here; the backends turn the
// markers into their own placeholders ("?" for SQLite, "$1" for PostgreSQL) with
// ParseSQLParams and always bind the values, never splicing them into the text.
#pragma once
#include <vector>

#include "orvex/platform/core/Collection.h"
#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParams;

class TParam : public TCollectionItem {
 public:
  OX_CLASS_NAME(TParam)
  explicit TParam(TCollection* collection = nullptr);
  TParam(TParams* params, TParamType paramType);

  const String& Name() const { return name_; }
  void SetName(const String& name);
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType type);
  TParamType ParamType() const { return paramType_; }
  void SetParamType(TParamType type) { paramType_ = type; }

  // The value as the backends bind it. Assigning a value marks the parameter bound and, while
  // the data type is still ftUnknown, takes the data type from the value's kind.
  const TVariant& Value() const { return value_; }
  void SetValue(const TVariant& value);
  // Null and empty are both "no value".
  bool IsNull() const { return value_.IsNull() || value_.IsEmpty(); }
  // Sets the value to null; the data type stays, so a typed null can still be bound.
  void Clear();
  bool Bound() const { return bound_; }
  void SetBound(bool bound) { bound_ = bound; }

  // Typed access. Each setter stores the value in its own kind and sets the data type; each
  // getter converts by the variant's rules and reads null as 0, "", false or nothing.
  String AsString() const;
  void SetAsString(const String& value);
  std::int32_t AsInteger() const;
  void SetAsInteger(std::int32_t value);
  std::int64_t AsLargeInt() const;
  void SetAsLargeInt(std::int64_t value);
  double AsFloat() const;
  void SetAsFloat(double value);
  TCurrency AsCurrency() const;
  void SetAsCurrency(TCurrency value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime value);
  void SetAsDate(TDateTime value);  // data type ftDate
  void SetAsTime(TDateTime value);  // data type ftTime
  TSQLTimeStamp AsSQLTimeStamp() const;
  void SetAsSQLTimeStamp(const TSQLTimeStamp& value);
  TBytes AsBytes() const;
  void SetAsBytes(const TBytes& value);
  // The exact decimal of ftFMTBcd parameters.
  TDecimal AsBCD() const;
  void SetAsBCD(const TDecimal& value);

  int Size() const { return size_; }
  void SetSize(int size) { size_ = size; }
  int Precision() const { return precision_; }
  void SetPrecision(int precision) { precision_ = precision; }
  int NumericScale() const { return numericScale_; }
  void SetNumericScale(int scale) { numericScale_ = scale; }

  String DisplayName() const override { return name_.empty() ? String(ClassName()) : name_; }
  void Assign(const TPersistent& source) override;

 private:
  void SetTyped(TVariant value, TFieldType type);

  String name_;
  TFieldType dataType_ = TFieldType::ftUnknown;
  TParamType paramType_ = TParamType::ptUnknown;
  TVariant value_ = TVariant::Null();
  bool bound_ = false;
  int size_ = 0;
  int precision_ = 0;
  int numericScale_ = 0;
};

class TParams : public TCollection {
 public:
  OX_CLASS_NAME(TParams)
  explicit TParams(TPersistent* owner = nullptr);

  TParam* Items(int index) const { return static_cast<TParam*>(TCollection::Items(index)); }
  TParam* AddParam() { return static_cast<TParam*>(Add()); }
  TParam* CreateParam(TFieldType type, const String& name, TParamType paramType);

  // Names compare without case. ParamByName raises EDatabaseError "Parameter 'X' not found".
  TParam* FindParam(const String& name) const;
  TParam* ParamByName(const String& name) const;

  // "A;B" names several parameters: one name gives its value, several an array of values.
  // SetParamValues takes an array of as many items for several names.
  TVariant ParamValues(const String& names) const;
  void SetParamValues(const String& names, const TVariant& values);

  // Copies value, data type and bound flag from every parameter of `source` whose name this
  // list also has; the others keep theirs.
  void AssignValues(const TParams& source);

  // The SQL with every ":name" marker replaced by "?". With doCreate, a parameter is added for
  // each name not yet in the list, in order of first appearance.
  String ParseSQL(const String& sql, bool doCreate);
};

// The placeholder a marker becomes: "?" each time, "?N" or "$N" numbered by distinct name in
// order of first appearance (a repeated name reuses its number).
enum class TParamMarker { pmQuestion, pmNumberedQuestion, pmDollar };

// Which quoting rules the scan follows. Generic: '...' with '' doubling, "...", [...] and `...`
// quoted identifiers, -- and /* */ comments. PostgreSQL adds E'...' with backslash escapes,
// $tag$...$tag$ dollar quoting and nested comments, and reads [...] as an array subscript, not
// an identifier. Both read "::" as a cast, never a parameter.
enum class TSQLDialect { sdGeneric, sdPostgreSQL };

struct TParsedSQL {
  String sql;                      // the text with placeholders
  std::vector<String> names;       // one per marker, in text order
  std::vector<String> uniqueNames; // one per distinct name (without case), first spelling
};

// A marker is ':' followed by a letter, digit, '_' or any non-ASCII character (the name runs
// while those follow), or by a double-quoted name (:"my name"). A ':' directly after a letter,
// digit or '_' (and, for PostgreSQL, after ']' as in a[1:2]) starts no parameter. Unterminated
// literals and comments run to the end of the text; the scan never fails.
TParsedSQL ParseSQLParams(const String& sql, TParamMarker marker = TParamMarker::pmQuestion,
                          TSQLDialect dialect = TSQLDialect::sdGeneric);

}  // namespace ox

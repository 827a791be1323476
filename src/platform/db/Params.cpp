// TParam, TParams and the ":name" marker scan. The scan is a single pass over the bytes that
// copies literals, quoted identifiers and comments unchanged, so a ':' inside them never becomes
// a parameter; everything it recognises is described in Params.h.
#include "orvex/platform/db/Params.h"

#include <cctype>

#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/TypeMap.h"

namespace ox {

namespace {

bool SameText(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Letters, digits, '_' and every byte of a multi-byte UTF-8 sequence.
bool IsNameChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || u >= 0x80;
}

bool IsIdentStart(char c) {
  auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || c == '_' || u >= 0x80;
}

std::vector<String> SplitNames(const String& names) {
  std::vector<String> out;
  std::size_t start = 0;
  while (start <= names.size()) {
    std::size_t end = names.find(';', start);
    if (end == String::npos) end = names.size();
    String part = names.substr(start, end - start);
    std::size_t a = part.find_first_not_of(" \t");
    std::size_t b = part.find_last_not_of(" \t");
    if (a != String::npos) out.push_back(part.substr(a, b - a + 1));
    start = end + 1;
  }
  return out;
}

class MarkerScanner {
 public:
  MarkerScanner(const String& sql, TParamMarker marker, TSQLDialect dialect)
      : s_(sql), marker_(marker), pg_(dialect == TSQLDialect::sdPostgreSQL) {}

  TParsedSQL Run() {
    out_.sql.reserve(s_.size());
    std::size_t i = 0;
    const std::size_t n = s_.size();
    while (i < n) {
      char c = s_[i];
      if (c == '\'') {
        bool escapes = pg_ && i > 0 && (s_[i - 1] == 'E' || s_[i - 1] == 'e') &&
                       (i < 2 || !IsNameChar(s_[i - 2]));
        i = CopyQuoted(i, '\'', escapes);
      } else if (c == '"') {
        i = CopyQuoted(i, '"', false);
      } else if (c == '`') {
        i = CopyQuoted(i, '`', false);
      } else if (c == '[' && !pg_) {
        i = CopyUntil(i, "]");
      } else if (c == '-' && i + 1 < n && s_[i + 1] == '-') {
        i = CopyUntil(i, "\n");
      } else if (c == '/' && i + 1 < n && s_[i + 1] == '*') {
        i = CopyBlockComment(i);
      } else if (c == '$' && pg_ && (i == 0 || !IsNameChar(s_[i - 1]))) {
        i = CopyDollarQuoted(i);
      } else if (c == ':') {
        i = Colon(i);
      } else {
        out_.sql.push_back(c);
        ++i;
      }
    }
    return std::move(out_);
  }

 private:
  // A quoted run from the opening quote at `i`, doubling the quote to escape it and, for E'..',
  // also backslash escapes. Returns the position after the closing quote (or the end).
  std::size_t CopyQuoted(std::size_t i, char quote, bool backslash) {
    std::size_t j = i + 1;
    while (j < s_.size()) {
      if (backslash && s_[j] == '\\') {
        j += 2;
        continue;
      }
      if (s_[j] == quote) {
        if (j + 1 < s_.size() && s_[j + 1] == quote) {
          j += 2;
          continue;
        }
        ++j;
        return Copy(i, j);
      }
      ++j;
    }
    return Copy(i, s_.size());
  }

  // From `i` up to and including the first `terminator` found at `from` or later.
  std::size_t CopyUntil(std::size_t i, const char* terminator, std::size_t skip = 1) {
    std::size_t j = s_.find(terminator, i + skip);
    return Copy(i, j == String::npos ? s_.size() : j + std::char_traits<char>::length(terminator));
  }

  std::size_t CopyBlockComment(std::size_t i) {
    if (!pg_) return CopyUntil(i, "*/", 2);
    int depth = 0;
    std::size_t j = i;
    while (j < s_.size()) {
      if (s_.compare(j, 2, "/*") == 0) {
        ++depth;
        j += 2;
      } else if (s_.compare(j, 2, "*/") == 0) {
        j += 2;
        if (--depth == 0) return Copy(i, j);
      } else {
        ++j;
      }
    }
    return Copy(i, s_.size());
  }

  // $tag$...$tag$ with an optional tag that cannot start with a digit ($1 is a placeholder).
  std::size_t CopyDollarQuoted(std::size_t i) {
    std::size_t j = i + 1;
    if (j < s_.size() && IsIdentStart(s_[j])) {
      while (j < s_.size() && IsNameChar(s_[j])) ++j;
    }
    if (j >= s_.size() || s_[j] != '$') {
      out_.sql.push_back('$');
      return i + 1;
    }
    String tag = s_.substr(i, j - i + 1);
    std::size_t close = s_.find(tag, j + 1);
    return Copy(i, close == String::npos ? s_.size() : close + tag.size());
  }

  std::size_t Colon(std::size_t i) {
    const std::size_t n = s_.size();
    if (i + 1 < n && s_[i + 1] == ':') {  // a cast: both colons stay as written
      out_.sql.append("::");
      return i + 2;
    }
    bool afterName = i > 0 && (IsNameChar(s_[i - 1]) || (pg_ && s_[i - 1] == ']'));
    if (afterName || i + 1 >= n) {
      out_.sql.push_back(':');
      return i + 1;
    }
    if (s_[i + 1] == '"') {
      String name;
      std::size_t j = i + 2;
      bool closed = false;
      while (j < n) {
        if (s_[j] == '"') {
          if (j + 1 < n && s_[j + 1] == '"') {
            name.push_back('"');
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        name.push_back(s_[j++]);
      }
      if (!closed || name.empty()) {  // not a marker: copy it as text
        out_.sql.push_back(':');
        return i + 1;
      }
      Emit(name);
      return j;
    }
    if (!IsNameChar(s_[i + 1])) {
      out_.sql.push_back(':');
      return i + 1;
    }
    std::size_t j = i + 1;
    while (j < n && IsNameChar(s_[j])) ++j;
    Emit(s_.substr(i + 1, j - i - 1));
    return j;
  }

  void Emit(const String& name) {
    out_.names.push_back(name);
    std::size_t number = 0;
    for (; number < out_.uniqueNames.size(); ++number)
      if (SameText(out_.uniqueNames[number], name)) break;
    if (number == out_.uniqueNames.size()) out_.uniqueNames.push_back(name);
    switch (marker_) {
      case TParamMarker::pmQuestion:
        out_.sql.push_back('?');
        break;
      case TParamMarker::pmNumberedQuestion:
        out_.sql.push_back('?');
        out_.sql.append(std::to_string(number + 1));
        break;
      case TParamMarker::pmDollar:
        out_.sql.push_back('$');
        out_.sql.append(std::to_string(number + 1));
        break;
    }
  }

  std::size_t Copy(std::size_t from, std::size_t to) {
    out_.sql.append(s_, from, to - from);
    return to;
  }

  const String& s_;
  TParamMarker marker_;
  bool pg_;
  TParsedSQL out_;
};

}  // namespace

TParsedSQL ParseSQLParams(const String& sql, TParamMarker marker, TSQLDialect dialect) {
  return MarkerScanner(sql, marker, dialect).Run();
}

// ---------------------------------------------------------------------------------------------
// TParam

TParam::TParam(TCollection* collection) : TCollectionItem(collection) {}

TParam::TParam(TParams* params, TParamType paramType) : TCollectionItem(params), paramType_(paramType) {}

void TParam::SetName(const String& name) {
  if (name_ == name) return;
  name_ = name;
  Changed();
}

void TParam::SetDataType(TFieldType type) { dataType_ = type; }

void TParam::SetValue(const TVariant& value) {
  value_ = value.IsEmpty() ? TVariant::Null() : value;
  if (dataType_ == TFieldType::ftUnknown) dataType_ = FieldTypeOfVarType(value_.VarType());
  bound_ = true;
}

void TParam::Clear() { value_ = TVariant::Null(); }

void TParam::SetTyped(TVariant value, TFieldType type) {
  value_ = std::move(value);
  dataType_ = type;
  bound_ = true;
}

String TParam::AsString() const { return IsNull() ? String() : value_.AsString(); }
void TParam::SetAsString(const String& value) { SetTyped(TVariant(value), TFieldType::ftWideString); }
std::int32_t TParam::AsInteger() const { return IsNull() ? 0 : value_.AsInteger(); }
void TParam::SetAsInteger(std::int32_t value) { SetTyped(TVariant(value), TFieldType::ftInteger); }
std::int64_t TParam::AsLargeInt() const { return IsNull() ? 0 : value_.AsInt64(); }
void TParam::SetAsLargeInt(std::int64_t value) {
  SetTyped(TVariant(static_cast<long long>(value)), TFieldType::ftLargeint);
}
double TParam::AsFloat() const { return IsNull() ? 0.0 : value_.AsDouble(); }
void TParam::SetAsFloat(double value) { SetTyped(TVariant(value), TFieldType::ftFloat); }
TCurrency TParam::AsCurrency() const { return IsNull() ? TCurrency{} : value_.AsCurrency(); }
void TParam::SetAsCurrency(TCurrency value) { SetTyped(TVariant(value), TFieldType::ftCurrency); }
bool TParam::AsBoolean() const { return IsNull() ? false : value_.AsBoolean(); }
void TParam::SetAsBoolean(bool value) { SetTyped(TVariant(value), TFieldType::ftBoolean); }
TDateTime TParam::AsDateTime() const { return IsNull() ? 0.0 : value_.AsDateTime(); }
void TParam::SetAsDateTime(TDateTime value) {
  SetTyped(TVariant::FromDateTime(value), TFieldType::ftDateTime);
}
void TParam::SetAsDate(TDateTime value) { SetTyped(TVariant::FromDateTime(value), TFieldType::ftDate); }
void TParam::SetAsTime(TDateTime value) { SetTyped(TVariant::FromDateTime(value), TFieldType::ftTime); }
TSQLTimeStamp TParam::AsSQLTimeStamp() const { return IsNull() ? TSQLTimeStamp{} : value_.AsSQLTimeStamp(); }
void TParam::SetAsSQLTimeStamp(const TSQLTimeStamp& value) {
  if (!IsSQLTimeStampBlank(value) && !IsValidSQLTimeStamp(value))
    throw EDatabaseError(Format("%s is not a valid time stamp for parameter '%s'", {SQLTimeStampPartsText(value), Name()}));
  SetTyped(TVariant(value), TFieldType::ftTimeStamp);
}
TBytes TParam::AsBytes() const { return IsNull() ? TBytes{} : value_.AsBytes(); }
void TParam::SetAsBytes(const TBytes& value) { SetTyped(TVariant::FromBytes(value), TFieldType::ftBlob); }
TDecimal TParam::AsBCD() const { return IsNull() ? TDecimal{} : value_.AsDecimal(); }
void TParam::SetAsBCD(const TDecimal& value) { SetTyped(TVariant(value), TFieldType::ftFMTBcd); }

void TParam::Assign(const TPersistent& source) {
  if (auto* p = dynamic_cast<const TParam*>(&source)) {
    name_ = p->name_;
    dataType_ = p->dataType_;
    paramType_ = p->paramType_;
    value_ = p->value_;
    bound_ = p->bound_;
    size_ = p->size_;
    precision_ = p->precision_;
    numericScale_ = p->numericScale_;
    Changed();
    return;
  }
  TCollectionItem::Assign(source);
}

// ---------------------------------------------------------------------------------------------
// TParams

TParams::TParams(TPersistent* owner)
    : TCollection([](TCollection* c) -> TCollectionItem* { return new TParam(c); }, owner) {}

TParam* TParams::CreateParam(TFieldType type, const String& name, TParamType paramType) {
  auto* p = AddParam();
  p->SetName(name);
  p->SetDataType(type);
  p->SetParamType(paramType);
  return p;
}

TParam* TParams::FindParam(const String& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name(), name)) return Items(i);
  return nullptr;
}

TParam* TParams::ParamByName(const String& name) const {
  if (TParam* p = FindParam(name)) return p;
  throw EDatabaseError(Format("Parameter '%s' not found", {name}));
}

TVariant TParams::ParamValues(const String& names) const {
  std::vector<String> list = SplitNames(names);
  if (list.size() == 1) return ParamByName(list[0])->Value();
  std::vector<TVariant> values;
  values.reserve(list.size());
  for (const String& n : list) values.push_back(ParamByName(n)->Value());
  return TVariant::FromArray(std::move(values));
}

void TParams::SetParamValues(const String& names, const TVariant& values) {
  std::vector<String> list = SplitNames(names);
  if (list.size() == 1) {
    ParamByName(list[0])->SetValue(values);
    return;
  }
  if (!values.IsArray() || values.ArrayCount() != static_cast<int>(list.size()))
    throw EDatabaseError(Format("%d values are needed for the parameters '%s'",
                                {static_cast<int>(list.size()), names}));
  for (std::size_t i = 0; i < list.size(); ++i) ParamByName(list[i])->SetValue(values.ArrayItems()[i]);
}

void TParams::AssignValues(const TParams& source) {
  for (int i = 0; i < source.Count(); ++i) {
    const TParam* from = source.Items(i);
    if (TParam* to = FindParam(from->Name())) {
      if (to == from) continue;
      to->SetDataType(from->DataType());
      to->SetValue(from->Value());
      to->SetBound(from->Bound());
    }
  }
}

String TParams::ParseSQL(const String& sql, bool doCreate) {
  TParsedSQL parsed = ParseSQLParams(sql);
  if (doCreate) {
    BeginUpdate();
    try {
      for (const String& name : parsed.uniqueNames)
        if (!FindParam(name)) CreateParam(TFieldType::ftUnknown, name, TParamType::ptInput);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  return parsed.sql;
}

}  // namespace ox

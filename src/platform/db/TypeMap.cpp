// The SQLite and PostgreSQL type tables and the field-type / variant-kind pairs declared in
// TypeMap.h. SQLite's declared types are free text, so they are read word by word in the same
// order SQLite applies its affinity rules ("INT" anywhere means an integer).
#include "orvex/platform/db/TypeMap.h"

#include <cctype>
#include <charconv>

namespace ox {

namespace {

// Maps column types from two databases onto one set of field types, and pairs those with variant
// kinds. A declared SQLite type runs through an ordered chain of word tests where the first hit
// wins; a blank one gives ftUnknown, and the storage class of a value can then stand in.
// PostgreSQL columns go through a switch on the OID, with the type modifier supplying length or
// precision. The text and binary tests at the end are derived from the variant table. Nothing here
// keeps state between calls.
bool Has(std::string_view s, std::string_view word) { return s.find(word) != std::string_view::npos; }
bool Starts(std::string_view s, std::string_view word) { return s.substr(0, word.size()) == word; }

}  // namespace

// Works in three steps: upper-case and trim the text, split off up to two numbers in parentheses,
// then test the remaining name. "numeric(10, 2)" becomes the base "NUMERIC" with args 10 and 2,
// giving ftFMTBcd with precision 10 and scale 2.
TSQLTypeInfo SqliteDeclaredType(std::string_view declared) {
  String upper;
  upper.reserve(declared.size());
  // The cast to unsigned char matters: toupper is undefined for negative values, which a non-ASCII
  // byte gives where char is signed.
  for (char c : declared) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  std::size_t a = upper.find_first_not_of(" \t\r\n");
  if (a == String::npos) return {};
  upper = upper.substr(a, upper.find_last_not_of(" \t\r\n") - a + 1);

  // "(n)" or "(p, s)": up to two non-negative numbers; anything else counts as absent.
  int args[2] = {-1, -1};
  // base is a view into upper, so upper must not be modified from here on.
  std::string_view base = upper;
  if (std::size_t open = upper.find('('); open != String::npos) {
    base = std::string_view(upper).substr(0, open);
    std::size_t close = upper.find(')', open);
    // Without a closing parenthesis the rest of the string is taken, so "VARCHAR(20" still yields
    // 20.
    std::string_view inner = std::string_view(upper).substr(open + 1, close == String::npos ? String::npos : close - open - 1);
    for (int k = 0; k < 2 && !inner.empty(); ++k) {
      // from_chars does not skip leading blanks, so they are removed before each number.
      std::size_t p = inner.find_first_not_of(' ');
      if (p == std::string_view::npos) break;
      inner.remove_prefix(p);
      int v = 0;
      auto [end, ec] = std::from_chars(inner.data(), inner.data() + inner.size(), v);
      // Text such as "MAX", a number too large for int, or a negative one ends the scan and leaves
      // this argument at -1. An argument already read is kept.
      if (ec != std::errc() || v < 0) break;
      args[k] = v;
      inner.remove_prefix(static_cast<std::size_t>(end - inner.data()));
      p = inner.find_first_not_of(' ');
      if (p == std::string_view::npos || inner[p] != ',') break;
      inner.remove_prefix(p + 1);
    }
  }
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);

  TSQLTypeInfo t;
  // Returns a copy of t, so Size, Precision and Scale must be filled in before set is called.
  auto set = [&](TFieldType ft) {
    t.DataType = ft;
    return t;
  };
  // The narrower and wider integer names must be tested before the plain "INT" test below, which
  // would match "BIGINT", "SMALLINT" and "TINYINT" as well.
  if (Has(base, "BIGINT") || base == "INT8" || Has(base, "BIG INT")) return set(TFieldType::ftLargeint);
  if (Has(base, "SMALLINT") || base == "INT2") return set(TFieldType::ftSmallint);
  if (Has(base, "TINYINT")) return set(TFieldType::ftShortint);
  if (Starts(base, "BOOL") || base == "BIT") return set(TFieldType::ftBoolean);
  if (Has(base, "INT")) return set(TFieldType::ftInteger);
  // DATETIME comes before the DATE prefix test and TIMESTAMP before the TIME one, since each
  // longer name begins with the shorter one.
  if (Has(base, "DATETIME")) return set(TFieldType::ftDateTime);
  if (Has(base, "TIMESTAMP")) return set(TFieldType::ftTimeStamp);
  if (Starts(base, "DATE")) return set(TFieldType::ftDate);
  if (Starts(base, "TIME")) return set(TFieldType::ftTime);
  if (base == "GUID" || base == "UUID" || base == "UNIQUEIDENTIFIER") {
    // 38 characters is the braced form: 32 hex digits, 4 hyphens and 2 braces.
    t.Size = 38;
    return set(TFieldType::ftGuid);
  }
  if (Has(base, "MONEY") || Starts(base, "CURRENCY")) return set(TFieldType::ftCurrency);
  if (Starts(base, "NUMERIC") || Starts(base, "DECIMAL") || Starts(base, "NUMBER") || base == "DEC") {
    // Scale counts only together with a positive precision. "DECIMAL(8)" gives 8 and 0, while a
    // bare "DECIMAL" leaves both at 0, meaning not declared.
    if (args[0] > 0) {
      t.Precision = args[0];
      t.Scale = args[1] > 0 ? args[1] : 0;
    }
    return set(TFieldType::ftFMTBcd);
  }
  if (Has(base, "CHAR")) {
    // Only matters when no positive length was given: "VARCHAR" is then unbounded text, while
    // "CHAR" is a single character. A length of 0 is treated like a missing one.
    bool varying = Has(base, "VAR");
    if (args[0] > 0) {
      t.Size = args[0];
      return set(TFieldType::ftWideString);
    }
    if (varying) return set(TFieldType::ftWideMemo);
    t.Size = 1;
    return set(TFieldType::ftWideString);
  }
  if (Has(base, "TEXT") || Has(base, "CLOB") || Has(base, "MEMO") || Has(base, "JSON") ||
      Has(base, "XML"))
    return set(TFieldType::ftWideMemo);
  if (Has(base, "GRAPHIC")) return set(TFieldType::ftGraphic);
  if (Has(base, "BLOB") || Has(base, "BINARY") || Has(base, "IMAGE") || base == "BYTEA")
    return set(TFieldType::ftBlob);
  // The short fragments "FLOA" and "DOUB" are the ones SQLite's own affinity rules look for, so
  // "DOUBLE PRECISION" matches too.
  if (Has(base, "REAL") || Has(base, "FLOA") || Has(base, "DOUB")) return set(TFieldType::ftFloat);
  return set(TFieldType::ftWideMemo);
}

TFieldType SqliteStorageClassType(TSqliteStorageClass storage) {
  switch (storage) {
    // SQLite integers can take up to 64 bits and the storage class does not tell the width, so the
    // widest type is used.
    case TSqliteStorageClass::scInteger: return TFieldType::ftLargeint;
    case TSqliteStorageClass::scFloat: return TFieldType::ftFloat;
    case TSqliteStorageClass::scBlob: return TFieldType::ftBlob;
    case TSqliteStorageClass::scText:
    case TSqliteStorageClass::scNull: break;
  }
  return TFieldType::ftWideMemo;
}

// Fields not set in a case keep their zero defaults. For the types with a length or precision,
// PostgreSQL stores the modifier with 4 added, so a value below 4, such as -1, means none was
// declared.
TSQLTypeInfo PostgresTypeInfo(unsigned oid, int typmod) {
  using namespace pgtype;
  TSQLTypeInfo t;
  switch (oid) {
    case kBool: t.DataType = TFieldType::ftBoolean; break;
    case kInt2: t.DataType = TFieldType::ftSmallint; break;
    case kInt4: t.DataType = TFieldType::ftInteger; break;
    case kInt8: t.DataType = TFieldType::ftLargeint; break;
    case kOid: t.DataType = TFieldType::ftLongWord; break;
    case kFloat4: t.DataType = TFieldType::ftSingle; break;
    case kFloat8: t.DataType = TFieldType::ftFloat; break;
    case kMoney: t.DataType = TFieldType::ftCurrency; break;
    case kNumeric:
      t.DataType = TFieldType::ftFMTBcd;
      // Precision sits in the upper 16 bits and scale in the lower ones. numeric(10,2) arrives as
      // 655366; less 4 that is 655362, which splits into 10 and 2.
      if (typmod >= 4) {
        t.Precision = ((typmod - 4) >> 16) & 0xFFFF;
        int scale = static_cast<std::int16_t>((typmod - 4) & 0xFFFF);
        t.Scale = scale > 0 ? scale : 0;
      }
      break;
    case kVarchar:
      // varchar(20) arrives as 24 and gives size 20.
      if (typmod >= 4) {
        t.DataType = TFieldType::ftWideString;
        t.Size = typmod - 4;
      } else {
        t.DataType = TFieldType::ftWideMemo;
      }
      break;
    case kBpchar:
      t.DataType = TFieldType::ftFixedWideChar;
      t.Size = typmod >= 4 ? typmod - 4 : 1;
      break;
    case kChar:
      t.DataType = TFieldType::ftFixedWideChar;
      t.Size = 1;
      break;
    case kName:
      t.DataType = TFieldType::ftWideString;
      // PostgreSQL identifiers hold at most 63 bytes in a standard build.
      t.Size = 63;
      break;
    case kInterval:
      t.DataType = TFieldType::ftWideString;
      t.Size = 64;
      break;
    case kBytea: t.DataType = TFieldType::ftBlob; break;
    case kDate: t.DataType = TFieldType::ftDate; break;
    case kTime:
    case kTimetz: t.DataType = TFieldType::ftTime; break;
    case kTimestamp:
    case kTimestamptz: t.DataType = TFieldType::ftTimeStamp; break;
    case kUuid:
      t.DataType = TFieldType::ftGuid;
      t.Size = 38;
      break;
    // kText, kJson, kJsonb and kXml have no case of their own and land here, as do arrays and
    // user-defined types.
    default: t.DataType = TFieldType::ftWideMemo; break;
  }
  return t;
}

// Several field types share one kind, so the mapping cannot be undone exactly: ftAutoInc gives
// varInteger, which maps back to ftInteger. IsTextFieldType and IsBinaryFieldType read this table,
// so changing a string or bytes entry changes their answers too.
TVarType VarTypeOfFieldType(TFieldType type) {
  using F = TFieldType;
  using V = TVarType;
  switch (type) {
    case F::ftSmallint: return V::varSmallint;
    case F::ftInteger: return V::varInteger;
    case F::ftAutoInc: return V::varInteger;
    case F::ftWord: return V::varWord;
    case F::ftLongWord: return V::varLongWord;
    case F::ftShortint: return V::varShortInt;
    case F::ftByte: return V::varByte;
    case F::ftLargeint: return V::varInt64;
    case F::ftBoolean: return V::varBoolean;
    case F::ftFloat: return V::varDouble;
    case F::ftExtended: return V::varDouble;
    case F::ftSingle: return V::varSingle;
    case F::ftCurrency: return V::varCurrency;
    case F::ftBCD: return V::varCurrency;  // as the dataset's BCD fields hold it
    case F::ftFMTBcd: return V::varFMTBcd;
    case F::ftDate:
    case F::ftTime:
    case F::ftDateTime: return V::varDate;
    case F::ftTimeStamp: return V::varSQLTimeStamp;
    case F::ftTimeStampOffset: return V::varSQLTimeStampOffset;
    case F::ftString:
    case F::ftFixedChar:
    case F::ftMemo:
    case F::ftFmtMemo:
    case F::ftGuid: return V::varString;
    case F::ftWideString:
    case F::ftFixedWideChar:
    case F::ftWideMemo: return V::varUString;
    case F::ftBytes:
    case F::ftVarBytes:
    case F::ftBlob:
    case F::ftGraphic: return V::varBytes;
    // Types without a plain value kind here, such as ftVariant and ftInterface, end up as varEmpty
    // and so count as neither text nor binary.
    default: return V::varEmpty;
  }
}

TFieldType FieldTypeOfVarType(TVarType kind) {
  using F = TFieldType;
  using V = TVarType;
  switch (kind) {
    case V::varSmallint: return F::ftSmallint;
    case V::varInteger: return F::ftInteger;
    case V::varShortInt: return F::ftShortint;
    case V::varByte: return F::ftByte;
    case V::varWord: return F::ftWord;
    case V::varLongWord: return F::ftLongWord;
    case V::varInt64:
    // Both 64-bit kinds share ftLargeint, which the table above delivers as the signed varInt64.
    case V::varUInt64: return F::ftLargeint;
    case V::varSingle: return F::ftSingle;
    case V::varDouble: return F::ftFloat;
    case V::varCurrency: return F::ftCurrency;
    case V::varFMTBcd: return F::ftFMTBcd;
    // varDate does not say whether it came from a date, a time or both, so the type that holds
    // both is chosen.
    case V::varDate: return F::ftDateTime;
    case V::varSQLTimeStamp: return F::ftTimeStamp;
    case V::varSQLTimeStampOffset: return F::ftTimeStampOffset;
    case V::varBoolean: return F::ftBoolean;
    case V::varString: return F::ftString;
    case V::varUString:
    case V::varOleStr: return F::ftWideString;
    case V::varBytes: return F::ftBlob;
    default: return F::ftUnknown;
  }
}

// ftGuid counts as text because its kind is varString.
bool IsTextFieldType(TFieldType type) {
  return VarTypeOfFieldType(type) == TVarType::varUString || VarTypeOfFieldType(type) == TVarType::varString;
}

bool IsBinaryFieldType(TFieldType type) { return VarTypeOfFieldType(type) == TVarType::varBytes; }

}  // namespace ox

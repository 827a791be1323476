// The type-mapping tables: SQLite declared types and storage classes, and PostgreSQL type OIDs,
// to TFieldType with size, precision and scale; and field types to the variant kinds that
// cursors deliver and parameters bind. Backends, schema listing and TParam all read these, so
// one column type maps the same way wherever it is seen.
#pragma once
#include <string_view>

#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

struct TSQLTypeInfo {
  TFieldType DataType = TFieldType::ftUnknown;
  int Size = 0;       // characters of ftWideString/ftFixedWideChar, else 0
  int Precision = 0;  // total digits of ftFMTBcd when declared, else 0
  int Scale = 0;      // fraction digits of ftFMTBcd when declared, else 0
};

// SQLite. The declared type decides; SQLite itself only derives an affinity from it, so the
// words are matched the way its affinity rules do (by the first recognised word):
//   BIGINT, INT8, UNSIGNED BIG INT ...... ftLargeint   INT, INTEGER, MEDIUMINT, INT4 ... ftInteger
//   SMALLINT, INT2 ..................... ftSmallint   TINYINT ......................... ftShortint
//   BOOLEAN, BOOL, BIT ................. ftBoolean    REAL, DOUBLE, FLOAT ............. ftFloat
//   NUMERIC, DECIMAL(p,s) .............. ftFMTBcd     MONEY, CURRENCY ................. ftCurrency
//   VARCHAR(n), NVARCHAR(n), CHAR(n) ... ftWideString size n (CHAR without n: size 1)
//   TEXT, CLOB, MEMO, NTEXT, JSON, VARCHAR without n ...................... ftWideMemo
//   BLOB, BINARY, VARBINARY, IMAGE ..... ftBlob       GRAPHIC ......................... ftGraphic
//   DATE ... ftDate   TIME ... ftTime   DATETIME ... ftDateTime   TIMESTAMP ... ftTimeStamp
//   GUID, UUID ......................... ftGuid
// SQLite has no exact decimal: a NUMERIC-affinity column turns decimal text into a REAL, which
// keeps 15 significant digits. The backend binds longer decimal and currency values as a blob
// holding their text, which no affinity converts, and reads it back as the number; such values
// compare and sort as blobs inside SQL.
// An INTEGER PRIMARY KEY column is the table's 64-bit rowid: schema listing and cursors report it
// as ftLargeint with AutoIncrement set, never as the 32-bit ftAutoInc. An empty declaration
// gives ftUnknown (the caller then goes by the stored value); any other word gives ftWideMemo.
TSQLTypeInfo SqliteDeclaredType(std::string_view declared);

enum class TSqliteStorageClass { scInteger, scFloat, scText, scBlob, scNull };
// For columns without a declared type (expressions): ftLargeint, ftFloat, ftWideMemo, ftBlob;
// null says nothing and gives ftWideMemo.
TFieldType SqliteStorageClassType(TSqliteStorageClass storage);

// PostgreSQL built-in type OIDs (pg_type.oid; fixed across server versions).
namespace pgtype {
inline constexpr unsigned kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21,
                          kInt4 = 23, kText = 25, kOid = 26, kJson = 114, kXml = 142,
                          kFloat4 = 700, kFloat8 = 701, kMoney = 790, kBpchar = 1042,
                          kVarchar = 1043, kDate = 1082, kTime = 1083, kTimestamp = 1114,
                          kTimestamptz = 1184, kInterval = 1186, kTimetz = 1266, kNumeric = 1700,
                          kUuid = 2950, kJsonb = 3802;
}  // namespace pgtype

// PostgreSQL, by type OID and type modifier (atttypmod / PQfmod; -1 when none):
//   bool ftBoolean, int2 ftSmallint, int4 ftInteger, int8 ftLargeint, oid ftLongWord,
//   float4 ftSingle, float8 ftFloat, numeric(p,s) ftFMTBcd, money ftCurrency, text ftWideMemo,
//   varchar(n) ftWideString size n (without n ftWideMemo), bpchar(n) ftFixedWideChar size n,
//   name ftWideString 63, "char" ftFixedWideChar 1, bytea ftBlob, date ftDate, time and timetz
//   ftTime, timestamp ftTimeStamp, timestamptz ftTimeStamp in UTC (connections run with the
//   time zone UTC, and offsets in the text are applied), uuid ftGuid, interval ftWideString,
//   json, jsonb, xml and every other type ftWideMemo (read as the server's text).
TSQLTypeInfo PostgresTypeInfo(unsigned oid, int typmod);

// The variant kind a cursor delivers for a field type: ftLargeint varInt64, ftInteger
// varInteger, ftFloat varDouble, ftFMTBcd varFMTBcd, ftCurrency and ftBCD varCurrency, wide
// text kinds varUString, ftGuid varString ("{...}"), blobs and bytes varBytes, ftBoolean
// varBoolean, ftDate/ftTime/ftDateTime varDate, ftTimeStamp varSQLTimeStamp; ftUnknown varEmpty.
// (Unlike the dataset's own FieldTypeVarType, currency stays fixed point here: exact values.)
TVarType VarTypeOfFieldType(TFieldType type);
// The field type a value of `kind` takes when nothing else is known (a parameter's value):
// the reverse of the table above; null and empty give ftUnknown.
TFieldType FieldTypeOfVarType(TVarType kind);

// ftWideString, ftWideMemo, ftString, ftMemo, ftFixedChar, ftFixedWideChar, ftGuid, ...
bool IsTextFieldType(TFieldType type);
// ftBlob, ftGraphic, ftBytes, ftVarBytes, ...
bool IsBinaryFieldType(TFieldType type);

}  // namespace ox

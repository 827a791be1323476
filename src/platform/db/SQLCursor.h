// TSQLCursor: a forward-only result set read row by row on demand, and TSQLColumnInfo, the
// description of one column shared by cursors and schema listing. The columns and their field
// types are known as soon as the cursor exists, before the first row is read, so a dataset can
// build its fields first and then fetch only the rows it shows.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

struct TSQLColumnInfo {
  String Name;
  TFieldType DataType = TFieldType::ftUnknown;
  int Size = 0;       // characters of string kinds
  int Precision = 0;  // digits of decimals, when declared
  int Scale = 0;
  bool Nullable = true;
  bool PrimaryKey = false;
  bool AutoIncrement = false;  // the server assigns the value (rowid, identity, serial)
  String DeclaredType;         // as the server names it: "VARCHAR(20)", "numeric(30,10)"
};

class TSQLRowSource;

// One column of a row read whole (TSQLCursor::ReadValues).
struct TSQLColumnRead {
  int Column = 0;
  // varString, varUString or varOleStr: a text value comes in this kind instead of its
  // column's, for a store that keeps texts in another kind. varEmpty: the column's own.
  TVarType TextKind = TVarType::varEmpty;
};

class TSQLCursor {
 public:
  // Made by TSQLConnection::OpenCursor and TSQLCommand::OpenCursor.
  explicit TSQLCursor(std::unique_ptr<TSQLRowSource> source);
  ~TSQLCursor();
  TSQLCursor(const TSQLCursor&) = delete;
  TSQLCursor& operator=(const TSQLCursor&) = delete;

  int FieldCount() const;
  // Index checks raise EDatabaseError "Field index N out of range (0..M)".
  const TSQLColumnInfo& Field(int index) const;
  const String& FieldName(int index) const { return Field(index).Name; }
  TFieldType FieldType(int index) const { return Field(index).DataType; }
  int FieldSize(int index) const { return Field(index).Size; }
  // -1 when no column has that name (compared without case).
  int FieldIndex(const String& name) const;

  // Moves to the next row; false once past the last (and from then on). The first call moves
  // to the first row.
  bool Next();
  bool Eof() const { return eof_; }
  // The current row's value in the kind of the column's field type (see TypeMap.h); null as
  // null. EDatabaseError before the first Next and after the end.
  TVariant Value(int index) const;
  // The current row's values of `count` columns into out[0] .. out[count - 1], as Value gives
  // them (texts in the kinds asked for): one call per row, for reading many rows in bulk. The
  // same errors as Value; after one, `out` may hold some of the row's values.
  void ReadValues(const TSQLColumnRead* columns, std::size_t count, TVariant* out) const;
  // Rows changed by the statement (INSERT ... RETURNING read through a cursor); 0 for queries.
  // Final once Next has returned false.
  std::int64_t RowsAffected() const;

  // Releases the statement early; Next then returns false. The destructor closes too.
  void Close();

 private:
  std::unique_ptr<TSQLRowSource> source_;
  bool started_ = false;
  bool eof_ = false;
};

}  // namespace ox

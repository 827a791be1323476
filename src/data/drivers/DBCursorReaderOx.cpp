/*
 * Presents a database cursor as a dataset that is read once, forwards. InternalOpen derives fields
 * and column types from the cursor, GetRecord then pulls one row at a time into record buffers,
 * and GetFieldData serves values from them. `rowsRead_` counts rows taken from the cursor and
 * `delivered_` those handed out, which lets InternalFirst decide whether a rewind is still
 * possible. Only the first row is kept, for that rewind. Closing frees the cursor, so the reader
 * cannot be opened again.
 */
#include "orvex/data/drivers/DBCursorReaderOx.h"

#include <set>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/SQLCursor.h"
#include "orvex/platform/db/TypeMap.h"

namespace ox {

namespace {

struct TReaderBuffer : TRecordBuffer {
  std::vector<TVariant> Values;
  std::int64_t Ordinal = -1;  // the row's number in the result
};

// The casts rely on AllocRecordBuffer, which creates this dataset's buffers as TReaderBuffer.
TReaderBuffer* Buf(TRecordBuffer* b) { return static_cast<TReaderBuffer*>(b); }
const TReaderBuffer* Buf(const TRecordBuffer* b) { return static_cast<const TReaderBuffer*>(b); }

// Changes ASCII letters only; other bytes stay as they are. It serves to compare column names
// without regard to case.
String Upper(const String& s) {
  String out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

TFieldType ColumnType(const TSQLColumnInfo& c) {
  // A column of unknown type becomes a variant field, so it is not tied to one kind of value.
  return c.DataType == TFieldType::ftUnknown ? TFieldType::ftVariant : c.DataType;
}

// Fields hold the kind of their class; a value of another kind (SQLite's dynamic typing) stays
// as it came rather than being forced.
TVariant StoredValue(TVariant v, TFieldType type) {
  const TVarType want = FieldTypeVarType(type);
  if (want != TVarType::varEmpty && v.VarType() != want && v.VarType() == VarTypeOfFieldType(type))
    return VarAsType(v, want);
  return v;
}

}  // namespace

TDBCursorReaderOx::TDBCursorReaderOx(std::unique_ptr<TSQLCursor> cursor, TComponent* owner)
    : TDataSet(owner), cursor_(std::move(cursor)) {
  // Tests the member, since the argument has been moved from and is null by now.
  if (!cursor_) throw EInvalidArgument("TDBCursorReaderOx needs a cursor");
}

// Destroying is called here, while `cursor_` and this class's overrides still exist; in the base
// destructor they are gone.
TDBCursorReaderOx::~TDBCursorReaderOx() { Destroying(); }

void TDBCursorReaderOx::RaiseForwardOnly(const char* what) const {
  throw EDatabaseError(Format("%s is not possible: %s is a forward-only reader",
                              {String(what), Name().empty() ? String(ClassName()) : Name()}));
}

// Tells whether the active record is the row the cursor stands on. After three reads `rowsRead_`
// is 3, so the active Ordinal must be 2, and the record must also be the last in the window.
// During a pending replay or after the end there is no such match.
bool TDBCursorReaderOx::AtCursorRow() const {
  if (!cursorOpen_ || ended_ || Eof() || replayFirst_) return false;
  const TRecordBuffer* b = ActiveBuffer();
  return b && Buf(b)->Ordinal == rowsRead_ - 1 && WindowRecordCount() == ActiveRecord() + 1;
}

std::unique_ptr<TRecordBuffer> TDBCursorReaderOx::AllocRecordBuffer() {
  auto b = std::make_unique<TReaderBuffer>();
  b->Values.resize(columnTypes_.size());
  return b;
}

void TDBCursorReaderOx::InternalInitRecord(TRecordBuffer* buffer) {
  auto* b = Buf(buffer);
  b->Values.assign(columnTypes_.size(), TVariant::Null());
  b->Ordinal = -1;
}

void TDBCursorReaderOx::FillFromCursor(TRecordBuffer* buffer) {
  auto* b = Buf(buffer);
  b->Values.resize(columnTypes_.size());
  for (std::size_t i = 0; i < columnTypes_.size(); ++i)
    b->Values[i] = StoredValue(cursor_->Value(static_cast<int>(i)), columnTypes_[i]);
  // Callers must have counted the row already: the first one has `rowsRead_` 1 and so gets Ordinal
  // and bookmark 0.
  b->Ordinal = rowsRead_ - 1;
  b->Bookmark = TBookmark::FromInt64(b->Ordinal);
  b->BookmarkFlag = TBookmarkFlag::bfCurrent;
}

TGetResult TDBCursorReaderOx::GetRecord(TRecordBuffer* buffer, TGetMode mode, bool) {
  switch (mode) {
    case TGetMode::gmNext: {
      // Tested before `ended_`, so a one-row result can be replayed even after its end was met.
      // The cursor does not move: it still stands on the first row, and the next call goes on to
      // the second.
      if (replayFirst_) {
        replayFirst_ = false;
        auto* b = Buf(buffer);
        b->Values = firstRow_;
        b->Ordinal = 0;
        b->Bookmark = TBookmark::FromInt64(0);
        b->BookmarkFlag = TBookmarkFlag::bfCurrent;
        ++delivered_;
        return TGetResult::grOK;
      }
      // Once the end is met `ended_` stays set, which keeps Next from being called again on a
      // finished cursor.
      if (ended_ || !cursor_ || !cursor_->Next()) {
        ended_ = true;
        return TGetResult::grEOF;
      }
      ++rowsRead_;
      FillFromCursor(buffer);
      if (rowsRead_ == 1) firstRow_ = Buf(buffer)->Values;
      ++delivered_;
      return TGetResult::grOK;
    }
    case TGetMode::gmCurrent:
      // gmCurrent reads the cursor's present row again, so it needs one that has been read and not
      // passed. `delivered_` does not change.
      if (rowsRead_ == 0 || ended_) return TGetResult::grEOF;
      FillFromCursor(buffer);
      return TGetResult::grOK;
    case TGetMode::gmPrior:
      return TGetResult::grBOF;
  }
  return TGetResult::grError;
}

void TDBCursorReaderOx::InternalInitFieldDefs() {
  // Definitions that already exist are kept.
  if (FieldDefs().Count() > 0 || !cursor_) return;
  std::set<String> used;
  for (int i = 0; i < cursor_->FieldCount(); ++i) {
    const TSQLColumnInfo& c = cursor_->Field(i);
    // A blank name is replaced by its position counted from 1, so the first column becomes
    // COLUMN1.
    String name = c.Name.find_first_not_of(" \t\r\n") == String::npos ? Format("COLUMN%d", {i + 1}) : c.Name;
    if (used.count(Upper(name))) {
      const String base = name;
      // Tries suffixes until the name is free, ignoring case. Columns ID, id and Id become ID,
      // id_1 and Id_2: for the third, Id_1 is already taken by id_1.
      for (int k = 1; used.count(Upper(name)); ++k) name = Format("%s_%d", {base, k});
    }
    used.insert(Upper(name));
    const TFieldType type = ColumnType(c);
    const bool decimal = type == TFieldType::ftFMTBcd || type == TFieldType::ftBCD;
    // Size means the length for strings and the scale for decimals; other types get 0, and a
    // negative size is raised to 0 below.
    const int size = IsStringFieldType(type) ? c.Size : (decimal ? c.Scale : 0);
    TFieldDef* def = FieldDefs().Add(name, type, std::max(size, 0), false);
    if (decimal && c.Precision > 0) def->SetPrecision(c.Precision);
  }
}

void TDBCursorReaderOx::InternalOpen() {
  if (!cursor_) throw EDatabaseError(Format("%s has been read to its end and closed; run its command again",
                                            {Name().empty() ? String(ClassName()) : Name()}));
  InternalInitFieldDefs();
  columnTypes_.clear();
  // Kept in cursor column order, because FillFromCursor and GetFieldData use the same index.
  for (int i = 0; i < cursor_->FieldCount(); ++i) columnTypes_.push_back(ColumnType(cursor_->Field(i)));
  if (DefaultFields()) CreateFields();
  BindFields(true);
  cursorOpen_ = true;
}

void TDBCursorReaderOx::InternalClose() {
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  cursorOpen_ = false;
  // The statement ends here; a PostgreSQL result's remaining rows are read off the connection.
  cursor_.reset();
  firstRow_.clear();
}

void TDBCursorReaderOx::InternalFirst() {
  if (delivered_ == 0) return;
  // After one row `rowsRead_` and `delivered_` are both 1, so the row is marked for replay and
  // `delivered_` returns to 0, which allows the same rewind again. After a second row `rowsRead_`
  // is 2 and the call raises.
  if (rowsRead_ <= 1 && delivered_ <= 1) {
    replayFirst_ = rowsRead_ == 1;
    delivered_ = 0;
    if (rowsRead_ == 0) ended_ = false;
    return;
  }
  RaiseForwardOnly("Going back to the first row");
}

// This and the next two moves need rows that are not kept, so they raise.
void TDBCursorReaderOx::InternalLast() { RaiseForwardOnly("Going to the last row"); }

void TDBCursorReaderOx::InternalGotoBookmark(const TBookmark&) { RaiseForwardOnly("Going to a bookmark"); }

void TDBCursorReaderOx::InternalRefresh() { RaiseForwardOnly("Refreshing"); }

bool TDBCursorReaderOx::GetFieldData(const TField* field, TVariant& value) const {
  // FieldNo counts from 1 and Values from 0. Fields that are not data fields, or have no column,
  // go to the base class.
  const int column = field->FieldNo() - 1;
  if (field->FieldKind() != TFieldKind::fkData || column < 0) return TDataSet::GetFieldData(field, value);
  const TRecordBuffer* state = StateBuffer();
  if (!state) return false;
  const auto* b = Buf(state);
  if (column >= static_cast<int>(b->Values.size())) return false;
  value = b->Values[static_cast<std::size_t>(column)];
  // False tells the caller that the field is null.
  return !value.IsNull() && !value.IsEmpty();
}

}  // namespace ox

// TSQLQuery: running the statement, describing its columns, the store of rows read so far (with
// the verdicts of the filter and, for a unidirectional query, dropping rows passed), and the
// record-buffer protocol over the positions of the visible rows.
#include "orvex/platform/db/SQLQuery.h"

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/SQLCommand.h"
#include "orvex/platform/db/SQLConnection.h"
#include "orvex/platform/db/SQLCursor.h"
#include "orvex/platform/db/TypeMap.h"

namespace ox {

namespace {

const char* const kRecordNotFound = "Record not found";
// RecNo and RecordCount are ints.
constexpr std::int64_t kMaxRows = std::numeric_limits<int>::max() - 1;

class TQueryRecordBuffer : public TRecordBuffer {
 public:
  std::vector<TVariant> Values;
  std::int64_t Position = -1;  // the row's position when the buffer was filled; -1 for none
};

TQueryRecordBuffer* Buf(TRecordBuffer* b) { return static_cast<TQueryRecordBuffer*>(b); }
const TQueryRecordBuffer* Buf(const TRecordBuffer* b) { return static_cast<const TQueryRecordBuffer*>(b); }

// The ordinal a bookmark of this dataset carries, or -1.
std::int64_t OrdinalOfBookmark(const TBookmark& bookmark) {
  return bookmark.Size() == sizeof(std::int64_t) ? bookmark.AsInt64() : -1;
}

String Upper(const String& s) {
  String out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool IsBlank(const String& s) { return s.find_first_not_of(" \t\r\n") == String::npos; }

// The field type a column gets: a column the server could not type holds whatever comes.
TFieldType ColumnFieldType(const TSQLColumnInfo& c) {
  return c.DataType == TFieldType::ftUnknown ? TFieldType::ftVariant : c.DataType;
}

// Cursors deliver exact kinds (currency as fixed point); fields hold the kind of their class,
// like every other dataset. Values of another kind (SQLite's dynamic typing) stay as they came,
// rather than being forced and losing what they hold.
TVariant StoredValue(TVariant v, TFieldType type) {
  TVarType want = FieldTypeVarType(type);
  if (want != TVarType::varEmpty && v.VarType() != want && v.VarType() == VarTypeOfFieldType(type))
    return VarAsType(v, want);
  return v;
}

}  // namespace

TSQLQuery::TSQLQuery(TComponent* owner) : TDataSet(owner), command_(std::make_unique<TSQLCommand>()) {}

TSQLQuery::~TSQLQuery() {
  Destroying();
  if (connection_) connection_->RemoveFreeNotification(this);
}

String TSQLQuery::QueryName() const { return Name().empty() ? String(ClassName()) : Name(); }

// ---- statement ----

void TSQLQuery::SetConnection(TSQLConnection* connection) {
  if (connection == connection_) return;
  Close();
  if (connection_) connection_->RemoveFreeNotification(this);
  connection_ = connection;
  if (connection_) connection_->FreeNotification(this);
  command_->SetConnection(connection);
}

void TSQLQuery::Notification(TComponent* component, TOperation operation) {
  TDataSet::Notification(component, operation);
  if (operation != TOperation::opRemove || component != connection_) return;
  connection_ = nullptr;
  // The connection is going away (its backend already ended the cursor). This runs inside its
  // destructor, where an exception from a close hook has nowhere to go; the dataset then stays
  // open on rows it holds and reports the lost connection when it reads on.
  try {
    Close();
  } catch (...) {
  }
}

const String& TSQLQuery::SQL() const { return command_->CommandText(); }

void TSQLQuery::SetSQL(const String& sql) {
  if (sql == command_->CommandText()) return;
  Close();
  command_->SetCommandText(sql);
}

TParams& TSQLQuery::Params() { return command_->Params(); }
const TParams& TSQLQuery::Params() const { return command_->Params(); }
TParam* TSQLQuery::ParamByName(const String& name) const { return command_->Params().ParamByName(name); }
int TSQLQuery::ParamCount() const { return command_->Params().Count(); }
bool TSQLQuery::ParamCheck() const { return command_->ParamCheck(); }
void TSQLQuery::SetParamCheck(bool on) { command_->SetParamCheck(on); }

void TSQLQuery::SetUniDirectional(bool on) {
  if (on == uniDirectional_) return;
  CheckInactive();
  uniDirectional_ = on;
}

std::unique_ptr<TSQLCursor> TSQLQuery::OpenStatement() {
  if (!connection_) throw EDatabaseError(Format("Query %s has no connection", {QueryName()}));
  if (IsBlank(SQL())) throw EDatabaseError(Format("Query %s has no SQL statement", {QueryName()}));
  std::unique_ptr<TSQLCursor> cursor = command_->OpenCursor();
  // SQLite has run a statement without a result set by now; the message says how to run it.
  if (cursor->FieldCount() == 0)
    throw EDatabaseError(
        Format("The statement of query %s returns no result set; run it with ExecSQL", {QueryName()}));
  return cursor;
}

std::int64_t TSQLQuery::ExecSQL() {
  if (!connection_) throw EDatabaseError(Format("Query %s has no connection", {QueryName()}));
  if (IsBlank(SQL())) throw EDatabaseError(Format("Query %s has no SQL statement", {QueryName()}));
  rowsAffected_ = command_->Execute();
  return rowsAffected_;
}

// ---- structure ----

void TSQLQuery::DescribeFields(const TSQLCursor& cursor) {
  FieldDefs().Clear();
  const int n = cursor.FieldCount();
  // A join easily yields two columns of one name; the later ones become NAME_1, NAME_2, ...
  std::set<String> used;
  for (int i = 0; i < n; ++i) {
    const TSQLColumnInfo& c = cursor.Field(i);
    String name = IsBlank(c.Name) ? Format("COLUMN%d", {i + 1}) : c.Name;
    if (used.count(Upper(name))) {
      String base = name;
      for (int k = 1; used.count(Upper(name)); ++k) name = Format("%s_%d", {base, k});
    }
    used.insert(Upper(name));
    TFieldType type = ColumnFieldType(c);
    bool decimal = type == TFieldType::ftFMTBcd || type == TFieldType::ftBCD;
    int size = IsStringFieldType(type) ? c.Size : (decimal ? c.Scale : 0);
    TFieldDef* def = FieldDefs().Add(name, type, std::max(size, 0), !c.Nullable && !c.AutoIncrement);
    if (decimal && c.Precision > 0) def->SetPrecision(c.Precision);
  }
}

void TSQLQuery::InternalInitFieldDefs() {
  std::unique_ptr<TSQLCursor> cursor = OpenStatement();
  DescribeFields(*cursor);
}

void TSQLQuery::InternalOpen() {
  std::unique_ptr<TSQLCursor> cursor = OpenStatement();
  DescribeFields(*cursor);
  if (DefaultFields()) CreateFields();
  BindFields(true);
  rowsAffected_ = 0;
  ResetRows(std::move(cursor));
  cursorOpen_ = true;
}

void TSQLQuery::InternalClose() {
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  candidate_.reset();
  // Ending a PostgreSQL result reads its remaining rows off the connection (cancelling would
  // abort an enclosing transaction); the access layer does that here.
  cursor_.reset();
  std::deque<TVariant>().swap(cells_);
  std::deque<std::int64_t>().swap(visible_);
  base_ = fetched_ = judged_ = visibleBase_ = 0;
  eofReached_ = false;
  fetchError_.clear();
  cursorOpen_ = false;
  pos_ = -1;
}

void TSQLQuery::ResetRows(std::unique_ptr<TSQLCursor> cursor) {
  cursor_ = std::move(cursor);
  columns_ = cursor_->FieldCount();
  columnTypes_.clear();
  for (int i = 0; i < columns_; ++i) columnTypes_.push_back(ColumnFieldType(cursor_->Field(i)));
  std::deque<TVariant>().swap(cells_);
  std::deque<std::int64_t>().swap(visible_);
  base_ = fetched_ = judged_ = visibleBase_ = 0;
  eofReached_ = false;
  fetchError_.clear();
  filtering_ = Filtered() && static_cast<bool>(OnFilterRecord());
  candidate_ = AllocRecordBuffer();
  pos_ = -1;
}

void TSQLQuery::InternalRefresh() {
  std::unique_ptr<TSQLCursor> cursor = OpenStatement();
  bool same = cursor->FieldCount() == columns_;
  for (int i = 0; same && i < columns_; ++i) same = cursor->FieldName(i) == FieldDefs().Items(i)->Name();
  if (!same)
    throw EDatabaseError(Format("The columns of query %s have changed; close it and open it again", {QueryName()}));
  std::int64_t target = pos_;
  ResetRows(std::move(cursor));
  if (target >= 0) pos_ = EnsurePosition(target) ? target : VisibleCount();
}

// ---- the rows read ----

std::int64_t TSQLQuery::VisibleCount() const {
  return filtering_ ? visibleBase_ + static_cast<std::int64_t>(visible_.size()) : fetched_;
}

std::int64_t TSQLQuery::FirstHeldPosition() const { return filtering_ ? visibleBase_ : base_; }

std::int64_t TSQLQuery::OrdinalAt(std::int64_t position) const {
  return filtering_ ? visible_[static_cast<std::size_t>(position - visibleBase_)] : position;
}

std::int64_t TSQLQuery::PositionOf(std::int64_t ordinal) const {
  if (ordinal < base_ || ordinal >= judged_) return -1;
  if (!filtering_) return ordinal;
  auto it = std::lower_bound(visible_.begin(), visible_.end(), ordinal);
  if (it == visible_.end() || *it != ordinal) return -1;
  return visibleBase_ + (it - visible_.begin());
}

bool TSQLQuery::FetchRow() {
  if (!fetchError_.empty()) throw EDatabaseError(fetchError_);
  if (eofReached_ || !cursor_) return false;
  if (fetched_ >= kMaxRows)
    throw EDatabaseError(Format("Query %s has more rows than a dataset can number (%d)", {QueryName(), static_cast<int>(kMaxRows)}));
  std::vector<TVariant> row;
  try {
    if (!cursor_->Next()) {
      eofReached_ = true;
      rowsAffected_ = cursor_->RowsAffected();
      return false;
    }
    row.reserve(static_cast<std::size_t>(columns_));
    for (int c = 0; c < columns_; ++c)
      row.push_back(StoredValue(cursor_->Value(c), columnTypes_[static_cast<std::size_t>(c)]));
  } catch (const EDatabaseError& e) {
    // The cursor has moved past the row that failed (or has ended with the error), so reading
    // on would quietly skip it: every later read reports the same failure instead.
    fetchError_ = e.Message();
    throw;
  }
  for (TVariant& v : row) cells_.push_back(std::move(v));
  ++fetched_;
  if (!filtering_) judged_ = fetched_;
  return true;
}

void TSQLQuery::JudgeNextRow() {
  std::int64_t ordinal = judged_;
  auto* b = Buf(candidate_.get());
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>((ordinal - base_) * columns_);
  b->Values.assign(first, first + columns_);
  b->Position = -1;
  b->Bookmark = TBookmark::FromInt64(ordinal);
  b->BookmarkFlag = TBookmarkFlag::bfCurrent;
  // A handler that raises leaves the row unjudged, to be judged again by the next read.
  bool keep = FilterRecord(b);
  if (keep) visible_.push_back(ordinal);
  ++judged_;
}

bool TSQLQuery::ReadOne() {
  if (filtering_ && judged_ < fetched_) {
    JudgeNextRow();
  } else {
    if (!FetchRow()) return false;
    if (filtering_) JudgeNextRow();
  }
  DropPassedRows();
  return true;
}

bool TSQLQuery::EnsurePosition(std::int64_t position) {
  while (VisibleCount() <= position)
    if (!ReadOne()) return false;
  return true;
}

void TSQLQuery::ReadToEnd() {
  while (ReadOne()) {
  }
}

void TSQLQuery::FetchAll() {
  CheckActive();
  if (uniDirectional_)
    throw EDatabaseError(
        Format("Operation not allowed on unidirectional query %s: it cannot keep every row", {QueryName()}));
  ReadToEnd();
}

// The window only ever holds the last BufferCount positions read when a read happens (it moves
// forward one record per read), so rows before those are never needed again. Rows the filter
// rejected between held ones stay until the rows around them go.
void TSQLQuery::DropPassedRows() {
  if (!uniDirectional_) return;
  std::int64_t keep = std::max(1, BufferCount());
  std::int64_t firstKept = VisibleCount() - keep;
  if (firstKept <= FirstHeldPosition()) return;
  std::int64_t keepFrom = OrdinalAt(firstKept);
  cells_.erase(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>((keepFrom - base_) * columns_));
  base_ = keepFrom;
  if (filtering_) {
    visible_.erase(visible_.begin(), visible_.begin() + static_cast<std::ptrdiff_t>(firstKept - visibleBase_));
    visibleBase_ = firstKept;
  }
}

void TSQLQuery::RaisePassed() const {
  throw EDatabaseError(
      Format("Operation not allowed on unidirectional query %s: it does not keep the rows it has passed", {QueryName()}));
}

void TSQLQuery::FillBuffer(TRecordBuffer* buffer, std::int64_t position) {
  std::int64_t ordinal = OrdinalAt(position);
  auto* b = Buf(buffer);
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>((ordinal - base_) * columns_);
  b->Values.assign(first, first + columns_);
  b->Position = position;
  b->Bookmark = TBookmark::FromInt64(ordinal);
  b->BookmarkFlag = TBookmarkFlag::bfCurrent;
}

// ---- protocol ----

std::unique_ptr<TRecordBuffer> TSQLQuery::AllocRecordBuffer() {
  auto b = std::make_unique<TQueryRecordBuffer>();
  b->Values.resize(static_cast<std::size_t>(columns_));
  return b;
}

void TSQLQuery::InternalInitRecord(TRecordBuffer* buffer) {
  auto* b = Buf(buffer);
  b->Values.assign(static_cast<std::size_t>(columns_), TVariant::Null());
  b->Position = -1;
}

TGetResult TSQLQuery::GetRecord(TRecordBuffer* buffer, TGetMode mode, bool /*doCheck*/) {
  switch (mode) {
    case TGetMode::gmNext: {
      std::int64_t next = std::max(pos_ + 1, FirstHeldPosition());
      if (!EnsurePosition(next)) {
        pos_ = VisibleCount();
        return TGetResult::grEOF;
      }
      pos_ = next;
      break;
    }
    case TGetMode::gmPrior: {
      pos_ = std::min(pos_, VisibleCount());
      if (pos_ <= 0) {
        pos_ = -1;
        return TGetResult::grBOF;
      }
      if (pos_ - 1 < FirstHeldPosition()) RaisePassed();
      --pos_;
      break;
    }
    case TGetMode::gmCurrent:
      // Before the rows held (a unidirectional query whose filter changed) is a crack too.
      if (pos_ < FirstHeldPosition()) return TGetResult::grBOF;
      if (pos_ >= VisibleCount()) return TGetResult::grEOF;
      break;
  }
  FillBuffer(buffer, pos_);
  return TGetResult::grOK;
}

void TSQLQuery::InternalFirst() {
  if (FirstHeldPosition() > 0) RaisePassed();
  pos_ = -1;
}

void TSQLQuery::InternalLast() {
  ReadToEnd();
  pos_ = VisibleCount();
}

void TSQLQuery::JudgeThrough(std::int64_t ordinal) {
  while (filtering_ && judged_ <= ordinal && judged_ < fetched_) JudgeNextRow();
}

void TSQLQuery::InternalGotoBookmark(const TBookmark& bookmark) {
  std::int64_t ordinal = OrdinalOfBookmark(bookmark);
  JudgeThrough(ordinal);
  std::int64_t position = PositionOf(ordinal);
  if (position < 0) {
    if (uniDirectional_ && ordinal >= 0 && ordinal < base_) RaisePassed();
    throw EDatabaseError(kRecordNotFound);
  }
  pos_ = position;
}

void TSQLQuery::InternalSetToRecord(TRecordBuffer* buffer) { InternalGotoBookmark(GetBookmarkData(buffer)); }

bool TSQLQuery::BookmarkValid(const TBookmark& bookmark) const {
  if (!cursorOpen_) return false;
  // A row held but not yet judged by a changed filter gets its verdict now, as reading would
  // give it; the rows shown do not change.
  std::int64_t ordinal = OrdinalOfBookmark(bookmark);
  const_cast<TSQLQuery*>(this)->JudgeThrough(ordinal);
  return PositionOf(ordinal) >= 0;
}

int TSQLQuery::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  std::int64_t oa = OrdinalOfBookmark(a), ob = OrdinalOfBookmark(b);
  if (oa < 0 || ob < 0) return TDataSet::CompareBookmarks(a, b);
  return oa < ob ? -1 : (oa > ob ? 1 : 0);
}

bool TSQLQuery::GetFieldData(const TField* field, TVariant& value) const {
  int column = field->FieldNo() - 1;
  if (field->FieldKind() != TFieldKind::fkData || column < 0) return TDataSet::GetFieldData(field, value);
  const TRecordBuffer* state = StateBuffer();
  if (!state) return false;
  const auto* b = Buf(state);
  if (column >= static_cast<int>(b->Values.size())) return false;
  // Nothing is ever edited here, so the old and current values are the values read.
  value = b->Values[static_cast<std::size_t>(column)];
  return !value.IsNull() && !value.IsEmpty();
}

int TSQLQuery::GetRecNo() const {
  const TRecordBuffer* state = StateBuffer();
  if (!state) return -1;
  const auto* b = Buf(state);
  if (b->BookmarkFlag != TBookmarkFlag::bfCurrent || b->Position < 0) return -1;
  return static_cast<int>(b->Position + 1);
}

int TSQLQuery::GetRecordCount() const {
  if (uniDirectional_) return IsSequencedEnd() ? static_cast<int>(VisibleCount()) : -1;
  // Counting reads the rest of the result: what the dataset holds grows, its content and the
  // window stay as they are, so this stays a query from the caller's point of view.
  const_cast<TSQLQuery*>(this)->ReadToEnd();
  return static_cast<int>(VisibleCount());
}

bool TSQLQuery::IsSequencedEnd() const { return eofReached_ && (!filtering_ || judged_ == fetched_); }

bool TSQLQuery::IsSequenced() const { return !uniDirectional_ && cursorOpen_ && IsSequencedEnd(); }

void TSQLQuery::SetRecNo(int value) {
  CheckBrowseMode();
  if (value < 1 || !EnsurePosition(value - 1)) throw EDatabaseError(kRecordNotFound);
  if (value - 1 < FirstHeldPosition()) RaisePassed();
  int current = GetRecNo();
  if (current == value) return;
  if (current > 0 && WindowRecordCount() > 0) {
    std::int64_t first = Buf(Buffer(0))->Position + 1;
    std::int64_t last = Buf(Buffer(WindowRecordCount() - 1))->Position + 1;
    if (value >= first && value <= last) {
      MoveBy(value - current);
      return;
    }
  }
  DoBeforeScroll();
  pos_ = value - 1;
  CursorPosChanged();
  MoveWindowToCursor();
  DoAfterScroll();
}

bool TSQLQuery::Locate(const String& keyFields, const TVariant& keyValues, TLocateOptions options) {
  if (uniDirectional_)
    throw EDatabaseError(Format("Operation not allowed on unidirectional query %s: it cannot search its rows", {QueryName()}));
  return TDataSet::Locate(keyFields, keyValues, options);
}

TVariant TSQLQuery::Lookup(const String& keyFields, const TVariant& keyValues, const String& resultFields) {
  if (uniDirectional_)
    throw EDatabaseError(Format("Operation not allowed on unidirectional query %s: it cannot search its rows", {QueryName()}));
  return TDataSet::Lookup(keyFields, keyValues, resultFields);
}

void TSQLQuery::FilterChanged() {
  if (!Active()) return;
  bool filtering = Filtered() && static_cast<bool>(OnFilterRecord());
  if (!filtering && !filtering_) return;  // nothing was or is filtered: the rows shown stand
  CheckBrowseMode();
  DoBeforeScroll();
  // Every row held is judged again as the cursor reaches it. A unidirectional query that has
  // dropped rows counts positions on from the rows it passed, which it cannot judge again.
  if (filtering && !filtering_) visibleBase_ = base_;
  filtering_ = filtering;
  visible_.clear();
  judged_ = filtering_ ? base_ : fetched_;
  pos_ = FirstHeldPosition() - 1;
  CursorPosChanged();
  ResyncWindow({});
  DoAfterScroll();
}

}  // namespace ox

// TCustomMemTableOx searching and ordering: Locate/Lookup/LookupAll (index fast path, fetching
// until found), SortByFields and sorting by caller values, instant read, aggregates over a range,
// flat record moves (the tree's in MemTableOxTree.cpp) and value lists.
#include <cmath>
#include <numeric>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemTableInstantReadOxInt.h"
#include "orvex/data/MemTableOxInt.h"
#include "orvex/data/OrderByOx.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/LocateKeys.h"

namespace ox {

namespace {

// RowMatches sends fields of these kinds through LocateTextMatches, so the locate options reach
// them. Other kinds compare by value unless loPartialKey asks for text.
bool IsLocateTextField(TFieldType t) {
  using enum TFieldType;
  return t == ftString || t == ftMemo || t == ftFmtMemo || t == ftWideString || t == ftWideMemo || t == ftFixedChar ||
         t == ftFixedWideChar;
}

// The fallback of RecordMatchesStored for values the packed layout cannot decide. Null and empty
// count as one blank state: a blank key matches a blank stored value and nothing else.
bool ValuesEqual(const TVariant& stored, const TVariant& key) {
  // The common kinds decide without the general comparison: equal integers, identical texts.
  const TVarType st = stored.VarType(), kt = key.VarType();
  if (st == kt && (st == TVarType::varInteger || st == TVarType::varInt64)) return stored.RawInt() == key.RawInt();
  // Identical texts are settled here, but differing ones still go on to VarCompareValue, which has
  // the last word on whether two texts are equal.
  if (st == kt && stored.IsText()) {
    if (*stored.TextPtr() == *key.TextPtr()) return true;
  }
  if (key.IsNull() || key.IsEmpty()) return stored.IsNull() || stored.IsEmpty();
  if (stored.IsNull() || stored.IsEmpty()) return false;
  return VarCompareValue(stored, key) == TVariantRelationship::vrEqual;
}

}  // namespace

// ---- instant read ----

bool TCustomMemTableOx::InstantReadActive() const { return instant_->Active(); }

void TCustomMemTableOx::CheckInstantRead(const char* what) const { instant_->Refuse(what); }

// Builds a separate buffer for the row and hands it to instant_, so the fields can be read for
// that row without moving the cursor. A caller that gets past this call must pair it with
// InstantReadLeave, also when an exception passes through.
void TCustomMemTableOx::InstantReadEnter(int rowNum) {
  CheckActive();
  auto buffer = AllocRecordBuffer();
  TBuf* b = Buf(buffer.get());
  TBuf* active = Buf(ActiveBuffer());
  int viewRow = rowNum;
  bool copyActive = false;
  // While inserting, row numbers include the new row, which the view does not hold yet. With
  // insertRow_ 2, row 1 reads view row 1, row 2 copies the active buffer and row 3 reads view row
  // 2.
  if (State() == TDataSetState::dsInsert && insertRow_ >= 0) {
    if (rowNum == insertRow_)
      copyActive = true;
    else if (rowNum > insertRow_)
      viewRow = rowNum - 1;
  } else if (State() == TDataSetState::dsEdit && active) {
    // The edited row is found through the active buffer's bookmark. If it does not resolve, row
    // stays negative and the requested row is filled from the view instead.
    int row = -1;
    ResolveBookmark(active->Bookmark, &row);
    copyActive = row == rowNum;
  }
  if (copyActive && active) {
    // Edits in progress are what the row shows.
    b->MemRec = active->MemRec;
    b->UseMemRec = active->UseMemRec;
    b->Values = active->Values;
    b->RecordNumber = active->RecordNumber;
    b->CalcValues = active->CalcValues;
    b->Bookmark = active->Bookmark;
    b->BookmarkFlag = active->BookmarkFlag;
  } else {
    FillBuffer(b, viewRow);  // EListError for a row outside the view
    // A freshly filled buffer has its calculated fields worked out here; the copy above already
    // brings CalcValues along.
    GetCalcFields(b);
  }
  // Ownership passes over last, so an exception while filling the buffer leaves no instant read
  // entered and nothing to undo.
  instant_->Enter(std::move(buffer), rowNum);
}

void TCustomMemTableOx::InstantReadEnter(TMemRecViewOx* recView, int rowNum) {
  if (!recView) throw EInvalidArgument("InstantReadEnter needs a view node");
  InstantReadEnter(recView->Rec(), rowNum);
}

// Reads a record directly, even one the view does not show. The row may be -1 when the caller has
// none, as in the sorts; the bookmark then takes the record's own view row. The active buffer is
// not consulted here, unlike in the form that takes a row.
void TCustomMemTableOx::InstantReadEnter(TMemoryRecordOx* memRec, int rowNum) {
  CheckActive();
  if (!memRec || memRec->RecordsList() != MemTableData()->RecordsList())
    throw EInvalidArgument("InstantReadEnter needs a record of this table's store");
  auto buffer = AllocRecordBuffer();
  TBuf* b = Buf(buffer.get());
  b->MemRec = memRec;
  b->UseMemRec = true;
  b->RecordNumber = rowNum;
  b->Bookmark = MakeBookmark(memRec, rowNum >= 0 ? rowNum : view_->IndexOfRec(memRec));
  b->BookmarkFlag = TBookmarkFlag::bfCurrent;
  GetCalcFields(b);
  instant_->Enter(std::move(buffer), rowNum);
}

void TCustomMemTableOx::InstantReadLeave() {
  instant_->Leave();
}

// Gives the active record's row in the numbering InstantReadEnter accepts, counting the row being
// inserted. The result is -1 when the table is closed, there is no active buffer or the bookmark
// does not resolve.
int TCustomMemTableOx::InstantReadCurRow() {
  if (!Active()) return -1;
  UpdateCursorPos();
  if (State() == TDataSetState::dsInsert && insertRow_ >= 0) return insertRow_;
  TRecordBuffer* b = ActiveBuffer();
  if (!b) return -1;
  int row = -1;
  ResolveBookmark(b->Bookmark, &row);
  // View rows from the insert position on appear one lower on screen: with insertRow_ 2, view row
  // 2 becomes 3.
  if (row >= 0 && insertRow_ >= 0 && row >= insertRow_) ++row;
  return row;
}

int TCustomMemTableOx::InstantReadViewRow() {
  if (instant_->Active()) return instant_->Row();
  return InstantReadCurRow();
}

int TCustomMemTableOx::InstantReadRowCount() {
  // The row being inserted is added because the view does not count it, which keeps this total in
  // step with the row numbers used by the other instant read methods.
  return view_->ViewItemsCount() + (State() == TDataSetState::dsInsert && insertRow_ >= 0 ? 1 : 0);
}

int TCustomMemTableOx::InstantReadIndexOfBookmark(const TBookmark& bookmark) {
  int row = -1;
  ResolveBookmark(bookmark, &row);
  if (row >= 0 && State() == TDataSetState::dsInsert && insertRow_ >= 0 && row >= insertRow_) ++row;
  return row;
}

// ---- locating ----

bool TCustomMemTableOx::RecordMatchesStored(const TRecordLayoutOx& layout, const TMemoryRecordOx* record,
                                            const std::vector<int>& fieldIndexes,
                                            const std::vector<TVariant>& values) const {
  // Every key has to match. QuickEqual answers from the packed values: 0 means different, a
  // positive result equal, and a negative one undecided. Undecided columns, and those outside the
  // layout, are compared through the record's variants.
  for (std::size_t i = 0; i < fieldIndexes.size(); ++i) {
    const auto at = static_cast<std::size_t>(fieldIndexes[i]);
    const int quick = at < layout.Count() ? layout.QuickEqual(record->PackedValues(), at, values[i]) : -1;
    if (quick == 0 || (quick < 0 && !ValuesEqual(record->Data()[at], values[i]))) return false;
  }
  return true;
}

// The general test, needed when there are locate options or when a key field is not stored in the
// record. It reads the row through an instant read, so calculated and look-up values and edits in
// progress take part.
bool TCustomMemTableOx::RowMatches(int row, const std::vector<TField*>& keys, const std::vector<TVariant>& values,
                                   TLocateOptions options) {
  InstantReadEnter(row);
  bool match = true;
  try {
    for (std::size_t i = 0; match && i < keys.size(); ++i) {
      const TField* f = keys[i];
      const TVariant& key = values[i];
      TVariant v = f->Value();
      if (key.IsNull() || key.IsEmpty()) {
        match = v.IsNull();
        continue;
      }
      if (v.IsNull()) {
        match = false;
        continue;
      }
      // Text fields are matched on their string value. A partial key on another kind of field is
      // matched on the display text, since a number or date has no beginning to compare otherwise.
      bool text = IsLocateTextField(f->DataType());
      if (text || options.Contains(TLocateOption::loPartialKey))
        match = LocateTextMatches(text ? f->AsString() : f->DisplayText(), key.AsString(), options);
      else
        match = VarCompareValue(v, key) == TVariantRelationship::vrEqual;
    }
  } catch (...) {
    // The instant read has to be left before the exception goes on, or later field reads would
    // still see this row.
    InstantReadLeave();
    throw;
  }
  InstantReadLeave();
  return match;
}

namespace {

// Signed integer kinds, all held in RawInt.
bool IsRawIntKind(TVarType t) {
  using enum TVarType;
  return t == varInteger || t == varSmallint || t == varShortInt || t == varByte || t == varWord ||
         t == varLongWord || t == varInt64;
}

// CompareIndexKeys(entry, key), without the general comparison when both are of one plain
// number kind: the index is searched once per Locate, and that comparison dominated it.
int CompareEntryWithKey(const TVariant& entry, const TVariant& key) {
  const TVarType t = key.VarType();
  if (entry.VarType() == t) {
    if (IsRawIntKind(t)) {
      const std::int64_t a = entry.RawInt(), b = key.RawInt();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    // Only finite numbers take the short way. A NaN is neither less nor greater than anything, so
    // the plain test below would return 0 and call it equal to every key.
    if ((t == TVarType::varDouble || t == TVarType::varDate) && std::isfinite(entry.RawDouble()) &&
        std::isfinite(key.RawDouble())) {
      const double a = entry.RawDouble(), b = key.RawDouble();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
  }
  return CompareIndexKeys(entry, key);
}

}  // namespace

// Returns the matching view row, or -1. Rows already loaded are tried first, through an index if
// one is active, else one by one from the top. With fetch set, further records are then read from
// the driver and tested until one matches or no more arrive.
int TCustomMemTableOx::FindRow(const std::vector<TField*>& keys, const std::vector<TVariant>& values,
                               TLocateOptions options, bool fetch) {
  bool dataOnly = true;
  // The direct comparison needs every key to be a stored field, because FieldNo() - 1 is used as
  // the column in the record's data.
  for (const TField* f : keys) dataOnly = dataOnly && f->FieldKind() == TFieldKind::fkData && f->FieldNo() > 0;
  bool plain = options.Empty() && dataOnly;
  std::vector<int> indexes;
  std::vector<TVariant> converted = values;
  if (plain) {
    TMTDataStructOx* st = MemTableData()->DataStruct();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      int idx = keys[i]->FieldNo() - 1;
      indexes.push_back(idx);
      // Keys compare in the field's own kind; a key the field cannot hold matches nothing.
      if (!values[i].IsNull() && !values[i].IsEmpty()) {
        try {
          converted[i] = StoreFieldValue(values[i], st->DataFields(idx)->GetVarDataType());
        } catch (const Exception&) {
          // Returning here skips the fetching too: records still to come hold the same field kind
          // and could not match either.
          return -1;
        }
      }
    }
  }
  const TRecordLayoutOx& layout = MemTableData()->RecordsList()->ValueLayout();
  auto matches = [&](int row) {
    return plain ? RecordMatchesStored(layout, view_->GetViewRecord(row), indexes, converted)
                 : RowMatches(row, keys, values, options);
  };
  int n = view_->ViewItemsCount();
  bool searched = false;
  if (plain) {
    String names;
    if (keys.size() > 1)
      for (const TField* f : keys) names += (names.empty() ? "" : ";") + f->FieldName();
    // The names are joined with semicolons in the order the caller gave the keys, so fields A and
    // B look for an index on "A;B".
    TMTIndexOx* index =
        MemTableData()->RecordsList()->Indexes()->GetIndexForFields(keys.size() == 1 ? keys[0]->FieldName() : names);
    if (index && index->Active()) {
      // One key field is compared as a bare value, several as one array value, and the entries of
      // the chosen index are compared with it in that form.
      TVariant key = converted.size() == 1 ? converted[0] : TVariant::FromArray(converted);
      // The entries with an equal key, as FillMatchedRecsList finds them.
      const std::vector<TIndexItemOx>& items = index->Items();
      // The search ends at the first entry not below the key. For entries 10, 20, 20, 30 and key
      // 20, hi goes from 4 to 2 to 1, then lo becomes 1. The loop further down takes entries 1 and
      // 2 and stops at 30.
      std::size_t lo = 0, hi = items.size();
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (CompareEntryWithKey(items[mid].Value, key) < 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      TRecordsListOx* list = MemTableData()->RecordsList();
      const bool nothingHidden = view_->ViewItemsCount() == view_->SortedListCount();
      // Index order is not view order, so all entries with an equal key are looked at and the
      // lowest row wins, as a scan from the top would find. Records the view does not show give a
      // negative row and are passed over.
      int best = -1;
      for (std::size_t p = lo; p < items.size() && CompareEntryWithKey(items[p].Value, key) == 0; ++p) {
        TMemoryRecordOx* rec = list->GetRec(items[p].RecIndex);
        int r = -1;
        // With nothing hidden the sorted position is usually the row; it may be stale, so the
        // row must show the record, else the view searches.
        TMemRecViewOx* node = nothingHidden && !view_->ShowsStoreOrder() ? view_->FindRecView(rec) : nullptr;
        const int sorted = node ? node->SortedIndex() : -1;
        if (sorted >= 0 && sorted < n && view_->GetRecordView(sorted) == node)
          r = sorted;
        else
          r = view_->IndexOfRec(rec);
        if (r >= 0 && (best < 0 || r < best)) best = r;
      }
      if (best >= 0) return best;
      // The index has covered the loaded records, so a scan of the rows would find nothing more;
      // only fetching can still give a match.
      searched = true;
    }
  }
  if (!searched)
    for (int row = 0; row < n; ++row)
      if (matches(row)) return row;
  if (!fetch) return -1;
  // Test each fetched record where the order puts it, not the last row.
  TRecordsListOx* list = MemTableData()->RecordsList();
  // Records come one at a time, so fetching stops at the first match. Each new one is taken from
  // the end of the store and then looked up in the view, which may place it elsewhere or not show
  // it at all.
  while (DriverHasMore()) {
    int got = 0;
    {
      TLevelScope scope(internalOps_);
      got = FetchFromDriver(1);
    }
    // Ends the loop when the driver delivers nothing although it reported more, which would
    // otherwise repeat forever.
    if (got == 0) break;
    TMemoryRecordOx* rec = list->GetRec(list->Count() - 1);
    int row = view_->IndexOfRec(rec);
    if (row >= 0 && matches(row)) return row;
  }
  return -1;
}

// Moves the cursor to the first match and returns true; without a match the cursor is not sent to
// another row.
bool TCustomMemTableOx::Locate(const String& keyFields, const TVariant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  std::vector<TField*> keys = GetFieldList(keyFields);
  std::vector<TVariant> values = LocateKeyValues(keys.size(), keyValues);
  int before = view_->ViewItemsCount();
  int row = FindRow(keys, values, options, true);
  if (row < 0) {
    // A failed search may still have fetched records. The window is brought up to date only if the
    // number of view rows changed.
    if (view_->ViewItemsCount() != before) ResyncHeldBack();
    return false;
  }
  GotoRow(row);
  return true;
}

// Searches as Locate does without options, but reads the result through an instant read instead of
// going to the row. No match gives Null.
TVariant TCustomMemTableOx::Lookup(const String& keyFields, const TVariant& keyValues, const String& resultFields) {
  CheckBrowseMode();
  std::vector<TField*> keys = GetFieldList(keyFields);
  std::vector<TVariant> values = LocateKeyValues(keys.size(), keyValues);
  int row = FindRow(keys, values, {}, true);
  if (row < 0) return TVariant::Null();
  InstantReadEnter(row);
  TVariant result;
  try {
    result = GetFieldValue(resultFields);
  } catch (...) {
    InstantReadLeave();
    throw;
  }
  InstantReadLeave();
  return result;
}

// The shape of the result depends on the number of matches: none gives an empty variant, one the
// bare value, several an array in view order. It walks the rows of the view and does not ask the
// driver for more.
TVariant TCustomMemTableOx::LookupAll(const String& keyFields, const TVariant& keyValues, const String& resultField) {
  CheckBrowseMode();
  std::vector<TField*> keys = GetFieldList(keyFields);
  std::vector<TVariant> values = LocateKeyValues(keys.size(), keyValues);
  TField* result = FieldByName(resultField);
  std::vector<TVariant> found;
  // Cleared before the walk and tested after it, so the resync answers changes flagged during the
  // walk and not older ones.
  view_->SetCatchChanged(false);
  for (int row = 0; row < view_->ViewItemsCount(); ++row) {
    if (!RowMatches(row, keys, values, {})) continue;
    // RowMatches has already left its own instant read, so the row is entered again to read the
    // result field.
    InstantReadEnter(row);
    found.push_back(result->Value());
    InstantReadLeave();
  }
  if (view_->CatchChanged()) ResyncHeldBack();
  if (found.empty()) return TVariant();
  if (found.size() == 1) return found[0];
  return TVariant::FromArray(std::move(found));
}

bool TCustomMemTableOx::GotoRec(TMemoryRecordOx* record) {
  if (!Active()) return false;
  int row = record ? view_->IndexOfRec(record) : -1;
  if (row < 0) return false;
  CheckBrowseMode();
  // CheckBrowseMode can end an edit, and that may move or hide the record, so the row found before
  // it cannot be relied on.
  row = view_->IndexOfRec(record);
  if (row < 0) return false;
  GotoRow(row);
  return true;
}

// ---- sorting ----

void TCustomMemTableOx::SortRecordsBy(const TOrderByList& order,
                                      const std::function<void(std::vector<TVariant>&, int)>& valuesOf) {
  // Collects the key values of all records before sorting, so valuesOf runs once per record and
  // not once per comparison. The current record is remembered by pointer because its row changes,
  // and the cursor is set from it afterwards.
  TRecordsListOx* list = MemTableData()->RecordsList();
  int n = list->Count();
  std::vector<std::vector<TVariant>> keys(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) valuesOf(keys[static_cast<std::size_t>(i)], i);
  TMemoryRecordOx* current = Rec();
  {
    TLevelScope scope(internalOps_);
    // Positions stay as they were until the sort ends, so they index the keys and break ties.
    list->SortData([&](TMemoryRecordOx* a, TMemoryRecordOx* b) {
      int r = CompareOrderByValueRows(order, keys[static_cast<std::size_t>(a->Index())].data(),
                                      keys[static_cast<std::size_t>(b->Index())].data());
      if (r != 0) return r;
      return a->Index() < b->Index() ? -1 : (a->Index() > b->Index() ? 1 : 0);
    });
  }
  cursor_ = current ? view_->IndexOfRec(current) : -1;
  CursorPosChanged();
  ResyncWindow({});
}

void TCustomMemTableOx::SortByFields(const String& orderByStr) {
  CheckInstantRead("Sort data in InstantReadMode is not allowed.");
  if (!Active() || MemTableData()->RecordsList()->Count() == 0) return;
  CheckBrowseMode();
  bool caseIns = options_.Contains(TMemTableOptionOx::mtoTextFieldsCaseInsensitive) ||
                 FilterOptions().Contains(TFilterOption::foCaseInsensitive);
  TOrderByList order;
  std::vector<TField*> fields;
  ParseOrderByString(
      orderByStr,
      [&](const String& name, TOrderByItemOx& item) {
        TField* f = FindField(name);
        if (!f) return false;
        // FieldIndex is the position in the local fields list, MTFieldIndex the column in the
        // record. A first sort field that is stored with FieldNo 3 gets 0 and 2; a calculated one
        // in second place gets 1 and -1.
        item.FieldIndex = static_cast<int>(fields.size());
        item.MTFieldIndex = f->FieldKind() == TFieldKind::fkData ? f->FieldNo() - 1 : -1;
        item.DataType = f->DataType();
        item.FieldName = f->FieldName();
        fields.push_back(f);
        return true;
      },
      caseIns, order);
  if (order.Empty()) return;
  // One field without a stored column is enough to need an instant read per record. When all are
  // stored, the values come straight from the record and that cost is saved.
  bool anyCalc = false;
  for (const auto& item : order.ItemList()) anyCalc = anyCalc || item.MTFieldIndex < 0;
  TRecordsListOx* list = MemTableData()->RecordsList();
  SortRecordsBy(order, [&](std::vector<TVariant>& out, int storeIndex) {
    TMemoryRecordOx* rec = list->GetRec(storeIndex);
    out.resize(static_cast<std::size_t>(order.Count()));
    if (anyCalc) InstantReadEnter(rec, -1);
    try {
      for (int i = 0; i < order.Count(); ++i) {
        const TOrderByItemOx& item = order.Items(i);
        out[static_cast<std::size_t>(i)] =
            item.MTFieldIndex >= 0 ? rec->Data()[static_cast<std::size_t>(item.MTFieldIndex)] : fields[static_cast<std::size_t>(item.FieldIndex)]->Value();
      }
    } catch (...) {
      if (anyCalc) InstantReadLeave();
      throw;
    }
    if (anyCalc) InstantReadLeave();
  });
}

void TCustomMemTableOx::SortWithExternalProc(const std::vector<TExternalSortDataItemOx>& descDirections,
                                             const TGetOrderVarValueProcOx& orderValueProc) {
  CheckInstantRead("Sort data in InstantReadMode is not allowed.");
  if (!Active() || MemTableData()->RecordsList()->Count() == 0 || descDirections.empty() || !orderValueProc) return;
  CheckBrowseMode();
  bool caseIns = options_.Contains(TMemTableOptionOx::mtoTextFieldsCaseInsensitive) ||
                 FilterOptions().Contains(TFilterOption::foCaseInsensitive);
  TOrderByList order;
  for (std::size_t i = 0; i < descDirections.size(); ++i) {
    TOrderByItemOx& item = order.Add();
    item.Desc = descDirections[i].Desc;
    item.DataType = descDirections[i].DataType;
    item.ExtObjIndex = static_cast<int>(i);
    item.CaseIns = caseIns;
  }
  TRecordsListOx* list = MemTableData()->RecordsList();
  SortRecordsBy(order, [&](std::vector<TVariant>& out, int storeIndex) {
    // The values start as Null, so a place the callback leaves untouched sorts as Null.
    out.assign(descDirections.size(), TVariant::Null());
    // The record is under an instant read while the callback runs, so the callback can read this
    // table's fields and get that record's values.
    InstantReadEnter(list->GetRec(storeIndex), -1);
    try {
      for (std::size_t i = 0; i < descDirections.size(); ++i) orderValueProc(out[i], static_cast<int>(i));
    } catch (...) {
      InstantReadLeave();
      throw;
    }
    InstantReadLeave();
  });
}

// ---- aggregates over a range ----

void TCustomMemTableOx::GetAggregatedValuesForRange(const TBookmark& fromBM, const TBookmark& toBM,
                                                    TAggrFunctionsOx funcs, TVariant (&result)[5],
                                                    const String& fieldName) {
  // The slots are sum, count, average, minimum and maximum, in that order. What is not asked for
  // or cannot be worked out stays Null, except the count, which stays 0.
  for (TVariant& v : result) v = TVariant::Null();
  result[1] = TVariant(0);
  if (!Active()) return;
  int n = view_->ViewItemsCount();
  // An empty bookmark leaves its end of the range open: the first row for the start, the last row
  // for the end.
  int from = 0, to = n - 1;
  if (!fromBM.IsEmpty()) {
    ResolveBookmark(fromBM, &from);
    if (from < 0) return;
  }
  if (!toBM.IsEmpty()) {
    ResolveBookmark(toBM, &to);
    if (to < 0) return;
  }
  // A range given backwards covers the same rows.
  if (from > to) std::swap(from, to);
  if (n == 0) return;
  if (fieldName.empty()) {
    // In tree mode a collapsed node's row counts its hidden records too.
    if (funcs == TAggrFunctionsOx{TAggrFunctionOx::agfCountOx})
      result[1] = TVariant(Tree() ? TreeRecordCountInRows(from, to) : to - from + 1);
    return;
  }
  TField* field = FieldByName(fieldName);
  int index = FieldIndexOf(field);
  if (index < 0) throw EDatabaseError(Format("Field '%s' is not a data field", {fieldName}));
  // The average is the sum divided by the count, so asking for it alone still gathers both; they
  // are reported only if asked for themselves.
  bool wantCount = funcs.Contains(TAggrFunctionOx::agfCountOx) || funcs.Contains(TAggrFunctionOx::agfAvg);
  bool wantSum = funcs.Contains(TAggrFunctionOx::agfSumOx) || funcs.Contains(TAggrFunctionOx::agfAvg);
  TVariant sum = TVariant::Null(), mn = TVariant::Null(), mx = TVariant::Null();
  int count = 0;
  // Blank values are skipped. Other kinds than numbers and dates are counted but go no further,
  // and dates take part in minimum and maximum but not in the sum. Values 4, Null and 10 give
  // count 2, sum 14, average 7, minimum 4 and maximum 10.
  auto take = [&](const TMemoryRecordOx* rec) {
    const TVariant& v = rec->Data()[static_cast<std::size_t>(index)];
    if (v.IsNull() || v.IsEmpty()) return;
    if (wantCount) ++count;
    TVarType t = v.VarType();
    bool numeric = v.IsNumeric();
    bool dateTime = t == TVarType::varDate || t == TVarType::varSQLTimeStamp || t == TVarType::varSQLTimeStampOffset;
    if (!numeric && !dateTime) return;
    if (numeric && wantSum) sum = sum.IsNull() ? v : VarAdd(sum, v);
    if (mn.IsNull() || VarCompareValue(v, mn) == TVariantRelationship::vrLessThan) mn = v;
    if (mx.IsNull() || VarCompareValue(v, mx) == TVariantRelationship::vrGreaterThan) mx = v;
  };
  if (Tree())
    ForEachTreeRecordInRows(from, to, take);  // the records collapsed nodes hide as well
  else
    for (int row = from; row <= to; ++row) take(view_->GetViewRecord(row));
  if (funcs.Contains(TAggrFunctionOx::agfSumOx)) result[0] = sum;
  if (funcs.Contains(TAggrFunctionOx::agfCountOx)) result[1] = TVariant(count);
  // The average of no values stays null.
  if (funcs.Contains(TAggrFunctionOx::agfAvg) && count > 0 && !sum.IsNull())
    result[2] = TVariant(sum.AsDouble() / count);
  if (funcs.Contains(TAggrFunctionOx::agfMin)) result[3] = mn;
  if (funcs.Contains(TAggrFunctionOx::agfMax)) result[4] = mx;
}

// ---- moving records ----

bool TCustomMemTableOx::MoveRecord(int fromIndex, int toIndex, bool checkOnly, int treeLevel) {
  if (!Active()) return false;
  int n = view_->ViewItemsCount();
  // The target may equal the row count, meaning behind the last row; the source must be an
  // existing row.
  if (fromIndex < 0 || fromIndex >= n || toIndex < 0 || toIndex > n)
    throw EListError(Format("List index out of bounds (%d)", {fromIndex < 0 || fromIndex >= n ? fromIndex : toIndex}));
  if (Tree()) return MoveTreeRecord(fromIndex, toIndex, checkOnly, treeLevel);
  if (checkOnly) return true;
  CheckBrowseMode();
  TRecordsListOx* list = MemTableData()->RecordsList();
  TMemoryRecordOx* rec = view_->GetViewRecord(fromIndex);
  // Rows are view positions, while the list moves by store position, so both ends are translated.
  // If the view shows store records 0, 3 and 7, a move to row 2 goes to store position 7. A target
  // behind the last row becomes the last store position.
  int target = toIndex < n ? view_->GetViewRecord(toIndex)->Index() : list->Count() - 1;
  TMemoryRecordOx* current = Rec();
  {
    TLevelScope scope(internalOps_);
    if (rec->Index() != target) list->Move(rec->Index(), target);
  }
  cursor_ = current ? view_->IndexOfRec(current) : cursor_;
  CursorPosChanged();
  ResyncWindow({});
  return true;
}

// toRecNo counts from 1. The records are moved from the last bookmark to the first so that they
// end up together in bookmark order, and the bookmarks are then replaced by ones for the new rows.
bool TCustomMemTableOx::MoveRecords(std::vector<TBookmark>& bookmarks, int toRecNo, bool checkOnly, int treeLevel) {
  if (!Active()) return false;
  std::vector<TMemoryRecordOx*> records;
  for (const TBookmark& b : bookmarks)
    if (TMemoryRecordOx* r = ResolveBookmark(b)) records.push_back(r);
  int target = toRecNo - 1;
  for (std::size_t i = records.size(); i-- > 0;) {
    int row = view_->IndexOfRec(records[i]);
    if (row < 0) continue;
    // A record taken from above the target shifts the ones already placed up by one. With rows 0
    // and 1 and toRecNo 5, the last record is sent to row 4 and the other to row 3, just before
    // it.
    if (row < target && i + 1 != records.size()) --target;
    target = std::clamp(target, 0, view_->ViewItemsCount());
    if (!MoveRecord(row, target, checkOnly, treeLevel)) return false;
  }
  if (checkOnly) return true;
  std::vector<std::pair<int, TBookmark>> moved;
  // Rows are looked up only after the last move, since each move can shift the others. Bookmarks
  // that did not resolve drop out, and the rest come back sorted by row.
  for (TMemoryRecordOx* r : records) {
    int row = view_->IndexOfRec(r);
    moved.emplace_back(row, MakeBookmark(r, row));
  }
  std::sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  bookmarks.clear();
  for (auto& m : moved) bookmarks.push_back(m.second);
  return true;
}

// ---- value lists ----

std::unique_ptr<TFieldValueListOx> TCustomMemTableOx::CreateFieldValueList(const String& fieldName) {
  // Chooses where the values come from: the look-up source for a look-up field, an instant read
  // per record for a field without a stored column, and the store itself for the rest.
  TField* field = FieldByName(fieldName);
  TFilterOptions options = FilterOptions();
  if (options_.Contains(TMemTableOptionOx::mtoTextFieldsCaseInsensitive)) options.Include(TFilterOption::foCaseInsensitive);
  if (field->FieldKind() == TFieldKind::fkLookup) {
    TDataSet* source = field->LookupDataSet();
    const String result = field->LookupResultField();
    if (auto* lookup = dynamic_cast<TCustomMemTableOx*>(source)) {
      // A look-up of a look-up, or of a calculated field, lists what that table would.
      if (lookup->Active() && lookup->FindField(result)) return lookup->CreateFieldValueList(result);
      // Reached when the look-up table is closed or has no such field object; the list is then
      // built on that table's store directly.
      return std::make_unique<TFieldValueListOx>(lookup->MemTableData(), result, options);
    }
    if (!source) throw EInvalidOperation("Lookup field '" + field->FieldName() + "' has no LookupDataSet");
    // Any other dataset: walked from the first record to the last, its cursor put back.
    TWeakRef weak(source);
    return std::make_unique<TFieldValueListOx>(result, [weak, result](std::vector<TVariant>& values) {
      auto* ds = static_cast<TDataSet*>(weak.Get());
      if (!ds || !ds->Active()) return;
      TField* f = ds->FieldByName(result);
      ds->DisableControls();
      const TBookmark back = ds->GetBookmark();
      try {
        for (ds->First(); !ds->Eof(); ds->Next()) values.push_back(f->AsVariant());
        // The old position is restored only if its bookmark is still valid, as the record may no
        // longer be there after the walk.
        if (!back.IsEmpty() && ds->BookmarkValid(back)) ds->GotoBookmark(back);
      } catch (...) {
        ds->EnableControls();
        throw;
      }
      ds->EnableControls();
    }, options);
  }
  if (FieldIndexOf(field) < 0) {
    // A calculated field: each record read the way the grids read it, without moving the cursor.
    return std::make_unique<TFieldValueListOx>(MemTableData(), field->FieldName(),
                                               [this, name = field->FieldName()](TMemoryRecordOx* record) {
                                                 // By name: the fields may have been made anew.
                                                 TField* f = FindField(name);
                                                 if (!f || !Active()) return TVariant::Null();
                                                 InstantReadEnter(record, -1);
                                                 // The destructor runs after the return value has
                                                 // been read, so the field is read while the instant
                                                 // read is still in force, and it is left even if
                                                 // reading throws. It is set up after
                                                 // InstantReadEnter, so a failed enter is not
                                                 // followed by a leave.
                                                 struct Leave {
                                                   TCustomMemTableOx* t;
                                                   ~Leave() { t->InstantReadLeave(); }
                                                 } leave{this};
                                                 return f->AsVariant();
                                               },
                                               options);
  }
  return std::make_unique<TFieldValueListOx>(MemTableData(), field->FieldName(), options);
}

}  // namespace ox

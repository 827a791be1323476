// TCustomMemTableOx persistence and transfer: saving and loading the store as a component stream
// (a failed save keeps the previous file, a failed load keeps the current table), copying from
// and to other datasets and memory tables, and the table's blob streams.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/MemTableOxInt.h"
#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/BlobFields.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {

// Disables the controls of a dataset for the scope's lifetime.
class TControlsOff {
 public:
  explicit TControlsOff(TDataSet* ds) : ds_(ds) {
    if (ds_) ds_->DisableControls();
  }
  ~TControlsOff() {
    if (!ds_) return;
    // This destructor may run while another exception unwinds, and an exception escaping from it
    // would end the program, so a failure stops at the catch.
    try {
      ds_->EnableControls();
    } catch (...) {
    }
  }
  TControlsOff(const TControlsOff&) = delete;
  TControlsOff& operator=(const TControlsOff&) = delete;

 private:
  TDataSet* ds_;
};

// Holds a records list in update mode (one list change at the end).
class TListUpdate {
 public:
  explicit TListUpdate(TRecordsListOx* list) : list_(list) { list_->BeginUpdate(); }
  ~TListUpdate() {
    try {
      list_->EndUpdate();
    } catch (...) {
    }
  }
  TListUpdate(const TListUpdate&) = delete;
  TListUpdate& operator=(const TListUpdate&) = delete;

 private:
  TRecordsListOx* list_;
};

// Pushes the written contents to the disk before SaveToFile renames the file, so the target name
// does not come to stand for data still in the system's cache. It is a best-effort step: a file
// that cannot be opened is passed over without an error.
void SyncFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Refuses a loaded store that no table could open, with the error opening would raise, so a
// refused file is refused whether the table is open or closed and before it replaces anything:
// no fields, a field name missing or taken twice, a size or precision out of range, a field of
// no dataset class.
void CheckOpenable(const TMemTableDataOx& store) {
  const TMTDataStructOx* st = store.DataStruct();
  // Tested by itself because the loops below would pass over an empty structure without raising
  // anything.
  if (st->Count() == 0) throw EDatabaseError("MemTable doesn't have data.");
  for (int i = 0; i < st->Count(); ++i)
    if (st->DataFields(i)->FieldName().empty()) throw EDatabaseError("Field name missing");
  TFieldDefs defs(nullptr);
  st->BuildFieldDefsFromStruct(defs);
  for (int i = 0; i < defs.Count(); ++i) {
    const TFieldDef* def = defs.Items(i);
    if (def->DataType() == TFieldType::ftUnknown) continue;  // the table's own reference field
    std::unique_ptr<TField> probe(def->CreateField(nullptr));
  }
}

}  // namespace

// ---- streams and files ----

// ---- component stream ----

void TCustomMemTableOx::WriteProperties(TWriter& writer) const {
  TDataSet::WriteProperties(writer);
  if (storeDefs_) {
    writer.WriteBooleanProperty("StoreDefs", true);
    if (FieldDefs().Count() > 0) {
      writer.WritePropName("FieldDefs");
      writer.WriteCollection(FieldDefs());
    }
    if (IndexDefs().Count() > 0) {
      writer.WritePropName("IndexDefs");
      writer.WriteCollection(IndexDefs());
    }
  }
  // Records are not part of this stream: a table with neither a driver nor stored definitions
  // could not open again from it.
  if (Active() && (driver_ || (storeDefs_ && FieldDefs().Count() > 0))) writer.WriteBooleanProperty("Active", true);
}

// Returns true for a name consumed here and hands other names to the base class. The definitions
// are replaced only while the table is closed, which CheckInactive enforces.
bool TCustomMemTableOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "StoreDefs") {
    storeDefs_ = reader.ReadBoolean();
  } else if (name == "FieldDefs") {
    // Read aside first: a refused item leaves the definitions as they were.
    CheckInactive();
    TFieldDefs defs(nullptr);
    reader.ReadCollection(defs);
    FieldDefs().Assign(defs);
  } else if (name == "IndexDefs") {
    CheckInactive();
    TIndexDefs defs(nullptr);
    reader.ReadCollection(defs);
    IndexDefs().Assign(defs);
  } else if (name == "Active") {
    // Only noted here: the definitions or the driver may follow later in the stream, so Loaded
    // does the opening.
    streamedActive_ = reader.ReadBoolean();
  } else {
    return TDataSet::ReadProperty(name, reader);
  }
  return true;
}

void TCustomMemTableOx::SaveToStream(TStream& stream, TDfmStreamFormatOx format) {
  if (Active()) CheckBrowseMode();
  MemTableData()->SaveToStream(stream, format == TDfmStreamFormatOx::dfmTextOx);
}

void TCustomMemTableOx::LoadFromStream(TStream& stream) {
  if (Active()) CheckBrowseMode();
  // Parsed into a store of its own; only a whole store replaces the current one.
  auto fresh = std::make_unique<TMemTableDataOx>(nullptr);
  fresh->LoadFromStream(stream);
  // Tested before ReplaceOwnStore, so a refusal leaves through the exception while the current
  // store is still in place; fresh then frees the rejected one.
  CheckOpenable(*fresh);
  // A table may borrow its store through externalMemData_. The walk ends at the table that has no
  // such link: with C borrowing from B and B from A, a load into C replaces the store of A.
  TCustomMemTableOx* owner = this;
  while (owner->externalMemData_) owner = owner->externalMemData_;
  owner->ReplaceOwnStore(std::move(fresh));
}

// Writes to a temporary file, flushes it and renames it over the target. The steps must keep this
// order: until the rename succeeds, the target still holds its previous contents.
void TCustomMemTableOx::SaveToFile(const String& fileName, TDfmStreamFormatOx format) {
  namespace fs = std::filesystem;
  fs::path target(fileName);
  fs::path dir = target.parent_path();
  std::random_device rd;
  // The temporary file sits in the target's own directory because a rename cannot cross file
  // systems. A bare file name has an empty parent path, so "data.dfm" gives a name like
  // "./data.dfm.123456.tmp".
  fs::path tmp = (dir.empty() ? fs::path(".") : dir) /
                 (target.filename().string() + "." + std::to_string(rd() & 0xFFFFFF) + ".tmp");
  try {
    {
      TFileStream out(tmp.string(), TFileMode::fmCreate);
      SaveToStream(out, format);
    }
    SyncFile(tmp);
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) throw EFCreateError(Format("Cannot create file \"%s\". %s", {fileName, ec.message()}));
  } catch (...) {
    // A failed cleanup must not take the place of the error being handled, so its result is
    // dropped.
    std::error_code ignored;
    fs::remove(tmp, ignored);
    // Rethrowing inside a nested try sorts the error by type: an EFCreateError is reworded below,
    // and any other exception leaves unchanged.
    try {
      throw;
    } catch (const EFCreateError& e) {
      // The temporary file is ours; the caller knows only the file asked for.
      String message = e.Message();
      const String ours = "\"" + tmp.string() + "\"";
      if (const std::size_t at = message.find(ours); at != String::npos)
        message.replace(at, ours.size(), "\"" + fileName + "\"");
      throw EFCreateError(message);
    }
  }
}

void TCustomMemTableOx::LoadFromFile(const String& fileName) {
  TFileStream in(fileName, TFileMode::fmOpenRead);
  LoadFromStream(in);
}

// ---- from and to datasets ----

int TCustomMemTableOx::LoadFromDataSet(TDataSet* source, int recordCount, bool useCachedUpdates, TLoadMode mode) {
  if (!source) throw EInvalidArgument("LoadFromDataSet needs a source dataset");
  if (source == this) throw EInvalidOperation("A memory table cannot load records from itself");
  auto* sourceTable = dynamic_cast<TCustomMemTableOx*>(source);
  // Two table objects can work on one store. The copying modes destroy the contents of this
  // table's store before reading, which would destroy the source rows as well, so between such
  // tables just appending is allowed.
  bool shared = sourceTable && sourceTable->MemTableData() == MemTableData();
  if (shared && mode != TLoadMode::lmAppend)
    throw EInvalidOperation("Cannot copy between memory tables that share one store");
  bool sourceWasActive = source->Active();
  TControlsOff offSource(source);
  TControlsOff offSelf(this);
  if (!sourceWasActive) source->Open();
  int count = 0;
  try {
    if (mode != TLoadMode::lmAppend) {
      Close();
      // The pointers are copied first, because deleting a field may change the list that Fields()
      // returns.
      std::vector<TField*> own(Fields().begin(), Fields().end());
      for (TField* f : own) delete f;
      FieldDefs().Clear();
      TLevelScope scope(internalOps_);
      MemTableData()->DestroyTable();
      MemTableData()->DataStruct()->BuildStructFromFields(*source);
    }
    if (mode != TLoadMode::lmCopyStructureOnly) {
      if (!Active()) Open();
      CheckBrowseMode();
      TMTDataStructOx* st = MemTableData()->DataStruct();
      // Pairs a store field's index with the source field of the same name. Store fields without a
      // counterpart are left out, so the copy does not set them.
      std::vector<std::pair<int, TField*>> map;
      for (int i = 0; i < st->Count(); ++i)
        if (TField* f = source->FindField(st->DataFields(i)->FieldName())) map.emplace_back(i, f);
      // The number of source rows is fixed first, so a source that sees our appends still ends.
      int limit = recordCount > 0 ? recordCount : source->RecordCount();
      // A positive recordCount copies from the source's current row on; otherwise copying starts
      // at the first row. With recordCount 10 and the source on row 5 of 8, Eof ends the loop
      // after 4 rows. A negative limit means no limit.
      if (recordCount <= 0) source->First();
      bool logged = useCachedUpdates && cachedUpdates_;
      TRecordsListOx* list = MemTableData()->RecordsList();
      TMemoryRecordOx* current = nullptr;
      if (!logged) {
        TLevelScope scope(internalOps_);
        TListUpdate update(list);
        while (!source->Eof() && (limit < 0 || count < limit)) {
          TMemoryRecordOx* rec = list->NewRecord();
          try {
            for (auto& [i, f] : map) rec->SetDataValue(i, TDataValueVersionOx::dvvValueOx, f->Value());
          } catch (...) {
            rec->Cancel();
            throw;
          }
          list->FetchRecord(rec);
          ++count;
          source->Next();
        }
      } else {
        // Cached updates take the ordinary editing path, field by field and with a Post for each
        // row, rather than writing records into the list.
        while (!source->Eof() && (limit < 0 || count < limit)) {
          TDataSet::Append();
          for (auto& [i, f] : map)
            if (TField* own = FindField(st->DataFields(i)->FieldName())) own->SetValue(f->Value());
          Post();
          ++count;
          source->Next();
        }
      }
      (void)current;
      cursor_ = -1;
      CursorPosChanged();
      First();
    }
  } catch (...) {
    if (!sourceWasActive) source->Close();
    throw;
  }
  if (!sourceWasActive) source->Close();
  return count;
}

int TCustomMemTableOx::LoadFromMemTableOx(TCustomMemTableOx* source, int recordCount, TMemTableLoadOptionsOx options,
                                          TLoadMode mode) {
  if (!source) throw EInvalidArgument("LoadFromMemTableOx needs a source table");
  if (source == this) throw EInvalidOperation("A memory table cannot load records from itself");
  bool shared = source->MemTableData() == MemTableData();
  if (shared && mode != TLoadMode::lmAppend)
    throw EInvalidOperation("Cannot copy between memory tables that share one store");
  // Taken before Close below, since the end of the method reopens a table that was open at the
  // start.
  bool wasActive = Active();
  TControlsOff offSource(source);
  TControlsOff offSelf(this);
  if (source->Active()) source->CheckBrowseMode();
  if (Active()) CheckBrowseMode();
  TMemTableDataOx* store = MemTableData();
  TMemTableDataOx* from = source->MemTableData();
  if (mode != TLoadMode::lmAppend) {
    Close();
    TLevelScope scope(internalOps_);
    store->DestroyTable();
    store->DataStruct()->Assign(*from->DataStruct());
    if (source->Active())
      for (int i = 0; i < store->DataStruct()->Count(); ++i) {
        TMTDataFieldOx* df = store->DataStruct()->DataFields(i);
        if (TField* sf = source->FindField(df->FieldName())) {
          df->SetDisplayLabel(sf->DisplayLabel());
          df->SetAlignment(sf->Alignment());
          df->SetVisible(sf->Visible());
        }
      }
  }
  int count = 0;
  if (mode != TLoadMode::lmCopyStructureOnly) {
    // The rows to copy, fixed before anything is added (a shared store grows while we copy).
    std::vector<TMemoryRecordOx*> rows;
    TRecordsListOx* fromList = from->RecordsList();
    bool all = options.Contains(TMemTableLoadOptionOx::tloDisregardFilterOx);
    // With tloDisregardFilterOx the rows come from the whole records list, otherwise from the
    // source's view. The total, the row access and the starting index must use the same choice, as
    // an index in one means nothing in the other.
    int total = all ? fromList->Count() : source->RecordsView()->ViewItemsCount();
    auto at = [&](int i) { return all ? fromList->GetRec(i) : source->RecordsView()->GetViewRecord(i); };
    int start = 0;
    if (recordCount > 0 && source->Active()) {
      if (TMemoryRecordOx* cur = source->Rec()) start = all ? cur->Index() : source->RecordsView()->IndexOfRec(cur);
      start = std::max(start, 0);
    }
    // The count is cut at the end: with 10 rows, start 7 and recordCount 5 this gives 10, so 3
    // rows are copied.
    int end = recordCount > 0 ? std::min(total, start + recordCount) : total;
    for (int i = start; i < end; ++i) {
      TMemoryRecordOx* r = at(i);
      if (!all || r->UpdateStatus() != TUpdateStatus::usDeleted) rows.push_back(r);
    }
    TMTDataStructOx* st = store->DataStruct();
    // Maps each store field to a source field index, with -1 meaning no counterpart. lmCopy pairs
    // by position because the structure has just been assigned from the source; otherwise fields
    // are paired by name.
    std::vector<int> map(static_cast<std::size_t>(st->Count()), -1);
    for (int i = 0; i < st->Count(); ++i)
      map[static_cast<std::size_t>(i)] =
          mode == TLoadMode::lmCopy ? (i < from->DataStruct()->Count() ? i : -1)
                                    : from->DataStruct()->FieldIndex(st->DataFields(i)->FieldName());
    bool logged = options.Contains(TMemTableLoadOptionOx::tloUseCachedUpdatesOx);
    TRecordsListOx* list = store->RecordsList();
    TLevelScope scope(internalOps_);
    TListUpdate update(list);
    for (TMemoryRecordOx* src : rows) {
      TMemoryRecordOx* rec = list->NewRecord();
      try {
        for (std::size_t i = 0; i < map.size(); ++i)
          if (map[i] >= 0)
            rec->SetDataValue(static_cast<int>(i), TDataValueVersionOx::dvvValueOx, src->Data()[static_cast<std::size_t>(map[i])]);
        if (logged)
          view_->AddRecord(rec);
        else
          list->FetchRecord(rec);
      } catch (...) {
        // A failure can come after the record entered the list; only one that is still unattached
        // may be cancelled as new.
        if (!rec->Attached()) rec->Cancel();
        throw;
      }
      ++count;
    }
  }
  if (options.Contains(TMemTableLoadOptionOx::tloOpenOnLoad) || wasActive) {
    if (!Active()) Open();
  }
  if (Active()) {
    // Fields take the source's order, and a name missing here uses up no position: source fields
    // A, X, B with no X in this table give A index 0 and B index 1.
    if (source->Active()) {
      int pos = 0;
      for (TField* sf : source->Fields())
        if (TField* f = FindField(sf->FieldName())) f->SetIndex(pos++);
    }
    cursor_ = -1;
    CursorPosChanged();
    First();
  }
  return count;
}

// Reads rows through this table's own fields and appends them to dest. Saving a table to itself is
// answered with 0 before the table is required to be open.
int TCustomMemTableOx::SaveToDataSet(TDataSet* dest, int recordCount) {
  if (!dest) throw EInvalidArgument("SaveToDataSet needs a destination dataset");
  if (dest == this) return 0;
  CheckActive();
  CheckBrowseMode();
  TControlsOff offDest(dest);
  TControlsOff offSelf(this);
  if (!dest->Active())
    dest->Open();
  else
    dest->CheckBrowseMode();
  // A snapshot of the rows: a destination on the same store adds rows to this view.
  std::vector<TMemoryRecordOx*> rows;
  int n = view_->ViewItemsCount();
  int start = 0;
  if (recordCount > 0)
    if (TMemoryRecordOx* cur = Rec()) start = std::max(0, view_->IndexOfRec(cur));
  int end = recordCount > 0 ? std::min(n, start + recordCount) : n;
  for (int i = start; i < end; ++i) rows.push_back(view_->GetViewRecord(i));
  std::vector<std::pair<TField*, TField*>> map;
  // The destination field must be a data field, but the source field may be of another kind, so a
  // calculated value can be stored in dest.
  for (TField* df : dest->Fields())
    if (df->FieldKind() == TFieldKind::fkData)
      if (TField* sf = FindField(df->FieldName())) map.emplace_back(df, sf);
  int count = 0;
  for (TMemoryRecordOx* rec : rows) {
    // Values are collected in full before dest is touched, because instant reading points this
    // table's fields at rec and has to be left before dest starts an append, which may act on the
    // same store.
    std::vector<TVariant> values;
    InstantReadEnter(rec, -1);
    try {
      for (auto& [df, sf] : map) values.push_back(sf->Value());
    } catch (...) {
      InstantReadLeave();
      throw;
    }
    InstantReadLeave();
    dest->Append();
    try {
      for (std::size_t i = 0; i < map.size(); ++i) map[i].first->SetValue(values[i]);
      dest->Post();
    } catch (...) {
      // Drops the half-filled row; rows posted earlier stay in dest.
      dest->Cancel();
      throw;
    }
    ++count;
  }
  dest->First();
  return count;
}

// ---- blob streams and errors ----

void TCustomMemTableOx::HandleError(std::exception_ptr error) {
  if (OnError) {
    OnError(this, error);
    return;
  }
  std::rethrow_exception(error);
}

std::unique_ptr<TStream> TCustomMemTableOx::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  return std::make_unique<TMemBlobStreamOx>(field, mode);
}

TMemBlobStreamOx::~TMemBlobStreamOx() {
  // A field that no longer exists must not be reached, so this test comes before Field() is used.
  if (!Changed() || !FieldAlive()) return;
  auto* table = dynamic_cast<TCustomMemTableOx*>(Field()->DataSet());
  try {
    Commit();
  } catch (...) {
    // A destructor cannot raise: the failure goes to the table's error reporting.
    DropChanges();
    if (table && table->OnError)
      table->OnError(table, std::current_exception());
    else if (table)
      table->lastError_ = std::current_exception();
  }
}

}  // namespace ox

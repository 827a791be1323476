// Pieces of TCustomMemTableOx shared by its source files: the record buffer and the store watch.
#pragma once
#include <algorithm>
#include <unordered_map>

#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/Field.h"

namespace ox {

// One record as the window holds it. Data fields read straight from MemRec until a write copies
// the record's values into Values (copy on write); the record changes only when posted.
struct TCustomMemTableOx::TBuf : public TRecordBuffer {
  TMemoryRecordOx* MemRec = nullptr;
  int RecordNumber = -1;  // view row when filled, -1 for a new record
  std::vector<TVariant> Values;
  bool UseMemRec = false;
  // Tree state the record being inserted gives its node when posted.
  bool NewTreeNodeExpanded = false;
  bool NewTreeNodeHasChildren = false;
};

// Watches the store itself (the view only reports what it shows): keeps the serial -> record map
// of bookmarks and takes buffers off records that go.
class TCustomMemTableOx::TStoreWatch : public TRecordsListNotificatorOx {
 public:
  explicit TStoreWatch(TCustomMemTableOx& table);
  void DataEvent(TMemoryRecordOx* record, int index, TRecordsListNotification action) override;
  void StructChanged() override;
  TMemoryRecordOx* FindSerial(std::uint32_t serial);

 private:
  TCustomMemTableOx& table_;
  std::unordered_map<std::uint32_t, TMemoryRecordOx*> bySerial_;
  bool mapValid_ = false;
};

// What the extra filters ask of their table.
class TCustomMemTableOx::TFiltersHost : public IMemTableFiltersHostOx {
 public:
  explicit TFiltersHost(TCustomMemTableOx& table) : table_(table) {}
  bool FiltersCanParse() const override { return table_.cursorOpen_; }
  const IFilterRecordSource* FiltersRecordSource() const override { return &table_.view_->RecordSource(); }
  TFilterOptions FiltersFilterOptions() const override {
    TFilterOptions o = table_.FilterOptions();
    if (table_.options_.Contains(TMemTableOptionOx::mtoTextFieldsCaseInsensitive)) o.Include(TFilterOption::foCaseInsensitive);
    return o;
  }
  TDataSet* FiltersDataSet() const override { return &table_; }
  void FilteringItemsChanged() override {
    if (!table_.Active()) return;
    table_.InstallFilter();
    table_.RefilterAndFirst();
  }

 private:
  TCustomMemTableOx& table_;
};

// Filter expressions and aggregates read a view node through the table's fields: data fields
// from the record, calculated and lookup fields from the node's lookup buffer. While the table is
// closed only the store's fields are known.
class TCustomMemTableOx::TTableSource : public IFilterRecordSource {
 public:
  static constexpr int kCalcBase = 1 << 20;
  explicit TTableSource(TCustomMemTableOx& table) : table_(table) {}
  int FieldIndex(std::string_view name) const override {
    const TMTDataStructOx* st = table_.MemTableData()->DataStruct();
    if (table_.cursorOpen_) {
      if (TField* f = table_.FindField(String(name))) {
        if (f->FieldNo() > 0) return f->FieldNo() - 1;
        return kCalcBase + f->Index();
      }
    }
    return st->FieldIndex(String(name));
  }
  TFieldType FieldType(int index) const override {
    if (index >= kCalcBase) {
      int i = index - kCalcBase;
      return i < table_.FieldCount() ? table_.Fields().Fields(i)->DataType() : TFieldType::ftUnknown;
    }
    const TMTDataStructOx* st = table_.MemTableData()->DataStruct();
    return index >= 0 && index < st->Count() ? st->DataFields(index)->DataType() : TFieldType::ftUnknown;
  }
  const TVariant& FieldValue(const void* record, int index, TVariant& scratch) const override {
    const auto* node = static_cast<const TMemRecViewOx*>(record);
    scratch = TVariant::Null();
    if (!node || !node->Rec()) return scratch;
    if (index >= kCalcBase) {
      auto i = static_cast<std::size_t>(index - kCalcBase);
      return i < node->LookupBuffer().size() ? node->LookupBuffer()[i] : scratch;
    }
    const TMemoryRecordOx* rec = node->Rec();
    if (index >= 0 && static_cast<std::size_t>(index) < rec->ValueCount()) scratch = rec->Value(static_cast<std::size_t>(index));
    return scratch;
  }
  bool FieldText(const void* record, int index, std::string_view& out) const override {
    const auto* node = static_cast<const TMemRecViewOx*>(record);
    return node && node->Rec() && index >= 0 && index < kCalcBase && node->Rec()->TextValue(static_cast<std::size_t>(index), out);
  }
  int AccountableRecordCount() const override { return table_.view_->AccountableItemsCount(); }
  const void* AccountableRecord(int index) const override { return table_.view_->GetAccountableView(index); }

 private:
  TCustomMemTableOx& table_;
};

// The 12 bytes of a bookmark: the record's serial, the store's epoch and the view row when taken.
struct TMTBookmarkOx {
  std::uint32_t Serial = 0;
  std::uint32_t Epoch = 0;
  std::int32_t Row = -1;
};
static_assert(sizeof(TMTBookmarkOx) == 12);

inline bool DecodeBookmark(const TBookmark& b, TMTBookmarkOx& out) {
  if (b.Size() != sizeof(TMTBookmarkOx)) return false;
  std::memcpy(&out, b.Data(), sizeof out);
  return true;
}

// Counts a nesting level for the lifetime of the scope.
class TLevelScope {
 public:
  explicit TLevelScope(int& level) : level_(level) { ++level_; }
  ~TLevelScope() { --level_; }
  TLevelScope(const TLevelScope&) = delete;
  TLevelScope& operator=(const TLevelScope&) = delete;

 private:
  int& level_;
};

}  // namespace ox

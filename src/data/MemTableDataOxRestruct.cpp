// Restructuring with data, split from MemTableDataOx.cpp and RecordsListOx.cpp: restructure
// mode, and carrying every record's values (current, old, edit copy) over a structure change.
// Fields match by GUID; a carried value is converted to the new kind (null when it cannot be)
// and a text is cut to the new size when the old field was no text field or a longer one.
#include "orvex/data/MemTableDataOx.h"

#include <algorithm>

#include "orvex/data/RecordStoreProtocolOxInt.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {

TMTDataStructOx* TMemTableDataOx::BeginRestruct() {
  if (restructMode_) throw EDatabaseError("MemTableData already in RestructMode.");
  newDataStruct_ = dataStruct_->GetCopy();
  restructMode_ = true;
  return newDataStruct_.get();
}

void TMemTableDataOx::CommitRestruct() {
  if (!restructMode_) return;
  std::unique_ptr<TMTDataStructOx> copy = std::move(newDataStruct_);
  restructMode_ = false;
  if (copy) dataStruct_->EndRestructure(std::move(copy), true);
}

void TMemTableDataOx::CancelRestruct() {
  restructMode_ = false;
  newDataStruct_.reset();
}

std::vector<TRecordsListOx::FieldLayout> TRecordsListOx::CurrentLayout() const {
  std::vector<FieldLayout> layout;
  const TMTDataStructOx* ds = DataStruct();
  if (!ds) return layout;
  layout.reserve(static_cast<std::size_t>(ds->Count()));
  for (int i = 0; i < ds->Count(); ++i) {
    const TMTDataFieldOx* f = ds->DataFields(i);
    layout.push_back(FieldLayout{f->GUID(), f->DataType(), f->GetVarDataType(),
                                 dynamic_cast<const TMTStringDataFieldOx*>(f) != nullptr, f->Size()});
  }
  return layout;
}

void TRecordsListOx::ConformToStruct() {
  std::vector<FieldLayout> now = CurrentLayout();
  if (now == layout_) return;

  std::vector<int> from(now.size(), -1);
  for (std::size_t j = 0; j < now.size(); ++j)
    for (std::size_t i = 0; i < layout_.size(); ++i)
      if (layout_[i].Guid == now[j].Guid) {
        from[j] = static_cast<int>(i);
        break;
      }

  auto carry = [&](const TVariant& v, const FieldLayout& was, const FieldLayout& is) -> TVariant {
    if (was.DataType == is.DataType && was.Size == is.Size && was.IsString == is.IsString) return v;
    TVariant r;
    try {
      r = StoreFieldValue(v, is.Kind);
    } catch (const Exception&) {
      return TVariant::Null();
    }
    if (is.IsString && (!was.IsString || was.Size > is.Size) && r.IsText() && is.Size >= 0) {
      const String* text = r.TextPtr();
      if (Utf8Length(*text) > static_cast<std::size_t>(is.Size))
        r = TVariant::FromText(r.VarType(), Utf8Truncate(*text, static_cast<std::size_t>(is.Size)));
    }
    return r;
  };
  auto rebuild = [&](TRecDataValues& values) {
    TRecDataValues out(now.size(), TVariant::Null());
    for (std::size_t j = 0; j < now.size(); ++j) {
      const int i = from[j];
      if (i >= 0 && static_cast<std::size_t>(i) < values.size())
        out[j] = carry(values[static_cast<std::size_t>(i)], layout_[static_cast<std::size_t>(i)], now[j]);
    }
    values = std::move(out);
  };
  TRecordLayoutOx packed = PackedLayout(now);
  auto conform = [&](TMemoryRecordOx& record) {
    TRecDataValues values = TRecordAccessOx::Values(record);
    rebuild(values);
    TRecordAccessOx::Relayout(record, packed_, packed, values);
    if (record.OldData()) rebuild(*TRecordAccessOx::OldDataSlot(record));
    if (record.EditData()) rebuild(*TRecordAccessOx::EditDataSlot(record));
  };
  // Records read their layout from the list: each is rebuilt under the old one and takes the
  // new one only together with all the others.
  for (auto& r : records_)
    if (r) conform(*r);
  for (auto& r : removed_) conform(*r);
  for (auto& r : detached_) conform(*r);
  packed_ = std::move(packed);
  layout_ = std::move(now);
}

TRecordLayoutOx TRecordsListOx::PackedLayout(const std::vector<FieldLayout>& layout) {
  std::vector<TVarType> kinds;
  kinds.reserve(layout.size());
  for (const FieldLayout& f : layout) kinds.push_back(f.Kind);
  return TRecordLayoutOx(kinds);
}

}  // namespace ox

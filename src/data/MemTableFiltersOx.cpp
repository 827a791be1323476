// Extra filters; see MemTableFiltersOx.h. Expressions are parsed when set or switched on, so a
// syntax error shows where it was made, never later in a filter pass.
#include "orvex/data/MemTableFiltersOx.h"

#include <algorithm>

namespace ox {

TMemTableFilterItemOx::TMemTableFilterItemOx(TCollection* collection) : TCollectionItem(collection) {}

TMemTableFilterItemOx::~TMemTableFilterItemOx() = default;

TMemTableFiltersOx* TMemTableFilterItemOx::Owner() const { return dynamic_cast<TMemTableFiltersOx*>(Collection()); }

void TMemTableFilterItemOx::Parse() {
  const TMemTableFiltersOx* owner = Owner();
  IMemTableFiltersHostOx* host = owner ? owner->Host() : nullptr;
  if (!active_ || filter_.empty() || !host || !host->FiltersCanParse()) {
    parsed_.reset();
    return;
  }
  TFilterExprOptions options;
  options.FilterOptions = host->FiltersFilterOptions();
  parsed_ = std::make_unique<TFilterExpression>(filter_, host->FiltersRecordSource(), options);
}

void TMemTableFilterItemOx::SetFilter(const String& value) {
  if (value == filter_) return;
  const bool wasFiltering = IsFiltering();
  String previous = std::move(filter_);
  std::unique_ptr<TFilterExpression> previousParsed = std::move(parsed_);
  filter_ = value;
  try {
    Parse();
  } catch (...) {
    filter_ = std::move(previous);
    parsed_ = std::move(previousParsed);
    throw;
  }
  if (TMemTableFiltersOx* owner = Owner(); owner && (wasFiltering || IsFiltering())) owner->contentChanged_ = true;
  Changed();
}

void TMemTableFilterItemOx::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  try {
    Parse();
  } catch (...) {
    active_ = false;
    parsed_.reset();
    throw;
  }
  Changed();
}

void TMemTableFilterItemOx::SetOnFilterRecord(TMemTableFilterProcOx proc) {
  const bool wasFiltering = IsFiltering();
  proc_ = std::move(proc);
  if (TMemTableFiltersOx* owner = Owner(); owner && (wasFiltering || IsFiltering())) owner->contentChanged_ = true;
  Changed();
}

bool TMemTableFilterItemOx::Accepts(const void* record) const {
  bool accept = true;
  if (parsed_) accept = parsed_->Accepts(record);
  if (proc_) {
    const TMemTableFiltersOx* owner = Owner();
    proc_(owner && owner->Host() ? owner->Host()->FiltersDataSet() : nullptr, accept);
  }
  return accept;
}

void TMemTableFilterItemOx::Assign(const TPersistent& source) {
  if (auto* src = dynamic_cast<const TMemTableFilterItemOx*>(&source)) {
    if (src == this) return;
    String filter = src->filter_;
    const bool active = src->active_;
    filter_ = std::move(filter);
    active_ = active;
    proc_ = src->proc_;
    try {
      Parse();
    } catch (...) {
      active_ = false;
      parsed_.reset();
      throw;
    }
    if (TMemTableFiltersOx* owner = Owner()) owner->contentChanged_ = true;
    Changed();
    return;
  }
  TCollectionItem::Assign(source);
}

// ---------------------------------------------------------------------------------------------

TMemTableFiltersOx::TMemTableFiltersOx(IMemTableFiltersHostOx* host, TPersistent* owner)
    : TCollection([](TCollection* c) -> TCollectionItem* { return new TMemTableFilterItemOx(c); }, owner), host_(host) {}

TMemTableFiltersOx::~TMemTableFiltersOx() { host_ = nullptr; }

bool TMemTableFiltersOx::Accepts(const void* record) const {
  for (const TMemTableFilterItemOx* item : filtering_)
    if (!item->Accepts(record)) return false;
  return true;
}

void TMemTableFiltersOx::TableOpened() {
  std::exception_ptr first;
  for (int i = 0; i < Count(); ++i) {
    try {
      Items(i)->Parse();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void TMemTableFiltersOx::TableClosed() {
  for (int i = 0; i < Count(); ++i) Items(i)->parsed_.reset();
}

void TMemTableFiltersOx::RebuildFilteringItems() {
  std::vector<TMemTableFilterItemOx*> next;
  for (int i = 0; i < Count(); ++i) {
    // An item joins the collection from its base constructor: until it is whole the cast
    // gives nullptr, and an item with nothing set yet does not filter anyway.
    auto* item = dynamic_cast<TMemTableFilterItemOx*>(TCollection::Items(i));
    if (item && item->IsFiltering()) next.push_back(item);
  }
  const bool changed = next != filtering_ || contentChanged_;
  filtering_ = std::move(next);
  contentChanged_ = false;
  // A new expression in an item that already filtered changes what passes as much as a new
  // item does, so it rebuilds the view too.
  if (changed && host_) host_->FilteringItemsChanged();
}

void TMemTableFiltersOx::Update(TCollectionItem* item) {
  RebuildFilteringItems();
  TCollection::Update(item);
}

void TMemTableFiltersOx::Notify(TCollectionItem* item, bool added) {
  // An item leaving (or dying) must not be called by a filter pass before the rebuild runs.
  if (!added) {
    auto it = std::find(filtering_.begin(), filtering_.end(), item);
    if (it != filtering_.end()) {
      filtering_.erase(it);
      contentChanged_ = true;
    }
  }
}

}  // namespace ox

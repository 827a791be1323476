// TDataSource: following the dataset's state and relaying its notifications to the links,
// with the data source's own events after the links have heard.
#include "orvex/platform/db/DataSource.h"

#include <algorithm>

#include "orvex/platform/db/DataLink.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

// Relays dataset events to the registered links and then to its own handlers, working from a copy
// of the dataset's state. UpdateState recomputes that copy when the dataset, the enabled flag or
// the dataset's state changes, and tells the links only if it differs. DataEvent drops all other
// events while the copy is dsInactive.
TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  // The handlers go first, because SetDataSet below calls UpdateState, which would otherwise call
  // them during destruction.
  OnStateChange = nullptr;
  OnDataChange = nullptr;
  OnUpdateData = nullptr;
  SetDataSet(nullptr);
  while (!links_.empty()) RemoveDataLink(links_.back());
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) {
    TDataSet* old = dataSet_;
    // Cleared before detaching, so that a call back into this source meanwhile finds no dataset.
    dataSet_ = nullptr;
    old->RemoveDataSource(this);
    old->RemoveFreeNotification(this);
  }
  dataSet_ = dataSet;
  if (dataSet_) {
    dataSet_->FreeNotification(this);
    dataSet_->AddDataSource(this);
  }
  UpdateState();
}

void TDataSource::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  UpdateState();
}

void TDataSource::Edit() {
  if (autoEdit_ && state_ == TDataSetState::dsBrowse && dataSet_) dataSet_->Edit();
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The dataset detaches its sources while it can; this covers a dataset that could not.
  if (operation == TOperation::opRemove && component == dataSet_) {
    dataSet_ = nullptr;
    UpdateState();
  }
}

void TDataSource::AddDataLink(TDataLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
  // The new link may need a larger window than the dataset keeps now.
  if (dataSet_) dataSet_->UpdateBufferCount();
  link->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  // Cleared before UpdateState, so that the link sees itself without a source.
  link->dataSource_ = nullptr;
  link->UpdateState();
  if (dataSet_) dataSet_->UpdateBufferCount();
}

void TDataSource::UpdateState() {
  TDataSetState state = enabled_ && dataSet_ ? dataSet_->State() : TDataSetState::dsInactive;
  if (state == state_) return;
  TDataSetState prior = state_;
  // Stored before anyone is told, so links and handlers that ask for State get the new one.
  state_ = state;
  NotifyLinks(TDataEvent::deUpdateState, 0);
  if (OnStateChange) OnStateChange(this);
  // Data events were dropped while inactive, so leaving that state also reports a data change.
  if (prior == TDataSetState::dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::NotifyLinks(TDataEvent event, std::intptr_t info) {
  // Single-record links (field editors) first, windowed ones (grids) after; links that leave
  // during the round are skipped.
  std::vector<TDataLink*> links = links_;
  for (int pass = 0; pass < 2; ++pass)
    for (TDataLink* link : links) {
      // A link with a BufferCount of 1 is served in pass 0, one with 10 in pass 1.
      if ((link->BufferCount() > 1) != (pass == 1)) continue;
      if (std::find(links_.begin(), links_.end(), link) == links_.end()) continue;
      link->DataEvent(event, info);
    }
}

void TDataSource::DataEvent(TDataEvent event, std::intptr_t info) {
  if (event == TDataEvent::deUpdateState) {
    UpdateState();
    return;
  }
  if (state_ == TDataSetState::dsInactive) return;
  NotifyLinks(event, info);
  switch (event) {
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange:
    case TDataEvent::deDataSetChange:
    case TDataEvent::deDataSetScroll:
    case TDataEvent::deLayoutChange:
      if (OnDataChange)
        OnDataChange(this, event == TDataEvent::deFieldChange ? reinterpret_cast<TField*>(info) : nullptr);
      break;
    case TDataEvent::deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

}  // namespace ox

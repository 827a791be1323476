// TDataSource: the component between one dataset and the data links of the controls that show
// it. It follows the dataset's state, relays its notifications to the links (single-record links
// first, then windowed ones, so field editors update before grids) and lets controls start
// editing when AutoEdit allows. Either side may be destroyed first; the other lets go.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "orvex/platform/core/Component.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TDataSet;
class TDataLink;
class TField;

class TDataSource : public TComponent {
 public:
  OX_CLASS_NAME(TDataSource)
  explicit TDataSource(TComponent* owner = nullptr);
  ~TDataSource() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  // A disabled source reports dsInactive, so its links go inactive.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Whether controls may put the dataset into dsEdit when the user starts typing (Edit).
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool on) { autoEdit_ = on; }
  // The dataset's state, or dsInactive without an enabled dataset.
  TDataSetState State() const { return state_; }
  // Edit on the dataset when AutoEdit is set and the dataset browses.
  void Edit();
  bool IsLinkedTo(const TDataSet* dataSet) const { return dataSet_ != nullptr && dataSet_ == dataSet; }

  int DataLinkCount() const { return static_cast<int>(links_.size()); }

  std::function<void(TDataSource* sender)> OnStateChange;
  // The field is set for deFieldChange and nullptr for record, scroll and dataset changes.
  std::function<void(TDataSource* sender, TField* field)> OnDataChange;
  std::function<void(TDataSource* sender)> OnUpdateData;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TDataSet;
  friend class TDataLink;

  void AddDataLink(TDataLink* link);
  void RemoveDataLink(TDataLink* link);
  void DataEvent(TDataEvent event, std::intptr_t info);
  void UpdateState();
  void NotifyLinks(TDataEvent event, std::intptr_t info);

  TDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  bool autoEdit_ = true;
  TDataSetState state_ = TDataSetState::dsInactive;
  std::vector<TDataLink*> links_;
};

}  // namespace ox

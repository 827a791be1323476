// TMTDataStructOx: the ordered list of data fields of a record store. Field changes, inserts,
// removals and moves are structure changes, told to the owning store (which brings its records
// into the new layout, matching fields by GUID) unless a BeginUpdate/EndUpdate pair batches
// them into one. The builders from dataset fields and field defs live in MTDataFieldOxBridge.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "orvex/data/MTDataFieldOx.h"
#include "orvex/platform/db/Fields.h"

namespace ox {

class TDataSet;
class TFieldDef;
class TFieldDefs;
class TMemTableDataOx;

class TMTDataStructOx : public TComponent {
 public:
  OX_CLASS_NAME(TMTDataStructOx)
  explicit TMTDataStructOx(TComponent* owner = nullptr);
  ~TMTDataStructOx() override;

  int Count() const { return static_cast<int>(fields_.size()); }
  // EListError "List index out of bounds (%d)".
  TMTDataFieldOx* DataFields(int index) const;
  // The store this structure belongs to, or nullptr for a standalone copy.
  TMemTableDataOx* MemTableData() const { return store_; }

  // A new field of the registered class (EClassNotFound "Class %s not found" otherwise),
  // appended and numbered with the next field id.
  TMTDataFieldOx* CreateField(const String& className);
  template <class T>
  T* CreateField() {
    auto* field = new T(nullptr);
    InsertField(std::unique_ptr<TMTDataFieldOx>(field));
    return field;
  }
  // Takes the field at `index` (appended when -1 or past the end). A field that has no id yet
  // takes the next one.
  TMTDataFieldOx* InsertField(std::unique_ptr<TMTDataFieldOx> field, int index = -1);
  // Takes the field out of the structure and hands it back.
  std::unique_ptr<TMTDataFieldOx> RemoveField(TMTDataFieldOx* field);
  void MoveField(int curIndex, int newIndex);
  // A new field of `className` takes the old one's place, its properties and GUID; the old field
  // is destroyed. EDatabaseError "Field '%s' not found" for an unknown name.
  TMTDataFieldOx* ChangeFieldType(const String& fieldName, const String& className);

  // Names compare without case (SameFieldName).
  TMTDataFieldOx* FindField(const String& name) const;
  TMTDataFieldOx* FieldByName(const String& name) const;  // EDatabaseError "Field '%s' not found"
  int FieldIndex(const String& name) const;                // -1 when absent
  // Names separated by ";" (blanks around them ignored); every one must exist.
  std::vector<int> FieldsIndex(const String& names) const;
  void GetFieldList(std::vector<TMTDataFieldOx*>& list, const String& names) const;
  // EDatabaseError "Field name missing" for an empty name, "Duplicate field name '%s'" for one
  // that a field already has.
  void CheckFieldName(const String& name) const;
  TMTDataFieldOx* FindFieldByGIUD(const String& guid) const;

  void Clear();
  // Replaces the fields by copies of the source's (same classes, members and GUIDs) as one
  // structure change; the store then carries its records over by GUID.
  void Assign(const TPersistent& source) override;
  // A standalone copy with the same fields and GUIDs.
  std::unique_ptr<TMTDataStructOx> GetCopy() const;
  std::unique_ptr<TMTDataStructOx> BeginRestructure() const { return GetCopy(); }
  // Applies the copy when asked; the copy is freed in any case.
  void EndRestructure(std::unique_ptr<TMTDataStructOx> copy, bool apply);

  // Builders from the dataset layer.
  void BuildStructFromFieldDefs(const TFieldDefs& fieldDefs);
  // Data and internally calculated fields of the dataset only.
  void BuildStructFromFields(const TDataSet& dataSet);
  TMTDataFieldOx* BuildDataFieldForFieldDef(const TFieldDef& fieldDef);
  // EDatabaseError "Field '%s' is of an unknown type" for a type no field class takes.
  TMTDataFieldOx* BuildDataFieldForDef(const String& name, TFieldType type, int precision, int size);
  TMTDataFieldOx* BuildDataFieldForField(const TField& field);
  TMTDataFieldOx* BuildAndCopyDataFieldForField(const TField& field);
  void BuildFieldDefsFromStruct(TFieldDefs& fieldDefs) const;

  // Nestable batching: changes in between are told once, at the outermost end, when `changed`
  // is true or anything changed meanwhile.
  void BeginUpdate() override;
  void EndUpdate() override { EndUpdate(false); }
  void EndUpdate(bool changed);
  int UpdateCount() const { return updateCount_; }

  // A change of the structure: told to the store (or remembered in the structure-changed flag
  // when there is none), then OnStructChanged.
  void StructChanged();
  bool IsStructChanged() const { return changedFlag_; }
  void ClearStructChanged() { changedFlag_ = false; }
  std::int64_t NextFieldId() const { return nextFieldId_; }

  std::function<void(TMTDataStructOx* sender)> OnStructChanged;

  // Streaming: the fields are the children; a child block of a registered field class becomes a
  // new field, any other class is refused.
  void GetChildren(const std::function<void(TComponent*)>& proc) const override;
  TComponent* GetStreamChild(const String& name, const String& className) override;
  void Loaded() override;

 private:
  friend class TDataStructAccessOx;  // the store's private protocol (RecordStoreProtocolOxInt.h)
  void FieldDestroying(TMTDataFieldOx* field);
  // True when another field than `self` has this component name (compared without case).
  bool ComponentNameTaken(const String& name, const TMTDataFieldOx* self) const;
  void Detach(TMTDataFieldOx* field);

  std::vector<TMTDataFieldOx*> fields_;  // owned through the component tree
  TMemTableDataOx* store_ = nullptr;
  std::int64_t nextFieldId_ = 1;
  int updateCount_ = 0;
  bool pending_ = false;
  bool changedFlag_ = false;
};

}  // namespace ox

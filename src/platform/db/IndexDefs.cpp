// Index definitions: names unique without case, lookup by name and by the list of fields an
// index covers.
#include "orvex/platform/db/IndexDefs.h"

#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

namespace {
const char* const kIndexOptionNames[] = {"ixPrimary",         "ixUnique",     "ixDescending",
                                         "ixCaseInsensitive", "ixExpression", "ixNonMaintained"};
}  // namespace

void TIndexDef::WriteProperties(TWriter& writer) const {
  writer.WriteStringProperty("Name", name_);
  if (!fields_.empty()) writer.WriteStringProperty("Fields", fields_);
  if (!options_.Empty()) WriteEnumSet(writer, "Options", options_, kIndexOptionNames);
  if (!descFields_.empty()) writer.WriteStringProperty("DescFields", descFields_);
  if (!caseInsFields_.empty()) writer.WriteStringProperty("CaseInsFields", caseInsFields_);
  if (!expression_.empty()) writer.WriteStringProperty("Expression", expression_);
}

bool TIndexDef::ReadProperty(const String& name, TReader& reader) {
  if (name == "Name") {
    SetName(reader.ReadString());
  } else if (name == "Fields") {
    SetFields(reader.ReadString());
  } else if (name == "Options") {
    SetOptions(ReadEnumSet<TIndexOption>(reader, kIndexOptionNames));
  } else if (name == "DescFields") {
    SetDescFields(reader.ReadString());
  } else if (name == "CaseInsFields") {
    SetCaseInsFields(reader.ReadString());
  } else if (name == "Expression") {
    SetExpression(reader.ReadString());
  } else {
    return TCollectionItem::ReadProperty(name, reader);
  }
  return true;
}

void TIndexDef::Assign(const TPersistent& source) {
  if (auto* def = dynamic_cast<const TIndexDef*>(&source)) {
    name_ = def->name_;
    fields_ = def->fields_;
    options_ = def->options_;
    descFields_ = def->descFields_;
    caseInsFields_ = def->caseInsFields_;
    expression_ = def->expression_;
    Changed();
    return;
  }
  TCollectionItem::Assign(source);
}

TIndexDefs::TIndexDefs(TDataSet* dataSet)
    : TCollection([](TCollection* c) -> TCollectionItem* { return new TIndexDef(c); }, dataSet),
      dataSet_(dataSet) {}

TIndexDef* TIndexDefs::Add(const String& name, const String& fields, TIndexOptions options) {
  if (FindDef(name)) throw EDatabaseError(Format("Duplicate index name '%s'", {name}));
  BeginUpdate();
  TIndexDef* def = AddIndexDef();
  def->SetName(name);
  def->SetFields(fields);
  def->SetOptions(options);
  EndUpdate();
  return def;
}

int TIndexDefs::IndexOf(const String& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameFieldName(Items(i)->Name(), name)) return i;
  return -1;
}

TIndexDef* TIndexDefs::FindDef(const String& name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : Items(i);
}

TIndexDef* TIndexDefs::Find(const String& name) const {
  TIndexDef* def = FindDef(name);
  if (!def) throw EDatabaseError(Format("Index '%s' not found", {name}));
  return def;
}

TIndexDef* TIndexDefs::FindIndexForFields(const String& fields, bool partial) const {
  std::vector<String> wanted = SplitFieldNames(fields);
  if (wanted.empty()) return nullptr;
  for (int i = 0; i < Count(); ++i) {
    std::vector<String> have = SplitFieldNames(Items(i)->Fields());
    if (have.size() < wanted.size() || (!partial && have.size() != wanted.size())) continue;
    bool match = true;
    for (std::size_t k = 0; k < wanted.size() && match; ++k) match = SameFieldName(have[k], wanted[k]);
    if (match) return Items(i);
  }
  return nullptr;
}

}  // namespace ox

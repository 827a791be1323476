/*
 * Keeps a collection of named variants, searched front to back without regard to case. Assigning,
 * creating and reading from a stream all end in SetName and SetValue, so the duplicate check and
 * the change notice apply on each of these paths. CreateDynVar, DeleteDynVar and Var rest on
 * FindDynVar.
 */
#include "orvex/platform/core/DynVars.h"

// Variables notify their collection on every change of name or value, so an owner listening to
// OnChange can refresh whatever shows them.

#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/VariantStream.h"

namespace ox {

namespace {

[[noreturn]] void DuplicateName(const String& name) {
  throw EInvalidOperation(Format(OrvexLanguageConsts().DuplicateVarNameOx(), {name}));
}

}  // namespace

// ---- TDynVarOx ----

TDynVarOx::TDynVarOx(TCollection* collection) : TCollectionItem(collection) {}

void TDynVarOx::SetName(const String& name) {
  // The comparison is exact, so a change of case alone ("a" to "A") goes on; the search then finds
  // this same variable, which is no duplicate.
  if (name == name_) return;
  if (auto* vars = dynamic_cast<TDynVarsOx*>(Collection())) {
    TDynVarOx* other = vars->FindDynVar(name);
    if (other && other != this) DuplicateName(name);
  }
  name_ = name;
  Changed(false);
}

void TDynVarOx::SetValue(const TVariant& value) {
  // The types are compared first so that a change of type alone is still stored and announced.
  if (value.VarType() == value_.VarType() && VarSameValue(value, value_)) return;
  value_ = value;
  Changed(false);
}

void TDynVarOx::Assign(const TPersistent& source) {
  if (auto* src = dynamic_cast<const TDynVarOx*>(&source)) {
    // The name goes first: when it clashes, the exception leaves the value untouched.
    SetName(src->name_);
    SetValue(src->value_);
    return;
  }
  TCollectionItem::Assign(source);
}

void TDynVarOx::WriteProperties(TWriter& writer) const {
  if (!name_.empty()) writer.WriteStringProperty("Name", name_);
  if (!value_.IsEmpty()) {
    writer.WritePropName("Value");
    WriteVariant(writer, value_);
  }
}

bool TDynVarOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "Name") {
    SetName(reader.ReadString());
    return true;
  }
  if (name == "Value") {
    SetValue(ReadVariant(reader));
    return true;
  }
  return false;
}

// ---- TDynVarsOx ----

TDynVarsOx::TDynVarsOx(TPersistent* owner)
    : TCollection([](TCollection* c) -> TCollectionItem* { return new TDynVarOx(c); }, owner) {}

TDynVarOx* TDynVarsOx::FindDynVar(const String& name) const {
  for (int i = 0; i < Count(); ++i) {
    TDynVarOx* v = Items(i);
    if (AnsiSameText(v->Name(), name)) return v;
  }
  return nullptr;
}

TDynVarOx* TDynVarsOx::CreateDynVar(const String& name, const TVariant& value) {
  // Checked before Add, so a duplicate leaves the collection as it was.
  if (FindDynVar(name)) DuplicateName(name);
  BeginUpdate();
  TDynVarOx* v = nullptr;
  try {
    v = static_cast<TDynVarOx*>(Add());
    v->SetName(name);
    v->SetValue(value);
  } catch (...) {
    // Still nullptr when Add itself threw, and deleting that does nothing. EndUpdate must run on
    // both paths to balance BeginUpdate.
    delete v;
    EndUpdate();
    throw;
  }
  EndUpdate();
  return v;
}

void TDynVarsOx::DeleteDynVar(const String& name) { delete FindDynVar(name); }

TDynVarOx& TDynVarsOx::Var(const String& name) const {
  TDynVarOx* v = FindDynVar(name);
  if (!v) throw EListError("Variable '" + name + "' does not exist");
  return *v;
}

}  // namespace ox

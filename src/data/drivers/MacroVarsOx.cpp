#include "orvex/data/drivers/MacroVarsOx.h"

#include <string_view>

#include "orvex/data/drivers/SQLTextOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {

namespace {

bool IsBlank(const String& s) { return s.find_first_not_of(" \t\r\n") == String::npos; }

String Trim(const String& s) {
  const std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == String::npos) return String();
  const std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view name) {
  if (text.size() - pos < name.size()) return false;
  return SameText(text.substr(pos, name.size()), name);
}

}  // namespace

// ---- TMacroVarOx ----

void TMacroVarOx::SetName(const String& value) {
  if (value == name_) return;
  name_ = value;
  Changed();
}

void TMacroVarOx::SetValue(const String& value) {
  if (value == value_) return;
  value_ = value;
  Changed();
}

void TMacroVarOx::SetIdentifier(const String& name) { SetValue(SQLTableNameOx(name)); }

void TMacroVarOx::Assign(const TPersistent& source) {
  if (auto* m = dynamic_cast<const TMacroVarOx*>(&source)) {
    name_ = m->name_;
    value_ = m->value_;
    Changed();
    return;
  }
  TCollectionItem::Assign(source);
}

// ---- TMacroVarsListOx ----

TMacroVarsListOx::TMacroVarsListOx(TPersistent* owner)
    : TCollection([](TCollection* c) -> TCollectionItem* { return new TMacroVarOx(c); }, owner) {}

TMacroVarOx* TMacroVarsListOx::AddMacro(const String& name, const String& value) {
  auto* m = static_cast<TMacroVarOx*>(Add());
  m->SetName(name);
  m->SetValue(value);
  return m;
}

TMacroVarOx* TMacroVarsListOx::FindMacro(const String& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name(), name)) return Items(i);
  return nullptr;
}

TMacroVarOx* TMacroVarsListOx::MacroByName(const String& name) const {
  if (TMacroVarOx* m = FindMacro(name)) return m;
  throw EDatabaseError(Format("Macro '%s' not found", {name}));
}

// ---- TSpecMacrosOx ----

void TSpecMacrosOx::Assign(const TPersistent& source) {
  if (auto* s = dynamic_cast<const TSpecMacrosOx*>(&source)) {
    filterMacroName_ = s->filterMacroName_;
    sortOrderMacroName_ = s->sortOrderMacroName_;
    filterMacroValue_ = s->filterMacroValue_;
    sortOrderMacroValue_ = s->sortOrderMacroValue_;
    return;
  }
  TPersistent::Assign(source);
}

// ---- TMacroVarsOx ----

TMacroVarsOx::TMacroVarsOx()
    : macros_(this),
      usages_{TSpecMacrosUsageOx::smuFilterAsWhereClauseOx, TSpecMacrosUsageOx::smuSortOrderAsOrderByClauseOx} {}

void TMacroVarsOx::ApplyFilterText(const String& text) {
  if (IsBlank(text)) {
    specMacros_.SetFilterMacroValue(String());
    return;
  }
  CheckSQLConditionTextOx(text);
  // In parentheses in every form, so that nothing in it can end the clause it is put in.
  const String t = "(" + Trim(text) + ")";
  if (usages_.Contains(TSpecMacrosUsageOx::smuFilterWithANDPrecedingOx))
    specMacros_.SetFilterMacroValue("AND " + t);
  else if (usages_.Contains(TSpecMacrosUsageOx::smuFilterAsWhereClauseOx))
    specMacros_.SetFilterMacroValue("WHERE " + t);
  else
    specMacros_.SetFilterMacroValue(t);
}

void TMacroVarsOx::ApplyOrderByText(const String& text) {
  const String list = SQLOrderByListOx(text);
  if (list.empty()) {
    specMacros_.SetSortOrderMacroValue(String());
    return;
  }
  if (usages_.Contains(TSpecMacrosUsageOx::smuSortOrderWithCommaPrecedingOx))
    specMacros_.SetSortOrderMacroValue(", " + list);
  else if (usages_.Contains(TSpecMacrosUsageOx::smuSortOrderAsOrderByClauseOx))
    specMacros_.SetSortOrderMacroValue("ORDER BY " + list);
  else
    specMacros_.SetSortOrderMacroValue(list);
}

bool TMacroVarsOx::ChangesText(const String&) const {
  if (usages_.Contains(TSpecMacrosUsageOx::smuUseFilterMacroOx) && !specMacros_.FilterMacroName().empty()) return true;
  if (usages_.Contains(TSpecMacrosUsageOx::smuUseSortOrderMacroOx) && !specMacros_.SortOrderMacroName().empty())
    return true;
  for (int i = 0; i < macros_.Count(); ++i)
    if (!macros_.Items(i)->Name().empty()) return true;
  return false;
}

String TMacroVarsOx::FinalText(const String& commandText) const {
  struct Entry {
    std::string_view Name;
    const String* Value;
  };
  std::vector<Entry> entries;
  if (usages_.Contains(TSpecMacrosUsageOx::smuUseFilterMacroOx) && !specMacros_.FilterMacroName().empty())
    entries.push_back({specMacros_.FilterMacroName(), &specMacros_.FilterMacroValue()});
  if (usages_.Contains(TSpecMacrosUsageOx::smuUseSortOrderMacroOx) && !specMacros_.SortOrderMacroName().empty())
    entries.push_back({specMacros_.SortOrderMacroName(), &specMacros_.SortOrderMacroValue()});
  for (int i = 0; i < macros_.Count(); ++i) {
    const TMacroVarOx* m = macros_.Items(i);
    if (!m->Name().empty()) entries.push_back({m->Name(), &m->Value()});
  }
  if (entries.empty()) return commandText;

  String out;
  out.reserve(commandText.size());
  const std::string_view text(commandText);
  char quote = 0;  // the quote of the literal or quoted name the scan is in
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (quote ? c == quote : (c == '\'' || c == '"')) {
      quote = quote ? 0 : c;  // a doubled quote ends and starts again: still inside
      out.push_back(c);
      ++i;
      continue;
    }
    if (!quote) {
      const Entry* best = nullptr;
      for (const Entry& e : entries)
        if ((!best || e.Name.size() > best->Name.size()) && StartsWithNoCase(text, i, e.Name)) best = &e;
      if (best) {
        out += *best->Value;
        i += best->Name.size();
        continue;
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

void TMacroVarsOx::Assign(const TPersistent& source) {
  if (auto* s = dynamic_cast<const TMacroVarsOx*>(&source)) {
    macros_.Assign(s->macros_);
    specMacros_.Assign(s->specMacros_);
    usages_ = s->usages_;
    return;
  }
  TPersistent::Assign(source);
}

}  // namespace ox

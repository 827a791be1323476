// TMacroVarsOx: the text a driver's command texts take before they run. Named macros stand for
// parts of the statement the program chooses (a table name, a join); the two special macros carry
// the grid's server-side filter and sort order. The final text is formed in one pass over the
// template, so a value is never searched for macro names again, and names inside '...' literals
// and "..." quoted names of the template are left alone.
#pragma once
#include <vector>

#include "orvex/platform/core/Collection.h"
#include "orvex/platform/core/Set.h"

namespace ox {

// One named macro. Its value is statement text, spliced as it is: it is for text the program
// chooses. A name that comes from outside (a table picked by the user) goes in through
// SetIdentifier, which makes it a quoted-when-needed identifier and nothing else.
class TMacroVarOx : public TCollectionItem {
 public:
  OX_CLASS_NAME(TMacroVarOx)
  explicit TMacroVarOx(TCollection* collection = nullptr) : TCollectionItem(collection) {}

  const String& Name() const { return name_; }
  void SetName(const String& value);
  const String& Value() const { return value_; }
  void SetValue(const String& value);
  // The value becomes the identifier (or schema-qualified table name) written for the
  // statement; EDatabaseError "Invalid identifier ..." for an empty name or one with a control
  // character, the value unchanged then.
  void SetIdentifier(const String& name);

  String DisplayName() const override { return name_.empty() ? String(ClassName()) : name_; }
  void Assign(const TPersistent& source) override;

 private:
  String name_;
  String value_;
};

class TMacroVarsListOx : public TCollection {
 public:
  OX_CLASS_NAME(TMacroVarsListOx)
  explicit TMacroVarsListOx(TPersistent* owner = nullptr);

  TMacroVarOx* Items(int index) const { return static_cast<TMacroVarOx*>(TCollection::Items(index)); }
  TMacroVarOx* AddMacro(const String& name, const String& value = String());
  // Names compare without case. MacroByName raises EDatabaseError "Macro 'X' not found".
  TMacroVarOx* FindMacro(const String& name) const;
  TMacroVarOx* MacroByName(const String& name) const;
};

enum class TSpecMacrosUsageOx {
  smuUseFilterMacroOx,
  smuFilterAsWhereClauseOx,
  smuFilterWithANDPrecedingOx,
  smuUseSortOrderMacroOx,
  smuSortOrderAsOrderByClauseOx,
  smuSortOrderWithCommaPrecedingOx,
};
using TSpecMacrosUsagesOx = TSet<TSpecMacrosUsageOx>;

class TSpecMacrosOx : public TPersistent {
 public:
  OX_CLASS_NAME(TSpecMacrosOx)
  const String& FilterMacroName() const { return filterMacroName_; }
  void SetFilterMacroName(const String& value) { filterMacroName_ = value; }
  const String& SortOrderMacroName() const { return sortOrderMacroName_; }
  void SetSortOrderMacroName(const String& value) { sortOrderMacroName_ = value; }
  // The current texts: set by ApplyFilterText/ApplyOrderByText, or directly by the program.
  const String& FilterMacroValue() const { return filterMacroValue_; }
  void SetFilterMacroValue(const String& value) { filterMacroValue_ = value; }
  const String& SortOrderMacroValue() const { return sortOrderMacroValue_; }
  void SetSortOrderMacroValue(const String& value) { sortOrderMacroValue_ = value; }
  void Assign(const TPersistent& source) override;

 private:
  String filterMacroName_ = "%Filter%";
  String sortOrderMacroName_ = "%SortOrder%";
  String filterMacroValue_;
  String sortOrderMacroValue_;
};

class TMacroVarsOx : public TPersistent {
 public:
  OX_CLASS_NAME(TMacroVarsOx)
  TMacroVarsOx();

  TMacroVarsListOx& Macros() { return macros_; }
  const TMacroVarsListOx& Macros() const { return macros_; }
  TSpecMacrosOx& SpecMacros() { return specMacros_; }
  const TSpecMacrosOx& SpecMacros() const { return specMacros_; }
  TSpecMacrosUsagesOx SpecMacrosUsages() const { return usages_; }
  void SetSpecMacrosUsages(TSpecMacrosUsagesOx value) { usages_ = value; }

  bool FilterTextSupported() const { return usages_.Contains(TSpecMacrosUsageOx::smuUseFilterMacroOx); }
  bool OrderByTextSupported() const { return usages_.Contains(TSpecMacrosUsageOx::smuUseSortOrderMacroOx); }
  // The filter text is a condition in SQL (the grid writes it, literals quoted); it is checked
  // by CheckSQLConditionTextOx so it cannot leave its place, then becomes "AND (text)" under
  // smuFilterWithANDPrecedingOx (which wins when both forms are chosen), "WHERE (text)" under
  // smuFilterAsWhereClauseOx, else "(text)". A blank text clears the value. On an error the
  // value is unchanged.
  void ApplyFilterText(const String& text);
  // The order text is checked and rewritten item by item (SQLOrderByListOx), then becomes
  // ", list" under smuSortOrderWithCommaPrecedingOx (winning over the other form),
  // "ORDER BY list" under smuSortOrderAsOrderByClauseOx, else the list. A blank text clears it.
  void ApplyOrderByText(const String& text);

  // The final text of a command: in one pass over `commandText`, outside '...' literals and
  // "..." quoted names, each
  // occurrence of a macro name (without case; the longest name wins where several start at the
  // same place) becomes its value: the filter macro under smuUseFilterMacroOx, the sort macro
  // under smuUseSortOrderMacroOx, and every entry of Macros with a non-empty name.
  String FinalText(const String& commandText) const;
  // False when FinalText gives every text back as it is (no macro is in use).
  bool ChangesText(const String& commandText) const;

  void Assign(const TPersistent& source) override;

 private:
  TMacroVarsListOx macros_;
  TSpecMacrosOx specMacros_;
  TSpecMacrosUsagesOx usages_;
};

}  // namespace ox

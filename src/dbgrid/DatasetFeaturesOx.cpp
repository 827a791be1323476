/*
 * Sorts a grid's dataset by its marked columns, in memory or by rewriting what a server runs, and
 * finds the features object that does it for a dataset class. The look-up climbs from a class name
 * through its parents to the nearest registered object, whose ApplySorting turns the marks into an
 * order text. A memory table sorts locally, or MemTableServerRouteOx sends the work to its
 * provider dataset or its SQL driver. Server sorts go through ReopenKeepingRecord, which notes the
 * current record, reopens through ReopenWithChangeOx and then locates the record again. The
 * registry and the persistent-order flag are shared by all grids, with no locking here.
 */
#include "orvex/dbgrid/DatasetFeaturesOx.h"
#include "orvex/dbgrid/DatasetFeaturesOxInt.h"

#include <map>
#include <string_view>

#include "orvex/data/MemTableOx.h"
#include "orvex/data/RecordsViewOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxGrouping.h"
#include "orvex/dbgrid/FindDialogOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {

// Control characters go as well as blanks. The unsigned casts keep bytes above 127, which a signed
// char would make negative and so count as blank.
String Trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return String(s);
}

// Only ASCII letters change, whatever the locale, so registry keys come out the same everywhere;
// names that differ in the case of other letters stay distinct.
String Upper(const String& s) {
  String u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// TMemTableOx needs no features of its own: its parent entry leads to TCustomMemTableOx, which has
// them. TArrayDataSet and TDBCursorReaderOx lead only to TDataSet, which has none at the start.
struct TRegistry {
  std::map<String, std::unique_ptr<TDatasetFeaturesOx>> Features;  // by upper-case class name
  std::map<String, String> Parents;                                 // upper-case name -> parent
  TRegistry() {
    for (auto [cls, parent] : {std::pair{"TCustomMemTableOx", "TDataSet"}, {"TMemTableOx", "TCustomMemTableOx"},
                               {"TSQLQuery", "TDataSet"}, {"TArrayDataSet", "TDataSet"},
                               {"TDBCursorReaderOx", "TDataSet"}})
      Parents[Upper(cls)] = Upper(parent);
    Features[Upper("TCustomMemTableOx")] = std::make_unique<TMTEDatasetFeaturesOx>();
    Features[Upper("TSQLQuery")] = std::make_unique<TSQLDatasetFeaturesOx>();
  }
};

TRegistry& Registry() {
  // Built on the first call, so a registration made while other statics initialize already finds
  // the built-in entries.
  static TRegistry registry;
  return registry;
}

bool g_persistentSortOrder = true;

// The dataset fields a marked column orders by: a look-up field's key fields, else its field.
std::vector<String> SortFieldNames(TColumnOx& column) {
  std::vector<String> names;
  TField* f = column.Field();
  // A look-up field without key fields falls back to its own name, and a column without a field to
  // the column's field name.
  String list = f && f->Lookup() && !f->KeyFields().empty() ? f->KeyFields() : f ? f->FieldName() : column.FieldName();
  std::size_t start = 0;
  // The "<=" admits start == size after a trailing ";": "A;B;" gives A, B and an empty third
  // piece, which is dropped.
  while (start <= list.size()) {
    std::size_t semi = list.find(';', start);
    String name = Trimmed(std::string_view(list).substr(start, semi == String::npos ? String::npos : semi - start));
    if (!name.empty()) names.push_back(name);
    if (semi == String::npos) break;
    start = semi + 1;
  }
  return names;
}

// The doubling keeps a "]" in the name from ending it early: a]b becomes [a]]b].
String Bracketed(const String& name) {
  String out = "[";
  for (char c : name) {
    out.push_back(c);
    if (c == ']') out.push_back(']');
  }
  return out + "]";
}

String DoubleQuoted(const String& name) {
  String out = "\"";
  for (char c : name) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  return out + "\"";
}

bool Descending(TColumnOx& column) { return column.Title().SortMarker() == TSortMarkerOx::smDownOx; }

// These texts both build the wrapping and recognise it later. After a change to either, queries
// wrapped with the old text would no longer be unwrapped and would nest.
const char kWrapHead[] = "SELECT * FROM (\n";
const char kWrapTail[] = "\n) AS ox_sorted ORDER BY ";

// Closes and reopens `ds` with `change` made in between, on the record it was on (found again
// by its key values, or all its stored values). When reopening fails, `undo` puts the text back
// and the table opens as before.
void ReopenKeepingRecord(TDataSet& ds, bool isReopen, const String& keyFields, const std::function<void()>& change,
                         const std::function<void()>& undo) {
  String names;
  std::vector<TVariant> values;
  // The values must be read before the close. A closed or empty dataset leaves the list empty, and
  // the search at the end is skipped.
  if (isReopen && ds.Active() && !ds.IsEmpty()) {
    for (int i = 0; i < ds.FieldCount(); ++i) {
      TField* f = ds.Fields().Fields(i);
      // Calculated and look-up fields are not stored, and blobs are no use as search values. A
      // null field is left out, so it plays no part in the match.
      if (f->FieldKind() != TFieldKind::fkData || IsBlobFieldType(f->DataType()) || f->IsNull()) continue;
      // Semicolons on both sides make only whole names match: with keys "OrderID;Line", field "ID"
      // is sought as ";ID;" and not found in ";ORDERID;LINE;".
      if (!keyFields.empty() && !SameText(keyFields, f->FieldName()) &&
          (";" + Upper(keyFields) + ";").find(";" + Upper(f->FieldName()) + ";") == String::npos)
        continue;
      if (!names.empty()) names += ";";
      names += f->FieldName();
      values.push_back(f->Value());
    }
  }
  ReopenWithChangeOx(ds, isReopen, change, undo);
  if (!isReopen || values.empty()) return;
  // A single field is searched with the bare value, several with an array in the same order as the
  // names.
  ds.Locate(names, values.size() == 1 ? values[0] : TVariant::FromArray(values), {});
}

}  // namespace

void ReopenWithChangeOx(TDataSet& ds, bool reopen, const std::function<void()>& change, const std::function<void()>& undo) {
  ds.Close();
  change();
  // Without a reopen the dataset stays closed with the change made, and the next Open by the
  // caller uses it.
  if (!reopen) return;
  try {
    ds.Open();
  } catch (...) {
    undo();
    try {
      ds.Open();
    } catch (...) {
    }
    // Rethrows the first Open's error even when the second Open succeeded, so the caller learns
    // that the change was not taken. An error of the second Open is swallowed so as not to hide
    // the first.
    throw;
  }
}

// Picks who does the server work: a provider dataset comes first, the SQL driver only when there
// is none. Callers test Provider and use Sql otherwise. `job` is the verb put into the error
// texts.
TMemTableServerRouteOx MemTableServerRouteOx(TCustomMemTableOx& table, const char* job) {
  TDataDriverOx* driver = table.DataDriver();
  if (!driver) throw EInvalidOperation("MemTableOx.DataDriver is empty");
  TMemTableServerRouteOx route;
  if (TDataSet* provider = driver->ProviderDataSet()) {
    route.Provider = provider;
    route.ProviderFeatures = GetDatasetFeaturesForDataSet(*provider);
    if (!route.ProviderFeatures)
      throw EInvalidOperation(String(provider->ClassName()) + " has no dataset features to " + job + " it");
    return route;
  }
  route.Sql = dynamic_cast<TCustomSQLDataDriverOx*>(driver);
  if (!route.Sql) throw EInvalidOperation(String(driver->ClassName()) + " can not " + job + " on the server");
  return route;
}

// ---- order texts ------------------------------------------------------------------------------

String TDatasetFeaturesOx::BuildSortingString(TCustomDBGridOx& grid, TDataSet&) {
  // A descending look-up column with key fields A;B gives "[A] DESC, [B] DESC": the direction is
  // repeated because it applies to one key at a time.
  String out;
  for (TColumnOx* c : grid.SortMarkedColumns())
    for (const String& name : SortFieldNames(*c)) {
      if (!out.empty()) out += ", ";
      out += Bracketed(name);
      if (Descending(*c)) out += " DESC";
    }
  return out;
}

// Unlike the server lists, a look-up column is named here by its own field, not by its key fields.
// Grouped by Region descending with "Unit Price" marked ascending, the text is "Region DESC,[Unit
// Price]".
String MemTableSortOrderTextOx(TCustomDBGridOx& grid) {
  String out;
  auto add = [&out](const String& name, bool descending) {
    if (!out.empty()) out += ",";
    out += name.find_first_of(" \"',;[]") != String::npos ? Bracketed(name) : name;
    if (descending) out += " DESC";
  };
  // While grouping, the view comes ordered by the group keys first, so a group's records are
  // neighbours in the view and the keys move from group to group.
  if (grid.DataGrouping().IsGroupingWorks())
    for (TDBGridOxDataGroupLevelOx* level : grid.DataGrouping().ActiveLevels())
      if (TField* f = level->Column()->Field()) add(f->FieldName(), level->SortOrder() == TSortOrderOx::soDescOx);
  for (TColumnOx* c : grid.SortMarkedColumns()) {
    TField* f = c->Field();
    add(f ? f->FieldName() : c->FieldName(), Descending(*c));
  }
  return out;
}

String SQLSortOrderListOx(TCustomDBGridOx& grid) {
  // Stays empty when no column is marked, which WrapSelectWithOrderByOx takes as a request to
  // remove the ordering.
  String out;
  for (TColumnOx* c : grid.SortMarkedColumns())
    for (const String& name : SortFieldNames(*c)) {
      if (!out.empty()) out += ", ";
      out += DoubleQuoted(name);
      if (Descending(*c)) out += " DESC";
    }
  return out;
}

String UnwrapSortedSelectOx(const String& select) {
  const std::size_t headLen = sizeof(kWrapHead) - 1;
  if (select.compare(0, headLen, kWrapHead) != 0) return select;
  // The last tail belongs to the outermost wrapping, so a select that itself contains this text
  // keeps it.
  const std::size_t tail = select.rfind(kWrapTail);
  // The head ends and the tail begins with a line break, so the two can overlap: the tail is then
  // found at 15 while headLen is 16, and the unsigned length below would wrap round.
  if (tail == String::npos || tail < headLen) return select;
  return select.substr(headLen, tail - headLen);
}

String WrapSelectWithOrderByOx(const String& select, const String& orderList) {
  String inner = UnwrapSortedSelectOx(select);
  // With no marks left, the query goes back to its unwrapped text.
  if (orderList.empty()) return inner;
  // A trailing ";" would end the statement inside the parentheses.
  std::size_t end = inner.size();
  while (end > 0 && (inner[end - 1] == ';' || static_cast<unsigned char>(inner[end - 1]) <= ' ')) --end;
  // For "SELECT 1 ;\n" end moves from 11 to 8, leaving "SELECT 1".
  inner.resize(end);
  if (inner.empty()) throw EInvalidOperation("The query to sort is empty");
  // The inner text ends on a line of its own, so a trailing "--" comment cannot swallow the ")".
  return String(kWrapHead) + inner + kWrapTail + orderList;
}

// Read at each local sort; setting it does not reorder tables already sorted.
bool MTEUsePersistentSortOrder() { return g_persistentSortOrder; }
void SetMTEUsePersistentSortOrder(bool on) { g_persistentSortOrder = on; }

// ---- applying ---------------------------------------------------------------------------------

void TSQLDatasetFeaturesOx::ApplySorting(TCustomDBGridOx& grid, TDataSet& dataSet, bool isReopen) {
  if (grid.SortLocal())
    throw EInvalidOperation("TSQLDatasetFeaturesOx can not sort data in dataset \"" + dataSet.Name() +
                            "\" in local mode");
  auto* sql = dynamic_cast<ISQLTextDataSet*>(&dataSet);
  if (!sql) throw EInvalidOperation(String(dataSet.ClassName()) + " is not SQL based dataset");
  // Both texts are ready before the dataset is closed, so an empty query raises while it is still
  // open. `before` may itself be a wrapped text, and undo then brings back the previous order.
  const String before = sql->SQLText();
  const String after = WrapSelectWithOrderByOx(before, SQLSortOrderListOx(grid));
  ReopenKeepingRecord(
      dataSet, isReopen, String(), [&] { sql->SetSQLText(after); }, [&] { sql->SetSQLText(before); });
}

void TMTEDatasetFeaturesOx::ApplySorting(TCustomDBGridOx& grid, TDataSet& dataSet, bool isReopen) {
  auto* mt = dynamic_cast<TCustomMemTableOx*>(&dataSet);
  if (!mt) return;
  if (grid.SortLocal()) {
    if (grid.RequireExternalSorting()) {
      std::vector<TExternalSortDataItemOx> items;
      for (TColumnOx* c : grid.SortMarkedColumns()) {
        TField* f = c->Field();
        // A pick-list column shows texts whatever its field holds.
        const bool listText = c->KeyList().Count() > 0 && c->PickList().Count() > 0;
        items.push_back({Descending(*c), f && !listText ? f->DataType() : TFieldType::ftString});
      }
      // A SortOrder left in place would go on ordering the view by its own fields, against the
      // order the grid's values give.
      mt->SetSortOrder(String());
      mt->SortWithExternalProc(items, [&grid](TVariant& value, int index) { grid.GetSortValue(value, index); });
      return;
    }
    const String text = MemTableSortOrderTextOx(grid);
    if (g_persistentSortOrder) {
      // A long sort reports to the grid, which shows it and listens for Esc.
      TRecordsViewOx* view = mt->RecordsView();
      // Lends the view's progress callback to the grid for one sort. The destructor gives it back
      // even when the sort throws. The callback holds `this`, so the object must stay where it was
      // built; without a view it does nothing.
      struct TProgressScope {
        TCustomDBGridOx& Grid;
        TRecordsViewOx* View;
        std::function<bool(std::int64_t, std::int64_t)> Saved;
        TProgressScope(TCustomDBGridOx& grid, TRecordsViewOx* view) : Grid(grid), View(view) {
          if (!View) return;
          Saved = std::move(View->OnSortProgress);
          View->OnSortProgress = [this](std::int64_t done, std::int64_t total) {
            return Grid.SortProgressReport(done, total);
          };
          Grid.BeginSortProgress();
        }
        ~TProgressScope() {
          if (!View) return;
          View->OnSortProgress = std::move(Saved);
          Grid.EndSortProgress();
        }
      } scope(grid, view);
      mt->SetSortOrder(text);
    } else {
      // The one-time sort starts by clearing the kept order, so that an earlier SortOrder does not
      // stay in force.
      mt->SetSortOrder(String());
      mt->SortByFields(text);
    }
    return;
  }
  const TMemTableServerRouteOx route = MemTableServerRouteOx(*mt, "sort");
  if (TDataSet* provider = route.Provider) {
    // The provider is sorted while the memory table is closed, and is itself reopened only if it
    // was open. The table's own settings do not change, so undo has nothing to put back.
    ReopenKeepingRecord(
        *mt, isReopen, String(), [&] { route.ProviderFeatures->ApplySorting(grid, *provider, provider->Active()); },
        [] {});
    return;
  }
  TCustomSQLDataDriverOx* sqlDriver = route.Sql;
  const String list = SQLSortOrderListOx(grid);
  if (sqlDriver->OrderByTextSupported()) {
    const String before = sqlDriver->MacroVars().SpecMacros().SortOrderMacroValue();
    // The driver turns the list into its macro value, which is read back so that change and undo
    // are both plain settings of that value. The driver's key fields narrow the search for the
    // current record.
    sqlDriver->ApplyOrderByText(list);
    const String after = sqlDriver->MacroVars().SpecMacros().SortOrderMacroValue();
    ReopenKeepingRecord(
        *mt, isReopen, sqlDriver->KeyFields(), [&] { sqlDriver->MacroVars().SpecMacros().SetSortOrderMacroValue(after); },
        [&] { sqlDriver->MacroVars().SpecMacros().SetSortOrderMacroValue(before); });
    return;
  }
  // A driver that takes no order text gets its whole select wrapped, as for a SQL dataset.
  const String before = sqlDriver->SelectSQL();
  const String after = WrapSelectWithOrderByOx(before, list);
  ReopenKeepingRecord(
      *mt, isReopen, sqlDriver->KeyFields(), [&] { sqlDriver->SetSelectSQL(after); },
      [&] { sqlDriver->SetSelectSQL(before); });
}

// ---- the registry -----------------------------------------------------------------------------

void RegisterDatasetFeaturesClass(const String& dataSetClassName, std::unique_ptr<TDatasetFeaturesOx> features) {
  // Replacing an entry destroys the old object, so pointers from earlier look-ups must not be kept
  // across a registration.
  Registry().Features[Upper(dataSetClassName)] = std::move(features);
}

void UnregisterDatasetFeaturesClass(const String& dataSetClassName) {
  // The parent entry stays, so look-ups for this class go on to its ancestors.
  Registry().Features.erase(Upper(dataSetClassName));
}

void RegisterDatasetClassParent(const String& className, const String& parentName) {
  Registry().Parents[Upper(className)] = Upper(parentName);
}

TDatasetFeaturesOx* GetDatasetFeaturesForClassName(const String& className) {
  TRegistry& r = Registry();
  String name = Upper(className);
  // A loop in the parent table ends the walk rather than hanging it.
  for (std::size_t steps = 0; !name.empty() && steps <= r.Parents.size(); ++steps) {
    // With N parent entries a path without a loop visits at most N + 1 names, just what steps 0 to
    // N allow.
    auto it = r.Features.find(name);
    // An entry registered with a null object is passed over and the walk goes on to the parent.
    // The registry keeps ownership of what is returned.
    if (it != r.Features.end() && it->second) return it->second.get();
    auto p = r.Parents.find(name);
    if (p == r.Parents.end()) break;
    name = p->second;
  }
  return nullptr;
}

TDatasetFeaturesOx* GetDatasetFeaturesForDataSet(const TDataSet& dataSet) {
  return GetDatasetFeaturesForClassName(dataSet.ClassName());
}

void TDatasetFeaturesOx::ExecuteFindDialog(TObject* sender, const String& text, bool modal, const String&) {
  // A null sender, or one that is not a grid, fails the cast and nothing opens.
  if (auto* grid = dynamic_cast<TCustomDBGridOx*>(sender)) FindDialog(*grid).Execute(*grid, text, modal);
}

}  // namespace ox

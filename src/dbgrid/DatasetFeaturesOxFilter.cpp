// The dataset side of the grid's filter row, split off from DatasetFeaturesOx.cpp (which keeps
// sorting and the registry): the local filter of any dataset, the "/*FILTER*/" line of a query,
// and a memory table's filter on the server through its data driver.
#include <memory>
#include <string_view>

#include "orvex/data/FilterExpression.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DatasetFeaturesOx.h"
#include "orvex/dbgrid/DatasetFeaturesOxInt.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/Fields.h"
#include "orvex/platform/db/SQLConnection.h"
#include "orvex/platform/db/SQLQuery.h"

namespace ox {

namespace {

constexpr std::string_view kMarker = "/*FILTER*/";
// Parameter names of the filter's values; unlikely to meet the query's own.
const char kParamPrefix[] = "ox_filter_";

TSTServerDialectOx DialectOf(TSQLConnection* conn) {
  return conn ? STServerDialectOfTypeOx(conn->ServerType()) : TSTServerDialectOx::sdGenericOx;
}

// Datasets other than memory tables judge records only through OnFilterRecord, not by a filter
// text: the grid's condition runs there, over the fields of the record being judged.
class TDataSetFieldsSource : public IFilterRecordSource {
 public:
  explicit TDataSetFieldsSource(TDataSet& ds) : ds_(ds) {}
  int FieldIndex(std::string_view name) const override {
    TField* f = ds_.FindField(String(name));
    return f ? ds_.Fields().IndexOf(f) : -1;
  }
  TFieldType FieldType(int index) const override { return ds_.Fields().Fields(index)->DataType(); }
  const TVariant& FieldValue(const void*, int index, TVariant& scratch) const override {
    scratch = ds_.Fields().Fields(index)->Value();
    return scratch;
  }

 private:
  TDataSet& ds_;
};

// The handler the grid installs; it keeps the one it replaced, which still has its say first.
struct TGridFilterRecordHandler {
  std::shared_ptr<TDataSetFieldsSource> Source;
  std::shared_ptr<TFilterExpression> Expression;
  TFilterRecordEvent Previous;
  void operator()(TDataSet* ds, bool& accept) const {
    if (Previous) Previous(ds, accept);
    // The source reads the dataset's fields; the record pointer only has to be one.
    if (accept) accept = Expression->Accepts(ds);
  }
};

void ApplyThroughFilterRecord(TDataSet& ds, const String& text) {
  TFilterRecordEvent previous = ds.OnFilterRecord();
  if (const auto* ours = previous.target<TGridFilterRecordHandler>()) previous = ours->Previous;
  if (text.empty()) {
    const bool keep = static_cast<bool>(previous);
    ds.SetOnFilterRecord(std::move(previous));
    if (!keep) ds.SetFiltered(false);
    return;
  }
  // Bound now, so a condition the dataset's fields cannot take raises here, not per record.
  TGridFilterRecordHandler h;
  h.Source = std::make_shared<TDataSetFieldsSource>(ds);
  TFilterExprOptions options;
  options.FilterOptions = STFilterLocalFilterOptionsOx();
  h.Expression = std::make_shared<TFilterExpression>(text, h.Source.get(), options);
  h.Previous = std::move(previous);
  ds.SetOnFilterRecord(std::move(h));
  ds.SetFiltered(true);
}

}  // namespace

String ReplaceSQLFilterMarkerOx(const String& sql, const String& condition, const String& dataSetName) {
  std::size_t start = 0;
  while (start <= sql.size()) {
    std::size_t end = sql.find('\n', start);
    if (end == String::npos) end = sql.size();
    std::size_t p = start;
    while (p < end && (sql[p] == ' ' || sql[p] == '\t')) ++p;
    if (end - p >= kMarker.size() && SameText(std::string_view(sql).substr(p, kMarker.size()), kMarker)) {
      std::size_t lineEnd = end;
      if (lineEnd > start && sql[lineEnd - 1] == '\r') --lineEnd;
      return sql.substr(0, start) + String(kMarker) + " (" + (condition.empty() ? String("1=1") : condition) +
             ")" + sql.substr(lineEnd);
    }
    if (end == sql.size()) break;
    start = end + 1;
  }
  throw EInvalidOperation(OrvexLanguageConsts().STFilterRow_MarkerMissing() + dataSetName);
}

void TDatasetFeaturesOx::ApplyFilter(TCustomDBGridOx& grid, TDataSet& ds, bool) {
  const String text = STFilterLocalTextOx(grid.FilterConditions(), Now());
  if (!dynamic_cast<TCustomMemTableOx*>(&ds)) {
    ApplyThroughFilterRecord(ds, text);
    return;
  }
  const String oldText = ds.Filter();
  const TFilterOptions oldOptions = ds.FilterOptions();
  const bool oldOn = ds.Filtered();
  try {
    ds.SetFilterOptions(STFilterLocalFilterOptionsOx());
    ds.SetFilter(text);
    ds.SetFiltered(!text.empty());
  } catch (...) {
    try {
      ds.SetFiltered(false);
      ds.SetFilterOptions(oldOptions);
      ds.SetFilter(oldText);
      ds.SetFiltered(oldOn);
    } catch (...) {
    }
    throw;
  }
}

void TSQLDatasetFeaturesOx::ApplyFilter(TCustomDBGridOx& grid, TDataSet& ds, bool isReopen) {
  if (grid.STFilter().Local()) {
    TDatasetFeaturesOx::ApplyFilter(grid, ds, isReopen);
    return;
  }
  auto* sql = dynamic_cast<ISQLTextDataSet*>(&ds);
  if (!sql) throw EInvalidOperation(String(ds.ClassName()) + " is not SQL based dataset");
  auto* query = dynamic_cast<TSQLQuery*>(&ds);
  const TSTServerFilterOx f =
      STFilterServerSQLOx(grid.FilterConditions(), DialectOf(query ? query->Connection() : nullptr), Now(), kParamPrefix);
  const String before = sql->SQLText();
  const String after = ReplaceSQLFilterMarkerOx(before, f.Text, ds.Name().empty() ? String(ds.ClassName()) : ds.Name());
  ReopenWithChangeOx(
      ds, isReopen,
      [&] {
        sql->SetSQLText(after);
        if (query) f.AssignTo(query->Params());
      },
      [&] { sql->SetSQLText(before); });
}

void TMTEDatasetFeaturesOx::ApplyFilter(TCustomDBGridOx& grid, TDataSet& ds, bool isReopen) {
  auto* mt = dynamic_cast<TCustomMemTableOx*>(&ds);
  if (!mt || grid.STFilter().Local()) {
    TDatasetFeaturesOx::ApplyFilter(grid, ds, isReopen);
    return;
  }
  const TMemTableServerRouteOx route = MemTableServerRouteOx(*mt, "filter");
  if (TDataSet* provider = route.Provider) {
    ReopenWithChangeOx(
        *mt, isReopen, [&] { route.ProviderFeatures->ApplyFilter(grid, *provider, provider->Active()); }, [] {});
    return;
  }
  TCustomSQLDataDriverOx* sqlDriver = route.Sql;
  const TSTServerFilterOx f =
      STFilterServerSQLOx(grid.FilterConditions(), DialectOf(sqlDriver->SQLConnection()), Now(), kParamPrefix);
  if (sqlDriver->FilterTextSupported()) {
    // The driver's filter macro takes the condition; its values join the select's parameters.
    const String before = sqlDriver->MacroVars().SpecMacros().FilterMacroValue();
    ReopenWithChangeOx(
        *mt, isReopen,
        [&] {
          sqlDriver->ApplyFilterText(f.Text);
          if (TParams* params = sqlDriver->SelectCommand().GetParams()) f.AssignTo(*params);
        },
        [&] { sqlDriver->MacroVars().SpecMacros().SetFilterMacroValue(before); });
    return;
  }
  const String before = sqlDriver->SelectSQL();
  const String after = ReplaceSQLFilterMarkerOx(before, f.Text, mt->Name().empty() ? String(mt->ClassName()) : mt->Name());
  ReopenWithChangeOx(
      *mt, isReopen,
      [&] {
        sqlDriver->SetSelectSQL(after);
        if (TParams* params = sqlDriver->SelectCommand().GetParams()) f.AssignTo(*params);
      },
      [&] { sqlDriver->SetSelectSQL(before); });
}

}  // namespace ox

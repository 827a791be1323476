// The filter row of the data grid: settings, column conditions, the cell's drawing and in-place
// editing, applying, the command items of a cell's list and the custom dialog's composition.
// The dataset side of applying (local filter, server marker) is DatasetFeaturesOxFilter.cpp.
#include "orvex/dbgrid/DBGridOxFilterRow.h"

#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxCenter.h"
#include "orvex/dbgrid/DBGridOxFilterDropDown.h"
#include "orvex/dbgrid/DatasetFeaturesOx.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {

using Op = TSTFilterOperatorOx;
using CO = TSTCustomFilterOperatorOx;

// ---- settings -------------------------------------------------------------------------------

void TSTDBGridOxFilter::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  // The editor is cancelled before the layout changes, since its cell is about to go; text being
  // typed in it is dropped.
  if (!value) grid_.FilterEditor().Cancel();
  grid_.LayoutChanged();
}

void TSTDBGridOxFilter::SetLocation(TSTFilterLocationOx value) {
  if (location_ == value) return;
  // Refused before location_ is assigned, so the setting keeps its earlier value.
  if (value == TSTFilterLocationOx::stflInTitleFilterOx)
    throw EInvalidOperation("Filter buttons inside the titles are not built yet; the filter row shows under the titles");
  location_ = value;
  grid_.LayoutChanged();
}

void TSTDBGridOxFilter::SetColor(TColor value) {
  if (color_ == value) return;
  // A colour does not move anything, so a repaint is enough. clDefault makes DrawFilterCell use
  // the grid's own colour.
  color_ = value;
  grid_.Invalidate();
}

void TSTDBGridOxFilter::SetRowHeight(int value) {
  // Negative heights become 0, which RowFullRowHeight takes as the grid's default row height.
  value = std::max(0, value);
  if (rowHeight_ == value) return;
  rowHeight_ = value;
  grid_.LayoutChanged();
}

int TSTDBGridOxFilter::RowFullRowHeight() const {
  return rowHeight_ > 0 ? rowHeight_ : static_cast<int>(grid_.DefaultRowHeight());
}

// ---- column conditions ------------------------------------------------------------------------

TSTColumnFilterOx& TColumnOx::STFilter() const {
  // Made on first use, even through a const column, so callers such as FilterConditions can ask
  // any column without a null test.
  if (!stFilter_) stFilter_ = std::make_unique<TSTColumnFilterOx>(const_cast<TColumnOx&>(*this));
  return *stFilter_;
}

String TSTColumnFilterOx::GetFilterFieldName() const {
  // The first source that has a name wins: an explicit data field, the key of the column's own
  // look-up, the key of a look-up field, then the column's own field. Key names may be several,
  // joined by semicolons; RecodeLookup refuses those.
  if (!dataField_.empty()) return dataField_;
  if (column_.LookupParams().Active() && !column_.LookupParams().KeyFieldNames().empty())
    return column_.LookupParams().KeyFieldNames();
  TField* f = column_.Field();
  if (f && f->Lookup() && !f->KeyFields().empty()) return f->KeyFields();
  return f ? f->FieldName() : column_.FieldName();
}

TSTOperandTypeOx TSTColumnFilterOx::ExpressionType() const {
  // In these columns the user types the text shown, not the stored key, so the condition is parsed
  // as strings. SetExpressionStr turns the texts into keys afterwards.
  if (column_.IsLookup() || (column_.KeyList().Count() > 0 && column_.PickList().Count() > 0))
    return TSTOperandTypeOx::botString;
  TField* f = column_.Field();
  if (!dataField_.empty() && f && f->DataSet()) {
    // An explicit data field decides the type. If the dataset has no field of that name, the type
    // of the column's own field is used.
    if (TField* df = f->DataSet()->FindField(dataField_)) f = df;
  }
  return f ? STOperandTypeOfFieldType(f->DataType()) : TSTOperandTypeOx::botString;
}

namespace {

// A pick-list text becomes its key-list entry, so the condition tests what the field stores.
TVariant RecodeKey(const TVariant& v, const TColumnOx& c) {
  // A list is recoded element by element, so an IN condition works like a single value.
  if (v.IsArray()) {
    std::vector<TVariant> items;
    for (const TVariant& item : v.ArrayItems()) items.push_back(RecodeKey(item, c));
    return TVariant::FromArray(std::move(items));
  }
  if (v.IsNull() || v.IsEmpty()) return v;
  // With pick list Open, Closed and key list O, C, the text Closed has index 1 and becomes C. A
  // text missing from the pick list, or past the end of a shorter key list, stays as typed.
  const int i = c.PickList().IndexOf(v.AsString());
  return i >= 0 && i < c.KeyList().Count() ? TVariant(c.KeyList().Strings(i)) : v;
}

// A look-up column shows the looked-up text but filters its key field: the typed texts become
// the keys that show them.
struct TLookupOf {
  TDataSet* List = nullptr;  // where the texts are looked up
  String ResultField;        // the shown text there
  String ListKeyFields;      // its key
  String KeyFields;          // the key in the grid's dataset
  TDataSet* DataSet = nullptr;
};

// The look-up a column shows, from its own look-up settings or its look-up field.
bool LookupOf(const TColumnOx& column, TLookupOf& out) {
  const auto& lp = column.LookupParams();
  TField* f = column.Field();
  // The column's own look-up settings come before the field's. Without a field DataSet is null,
  // and RecodeLookup then leaves the expression type alone.
  if (lp.Active()) {
    out = {lp.LookupDataSet(), lp.LookupDisplayFieldName(), lp.LookupKeyFieldNames(), lp.KeyFieldNames(),
           f ? f->DataSet() : nullptr};
    return true;
  }
  if (f && f->Lookup()) {
    out = {f->LookupDataSet(), f->LookupResultField(), f->LookupKeyFields(), f->KeyFields(), f->DataSet()};
    return true;
  }
  return false;
}

void RecodeLookup(const TLookupOf& l, TSTFilterExpressionOx& e) {
  // Tested before any look-up: keyOf uses List without a null test, and the single value it gets
  // cannot stand for a key of several fields.
  if (!l.List || l.KeyFields.find(';') != String::npos)
    throw EInvalidOperation("Filtering a look-up column by several key fields is not built yet");
  auto keyOf = [&](const TVariant& v) {
    // The look-up runs from text to key: it searches ResultField for the shown text and returns
    // ListKeyFields. A null result means that no record shows the text.
    return v.IsNull() || v.IsEmpty() ? v : l.List->Lookup(l.ResultField, v, l.ListKeyFields);
  };
  auto recode = [&](TSTFilterOperatorOx& op, TVariant& operand) {
    switch (op) {
      // These have no operand to recode. An expression with one condition has foNon as its second
      // operator and returns here too.
      case Op::foNon: case Op::foNull: case Op::foNotNull:
        return;
      case Op::foEqual: case Op::foNotEqual: {
        operand = keyOf(operand);
        // No record shows the text: nothing equals it, everything with a key differs from it.
        if (operand.IsNull() && op == Op::foNotEqual) op = Op::foNotNull;
        return;
      }
      case Op::foIn: case Op::foNotIn: {
        std::vector<TVariant> keys;
        // If Paris has key 7 and Nowhere has no record, "in ('Paris', 'Nowhere')" becomes a list
        // holding just 7. The list can end up empty.
        for (const TVariant& v : operand.ArrayItems()) {
          const TVariant key = keyOf(v);
          // A text no record shows adds nothing to the list (a null item means the null key).
          if (!key.IsNull() || v.IsNull()) keys.push_back(key);
        }
        operand = TVariant::FromArray(std::move(keys));
        return;
      }
      default:
        // Patterns and ranges describe the shown text, and the order or spelling of keys need not
        // follow it, so they cannot be recoded one value at a time.
        throw EInvalidOperation("Filtering a look-up column by a pattern or a range is not built yet");
    }
  };
  recode(e.Operator1, e.Operand1);
  recode(e.Operator2, e.Operand2);
  // The key field's own type decides how the keys are written.
  if (l.DataSet)
    if (TField* key = l.DataSet->FindField(l.KeyFields)) e.ExpressionType = STOperandTypeOfFieldType(key->DataType());
}

}  // namespace

void TSTColumnFilterOx::SetExpressionStr(const String& text) {
  // The text is stored before it is parsed, so a refused one stays in the cell for correction.
  // expression_ changes only at the end: after a failure the text is new and the expression is
  // still the last good one.
  expressionStr_ = text;
  TSTFilterParseOptionsOx o;
  o.ExpressionType = ExpressionType();
  // The default operator is the one for text typed without an operator. A column outside such a
  // grid keeps the default of the parse options.
  if (auto* grid = dynamic_cast<TCustomDBGridOx*>(column_.Grid()))
    o.DefaultOperator = DBGridOxCenter().GetSTFilterDefaultOperator(*grid, column_);
  o.Keywords = TSTFilterKeywordsOx::Current();
  o.Format = FormatSettings();
  TSTFilterExpressionOx e;
  try {
    ParseSTFilterConditionOx(text, o, e);
    // With an explicit data field the condition tests that field directly, so the typed values are
    // not turned into look-up keys.
    if (TLookupOf l; dataField_.empty() && LookupOf(column_, l)) RecodeLookup(l, e);
  } catch (const std::exception& ex) {
    // DrawFilterCell shows this message in place of the text; the exception goes on so that the
    // caller does not apply the filter.
    errorText_ = ex.what();
    throw;
  }
  if (column_.KeyList().Count() > 0 && column_.PickList().Count() > 0) {
    e.Operand1 = RecodeKey(e.Operand1, column_);
    e.Operand2 = RecodeKey(e.Operand2, column_);
  }
  // Reached when parsing and recoding have both succeeded; e was a local until now, so a
  // half-recoded expression is not kept.
  expression_ = std::move(e);
  errorText_.clear();
}

void TSTColumnFilterOx::Clear() {
  // Neither repaints nor applies: TCustomDBGridOx::ClearFilter clears all columns and then does
  // both once.
  expressionStr_.clear();
  errorText_.clear();
  expression_.Clear();
}

TSTFilterDefaultOperatorOx TDBGridOxCenter::GetSTFilterDefaultOperator(TCustomDBGridOx&, TColumnOx& column) {
  TField* f = column.Field();
  // Look-up columns need an equality default because RecodeLookup refuses patterns: a plain Paris
  // has to mean "equals Paris" to be turned into a key.
  if (column.IsLookup() || (f && f->Lookup())) return TSTFilterDefaultOperatorOx::fdoEqual;
  switch (column.STFilter().ExpressionType()) {
    case TSTOperandTypeOx::botNumber: return STFilterDefaultNumberOperator();
    case TSTOperandTypeOx::botDateTime: return STFilterDefaultDateTimeOperator();
    case TSTOperandTypeOx::botBoolean: return STFilterDefaultBooleanOperator();
    default: return STFilterDefaultStringOperator();
  }
}

// ---- command items and the custom dialog --------------------------------------------------------

std::vector<TSTFilterCommandItemOx> STFilterCommandItemsOx(bool autoSortMarking, bool titleButton,
                                                           bool instantApply, bool addAll, bool addNotEmpties,
                                                           bool addEmpties) {
  const TOrvexLanguageConsts& lc = OrvexLanguageConsts();
  using C = TSTFilterCommandOx;
  std::vector<TSTFilterCommandItemOx> items;
  // Sorting is offered when the grid marks sorting by itself and the column's title works as a
  // button. The separator comes with these two items, so the list does not start with a line.
  if (autoSortMarking && titleButton) {
    items.push_back({C::sfcSortAscending, lc.STFilterListItem_SortingByAscend()});
    items.push_back({C::sfcSortDescending, lc.STFilterListItem_SortingByDescend()});
    items.push_back({C::sfcSeparator, "-"});
  }
  items.push_back({C::sfcClearFilter, lc.STFilterListItem_ClearFilter()});
  // Under InstantApply a changed condition is applied at once, so a separate apply command is left
  // out.
  if (!instantApply) items.push_back({C::sfcApplyFilter, lc.STFilterListItem_ApplyFilter()});
  items.push_back({C::sfcCustom, lc.STFilterListItem_CustomFilter()});
  if (addAll) items.push_back({C::sfcAll, lc.STFilterListItem_All()});
  if (addNotEmpties) items.push_back({C::sfcNotEmpty, lc.STFilterListItem_NotEmpties()});
  if (addEmpties) items.push_back({C::sfcEmpty, lc.STFilterListItem_Empties()});
  return items;
}

namespace {

String QuoteValue(const String& v) {
  // A quote inside the value is doubled so that it does not end the literal: O'Brien becomes
  // 'O''Brien'.
  String out = "'";
  for (char c : v) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  return out + "'";
}

String TrimBlanks(const String& s) {
  // Everything up to the space character counts as blank. The casts keep bytes above 127 from
  // comparing as negative where char is signed, which would trim them as blanks. A string of
  // blanks gives an empty one.
  std::size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

String ListOf(const std::vector<String>& values, bool quote) {
  String out;
  for (const String& v : values) {
    // The separator depends on out having text already. Both callers ask for quotes, so even an
    // empty first value has added '' by then.
    if (!out.empty()) out += ", ";
    out += quote ? QuoteValue(v) : v;
  }
  return out;
}

}  // namespace

// For the values a and O'B this gives "in ('a', 'O''B')". The drop-down list parses the same text
// again to restore its check marks, so the two must agree on the quoting.
String STFilterInListConditionOx(const std::vector<String>& values) { return "in (" + ListOf(values, true) + ")"; }

String STCustomFilterOperatorTextOx(TSTCustomFilterOperatorOx op) {
  const TOrvexLanguageConsts& lc = OrvexLanguageConsts();
  // A switch without a default; a value that is none of these operators gives an empty text.
  switch (op) {
    case CO::scfEquals: return lc.SimpFilter_equals();
    case CO::scfNotEqual: return lc.SimpFilter_does_not_equal();
    case CO::scfGreaterThan: return lc.SimpFilter_is_greate_than();
    case CO::scfGreaterOrEqual: return lc.SimpFilter_is_greate_than_or_equall_to();
    case CO::scfLessThan: return lc.SimpFilter_is_less_than();
    case CO::scfLessOrEqual: return lc.SimpFilter_is_less_than_or_equall_to();
    case CO::scfBeginsWith: return lc.SimpFilter_begins_with();
    case CO::scfNotBeginWith: return lc.SimpFilter_does_not_begin_with();
    case CO::scfEndsWith: return lc.SimpFilter_ends_with();
    case CO::scfNotEndWith: return lc.SimpFilter_does_not_end_with();
    case CO::scfContains: return lc.SimpFilter_contains();
    case CO::scfNotContain: return lc.SimpFilter_does_not_contain();
    case CO::scfLike: return lc.SimpFilter_like();
    case CO::scfNotLike: return lc.SimpFilter_not_like();
    case CO::scfInList: return lc.SimpFilter_in_list();
    case CO::scfNotInList: return lc.SimpFilter_not_in_list();
    case CO::scfBlank: return lc.SimpFilter_is_blank();
    case CO::scfNotBlank: return lc.SimpFilter_is_not_blank();
  }
  return {};
}

std::vector<TSTCustomFilterOperatorOx> STCustomFilterOperatorsOx(TSTOperandTypeOx type) {
  std::vector<CO> ops;
  // Relies on the order in the enumeration: scfNotBlank has to stay last, and the pattern
  // operators have to stay together from scfBeginsWith to scfNotLike. A new operator outside that
  // range is offered for every type.
  for (int i = 0; i <= static_cast<int>(CO::scfNotBlank); ++i) {
    const CO op = static_cast<CO>(i);
    const bool pattern = op >= CO::scfBeginsWith && op <= CO::scfNotLike;
    if (!pattern || type == TSTOperandTypeOx::botString) ops.push_back(op);
  }
  return ops;
}

String STCustomFilterRowTextOx(const TSTCustomFilterRowOx& row, TSTOperandTypeOx type) {
  const bool text = type == TSTOperandTypeOx::botString;
  const String v = row.Value;
  // String values are quoted, others are written as typed: O'Brien gives ='O''Brien' and 10 gives
  // =10.
  auto q = [text](const String& s) { return text ? QuoteValue(s) : s; };
  switch (row.Operator) {
    case CO::scfEquals: return "=" + q(v);
    case CO::scfNotEqual: return "<>" + q(v);
    case CO::scfGreaterThan: return ">" + q(v);
    case CO::scfGreaterOrEqual: return ">=" + q(v);
    case CO::scfLessThan: return "<" + q(v);
    case CO::scfLessOrEqual: return "<=" + q(v);
    // The pattern operators differ in where the % goes: for ab, "begins with" gives ~'ab%', "ends
    // with" ~'%ab' and "contains" ~'%ab%'. The negated forms put ! in front.
    case CO::scfBeginsWith: return "~" + q(v + "%");
    case CO::scfNotBeginWith: return "!~" + q(v + "%");
    case CO::scfEndsWith: return "~" + q("%" + v);
    case CO::scfNotEndWith: return "!~" + q("%" + v);
    case CO::scfContains: return "~" + q("%" + v + "%");
    case CO::scfNotContain: return "!~" + q("%" + v + "%");
    case CO::scfLike: return "~" + q(v);
    case CO::scfNotLike: return "!~" + q(v);
    case CO::scfInList:
    case CO::scfNotInList: {
      std::vector<String> items;
      std::size_t start = 0;
      // Splits at commas, trims each piece and drops empty ones: "1, 2,,3" gives in('1', '2',
      // '3'). The piece is stored before the test for the last comma, so the text after that comma
      // is kept.
      for (;;) {
        const std::size_t comma = v.find(',', start);
        const String item = TrimBlanks(v.substr(start, comma == String::npos ? String::npos : comma - start));
        if (!item.empty()) items.push_back(item);
        if (comma == String::npos) break;
        start = comma + 1;
      }
      // Every element quoted on its own (numbers too), so a comma or quote inside stays in it.
      return (row.Operator == CO::scfInList ? "in(" : "!in(") + ListOf(items, true) + ")";
    }
    // The blank tests ignore the row's value, so text left in the value box does no harm.
    case CO::scfBlank: return "=Null";
    case CO::scfNotBlank: return "<>Null";
  }
  return {};
}

String STCustomFilterConditionOx(const TSTCustomFilterRowOx& first, bool orRelation,
                                 const TSTCustomFilterRowOx* second, TSTOperandTypeOx type) {
  // For a number column, "equals 5" and "equals 7" with orRelation give "=5 OR =7". A null second
  // row leaves the first text alone.
  String out = STCustomFilterRowTextOx(first, type);
  if (second) out += (orRelation ? " OR " : " AND ") + STCustomFilterRowTextOx(*second, type);
  return out;
}

// ---- the editor -----------------------------------------------------------------------------------

TInplaceFilterEditOx::TInplaceFilterEditOx(TCustomDBGridOx& grid)
    : grid_(grid), edit_(std::make_unique<TInplaceEdit>(nullptr, *this, grid)) {}

TInplaceFilterEditOx::~TInplaceFilterEditOx() {
  // The toolkit edit may report losing the focus as it goes: nothing is committed any more.
  column_ = nullptr;
  // Not lowered again: Commit must stay blocked until the object is gone.
  ++closing_;
  edit_.reset();
}

void TInplaceFilterEditOx::Start(TColumnOx& column, const TRect& rect) {
  // Text still being typed in another cell is stored first. If it is refused, the exception leaves
  // here and the new cell is not opened.
  if (Editing()) Commit();
  column_ = &column;
  // ExpressionStr holds a refused text too, so the user can correct it and need not type it again.
  edit_->SetEditText(column.STFilter().ExpressionStr());
  edit_->SetBounds(rect);
  edit_->Show();
  edit_->SelectAll();
  if (grid_.HandleAllocated()) edit_->SetFocus();
}

bool TInplaceFilterEditOx::Commit() {
  if (!column_ || closing_ > 0) return false;
  TColumnOx* column = column_;
  // Cleared before Hide, because hiding can take the focus away and so call InplaceEditExit, which
  // commits again. That inner call finds no column and returns; closing_ guards the same way while
  // the edit hides.
  column_ = nullptr;
  const String text = edit_->EditText();
  ++closing_;
  edit_->Hide();
  --closing_;
  // The grid may have made its columns anew meanwhile (the dataset reopened): the text is lost
  // with the column it was typed for.
  if (grid_.ColOfColumn(column) < 0) return true;
  // Unchanged text is not set again, so just visiting a cell does not reapply the filter. A text
  // with an error is tried again even if unchanged, which brings its error back.
  if (text != column->STFilter().ExpressionStr() || !column->STFilter().ErrorText().empty())
    grid_.SetColumnFilterText(*column, text);
  return true;
}

void TInplaceFilterEditOx::Cancel() {
  if (!column_) return;
  // The column keeps its earlier text. As in Commit, the column is cleared before hiding, or
  // losing the focus would store what was typed.
  column_ = nullptr;
  ++closing_;
  edit_->Hide();
  --closing_;
  grid_.Invalidate();
}

bool TInplaceFilterEditOx::InplaceEditKeyDown(Word& key, TShiftState shift) {
  // Escape drops the typed text, Return stores it and applies the filter, and other keys go on to
  // the edit. The focus goes back to the grid after both.
  if (key == VK_ESCAPE) {
    Cancel();
    if (grid_.CanFocus()) grid_.SetFocus();
    return true;
  }
  if (key != VK_RETURN) return false;
  try {
    Commit();
    if (grid_.CanFocus()) grid_.SetFocus();
    // Applied without InstantApply as well: Return is the explicit request. If Commit throws, this
    // is skipped.
    grid_.ApplyFilter();
  } catch (const ESTFilterConditionError&) {
    // Shown in the cell with its message; the filter in force stays.
  } catch (const EConvertError&) {
  } catch (...) {
    // Other errors, such as a look-up condition that RecodeLookup refuses, go to the application's
    // handler.
    Application().HandleException(&grid_);
  }
  return true;
}

void TInplaceFilterEditOx::InplaceEditExit() {
  try {
    // Leaving the cell stores its text but does not ask for the filter to be applied; that happens
    // under InstantApply, inside SetColumnFilterText. Errors are handled as for Return.
    Commit();
  } catch (const ESTFilterConditionError&) {
  } catch (const EConvertError&) {
  } catch (...) {
    Application().HandleException(&grid_);
  }
}

// ---- the grid ---------------------------------------------------------------------------------------

std::int32_t TCustomDBGridOx::FilterRowIndex() const {
  // The row comes right under the titles: index 1 with titles, 0 without, and -1 when it is not
  // shown. Callers test for a negative value.
  if (!stFilter_ || !stFilter_->Visible()) return -1;
  return dbOptions_.Contains(TDBGridOption::dgTitles) ? 1 : 0;
}

std::vector<TSTFilterConditionOx> TCustomDBGridOx::FilterConditions() const {
  std::vector<TSTFilterConditionOx> out;
  for (int i = 0; i < columns_->Count(); ++i) {
    const TSTColumnFilterOx& f = columns_->Items(i)->STFilter();
    // Hidden filter cells and empty conditions are left out. A column whose newest text was
    // refused still gives its last good expression.
    if (f.Visible() && !f.Expression().IsEmpty()) out.push_back({f.GetFilterFieldName(), f.Expression()});
  }
  return out;
}

void TCustomDBGridOx::SetColumnFilterText(TColumnOx& column, const String& text) {
  try {
    column.STFilter().SetExpressionStr(text);
  } catch (...) {
    // The repaint shows the error in the cell. The exception then goes on, so ApplyFilter below is
    // not reached and the filter in force stays.
    Invalidate();
    throw;
  }
  Invalidate();
  if (stFilter_->InstantApply()) ApplyFilter();
}

void TCustomDBGridOx::StartFilterEdit(TColumnOx& column) {
  const std::int32_t row = FilterRowIndex();
  const std::int32_t col = ColOfColumn(&column);
  // Nothing opens while the row is hidden or when the column has no grid column.
  if (row < 0 || col < 0) return;
  filterEditor_->Start(column, CellRect(col, row));
}

void TCustomDBGridOx::ApplyFilter() {
  // While updates are held nothing happens here, not even the commit of the editor.
  if (stFilter_->UpdateCount() > 0) return;
  // Text still in the editor has to take part in this filter. Under InstantApply the commit calls
  // ApplyFilter again from inside; that inner call finds nothing being edited, so it does not go
  // deeper.
  filterEditor_->Commit();
  const std::int64_t left = LeftPos();
  // Reopening a dataset may give the grid new default columns: the conditions follow by field.
  std::vector<std::pair<String, std::unique_ptr<TSTColumnFilterOx>>> kept;
  for (int i = 0; i < columns_->Count(); ++i) {
    TColumnOx* c = columns_->Items(i);
    kept.emplace_back(c->FieldName(), std::make_unique<TSTColumnFilterOx>(*c));
    // Copies, because the columns and their filter objects may be deleted while the filter is
    // applied.
    kept.back().second->Assign(c->STFilter());
  }
  auto restore = [&] {
    for (int i = 0; i < columns_->Count(); ++i) {
      TColumnOx* c = columns_->Items(i);
      // A column that still has its text keeps it; what was saved goes to columns with an empty
      // one.
      if (!c->STFilter().ExpressionStr().empty()) continue;
      for (const auto& [field, f] : kept)
        if (!field.empty() && SameText(field, c->FieldName())) {
          c->STFilter().Assign(*f);
          break;
        }
    }
  };
  try {
    if (OnApplyFilter)
      OnApplyFilter(this);
    else
      DefaultApplyFilter();
  } catch (...) {
    // A failed application leaves the conditions in place.
    restore();
    Invalidate();
    throw;
  }
  restore();
  // Applying may have scrolled the grid sideways, for example when its columns were made anew; the
  // user's position is put back.
  if (LeftPos() != left) SetLeftPos(left);
  // The filter decides which records count, so the footer sums are worked out again.
  UpdateFooterSums();
  Invalidate();
}

void TCustomDBGridOx::DefaultApplyFilter() {
  TDataSet* ds = DataSet();
  // Without a dataset the conditions stay stored in the columns.
  if (!ds) return;
  // A dataset without features of its own filters in memory, as the base features do it.
  static TDatasetFeaturesOx plain;
  TDatasetFeaturesOx* features = GetDatasetFeaturesForDataSet(*ds);
  (features ? *features : plain).ApplyFilter(*this, *ds, ds->Active());
}

void TCustomDBGridOx::ClearFilter() {
  for (int i = 0; i < columns_->Count(); ++i) columns_->Items(i)->STFilter().Clear();
  // Cancelled, not committed, and before ApplyFilter: that call commits the editor and would bring
  // back a condition just cleared.
  filterEditor_->Cancel();
  Invalidate();
  // Without InstantApply the old filter stays in force until ApplyFilter is called.
  if (stFilter_->InstantApply()) ApplyFilter();
}

namespace {
// The drop-down button at the right of a filter cell.
TRect FilterButtonRect(const TRect& cell) {
  // At most a third of the cell, up to 16 pixels: a cell 100 wide gets a button of 16, one 30 wide
  // a button of 10.
  const int w = std::min(16, std::max(0, cell.Width() / 3));
  return {cell.Right - w, cell.Top, cell.Right, cell.Bottom};
}
}  // namespace

void TCustomDBGridOx::DrawFilterCell(TCanvas& canvas, std::int32_t col, const TRect& rect) {
  TColumnOx* column = ColumnOfCol(col);
  const TColor back = stFilter_->Color() == clDefault ? Color() : stFilter_->Color();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(back);
  canvas.FillRect(rect);
  // The background is painted first, so a grid column without a data column, or with its filter
  // cell hidden, shows as an empty part of the row.
  if (!column || !column->STFilter().Visible()) return;
  const TSTColumnFilterOx& f = column->STFilter();
  const TRect button = FilterButtonRect(rect);
  // The arrow is 8 pixels wide and is left out of a narrower button. The area still opens the
  // list, since FilterRowMouseDown uses the same rectangle.
  if (button.Width() >= 8) {
    // A small arrow: the cell drops down a list.
    const int cx = (button.Left + button.Right) / 2, cy = (button.Top + button.Bottom) / 2;
    const TPoint arrow[] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    canvas.Brush().SetColor(clBtnShadow);
    canvas.Pen().SetColor(clBtnShadow);
    canvas.Polygon(arrow);
  }
  if (f.ExpressionStr().empty()) return;
  canvas.Font().Assign(Font());
  // A text that did not parse shows in red with why; the filter in force is the one before it.
  const bool bad = !f.ErrorText().empty();
  // Ordinary text takes a colour that can be read on the row's background, which may differ from
  // the grid's own.
  canvas.Font().SetColor(bad ? clRed : ReadableColor(Font().Color(), back));
  TRect r = rect;
  r.Left += 2;
  // The text ends before the button, so a long condition gets an ellipsis and does not run under
  // the arrow.
  r.Right = button.Left - 1;
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.TextRect(r, bad ? f.ErrorText() : f.ExpressionStr(),
                  {TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine, TTextFormatFlag::tfEndEllipsis});
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

bool TCustomDBGridOx::FilterRowMouseDown(TMouseButton button, int x, int y) {
  const std::int32_t row = FilterRowIndex();
  const bool listOpen = filterDropDown_ && filterDropDown_->IsOpen();
  // True tells the caller that the press was used up here; false lets the grid treat it as a press
  // on another cell.
  if (row < 0 || button != TMouseButton::mbLeft) return false;
  const TGridCoord cell = MouseCoord(x, y);
  // A press anywhere else closes an open list first.
  TColumnOx* openFor = listOpen ? filterDropDown_->Column() : nullptr;
  if (listOpen) filterDropDown_->Close();
  if (cell.Y != row) return false;
  TColumnOx* column = ColumnOfCol(cell.X);
  // A press in this row is used up even where there is no filter cell.
  if (!column || !column->STFilter().Visible()) return true;
  const TRect r = CellRect(cell.X, cell.Y);
  if (FilterButtonRect(r).Contains({x, y})) {
    // The column was noted before Close cleared it. A press on the button of the open list
    // therefore just closes it, while another column's button opens that column's list.
    if (openFor != column) OpenFilterDropDown(*column);
    return true;
  }
  StartFilterEdit(*column);
  return true;
}

TSTFilterDropDownListOx& TCustomDBGridOx::FilterDropDown() {
  // Made when a list is first needed and reused for every column afterwards.
  if (!filterDropDown_) filterDropDown_ = new TSTFilterDropDownListOx(*this);
  return *filterDropDown_;
}

void TCustomDBGridOx::OpenFilterDropDown(TColumnOx& column) {
  const std::int32_t row = FilterRowIndex();
  const std::int32_t col = ColOfColumn(&column);
  if (row < 0 || col < 0) return;
  // Text being typed is stored before the list is filled, because the check marks are worked out
  // from the column's condition.
  filterEditor_->Commit();
  FilterDropDown().Open(column, CellRect(col, row));
}

}  // namespace ox

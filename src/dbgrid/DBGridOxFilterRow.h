// The grid's filter row: its settings, each column's condition (typed text and parsed
// expression), the command items of a filter cell's list and the custom filter dialog's
// composition. The grid methods that draw, edit and apply it are in DBGridOxFilterRow.cpp; the
// dataset side of applying is in DatasetFeaturesOxFilter.cpp.
#pragma once
#include <memory>
#include <vector>

#include "orvex/dbgrid/FilterRowConditionOx.h"
#include "orvex/dbgrid/InplaceEditOx.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TColumnOx;
class TCustomDBGridOx;

enum class TSTFilterLocationOx { stflUnderTitleFilterOx, stflInTitleFilterOx };

// The grid-wide settings.
class TSTDBGridOxFilter {
 public:
  explicit TSTDBGridOxFilter(TCustomDBGridOx& grid) : grid_(grid) {}

  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  TSTFilterLocationOx Location() const { return location_; }
  void SetLocation(TSTFilterLocationOx value);
  // Filter in memory (the dataset's filter) rather than on the server.
  bool Local() const { return local_; }
  void SetLocal(bool value) { local_ = value; }
  // Apply after every change; follows Local until set.
  bool InstantApply() const { return instantApplySet_ ? instantApply_ : local_; }
  void SetInstantApply(bool value) {
    instantApply_ = value;
    instantApplySet_ = true;
  }
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  // 0: as high as a data row.
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int value);
  // The height the row takes.
  int RowFullRowHeight() const;
  // Applying waits while UpdateCount > 0.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate() {
    if (updateCount_ > 0) --updateCount_;
  }
  int UpdateCount() const { return updateCount_; }

 private:
  TCustomDBGridOx& grid_;
  bool visible_ = false;
  TSTFilterLocationOx location_ = TSTFilterLocationOx::stflUnderTitleFilterOx;
  bool local_ = false;
  bool instantApply_ = false;
  bool instantApplySet_ = false;
  TColor color_ = clDefault;
  int rowHeight_ = 0;
  int updateCount_ = 0;
};

// One column's condition.
class TSTColumnFilterOx {
 public:
  explicit TSTColumnFilterOx(TColumnOx& column) : column_(column) {}

  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  // The field filtered instead of the column's own.
  const String& DataField() const { return dataField_; }
  void SetDataField(const String& value) { dataField_ = value; }
  // The condition as typed. Setting it parses it; a text that does not parse raises, keeps the
  // text (shown in the cell with ErrorText) and leaves Expression, the filter in force, as it was.
  const String& ExpressionStr() const { return expressionStr_; }
  void SetExpressionStr(const String& text);
  const TSTFilterExpressionOx& Expression() const { return expression_; }
  // Why ExpressionStr did not parse; empty when it did.
  const String& ErrorText() const { return errorText_; }
  void Clear();
  // The field the condition tests: DataField, a look-up field's key fields, or the column's.
  String GetFilterFieldName() const;
  // The column's expression type: text for look-up and pick-list columns, else by field kind.
  TSTOperandTypeOx ExpressionType() const;
  TColumnOx& Column() const { return column_; }
  // Copies the condition from another column's filter (the column stays).
  void Assign(const TSTColumnFilterOx& source) {
    visible_ = source.visible_;
    dataField_ = source.dataField_;
    expressionStr_ = source.expressionStr_;
    errorText_ = source.errorText_;
    expression_ = source.expression_;
  }

 private:
  TColumnOx& column_;
  bool visible_ = true;
  String dataField_;
  String expressionStr_;
  String errorText_;
  TSTFilterExpressionOx expression_;
};

// The commands at the top of a filter cell's list, in their order.
enum class TSTFilterCommandOx {
  sfcSortAscending,
  sfcSortDescending,
  sfcSeparator,
  sfcClearFilter,
  sfcApplyFilter,
  sfcCustom,
  sfcAll,
  sfcNotEmpty,
  sfcEmpty,
};

struct TSTFilterCommandItemOx {
  TSTFilterCommandOx Command;
  String Text;  // in the interface language; "-" for the separator
};

// The command items: sorting (and a separator) only when the grid sorts by title clicks and the
// column has a title button, "(Apply filter)" only without instant apply, "(All)", "(Not empty)"
// and "(Empty)" when asked for.
std::vector<TSTFilterCommandItemOx> STFilterCommandItemsOx(bool autoSortMarking, bool titleButton,
                                                           bool instantApply, bool addAll, bool addNotEmpties,
                                                           bool addEmpties);

// The condition text of checked values of the list: an IN list with each value quoted.
String STFilterInListConditionOx(const std::vector<String>& values);

// The operators of the custom filter dialog, in the order it lists them.
enum class TSTCustomFilterOperatorOx {
  scfEquals,
  scfNotEqual,
  scfGreaterThan,
  scfGreaterOrEqual,
  scfLessThan,
  scfLessOrEqual,
  scfBeginsWith,
  scfNotBeginWith,
  scfEndsWith,
  scfNotEndWith,
  scfContains,
  scfNotContain,
  scfLike,
  scfNotLike,
  scfInList,
  scfNotInList,
  scfBlank,
  scfNotBlank,
};

// The dialog's caption for an operator, in the interface language.
String STCustomFilterOperatorTextOx(TSTCustomFilterOperatorOx op);
// The operators the dialog offers for a column of `type` (the pattern ones only for texts).
std::vector<TSTCustomFilterOperatorOx> STCustomFilterOperatorsOx(TSTOperandTypeOx type);

struct TSTCustomFilterRowOx {
  TSTCustomFilterOperatorOx Operator = TSTCustomFilterOperatorOx::scfEquals;
  String Value;  // for the list operators, values separated by ","
};

// One row of the dialog as condition text. Text values are quoted with their quotes doubled
// (O'Brien stays one value), list values each on their own.
String STCustomFilterRowTextOx(const TSTCustomFilterRowOx& row, TSTOperandTypeOx type);
// Both rows joined by " AND " or " OR " (a row without operator value is left out).
String STCustomFilterConditionOx(const TSTCustomFilterRowOx& first, bool orRelation,
                                 const TSTCustomFilterRowOx* second, TSTOperandTypeOx type);

// The in-place editor of a filter cell: a text over the cell. Enter commits (and applies),
// Esc gives up, leaving it commits.
class TInplaceFilterEditOx : public IInplaceEditHolderOx {
 public:
  explicit TInplaceFilterEditOx(TCustomDBGridOx& grid);
  ~TInplaceFilterEditOx() override;

  void Start(TColumnOx& column, const TRect& rect);
  // Stores the text in the column's filter; true when the editor was open.
  bool Commit();
  void Cancel();
  bool Editing() const { return column_ != nullptr; }
  TColumnOx* Column() const { return column_; }
  TInplaceEdit& Edit() { return *edit_; }

  bool InplaceEditKeyDown(Word& key, TShiftState shift) override;
  void InplaceEditChanged() override {}
  void InplaceEditExit() override;

 private:
  TCustomDBGridOx& grid_;
  std::unique_ptr<TInplaceEdit> edit_;
  TColumnOx* column_ = nullptr;
  int closing_ = 0;
};

}  // namespace ox

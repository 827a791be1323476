// The custom filter dialog window; the condition text it makes comes from
// STCustomFilterConditionOx, so the window only gathers the rows.
#include "orvex/dbgrid/DBGridOxFilterDialog.h"

#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {

namespace {

// The two blank tests take no operand, so a row using one of them counts even while its value box
// is empty.
bool NeedsValue(TSTCustomFilterOperatorOx op) {
  return op != TSTCustomFilterOperatorOx::scfBlank && op != TSTCustomFilterOperatorOx::scfNotBlank;
}

}  // namespace

TSTCustomFilterDialogOx::TSTCustomFilterDialogOx(TComponent* owner, const String& columnTitle, TSTOperandTypeOx type)
    : TForm(owner), type_(type), offered_(STCustomFilterOperatorsOx(type)) {
  const TOrvexLanguageConsts& lc = OrvexLanguageConsts();
  SetCaption(lc.DBGridOxSimpleFilterDialog_Caption());
  SetBounds(0, 0, 440, 250);
  auto label = [this](const String& text, int x, int y, int w) {
    auto* l = new TLabel(this);
    l->SetParent(this);
    l->SetCaption(text);
    l->SetBounds(x, y, w, 18);
    return l;
  };
  label(lc.DBGridOxSimpleFilterDialog_ShowRecordsWhere(), 12, 10, 410);
  label(columnTitle, 24, 32, 400);
  std::vector<String> names;
  // The names keep the order of offered_, because ConditionText uses the chosen list position as
  // an index into offered_.
  for (TSTCustomFilterOperatorOx op : offered_) names.push_back(STCustomFilterOperatorTextOx(op));
  for (int row = 0; row < 2; ++row) {
    const int y = row == 0 ? 56 : 120;
    ops_[row] = new TComboBox(this);
    ops_[row]->SetParent(this);
    ops_[row]->SetItems(names);
    ops_[row]->SetBounds(24, y, 190, 24);
    // The first row starts on the first offered operator. The second gets no choice here, and
    // ConditionText skips it until one is picked.
    if (row == 0) ops_[row]->SetItemIndex(0);
    values_[row] = new TEdit(this);
    values_[row]->SetParent(this);
    values_[row]->SetBounds(224, y, 200, 24);
  }
  and_ = new TRadioButton(this);
  and_->SetParent(this);
  and_->SetCaption(lc.DBGridOxSimpleFilterDialog_And_Caption());
  and_->SetBounds(48, 90, 80, 22);
  // ConditionText reads or_ alone, so an untouched dialog joins its rows with And.
  and_->SetChecked(true);
  or_ = new TRadioButton(this);
  or_->SetParent(this);
  or_->SetCaption(lc.DBGridOxSimpleFilterDialog_Or_Caption());
  or_->SetBounds(136, 90, 80, 22);
  // The wildcard hints go with the pattern operators, which STCustomFilterOperatorsOx offers for
  // strings only.
  if (type == TSTOperandTypeOx::botString) {
    label(lc.DBGridOxSimpleFilterDialog_OneCharWildcardInfo(), 12, 156, 410);
    label(lc.DBGridOxSimpleFilterDialog_SeveralCharsWildcardInfo(), 12, 174, 410);
  }
  ok_ = new TButton(this);
  ok_->SetParent(this);
  ok_->SetCaption(lc.OKButtonOx());
  ok_->SetModalResult(TModalResult::mrOk);
  ok_->SetBounds(264, 206, 76, 26);
  auto* cancel = new TButton(this);
  cancel->SetParent(this);
  cancel->SetCaption(lc.CancelButtonOx());
  cancel->SetModalResult(TModalResult::mrCancel);
  cancel->SetBounds(348, 206, 76, 26);
}

String TSTCustomFilterDialogOx::ConditionText() const {
  TSTCustomFilterRowOx rows[2];
  bool used[2] = {false, false};
  for (int row = 0; row < 2; ++row) {
    const int i = ops_[row]->ItemIndex();
    if (i < 0 || i >= static_cast<int>(offered_.size())) continue;
    rows[row] = {offered_[static_cast<std::size_t>(i)], values_[row]->Text()};
    // An operator without its value does not count. On a number column, "equals" with 5 above and
    // "is less than" with nothing below give used = {true, false}, and the result is "=5".
    used[row] = !NeedsValue(rows[row].Operator) || !rows[row].Value.empty();
  }
  // When just the second row is filled it stands alone, without And or Or. Two unused rows give an
  // empty condition.
  if (!used[0]) return used[1] ? STCustomFilterRowTextOx(rows[1], type_) : String();
  return STCustomFilterConditionOx(rows[0], or_->Checked(), used[1] ? &rows[1] : nullptr, type_);
}

bool ExecuteSTCustomFilterDialogOx(TCustomDBGridOx& grid, TColumnOx& column) {
  // The rows start empty whatever condition the column has, and OK replaces that condition as a
  // whole. Cancel leaves it as it was.
  TSTCustomFilterDialogOx dialog(nullptr, column.Title().Caption(), column.STFilter().ExpressionType());
  if (dialog.ShowModal() != TModalResult::mrOk) return false;
  grid.SetColumnFilterText(column, dialog.ConditionText());
  return true;
}

}  // namespace ox

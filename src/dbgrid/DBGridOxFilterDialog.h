// The custom filter dialog of a filter cell: two condition rows (an operator list and a value
// each) joined by And or Or. Its composition is STCustomFilterConditionOx (DBGridOxFilterRow.h);
// this is the window around it.
#pragma once
#include <vector>

#include "orvex/dbgrid/DBGridOxFilterRow.h"
#include "orvex/platform/gui/Control.h"

namespace ox {

class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TRadioButton;

class TSTCustomFilterDialogOx : public TForm {
 public:
  OX_CLASS_NAME(TSTCustomFilterDialogOx)
  // The rows offer the operators of `type`, in the interface language.
  TSTCustomFilterDialogOx(TComponent* owner, const String& columnTitle, TSTOperandTypeOx type);

  // The condition the dialog's rows make; the second row counts when its value is set or its
  // operator needs none.
  String ConditionText() const;

  TComboBox& Operator(int row) const { return *ops_[row]; }
  TEdit& Value(int row) const { return *values_[row]; }
  TRadioButton& AndButton() const { return *and_; }
  TRadioButton& OrButton() const { return *or_; }
  TButton& OKButton() const { return *ok_; }

 private:
  TSTOperandTypeOx type_;
  std::vector<TSTCustomFilterOperatorOx> offered_;
  TComboBox* ops_[2] = {};
  TEdit* values_[2] = {};
  TRadioButton* and_ = nullptr;
  TRadioButton* or_ = nullptr;
  TButton* ok_ = nullptr;
};

// Shows the dialog for `column` and, on OK, sets the column's condition (which applies under
// InstantApply). True when the user pressed OK.
bool ExecuteSTCustomFilterDialogOx(TCustomDBGridOx& grid, TColumnOx& column);

}  // namespace ox

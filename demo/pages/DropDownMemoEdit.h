// TDropDownMemoEdit: the memo drop-down form of the "DropDown Forms" page. It shows the text the
// cell passed (its field value) in a memo, read-only when the cell is, and gives the memo's text
// back on OK.
#pragma once
#include "orvex/editors/DropDownFormOx.h"

namespace ox {
class TButton;
class TMemo;
}  // namespace ox

namespace ox::demo {

class TDropDownMemoEdit : public TCustomDropDownFormOx {
 public:
  OX_CLASS_NAME(TDropDownMemoEdit)
  TDropDownMemoEdit();
  TMemo* Memo() const { return memo_; }
  TButton* OkButton() const { return ok_; }

 protected:
  void InitForm(TDynVarsOx& params) override;
  void ReturnParams(TDynVarsOx& params) override;
  void ReadOnlyChanged() override;
  void Resize() override;

 private:
  TMemo* memo_ = nullptr;
  TButton* ok_ = nullptr;
  TButton* cancel_ = nullptr;
};

}  // namespace ox::demo

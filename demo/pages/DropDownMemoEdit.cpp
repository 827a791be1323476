/*
 * Edits one text in a drop-down memo with OK and Cancel. InitForm loads the first parameter into
 * the memo and ReturnParams writes the memo's text back to it, so the text stays in the memo alone
 * until then.
 */
#include "pages/DropDownMemoEdit.h"

#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

TDropDownMemoEdit::TDropDownMemoEdit() {
  SetBounds(0, 0, 320, 180);
  memo_ = new TMemo(this);
  memo_->SetParent(this);
  ok_ = new TButton(this);
  ok_->SetParent(this);
  ok_->SetCaption(OrvexLanguageConsts().OKButtonOx());
  // On a read-only form OK closes just as Cancel does, so nothing is handed back.
  ok_->OnClick = [this](TObject*) { CloseDropDown(!ReadOnly()); };
  cancel_ = new TButton(this);
  cancel_->SetParent(this);
  cancel_->SetCaption(OrvexLanguageConsts().CancelButtonOx());
  cancel_->OnClick = [this](TObject*) { CloseDropDown(false); };
  Resize();
}

void TDropDownMemoEdit::Resize() {
  TForm::Resize();
  // Covers a call from SetBounds in the constructor, before the memo is made.
  if (!memo_) return;
  const int w = ClientWidth(), h = ClientHeight();
  memo_->SetBounds(0, 0, w, std::max(0, h - 38));
  cancel_->SetBounds(w - 86, h - 32, 80, 26);
  ok_->SetBounds(w - 172, h - 32, 80, 26);
}

void TDropDownMemoEdit::ReadOnlyChanged() { memo_->SetReadOnly(ReadOnly()); }

void TDropDownMemoEdit::InitForm(TDynVarsOx& params) {
  ok_->SetCaption(OrvexLanguageConsts().OKButtonOx());
  cancel_->SetCaption(OrvexLanguageConsts().CancelButtonOx());
  // Without parameters the memo is emptied, so text from an earlier opening does not linger.
  memo_->SetText(params.Count() > 0 ? params.Items(0)->AsString() : String());
  if (memo_->CanFocus()) memo_->SetFocus();
}

void TDropDownMemoEdit::ReturnParams(TDynVarsOx& params) {
  // Changes the existing first parameter and never creates one.
  if (params.Count() > 0) params.Items(0)->SetAsString(memo_->Text());
}

}  // namespace ox::demo

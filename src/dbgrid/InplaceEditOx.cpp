// The in-place editor's text model and its toolkit edit. The model is the truth the grid reads;
// the toolkit edit mirrors it while shown, and its user edits come back through OnChange.
#include "orvex/dbgrid/InplaceEditOx.h"

#include <algorithm>

#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {

namespace {
// Covers the control codes below 0x20, delete (0x7F) and the range 0x80 to 0x9F. Enter (0x0D) and
// Backspace (0x08) are among them and so never become text.
bool IsControlChar(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }
}  // namespace

// The holder and parent are kept as references and must outlive the editor. No toolkit edit exists
// until Show.
TInplaceEdit::TInplaceEdit(TComponent* owner, IInplaceEditHolderOx& holder, TWinControl& parent)
    : TComponent(owner), holder_(holder), parent_(parent) {}

TInplaceEdit::~TInplaceEdit() = default;

int TInplaceEdit::GetTextLen() const { return static_cast<int>(Utf8Length(text_)); }

// Set the mask before loading a text: this replaces the mask only, and it is SetEditText that lays
// a text into its positions.
void TInplaceEdit::SetEditMask(const String& mask) {
  if (mask == editMask_) return;
  editMask_ = mask;
  mask_ = TEditMaskOx(mask);
}

void TInplaceEdit::SetEditText(const String& text) {
  text_ = IsMasked() ? mask_.Format(text) : text;
  // Keeps the text as given, before any mask, for Reset. The holder is not told of a load, only of
  // edits.
  loaded_ = text;
  modified_ = false;
  selStart_ = GetTextLen();
  selLength_ = 0;
  PushToControl();
}

void TInplaceEdit::SetSel(int start, int length) {
  int n = GetTextLen();
  start = std::clamp(start, 0, n);
  selStart_ = start;
  // The length is cut to what follows the start: in a text of 5, SetSel(3, 10) selects 2 code
  // points.
  selLength_ = std::clamp(length, 0, n - start);
}

String TInplaceEdit::SelText() const {
  return Utf8Copy(text_, static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

void TInplaceEdit::SetReadOnly(bool value) {
  readOnly_ = value;
  if (control_) control_->SetReadOnly(value);
}

void TInplaceEdit::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  wordWrap_ = value;
  // The other kind of toolkit edit is made at the next Show.
  if (control_) {
    TCustomEdit* old = control_;
    // Cleared before the delete, so that a change event raised during it finds no control and
    // ControlChanged returns at once.
    control_ = nullptr;
    delete old;
  }
  if (visible_) Show();
}

void TInplaceEdit::SetBounds(const TRect& r) {
  bounds_ = r;
  if (control_) control_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TInplaceEdit::Show() {
  visible_ = true;
  if (!control_) {
    TCustomEdit* edit = wordWrap_ ? static_cast<TCustomEdit*>(new TMemo(this)) : new TEdit(this);
    control_ = edit;
    edit->SetParent(&parent_);
    edit->OnChange = [this](TObject*) { ControlChanged(); };
    edit->OnExit = [this](TObject*) { holder_.InplaceEditExit(); };
    // The holder sees the key first; if it takes it, setting the key to 0 keeps the toolkit edit
    // from acting on it as well.
    edit->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
      if (key != 0 && holder_.InplaceEditKeyDown(key, shift)) key = 0;
    };
  }
  // Read-only state, bounds and text may have been set while no control existed, so they are
  // applied at each Show, before the control becomes visible.
  control_->SetReadOnly(readOnly_);
  control_->SetBounds(bounds_.Left, bounds_.Top, bounds_.Width(), bounds_.Height());
  PushToControl();
  control_->SetVisible(true);
}

void TInplaceEdit::Hide() {
  visible_ = false;
  if (control_) control_->SetVisible(false);
}

void TInplaceEdit::Invalidate() {
  if (control_) control_->Invalidate();
}

bool TInplaceEdit::Focused() const { return control_ && control_->Focused(); }

void TInplaceEdit::SetFocus() {
  if (control_ && control_->CanFocus()) control_->SetFocus();
}

void TInplaceEdit::Reset() {
  text_ = loaded_;
  modified_ = false;
  SetSel(GetTextLen(), 0);
  PushToControl();
}

void TInplaceEdit::PushToControl() {
  if (!control_ || control_->Text() == text_) return;
  // Marks the change as the model's own: ControlChanged ignores events while the count is above 0,
  // so loading a text does not look like a user edit.
  ++pushing_;
  control_->SetText(text_);
  --pushing_;
}

void TInplaceEdit::ControlChanged() {
  if (pushing_ > 0 || !control_) return;
  text_ = control_->Text();
  if (IsMasked()) {
    // The toolkit edit inserts where the mask overwrites: lay what it holds, without the
    // blanks, into the positions again.
    String typed;
    std::size_t at = 0;
    while (at < text_.size()) {
      char32_t ch = NextCodePoint(text_, at);
      if (ch != mask_.Blank()) AppendUtf8(typed, ch);
    }
    text_ = mask_.Format(typed);
    PushToControl();
  }
  // The toolkit's caret is not read back; the model's caret goes to the end of the new text.
  SetSel(GetTextLen(), 0);
  Edited();
}

void TInplaceEdit::Edited() {
  // Set before the holder is called, so that it already sees Modified() as true in its handler.
  modified_ = true;
  holder_.InplaceEditChanged();
}

void TInplaceEdit::ReplaceSelection(const String& text) {
  if (readOnly_) return;
  if (IsMasked()) {
    String t = text_;
    // Selected positions are blanked first, then each character is typed from the selection start.
    // A negative result from TypeAt leaves the position alone, so the next character is tried at
    // the same place.
    for (int i = selStart_; i < selStart_ + selLength_; ++i) mask_.ClearAt(t, i);
    int pos = selStart_;
    std::size_t at = 0;
    while (at < text.size()) {
      int next = mask_.TypeAt(t, pos, NextCodePoint(text, at));
      if (next >= 0) pos = next;
    }
    text_ = t;
    SetSel(pos, 0);
    PushToControl();
    Edited();
    return;
  }
  String insert = text;
  int n = GetTextLen();
  if (maxLength_ > 0) {
    // The selected part is about to go, so it counts as room: with a limit of 10, a text of 8 and
    // 3 selected, 10 - (8 - 3) = 5 code points fit. With no room the selection is still removed.
    int room = std::max(0, maxLength_ - (n - selLength_));
    insert = Utf8Truncate(insert, static_cast<std::size_t>(room));
  }
  String before = Utf8Copy(text_, 0, static_cast<std::size_t>(selStart_));
  String after = Utf8Copy(text_, static_cast<std::size_t>(selStart_ + selLength_), static_cast<std::size_t>(n));
  text_ = before + insert + after;
  // Selection positions count code points, not bytes, so the inserted text is measured with
  // Utf8Length.
  selStart_ += static_cast<int>(Utf8Length(insert));
  selLength_ = 0;
  PushToControl();
  Edited();
}

void TInplaceEdit::TypeChar(char32_t ch) {
  if (IsControlChar(ch)) return;
  String s;
  AppendUtf8(s, ch);
  ReplaceSelection(s);
}

// Works on the model's text and selection. A false result means the key was not used and the
// holder may act on it.
bool TInplaceEdit::EditKeyDown(Word key, TShiftState shift) {
  const bool ext = shift.Contains(TShiftStateItem::ssShift);
  const int n = GetTextLen();
  // The caret is the end of the selection that moves; the anchor stays.
  int anchor = selStart_, caret = selStart_ + selLength_;
  auto moveTo = [&](int to) {
    to = std::clamp(to, 0, n);
    if (ext) {
      SetSel(std::min(anchor, to), std::abs(to - anchor));
    } else {
      SetSel(to, 0);
    }
  };
  switch (key) {
    case VK_LEFT:
      if (!ext && selLength_ == 0 && selStart_ == 0) return false;
      // Without Shift a selection collapses to its near edge: with 2 to 5 selected, Left goes to 2
      // and Right to 5. Otherwise the caret moves by one.
      moveTo(selLength_ > 0 && !ext ? selStart_ : caret - 1);
      return true;
    case VK_RIGHT:
      if (!ext && selLength_ == 0 && selStart_ == n) return false;
      moveTo(selLength_ > 0 && !ext ? caret : caret + 1);
      return true;
    case VK_HOME: moveTo(0); return true;
    case VK_END: moveTo(n); return true;
    case VK_BACK:
      // The key counts as used though nothing changes, so a read-only editor does not hand it back
      // to the holder.
      if (readOnly_) return true;
      // With nothing selected, the character before the caret is selected and then removed like
      // any selection: from caret 4 this is SetSel(3, 1), and the caret ends at 3. At the start
      // nothing happens.
      if (selLength_ == 0 && selStart_ > 0) SetSel(selStart_ - 1, 1);
      if (selLength_ > 0) {
        const int at = selStart_;
        ReplaceSelection(String());
        SetSel(at, 0);  // a masked text keeps its length: the caret stays where the blank is
      }
      return true;
    case VK_DELETE:
      if (readOnly_) return true;
      // Selects the character after the caret, so the caret stays in place; at the end of the text
      // there is nothing to delete.
      if (selLength_ == 0 && selStart_ < n) SetSel(selStart_, 1);
      if (selLength_ > 0) {
        const int at = selStart_;
        ReplaceSelection(String());
        SetSel(at, 0);
      }
      return true;
    default: return false;
  }
}

}  // namespace ox

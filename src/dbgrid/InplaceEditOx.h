// The in-place editor of the grids: a text, a selection in it and its modified flag, placed over
// the current cell. The grid is its holder and sees every key first (IInplaceEditHolderOx):
// Enter, Esc, Tab and the vertical keys stay with the grid; the editing keys and typed characters
// reach the editor. The text is shown in the toolkit's own single-line edit (or a word-wrapping
// memo) made as a child of the grid, so input methods and the user's clipboard work as in any
// edit; the text model here is what the grid reads and writes.
#pragma once
#include <memory>

#include "orvex/grids/EditMaskOx.h"
#include "orvex/platform/core/Component.h"
#include "orvex/platform/gui/Control.h"

namespace ox {

class TCustomEdit;

// The grid side: keys go here before the editor handles them.
class IInplaceEditHolderOx {
 public:
  virtual ~IInplaceEditHolderOx() = default;
  // True when the holder took the key (the editor then ignores it).
  virtual bool InplaceEditKeyDown(Word& key, TShiftState shift) = 0;
  // The text changed by the user.
  virtual void InplaceEditChanged() = 0;
  // The editor lost the focus.
  virtual void InplaceEditExit() = 0;
};

// The editor side as the holder uses it.
class IInplaceEditOx {
 public:
  virtual ~IInplaceEditOx() = default;
  virtual const String& EditText() const = 0;
  virtual void SetEditText(const String& text) = 0;
  virtual bool Modified() const = 0;
};

class TInplaceEdit : public TComponent, public IInplaceEditOx {
 public:
  OX_CLASS_NAME(TInplaceEdit)
  TInplaceEdit(TComponent* owner, IInplaceEditHolderOx& holder, TWinControl& parent);
  ~TInplaceEdit() override;

  // ---- text ----
  const String& EditText() const override { return text_; }
  // Loads a text: the caret goes to its end, Modified is cleared.
  void SetEditText(const String& text) override;
  const String& Text() const { return text_; }
  void SetText(const String& text) { SetEditText(text); }
  // Selection in code points.
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSel(int start, int length);
  void SetSelStart(int start) { SetSel(start, 0); }
  void SetSelLength(int length) { SetSel(selStart_, length); }
  String SelText() const;
  void SelectAll() { SetSel(0, GetTextLen()); }
  void Deselect() { SetSel(selStart_ + selLength_, 0); }
  int GetTextLen() const;
  // 0: no limit. Typing stops at the limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value) { maxLength_ = value < 0 ? 0 : value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  // With a mask (see EditMaskOx.h) the text always has the mask's positions: typing
  // overwrites them, deleting blanks them, and SetEditText lays a value into them.
  const String& EditMask() const { return editMask_; }
  void SetEditMask(const String& mask);
  bool IsMasked() const { return !mask_.Empty(); }
  const TEditMaskOx& Mask() const { return mask_; }
  bool Modified() const override { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool value) { autoSelect_ = value; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);

  // ---- place and visibility ----
  bool Visible() const { return visible_; }
  const TRect& BoundsRect() const { return bounds_; }
  void SetBounds(const TRect& r);
  void Move(const TRect& r) { SetBounds(r); }
  void UpdateLoc(const TRect& r) { SetBounds(r); }
  void Show();
  void Hide();
  void Invalidate();
  bool Focused() const;
  void SetFocus();
  // Back to the text last loaded.
  void Reset();

  // ---- input (after the holder passed on the key) ----
  // Editing keys: Left, Right, Home, End (Shift extends), Delete, Backspace. True when used; Left
  // at the start and Right at the end are not, so the holder may move to the next cell.
  bool EditKeyDown(Word key, TShiftState shift);
  // Replaces the selection by a typed character (control characters are ignored).
  void TypeChar(char32_t ch);
  // Replaces the selection by text (pasted), cut to MaxLength.
  void ReplaceSelection(const String& text);

  // The toolkit edit showing the text; nullptr while hidden and never shown.
  TCustomEdit* Control() const { return control_; }

 private:
  void Edited();
  void PushToControl();
  void ControlChanged();
  IInplaceEditHolderOx& holder_;
  TWinControl& parent_;
  String text_;
  String loaded_;
  int selStart_ = 0;
  int selLength_ = 0;
  int maxLength_ = 0;
  bool readOnly_ = false;
  String editMask_;
  TEditMaskOx mask_;
  bool modified_ = false;
  bool autoSelect_ = true;
  bool wordWrap_ = false;
  bool visible_ = false;
  TRect bounds_;
  TCustomEdit* control_ = nullptr;  // child of the parent, made on first Show
  int pushing_ = 0;
};

// The editor of a grid bound to a dataset: the key value chosen from a key list or look-up is
// kept beside the text.
class TDBAxisGridInplaceEdit : public TInplaceEdit {
 public:
  OX_CLASS_NAME(TDBAxisGridInplaceEdit)
  using TInplaceEdit::TInplaceEdit;
};

class TDBGridInplaceEdit : public TDBAxisGridInplaceEdit {
 public:
  OX_CLASS_NAME(TDBGridInplaceEdit)
  using TDBAxisGridInplaceEdit::TDBAxisGridInplaceEdit;
};

}  // namespace ox

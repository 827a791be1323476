// The standard controls drawn by the toolkit's widgets: label, push button, check box, radio
// button, group box, single-line edit, memo, combo box and progress bar. Each keeps its state
// (TStdControl) and raises its events when the user acts; setting a property from code raises no
// user event (a combo box's OnChange, an edit's OnChange come from the user only, as
// OnClick does).
#pragma once
#include <functional>
#include <vector>

#include "orvex/platform/gui/StdControl.h"

namespace ox {

class TAction;

// (TAlignment of the field layer is the same set; the gui layer cannot see it.)
enum class TTextAlignment { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TStdControl {
 public:
  OX_CLASS_NAME(TLabel)
  explicit TLabel(TComponent* owner = nullptr);
  TTextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TTextAlignment a);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  // Shown as a link; OnClick runs when it is followed.
  bool Link() const { return link_; }
  void SetLink(bool on);

 protected:
  void PushState(TStdControlPeer& peer) override;
  void StdNotify(TStdNotify what, int value, const String& text) override;

 private:
  TStdFlags Flags() const;
  TTextAlignment alignment_ = TTextAlignment::taLeftJustify;
  bool wordWrap_ = false;
  bool link_ = false;
};

// A button that runs an action, or OnClick without one. With an action it shows the action's
// caption, hint and enabled state and types its short cut anywhere in the window.
class TButtonControl : public TStdControl {
 public:
  OX_CLASS_NAME(TButtonControl)
  ~TButtonControl() override;
  TAction* Action() const { return action_; }
  void SetAction(TAction* action);
  // Presses the button: runs the action or OnClick (disabled buttons do nothing).
  void Click() override;

 protected:
  TButtonControl(TComponent* owner, TStdKind kind);
  void PushState(TStdControlPeer& peer) override;
  void StdNotify(TStdNotify what, int value, const String& text) override;
  void Notification(TComponent* component, TOperation operation) override;
  void KeyDown(Word& key, TShiftState shift) override;

 private:
  void ActionChanged();
  TAction* action_ = nullptr;
  int listener_ = 0;
};

class TButton : public TButtonControl {
 public:
  OX_CLASS_NAME(TButton)
  explicit TButton(TComponent* owner = nullptr);
  // A result other than mrNone ends its form's modal loop with that result on a click.
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  void Click() override;

 private:
  TModalResult modalResult_ = TModalResult::mrNone;
};

class TCheckBox : public TStdControl {
 public:
  OX_CLASS_NAME(TCheckBox)
  explicit TCheckBox(TComponent* owner = nullptr);
  bool Checked() const { return checked_; }
  // Raises OnClick when it changed, as a user's click does.
  void SetChecked(bool checked);

 protected:
  TCheckBox(TComponent* owner, TStdKind kind);
  void PushState(TStdControlPeer& peer) override;
  void StdNotify(TStdNotify what, int value, const String& text) override;
  void KeyDown(Word& key, TShiftState shift) override;
  virtual void CheckedChanged() {}

 private:
  bool checked_ = false;
};

// Checking one clears the other radio buttons with the same parent.
class TRadioButton : public TCheckBox {
 public:
  OX_CLASS_NAME(TRadioButton)
  explicit TRadioButton(TComponent* owner = nullptr);

 protected:
  void CheckedChanged() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void StdNotify(TStdNotify what, int value, const String& text) override;
};

// A frame with a caption around its child controls; the client area is inside the frame.
class TGroupBox : public TStdControl {
 public:
  OX_CLASS_NAME(TGroupBox)
  explicit TGroupBox(TComponent* owner = nullptr);
};

class TCustomEdit : public TStdControl {
 public:
  OX_CLASS_NAME(TCustomEdit)
  const String& Text() const { return Caption(); }
  void SetText(const String& text) { SetCaption(text); }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  // Raised when the user changed the text.
  std::function<void(TObject*)> OnChange;

 protected:
  TCustomEdit(TComponent* owner, TStdKind kind);
  void PushState(TStdControlPeer& peer) override;
  void StdNotify(TStdNotify what, int value, const String& text) override;
  virtual TStdFlags Flags() const;

 private:
  bool readOnly_ = false;
};

class TEdit : public TCustomEdit {
 public:
  OX_CLASS_NAME(TEdit)
  explicit TEdit(TComponent* owner = nullptr);
  // Shows bullets instead of the characters.
  bool PasswordMode() const { return password_; }
  void SetPasswordMode(bool on);

 protected:
  TStdFlags Flags() const override;

 private:
  bool password_ = false;
};

// Several lines of text; Tab moves the focus on (Ctrl+Tab types none either).
class TMemo : public TCustomEdit {
 public:
  OX_CLASS_NAME(TMemo)
  explicit TMemo(TComponent* owner = nullptr);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  // The text split at line breaks.
  std::vector<String> Lines() const;

 protected:
  TStdFlags Flags() const override;

 private:
  bool wordWrap_ = true;
};

// A drop-down list to choose one item from (the text cannot be typed).
class TComboBox : public TStdControl {
 public:
  OX_CLASS_NAME(TComboBox)
  explicit TComboBox(TComponent* owner = nullptr);
  const std::vector<String>& Items() const { return items_; }
  // Keeps the chosen index when it is still in range, else none.
  void SetItems(std::vector<String> items);
  int ItemIndex() const { return itemIndex_; }
  // -1 for none; clamped to the items. Raises no OnChange.
  void SetItemIndex(int index);
  String Text() const;
  // Raised when the user chose another item.
  std::function<void(TObject*)> OnChange;

 protected:
  void PushState(TStdControlPeer& peer) override;
  void StdNotify(TStdNotify what, int value, const String& text) override;
  void KeyDown(Word& key, TShiftState shift) override;

 private:
  void Choose(int index);
  std::vector<String> items_;
  int itemIndex_ = -1;
};

class TProgressBar : public TStdControl {
 public:
  OX_CLASS_NAME(TProgressBar)
  explicit TProgressBar(TComponent* owner = nullptr);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  // Max below Min is taken as Min; the position is clamped to the range.
  void SetRange(int min, int max);
  void SetPosition(int position);
  void StepBy(int delta) { SetPosition(position_ + delta); }

 protected:
  void PushState(TStdControlPeer& peer) override;

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};

}  // namespace ox

// The text edit as screen readers see it: named by its caption label, its text as the value,
// editable or read-only, required when its field is, and its visible buttons as pressable parts
// that press the way a click does.
#include "orvex/editors/DBEditOx.h"

#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Accessible.h"

namespace ox {

namespace {

class TDBEditAccessibleOx final : public TAccessible {
 public:
  explicit TDBEditAccessibleOx(TCustomDBEditOx& edit) : edit_(edit) {}

  TAccItem Item() const override {
    TAccItem item;
    item.Role = TAccRole::arEditText;
    item.Name = LabelText();
    if (item.Name.empty()) item.Name = edit_.DataField().empty() ? edit_.Name() : edit_.DataField();
    item.Value = edit_.Text();
    item.States = {TAccState::asFocusable};
    item.States += edit_.ReadOnly() ? TAccState::asReadOnly : TAccState::asEditable;
    if (edit_.Focused()) item.States += TAccState::asFocused;
    if (!edit_.Enabled()) item.States += TAccState::asDisabled;
    if (edit_.Field() && edit_.Field()->Required()) {
      item.States += TAccState::asRequired;
      item.Description = AccessibleRequiredText();
    }
    item.Bounds = edit_.ClientRect();
    return item;
  }

  int ChildCount() const override { return static_cast<int>(Buttons().size()); }
  TAccItem Child(int index) const override {
    std::vector<const TEditButtonControlOx*> buttons = Buttons();
    if (index < 0 || index >= static_cast<int>(buttons.size())) return {};
    const TEditButtonControlOx& b = *buttons[static_cast<std::size_t>(index)];
    TAccItem item;
    item.Role = TAccRole::arButton;
    item.Name = b.Button->Hint().empty() ? OrvexLanguageConsts().Accessible_EditButton() : b.Button->Hint();
    item.Bounds = b.Bounds;
    if (!b.Button->Enabled() || !b.ControlEnabled) item.States += TAccState::asDisabled;
    if (b.Pressed || b.HeldDown) item.States += TAccState::asPressed;
    return item;
  }
  // A press and release in the middle of the button: the sequence a click runs, hooks and all.
  bool PressChild(int index) override {
    std::vector<const TEditButtonControlOx*> buttons = Buttons();
    if (index < 0 || index >= static_cast<int>(buttons.size())) return false;
    const TRect r = buttons[static_cast<std::size_t>(index)]->Bounds;
    const int x = r.Left + r.Width() / 2, y = r.Top + r.Height() / 2;
    if (!edit_.ButtonsBox().MouseDown(x, y)) return false;
    edit_.ButtonsBox().MouseUp(x, y);
    return true;
  }

 private:
  String LabelText() const {
    // The label is made on first use; asking for the name must not make one.
    for (int i = 0; i < edit_.ComponentCount(); ++i)
      if (auto* label = dynamic_cast<TControlLabelOx*>(edit_.Components(i))) return label->Caption();
    return {};
  }
  std::vector<const TEditButtonControlOx*> Buttons() const {
    std::vector<const TEditButtonControlOx*> out;
    for (const TEditButtonControlOx& b : edit_.ButtonsBox().Controls())
      if (b.Button && b.Button->Visible() && !b.Bounds.IsEmpty()) out.push_back(&b);
    return out;
  }
  TCustomDBEditOx& edit_;
};

}  // namespace

std::unique_ptr<TAccessible> TCustomDBEditOx::CreateAccessible() { return std::make_unique<TDBEditAccessibleOx>(*this); }

}  // namespace ox

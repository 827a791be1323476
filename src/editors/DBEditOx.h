// TCustomDBEditOx / TDBEditOx: a single-line text edit showing one field of the current record,
// or a value of its own when bound to nothing. Unfocused it shows the field's display text,
// focused its edit text; the first accepted change puts the dataset into edit mode, Esc reverts,
// leaving posts the text (and keeps the focus when that fails). An edit mask (the field's, or
// one set on the control) fixes the text's positions: typed characters fill them in order.
#pragma once
#include <functional>
#include <memory>

#include "orvex/editors/ControlLabelOx.h"
#include "orvex/editors/DropDownFormOx.h"
#include "orvex/editors/EditButtonOx.h"
#include "orvex/editors/EditExtrasOx.h"
#include "orvex/editors/FieldDataLinkOx.h"
#include "orvex/grids/EditMaskOx.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {

class TDataSource;
class TPopupListBoxOx;

class TCustomDBEditOx : public TEdit, private TEditOverlay, private IDropDownFormCallerOx {
 public:
  OX_CLASS_NAME(TCustomDBEditOx)
  explicit TCustomDBEditOx(TComponent* owner = nullptr);
  ~TCustomDBEditOx() override;

  TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(TDataSource* source) { link_.SetLinkDataSource(source); }
  const String& DataField() const { return link_.FieldName(); }
  void SetDataField(const String& name) { link_.SetFieldName(name); }
  TField* Field() const { return link_.Field(); }
  TFieldDataLinkOx& DataLink() { return link_; }
  const TFieldDataLinkOx& DataLink() const { return link_; }

  // The text shown. Writing it edits, sets the text and posts it (UpdateData); when that fails
  // the control shows the field's value again and the error goes on to the caller.
  const String& Text() const { return TEdit::Text(); }
  void SetText(const String& text);
  // The value: the field's (several fields: an array), or the control's own.
  TVariant Value() const;
  void SetValue(const TVariant& value);

  // An explicitly set mask wins over the field's; an empty one gives the field's back.
  const String& EditMask() const { return editMask_; }
  void SetEditMask(const String& mask);
  const TEditMaskOx& Mask() const { return mask_; }
  bool ReadOnly() const { return link_.ReadOnly(); }
  void SetReadOnly(bool on);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value) { maxLength_ = value < 0 ? 0 : value; }
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool on) { autoSelect_ = on; }
  TAlignment Alignment() const { return alignment_; }

  // The selection of the control's text model, in code points (the caret at its end).
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSel(int start, int length);
  void SelectAll();

  // Writes the text to the field (or the control's own value) unless OnUpdateData handles it;
  // validates a masked text first while focused.
  void UpdateData();
  // Re-reads the field's value.
  void Reset() { link_.Reset(); }
  void Clear() { SetText(String()); }
  // Puts back the text shown before the user began changing it (Ctrl+Z); it is posted on
  // leaving as any other change. Nothing happens when it is shown already.
  void Undo();
  // Empty, or the mask's blank text.
  bool IsEmpty() const;
  bool Modified() const { return modified_; }
  // Whether the control takes its text as focused (edit text) now.
  bool EditFocused() const { return focused_; }

  // ---- buttons ----
  // The control's own button: invisible in the text edit; its kinds' defaults elsewhere.
  TEditButtonOx& EditButton() { return *editButton_; }
  TEditButtonsOx& EditButtons() { return editButtons_; }
  // The buttons' layout and their press, click and repeat sequences (rebuilt by UpdateButtons).
  TEditButtonsBoxOx& ButtonsBox() { return box_; }
  void UpdateButtons();
  TEditButtonOx* GetFirstDefaultActionEditButton() const { return box_.GetFirstDefaultActionEditButton(); }

  // Flat: no sunken frame, narrower buttons; the flat border shows while the control is focused,
  // or always with AlwaysShowBorder.
  bool Flat() const { return flat_; }
  void SetFlat(bool on);
  bool AlwaysShowBorder() const { return alwaysShowBorder_; }
  void SetAlwaysShowBorder(bool on);
  // The whole text as the widget's tooltip while it does not fit the text area (the control's
  // Hint otherwise).
  bool Tooltips() const { return tooltips_; }
  void SetTooltips(bool on);

  // ---- extras ----
  TControlEmptyDataInfoOx& EmptyDataInfo() { return emptyDataInfo_; }
  bool HighlightRequired() const { return highlightRequired_; }
  void SetHighlightRequired(bool on);
  // Whether the required mark shows now (after OnCheckDrawRequiredState).
  bool RequiredMarkShown() const;
  TMRUListOx& MRUList() { return mru_; }
  // The MRU drop-down: open while the focused control's text (not blank) has matching entries,
  // or after Backspace on an empty text; the entries it lists.
  bool MRUListShown() const { return mruShown_; }
  const std::vector<String>& MRUListEntries() const { return mruEntries_; }
  void CloseMRUList();
  // The pop-up that lists the entries below the text area (nullptr before it first opened). Up,
  // Down, Page Up and Page Down in the control move its current row; Return or a click on a row
  // takes that entry as the text.
  TPopupListBoxOx* MRUListPopup() const { return mruPopup_; }
  TEditImageOx& EditImage() { return editImage_; }
  // Assigning images shows the edit image.
  void SetImages(TImageList* images);
  // The edit image's index for the current value.
  int ImageIndex() const { return imageIndex_; }
  // Where the edit image is drawn (client coordinates; empty while it does not show).
  TRect EditImageRect() const;
  // The caption label, made on first use beside the control (hidden until shown).
  TControlLabelOx& ControlLabel();
  const TControlLabelLocationOx& ControlLabelLocation() const { return labelLocation_; }
  void SetControlLabelLocation(const TControlLabelLocationOx& location);
  // The offset of the text's baseline from the control's top.
  int TextBaseline() const;
  void SetBounds(int left, int top, int width, int height) override;
  // Draws the placeholder (when empty) and the required mark over the control's client area.
  void PaintExtras(TCanvas& canvas, const TRect& client);
  // Lays the buttons out at the control's right edge and keeps the text clear of them.
  void LayoutButtons();

  std::function<void(TObject*, bool& drawState)> OnCheckDrawRequiredState;
  std::function<void(TObject*, int& imageIndex)> OnGetImageIndex;
  std::function<void(TObject*, bool topButton, bool& autoRepeat, bool& handled)> OnButtonDown;
  std::function<void(TObject*, bool& handled)> OnButtonClick;
  TOpenDropDownFormEventOx OnOpenDropDownForm;
  TCloseDropDownFormEventOx OnCloseDropDownForm;
  // The drop-down forms of the buttons (DropDownFormParams), one open at a time.
  TDropDownFormRunnerOx& DropDownForms() { return formRunner_; }

  // Supplies the value to show instead of the field's.
  std::function<void(TObject*, TVariant& value, bool& handled)> OnGetFieldData;
  // Replaces writing the value to the field.
  std::function<void(TObject*, bool& handled)> OnUpdateData;

 protected:
  void StdNotify(TStdNotify what, int value, const String& text) override;
  void PushState(TStdControlPeer& peer) override;
  void BiDiModeChanged() override { LayoutButtons(); }
  void FontChanged() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;
  // The text the kind shows for the link's current value.
  virtual String FieldText() const;
  virtual void DataChanged();
  // Writes the control's text into the link (field or own value).
  virtual void WriteValue();
  // Whether the field takes this character (digits for a number field and so on).
  virtual bool IsValidChar(char32_t ch) const;
  std::unique_ptr<TAccessible> CreateAccessible() override;  // DBEditOxAccessible.cpp

  // Shows a text without it counting as the user's change.
  void ShowText(const String& text);
  // The user changed the widget's text from oldText to newText.
  virtual void UserEdited(const String& oldText, const String& newText);
  // Asks the link to edit (the dataset into edit mode); false when it cannot.
  bool StartEdit();
  // The text changed: the link and the control are modified.
  void Changed();

 private:
  int TextLength() const;
  void ApplyMask();
  void UpdateImageIndex();
  void UpdateTooltip();
  int EditImageWidth() const;
  // The text area inside the frame before the buttons and the edit image take their parts.
  TRect InnerArea() const;
  void PlaceLabel();
  void UpdateMRUList(bool force);
  void ShowMRUPopup();
  void ChooseMRUEntry(const String& entry);
  // The control's text area in its client coordinates (inside the frame, clear of the buttons).
  TRect TextArea() const;
  void PushSelection();
  void RepaintOverlay();
  void PaintOverlay(TCanvas& canvas, const TRect& client) override;
  bool OverlayMouse(int what, int x, int y) override;
  // ---- IDropDownFormCallerOx (DBEditOxDropDown.cpp) ----
  TDataSet* CallerDataSet() const override;
  String CallerFieldName() const override;
  String CallerText() const override { return Text(); }
  bool CallerReadOnly() const override;
  void CallerSetValue(const TVariant& value) override { SetValue(value); }
  TRect CallerScreenRect() const override;
  void CallerButtonHeld(TEditButtonOx* button, bool held) override;
  void CallerOpeningForm(TEditButtonOx* button, TCustomDropDownFormOx*& form, TDynVarsOx& params) override;
  void CallerFormClosed(TEditButtonOx* button, bool accept, TCustomDropDownFormOx* form, TDynVarsOx& params) override;

  TFieldDataLinkOx link_;
  String editMask_;
  TEditMaskOx mask_;
  String maskInUse_;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  int maxLength_ = 0;
  bool autoSelect_ = true;
  bool focused_ = false;
  bool modified_ = false;
  int pushing_ = 0;
  int posting_ = 0;
  int selStart_ = 0, selLength_ = 0;
  std::unique_ptr<TEditButtonOx> editButton_;
  TEditButtonsOx editButtons_;
  TEditButtonsBoxOx box_;
  TControlEmptyDataInfoOx emptyDataInfo_;
  bool highlightRequired_ = false;
  TMRUListOx mru_;
  bool mruShown_ = false;
  std::vector<String> mruEntries_;
  TPopupListBoxOx* mruPopup_ = nullptr;
  bool mruChoosing_ = false;
  String undoText_;
  bool flat_ = false;
  bool alwaysShowBorder_ = false;
  bool tooltips_ = false;
  TEditImageOx editImage_;
  int imageIndex_ = -1;
  TControlLabelOx* label_ = nullptr;
  TControlLabelLocationOx labelLocation_;
  TDropDownFormRunnerOx formRunner_;
};

class TDBEditOx : public TCustomDBEditOx {
 public:
  OX_CLASS_NAME(TDBEditOx)
  explicit TDBEditOx(TComponent* owner = nullptr) : TCustomDBEditOx(owner) {}
};

}  // namespace ox

/*
 * Carries text between a data link and the toolkit's edit widget and paints the extras over that
 * widget. Values come in through DataChanged, which picks the mask, builds the text and hands it
 * to ShowText. The user's changes arrive in StdNotify or KeyDown, pass StartEdit, end in Changed,
 * and go back to the link through UpdateData and WriteValue. The control's own text and selection
 * are the authority, and pushing_ marks its writes to the widget so that their echoes are ignored.
 * StartEdit can re-read the field and replace text and selection, so editing code saves both
 * before calling it.
 */
#include "orvex/editors/DBEditOx.h"

#include <algorithm>

#include "orvex/editors/PopupListBoxOx.h"
#include "orvex/editors/PopupPlacementOx.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Accessible.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/ImageList.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {

namespace {
// Splits UTF-8 into code points, so that indexes into the result are in the same unit as
// selStart_, selLength_ and the mask positions.
std::u32string Points(const String& s) {
  std::u32string out;
  std::size_t at = 0;
  while (at < s.size()) out.push_back(NextCodePoint(s, at));
  return out;
}
// Covers the C0 range, DEL and the C1 range; a tab or line break in pasted text therefore counts
// as a control character.
bool IsControlChar(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }
}  // namespace

TCustomDBEditOx::TCustomDBEditOx(TComponent* owner)
    : TEdit(owner), editButton_(std::make_unique<TEditButtonOx>()), editButtons_(this) {
  link_.SetControl(this);
  box_.Sender = this;
  // The result says whether the focus really arrived, which is asked again after SetFocus because
  // the call alone does not prove it.
  box_.TakeFocus = [this] {
    if (!CanFocus()) return false;
    if (!Focused()) SetFocus();
    return Focused();
  };
  box_.OwnerDown = [this](bool top, bool& autoRepeat, bool& handled) {
    if (OnButtonDown) OnButtonDown(this, top, autoRepeat, handled);
  };
  box_.OwnerClick = [this](bool& handled) {
    if (OnButtonClick) OnButtonClick(this, handled);
  };
  // False when the button has no form of its own or the form did not open.
  box_.DropDownForm = [this](TEditButtonOx* b) {
    return b->HasDropDownForm() && formRunner_.Open(b->DropDownFormParams(), *this, b);
  };
  // A change in the collection can add or remove buttons, so the box is given its list again; a
  // change in the single own button needs only a new layout.
  editButtons_.OnChange = [this](TCollection*, TCollectionItem*) { UpdateButtons(); };
  editButton_->OnChange = [this](TEditButtonOx*) { LayoutButtons(); };
  UpdateButtons();
  link_.OnDataChange = [this] { DataChanged(); };
  link_.OnUpdateData = [this] { UpdateData(); };
  // The required mark follows the dataset's state.
  link_.OnEditingChange = [this] { RepaintOverlay(); };
  link_.OnActiveChange = [this] { RepaintOverlay(); };
}

void TCustomDBEditOx::RepaintOverlay() {
  if (TStdControlPeer* peer = StdPeer()) peer->InvalidateOverlay();
}

void TCustomDBEditOx::SetHighlightRequired(bool on) {
  highlightRequired_ = on;
  RepaintOverlay();
}

// The callbacks are cleared before the data source is detached, so that detaching cannot call back
// into a control that is being destroyed. The overlay is taken off the peer first for the same
// reason: the peer must not paint through this object any more.
TCustomDBEditOx::~TCustomDBEditOx() {
  if (TStdControlPeer* peer = StdPeer()) peer->SetOverlay(nullptr);
  // The pop-up goes with the components the control owns, after its members are gone.
  if (mruPopup_) mruPopup_->OnCloseUp = nullptr;
  link_.OnDataChange = nullptr;
  link_.OnUpdateData = nullptr;
  link_.OnEditingChange = nullptr;
  link_.OnActiveChange = nullptr;
  link_.SetDataSource(nullptr);
}

int TCustomDBEditOx::TextLength() const { return static_cast<int>(Utf8Length(Text())); }

// The start is clamped first and the length then to what is left: in a text of 5 code points,
// SetSel(3, 10) selects 2 from position 3, and SetSel(-1, 0) puts the caret at 0.
void TCustomDBEditOx::SetSel(int start, int length) {
  const int n = TextLength();
  selStart_ = std::clamp(start, 0, n);
  selLength_ = std::clamp(length, 0, n - selStart_);
  PushSelection();
}

// Does nothing without a peer or while another push is running. The selection is kept in the
// members either way, and PushState hands it over when a peer is set up.
void TCustomDBEditOx::PushSelection() {
  if (TStdControlPeer* peer = StdPeer(); peer && pushing_ == 0) {
    ++pushing_;
    peer->SetSelection(selStart_, selLength_);
    --pushing_;
  }
}

void TCustomDBEditOx::PushState(TStdControlPeer& peer) {
  TEdit::PushState(peer);
  peer.SetOverlay(this);
  // Both ends of the text area are the control's: the buttons and the edit image take them.
  LayoutButtons();
  // Comes last, after the base class has given the peer its state, so that the model's selection
  // is the one that stands.
  peer.SetSelection(selStart_, selLength_);
}

TRect TCustomDBEditOx::InnerArea() const {
  // The toolkit's frame takes about two pixels on each side.
  return TRect{2, 2, std::max(2, Width() - 2), std::max(2, Height() - 2)};
}

// Zero means that no image shows, and callers use it as that test. A positive width set on the
// edit image wins over the width of the image list.
int TCustomDBEditOx::EditImageWidth() const {
  if (!editImage_.Visible || !editImage_.Images) return 0;
  return editImage_.Width > 0 ? editImage_.Width : editImage_.Images->Width();
}

// For a control 100 wide and 24 high with a 16 by 16 image, the inner area runs from 2 to 98
// across and 2 to 22 down. The image lies at 3 to 19, or at 81 to 97 in right-to-left layout. With
// UseImageHeight it spans 4 to 20 vertically, otherwise the full 2 to 22.
TRect TCustomDBEditOx::EditImageRect() const {
  const int w = EditImageWidth();
  if (w == 0) return TRect{};
  const TRect inner = InnerArea();
  // Before the text: at the left, or at the right in right-to-left layout (the buttons take
  // the other end).
  const int left = UseRightToLeftAlignment() ? inner.Right - w - 1 : inner.Left + 1;
  const int h = editImage_.UseImageHeight ? std::min(editImage_.Images->Height(), inner.Height()) : inner.Height();
  const int top = inner.Top + (inner.Height() - h) / 2;
  return TRect{left, top, left + w, top + h};
}

// Must run after anything that changes the size, the direction, the buttons or the image width,
// because the widget's text margins are set here. The box is laid out even without a peer, since
// TextArea and PaintExtras read its current layout.
void TCustomDBEditOx::LayoutButtons() {
  TEditButtonsLayoutParamsOx p;
  const int h = Height();
  p.TextArea = InnerArea();
  p.InnerHeight = std::max(0, h - 4);
  p.Flat = flat_;
  p.RightToLeft = UseRightToLeftAlignment();
  p.FlatDefaultWidth = FlatDefaultEditButtonWidth(std::max(0, h - 8), true, p.ScrollBarWidth);
  box_.Layout(p);
  if (TStdControlPeer* peer = StdPeer()) {
    const TEditButtonsLayoutOx& l = box_.CurrentLayout();
    const int buttons = l.BoxVisible ? l.Box.Width() : 0;
    // Two pixels more than the image, one on each side of it: a 16 pixel image takes a margin of
    // 18.
    const int image = EditImageWidth() > 0 ? EditImageWidth() + 2 : 0;
    if (p.RightToLeft) peer->SetTextMargins(buttons, image);
    else peer->SetTextMargins(image, buttons);
  }
  UpdateTooltip();
  RepaintOverlay();
}

// Painted from the bottom up: frame, buttons, edit image, then placeholder and required mark.
void TCustomDBEditOx::PaintOverlay(TCanvas& canvas, const TRect& client) {
  if (flat_) {
    // The toolkit's sunken frame gives way to the flat one: a single line while active.
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(Color());
    // Two nested one-pixel rectangles in the control's own colour cover the two-pixel frame; the
    // active border is then drawn over the outer one.
    canvas.FrameRect(client);
    canvas.FrameRect(TRect{client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1});
    if (focused_ || alwaysShowBorder_) {
      canvas.Brush().SetColor(clBtnShadow);
      canvas.FrameRect(client);
    }
  }
  DrawEditButtons(canvas, box_);
  const TRect image = EditImageRect();
  if (!image.IsEmpty()) {
    const TImageList& list = *editImage_.Images;
    // With UseImageHeight the image keeps its natural size and is centred across the rectangle.
    // Otherwise it is stretched to fill it, and the index is checked here because the image is
    // fetched from the list directly.
    if (editImage_.UseImageHeight)
      canvas.DrawImage(list, imageIndex_, image.Left + (image.Width() - list.Width()) / 2, image.Top, Enabled());
    else if (imageIndex_ >= 0 && imageIndex_ < list.Count())
      canvas.StretchDraw(image, list.Image(imageIndex_));
  }
  PaintExtras(canvas, InnerArea());
}

void TCustomDBEditOx::SetFlat(bool on) {
  if (on == flat_) return;
  flat_ = on;
  LayoutButtons();
}

void TCustomDBEditOx::SetAlwaysShowBorder(bool on) {
  alwaysShowBorder_ = on;
  RepaintOverlay();
}

void TCustomDBEditOx::SetTooltips(bool on) {
  tooltips_ = on;
  UpdateTooltip();
}

void TCustomDBEditOx::FontChanged() {
  TEdit::FontChanged();
  UpdateTooltip();
}

// Has to be repeated whenever the text, the font or the space for the text changes, as the hint is
// computed once and stored in the peer.
void TCustomDBEditOx::UpdateTooltip() {
  TStdControlPeer* peer = StdPeer();
  if (!peer) return;
  bool cut = false;
  if (tooltips_ && !Text().empty()) {
    TCanvas& measure = Platform().MeasureCanvas();
    measure.Font().SetData(Font().Data());
    // TextArea already leaves out the buttons but not the edit image, so the image's margin is
    // taken off here.
    cut = measure.TextWidth(Text()) > TextArea().Width() - (EditImageWidth() > 0 ? EditImageWidth() + 2 : 0);
  }
  peer->SetHint(cut ? Text() : Hint());
}

// The value 0 is a press, 1 a move and anything else a release. A button's handler may destroy the
// control, so the weak reference is checked before the repaint, and only locals are used after
// that.
bool TCustomDBEditOx::OverlayMouse(int what, int x, int y) {
  TWeakRef alive(this);
  bool took = true;
  if (what == 0) took = box_.MouseDown(x, y);
  else if (what == 1) box_.MouseMove(x, y), took = false;
  else box_.MouseUp(x, y);
  if (!alive.IsNull()) RepaintOverlay();
  return took;
}

void TCustomDBEditOx::SelectAll() { SetSel(0, TextLength()); }

void TCustomDBEditOx::SetReadOnly(bool on) {
  link_.SetReadOnly(on);
  TEdit::SetReadOnly(on);
  NotifyAccessible(*this, TAccEvent::aeStateChanged);
}

// The mask is not built here: ApplyMask does that when DataChanged runs for the value being read
// again.
void TCustomDBEditOx::SetEditMask(const String& mask) {
  if (mask == editMask_) return;
  editMask_ = mask;
  link_.Reset();
}

// An unchanged mask string returns early, so the mask is not parsed again at each data change.
// With neither an own mask nor a field, the empty string clears the mask.
void TCustomDBEditOx::ApplyMask() {
  TField* f = Field();
  const String& wanted = !editMask_.empty() ? editMask_ : f ? f->EditMask() : editMask_;
  if (wanted == maskInUse_) return;
  maskInUse_ = wanted;
  mask_ = TEditMaskOx(wanted);
}

// A masked text is never shorter than its blanks and literals, so comparing with BlankText is what
// finds it empty.
bool TCustomDBEditOx::IsEmpty() const {
  const String& t = Text();
  return t.empty() || (!mask_.Empty() && t == mask_.BlankText());
}

// Leaves the caret at the end with nothing selected; a caller that wants it elsewhere calls SetSel
// afterwards. Leaves modified_ and undoText_ alone.
void TCustomDBEditOx::ShowText(const String& text) {
  ++pushing_;
  TEdit::SetText(text);
  // The widget may hold a user's text the control refused; it must show the control's again.
  if (TStdControlPeer* peer = StdPeer()) peer->SetText(text);
  --pushing_;
  // Must follow the decrement, because PushSelection does nothing while pushing_ is above zero.
  SetSel(TextLength(), 0);
  UpdateTooltip();
}

// Asks in order: the event handler, the bound field, the control's own value. Null and empty
// variants become an empty string.
String TCustomDBEditOx::FieldText() const {
  if (OnGetFieldData) {
    TVariant v;
    bool handled = false;
    OnGetFieldData(const_cast<TCustomDBEditOx*>(this), v, handled);
    if (handled) return v.IsNull() || v.IsEmpty() ? String() : v.AsString();
  }
  if (TField* f = Field()) {
    // The edit text is shown only if the field could be modified as well; a focused control that
    // cannot edit goes on showing the display text.
    if (focused_ && link_.CanModify()) return f->IsBlob() ? f->AsString() : f->Text();
    return f->DisplayText();
  }
  if (link_.IsDataIndepended()) {
    const TVariant& v = link_.DataIndependentValue();
    return v.IsNull() || v.IsEmpty() ? String() : v.AsString();
  }
  return String();
}

// The mask comes first because the text is formatted with it. A length limit already set is kept,
// and the field's size is taken only while the limit is 0.
void TCustomDBEditOx::DataChanged() {
  ApplyMask();
  if (TField* f = Field()) {
    alignment_ = f->Alignment();
    if (maxLength_ == 0 && IsStringFieldType(f->DataType())) maxLength_ = f->Size();
  }
  String text = FieldText();
  if (!mask_.Empty()) text = mask_.Format(text);
  ShowText(text);
  // Taken from Text() after ShowText, so the undo text is the formatted one and can be compared
  // directly with what is shown.
  undoText_ = Text();
  modified_ = false;
  UpdateImageIndex();
  RepaintOverlay();
}

// The event handler runs last and can replace the index derived from the value. An unchanged index
// causes no repaint.
void TCustomDBEditOx::UpdateImageIndex() {
  int index = EditImageIndex(Value(), editImage_.ImageIndex);
  if (OnGetImageIndex) OnGetImageIndex(this, index);
  if (index == imageIndex_) return;
  imageIndex_ = index;
  RepaintOverlay();
}

void TCustomDBEditOx::SetImages(TImageList* images) {
  editImage_.Images = images;
  editImage_.Visible = images != nullptr;
  UpdateImageIndex();
  LayoutButtons();
}

// The label is owned by this control but is a child of the control's parent, since it lies outside
// the control's own area.
TControlLabelOx& TCustomDBEditOx::ControlLabel() {
  if (!label_) {
    label_ = new TControlLabelOx(this);
    label_->SetVisible(false);
    label_->SetFocusControl(this);
    label_->SetParent(Parent());
    PlaceLabel();
  }
  return *label_;
}

void TCustomDBEditOx::SetControlLabelLocation(const TControlLabelLocationOx& location) {
  labelLocation_ = location;
  PlaceLabel();
}

// With a height of 24, a line height of 16 and an ascent of 13, the baseline is at (24 - 16) / 2 +
// 13 = 17.
int TCustomDBEditOx::TextBaseline() const {
  TCanvas& measure = Platform().MeasureCanvas();
  measure.Font().SetData(Font().Data());
  const TTextMetric m = measure.TextMetrics();
  // The toolkit's line edit centres its line vertically.
  return (Height() - m.Height) / 2 + m.Ascent;
}

void TCustomDBEditOx::SetBounds(int left, int top, int width, int height) {
  TEdit::SetBounds(left, top, width, height);
  LayoutButtons();
  PlaceLabel();
}

// Follows a change of parent too, but only when next called, for example from SetBounds.
void TCustomDBEditOx::PlaceLabel() {
  if (!label_) return;
  if (label_->Parent() != Parent()) label_->SetParent(Parent());
  label_->Place(BoundsRect(), labelLocation_, TextBaseline());
}

void TCustomDBEditOx::UpdateButtons() {
  box_.SetButtons(editButton_.get(), &editButtons_);
  LayoutButtons();
}

// A bound control shows the mark only while its dataset is being edited or inserted into and the
// required field is null. The event handler gets that result and has the last word.
bool TCustomDBEditOx::RequiredMarkShown() const {
  if (!highlightRequired_) return false;
  bool draw;
  if (link_.IsDataIndepended()) {
    // No dataset to be editing: the mark follows emptiness alone.
    draw = link_.DataIndependentValue().IsNull() || Text().empty();
  } else {
    TField* f = Field();
    TDataSet* ds = link_.DataSet();
    draw = f && ds && link_.Active() && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert) &&
           f->Required() && f->IsNull();
  }
  if (OnCheckDrawRequiredState) OnCheckDrawRequiredState(const_cast<TCustomDBEditOx*>(this), draw);
  return draw;
}

void TCustomDBEditOx::PaintExtras(TCanvas& canvas, const TRect& client) {
  if (emptyDataInfo_.Wanted() && IsEmpty()) {
    // The placeholder gets only the space between image and buttons, with both ends swapped in
    // right-to-left layout; the required mark below uses the whole area.
    TRect area = client;
    const TEditButtonsLayoutOx& l = box_.CurrentLayout();
    const bool rtl = UseRightToLeftAlignment();
    if (l.BoxVisible) (rtl ? area.Left : area.Right) = rtl ? l.Box.Right : l.Box.Left;
    if (const TRect image = EditImageRect(); !image.IsEmpty()) (rtl ? area.Right : area.Left) = rtl ? image.Left - 1 : image.Right + 1;
    DrawEmptyDataInfo(canvas, area, emptyDataInfo_, Font().Data(), Color(), alignment_, rtl);
  }
  if (RequiredMarkShown()) DrawRequiredMark(canvas, client);
}

bool TCustomDBEditOx::StartEdit() {
  if (ReadOnly()) return false;
  return link_.Edit();
}

// The state is cleared before the pop-up closes, so its OnCloseUp handler finds no entries and
// cannot choose one.
void TCustomDBEditOx::CloseMRUList() {
  mruShown_ = false;
  mruEntries_.clear();
  if (mruPopup_ && mruPopup_->IsOpen()) mruPopup_->CloseUp(false);
}

// Refilters on each change of the text and closes the list as soon as nothing matches. With
// `force`, a blank text is let through to the filter, which is how Backspace opens the list on an
// empty control.
void TCustomDBEditOx::UpdateMRUList(bool force) {
  if (mruChoosing_) return;
  if (!mru_.Active() || !focused_) return CloseMRUList();
  const String& t = Text();
  if (!force && t.find_first_not_of(" \t") == String::npos) return CloseMRUList();
  mruEntries_ = mru_.Filter(t);
  if (mruEntries_.empty()) return CloseMRUList();
  mruShown_ = true;
  ShowMRUPopup();
}

TRect TCustomDBEditOx::TextArea() const {
  // The toolkit's frame takes about two pixels on each side.
  TRect area{2, 2, std::max(2, Width() - 2), std::max(2, Height() - 2)};
  const TEditButtonsLayoutOx& l = box_.CurrentLayout();
  if (l.BoxVisible) {
    if (UseRightToLeftAlignment()) area.Left = std::max(area.Left, l.Box.Right);
    else area.Right = std::min(area.Right, l.Box.Left);
  }
  return area;
}

void TCustomDBEditOx::ShowMRUPopup() {
  if (!HandleAllocated()) return;
  if (!mruPopup_) {
    mruPopup_ = new TPopupListBoxOx(this);
    // The user goes on typing in the control while the list shows.
    mruPopup_->SetGrabsInput(false);
    // The entries are moved into a local first, so the chosen string stays alive whatever
    // ChooseMRUEntry causes to happen to mruEntries_. The index is checked against them because
    // the list may have been emptied before closing.
    mruPopup_->OnCloseUp = [this](TPopupListBoxOx* list, bool accept) {
      const int i = list->ItemIndex();
      std::vector<String> entries;
      entries.swap(mruEntries_);
      mruShown_ = false;
      if (accept && i >= 0 && static_cast<std::size_t>(i) < entries.size()) ChooseMRUEntry(entries[static_cast<std::size_t>(i)]);
    };
  }
  mruPopup_->Font().Assign(Font());
  mruPopup_->SetItems(mruEntries_);
  mruPopup_->SetRows(mru_.DropDownRows(static_cast<int>(mruEntries_.size())));
  // No row is current at first, so Return keeps its usual meaning until the user moves to an
  // entry.
  mruPopup_->SetItemIndex(-1);
  const TRect area = TextArea();
  const TSize size = mruPopup_->SizeFor(mru_.Width() > 0 ? mru_.Width() : area.Width());
  const TPoint p = ClientToScreen(TPoint{area.Left, 0});
  const TRect screen{p.X, p.Y, p.X + area.Width(), p.Y + Height()};
  const TDropDownAlign align = UseRightToLeftAlignment() ? TDropDownAlign::daRight : TDropDownAlign::daLeft;
  const TRect at = PlacePopup(Platform().WorkAreaAt(p), screen, size, align).Bounds;
  if (mruPopup_->IsOpen()) mruPopup_->Popup(at);
  else mruPopup_->Open(at);
}

void TCustomDBEditOx::ChooseMRUEntry(const String& entry) {
  const String shown = Text();
  if (!StartEdit()) return Platform().Beep();
  // Keeps the Changed call below from filtering again and reopening the list for the text just
  // taken.
  mruChoosing_ = true;
  ShowText(mask_.Empty() ? entry : mask_.Format(entry));
  // Choosing the entry already shown is no new change, unless modified_ is still false; then it is
  // recorded so that the text gets posted.
  if (Text() != shown || !modified_) Changed();
  mruChoosing_ = false;
}

// The modified flags are set before OnChange, so a handler sees the control as modified already.
void TCustomDBEditOx::Changed() {
  modified_ = true;
  link_.SetModified(true);
  UpdateImageIndex();
  UpdateMRUList(false);
  if (OnChange) OnChange(this);
}

// Judges one character without its position: an integer field takes "-" but not ".", and "1-2"
// passes here although it is no number. Without a field every character is taken.
bool TCustomDBEditOx::IsValidChar(char32_t ch) const {
  TField* f = Field();
  if (!f) return true;
  const bool digit = ch >= U'0' && ch <= U'9';
  const TFieldType t = f->DataType();
  if (IsIntegerFieldType(t)) return digit || ch == U'+' || ch == U'-';
  switch (t) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
    case TFieldType::ftExtended:
    case TFieldType::ftSingle: {
      String s;
      AppendUtf8(s, ch);
      return digit || ch == U'+' || ch == U'-' || ch == U'e' || ch == U'E' || s == FormatSettings().DecimalSeparator;
    }
    default: return true;
  }
}

void TCustomDBEditOx::StdNotify(TStdNotify what, int value, const String& text) {
  if (what == TStdNotify::snSelected) {
    // The user moved the caret: typing into a masked text goes where it now is.
    if (TStdControlPeer* peer = StdPeer(); peer && pushing_ == 0) {
      const TStdState st = peer->State();
      // The widget's selection counts only if both sides hold the same text; otherwise its
      // positions would refer to another string.
      if (st.Text == Text()) {
        const int n = TextLength();
        selStart_ = std::clamp(st.SelStart, 0, n);
        selLength_ = std::clamp(st.SelLength, 0, n - selStart_);
      }
    }
    return;
  }
  if (what != TStdNotify::snTextEdited) {
    TEdit::StdNotify(what, value, text);
    return;
  }
  // Drops echoes of the control's own writes and notifications that bring no change.
  if (pushing_ > 0 || text == Text()) return;
  UserEdited(Text(), text);
}

void TCustomDBEditOx::UserEdited(const String& oldText, const String& newText) {
  // A copy is needed because StdNotify passes a reference to the control's own text, which
  // StartEdit and ShowText can replace.
  const String before = oldText;
  const int selStart = selStart_, selLength = selLength_;
  if (!StartEdit()) {
    ShowText(before);
    return;
  }
  // Entering edit mode re-read the field; the user's change applies to what was shown.
  selStart_ = selStart, selLength_ = selLength;
  const std::u32string o = Points(before), n = Points(newText);
  // The widget reports only the whole new text, so the edit is found by removing the common start
  // and end. From "abcd" to "abXcd", p is 2 and s is 2, which leaves "X" inserted and nothing
  // deleted.
  std::size_t p = 0;
  while (p < o.size() && p < n.size() && o[p] == n[p]) ++p;
  // The end is matched only in what the common start left over, so the two never overlap: from
  // "aa" to "aaa", p is 2, s stays 0 and one "a" is inserted.
  std::size_t s = 0;
  while (s < o.size() - p && s < n.size() - p && o[o.size() - 1 - s] == n[n.size() - 1 - s]) ++s;
  const std::u32string inserted = n.substr(p, n.size() - p - s);
  const std::size_t deleted = o.size() - p - s;

  if (!mask_.Empty()) {
    String t = before;
    int pos;
    if (deleted == 0) {
      // The widget's caret is not ours to move; the text model's selection says where a
      // character typed into a masked text goes.
      for (int i = selStart_; i < selStart_ + selLength_; ++i) mask_.ClearAt(t, i);
      pos = selStart_;
    } else {
      // Deleted characters become blanks in place, and typing then starts at the first of them.
      for (std::size_t i = p; i < p + deleted; ++i) mask_.ClearAt(t, static_cast<int>(i));
      pos = static_cast<int>(p);
    }
    bool refused = false;
    // A refused character is skipped and the rest still tried, so a paste can fill what fits; one
    // beep covers all the refusals.
    for (char32_t ch : inserted) {
      int next = IsValidChar(ch) ? mask_.TypeAt(t, pos, ch) : -1;
      if (next < 0) {
        refused = true;
        continue;
      }
      pos = next;
    }
    if (refused) Platform().Beep();
    ShowText(t);
    SetSel(pos, 0);
    if (t != before) Changed();
    return;
  }

  // Without a mask a single unacceptable character refuses the whole change, and the previous text
  // is put back.
  for (char32_t ch : inserted)
    if (IsControlChar(ch) || !IsValidChar(ch)) {
      Platform().Beep();
      ShowText(before);
      return;
    }
  // Counted in code points, not bytes, over the complete new text.
  if (maxLength_ > 0 && static_cast<int>(n.size()) > maxLength_) {
    Platform().Beep();
    ShowText(before);
    return;
  }
  ShowText(newText);
  // ShowText left the caret at the end; it belongs behind the inserted part, at 3 for "abXcd".
  SetSel(static_cast<int>(p + inserted.size()), 0);
  Changed();
}

// Setting key to 0 marks it as handled and keeps it from the widget. The order matters: button
// shortcuts come first, then the open MRU list, then the control's own keys, and last the keys
// that change the text.
void TCustomDBEditOx::KeyDown(Word& key, TShiftState shift) {
  TEdit::KeyDown(key, shift);
  if (key == 0) return;
  if (box_.ShortCut(key, shift)) {
    key = 0;
    return;
  }
  const bool ctrl = shift.Contains(TShiftStateItem::ssCtrl);
  const bool shf = shift.Contains(TShiftStateItem::ssShift);
  if (key == VK_BACK && !shift.Contains(TShiftStateItem::ssCtrl) && IsEmpty() && mru_.Active()) {
    UpdateMRUList(true);
    key = 0;
    return;
  }
  if (mruShown_ && mruPopup_ && mruPopup_->IsOpen() && !ctrl && !shift.Contains(TShiftStateItem::ssAlt)) {
    if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT) {
      Word k = key;
      mruPopup_->KeyDown(k, {});
      key = 0;
      return;
    }
    // Without a current row Return is not consumed here and goes on as usual.
    if (key == VK_RETURN && mruPopup_->ItemIndex() >= 0) {
      mruPopup_->CloseUp(true);
      key = 0;
      return;
    }
  }
  if (key == VK_ESCAPE) {
    // With the list showing, Esc only closes it; the next Esc reverts the text.
    if (mruShown_) {
      CloseMRUList();
      key = 0;
      return;
    }
    link_.Reset();
    SelectAll();
    key = 0;
    return;
  }
  if (ctrl && key == 'A') {
    SelectAll();
    return;
  }
  if (ctrl && key == 'Z' && !shf) {
    // The widget's own undo history knows nothing of the texts the control set.
    key = 0;
    Undo();
    return;
  }
  // These keys would change the text in the widget, so edit mode is entered before it acts. Typed
  // characters are not among them: they arrive through StdNotify.
  const bool editing = key == VK_BACK || key == VK_DELETE || (ctrl && (key == 'V' || key == 'X')) ||
                       (shf && key == VK_INSERT);
  if (!editing) {
    if (!mask_.Empty() && !ctrl) {
      const int n = TextLength();
      // SetSel clamps, so moving left from 0 or right from the end leaves the caret where it is.
      if (key == VK_LEFT) SetSel(selStart_ - 1, 0);
      if (key == VK_RIGHT) SetSel(selStart_ + selLength_ + 1, 0);
      if (key == VK_HOME) SetSel(0, 0);
      if (key == VK_END) SetSel(n, 0);
      // The model moved the caret; the widget must not move it a second time.
      if (key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END) key = 0;
    }
    return;
  }
  const int selStart = selStart_, selLength = selLength_;
  const String shown = Text();
  if (!StartEdit()) {
    key = 0;
    return;
  }
  // StartEdit may have replaced the text with the field's, but the key must act on what the user
  // saw.
  if (Text() != shown) ShowText(shown);
  selStart_ = selStart, selLength_ = selLength;
  if (!mask_.Empty() && (key == VK_BACK || key == VK_DELETE)) {
    // A masked text keeps its length: deleting blanks positions instead of closing them up.
    String t = Text();
    int at = selStart_;
    if (selLength_ > 0) {
      for (int i = selStart_; i < selStart_ + selLength_; ++i) mask_.ClearAt(t, i);
    } else if (key == VK_BACK) {
      while (at > 0 && mask_.IsLiteral(at - 1)) --at;
      // Backspace steps over literals to the nearest editable position: in "12/" with the caret at
      // 3 and a literal at 2, position 1 is cleared and the caret ends at 1.
      if (at > 0) mask_.ClearAt(t, --at);
    } else {
      // Delete clears the position at the caret and leaves the caret there.
      mask_.ClearAt(t, at);
    }
    ShowText(t);
    SetSel(at, 0);
    Changed();
    key = 0;
  }
}

void TCustomDBEditOx::DoEnter() {
  // Set before the reset, since FieldText chooses the edit text by this flag.
  focused_ = true;
  // Coming back after a refused post, the user's text stays to be mended.
  if (!modified_) link_.Reset();
  if (autoSelect_) SelectAll();
  TEdit::DoEnter();
}

void TCustomDBEditOx::DoExit() {
  if (focused_) {
    try {
      // The result is dropped; the call is made so that a masked text that does not validate
      // throws before anything is written.
      if (!mask_.Empty() && !IsEmpty()) mask_.FieldText(Text());
      if (link_.IsDataIndepended()) {
        link_.UpdateData();
      } else if (link_.Editing()) {
        link_.UpdateRecord();
      }
    } catch (...) {
      // The user must mend or abandon (Esc) the text here: the focus comes back once the
      // toolkit has finished moving it away.
      SelectAll();
      // The posted call may run after the control is gone, so it checks the weak reference before
      // touching it. Meanwhile focused_ stays true, and the next attempt to leave validates and
      // posts again.
      TWeakRef alive(this);
      Platform().Post([this, alive] {
        if (!alive.IsNull() && CanFocus()) SetFocus();
      });
      Application().HandleException(this);
      TEdit::DoExit();
      return;
    }
    // Cleared before the reset, so that the field's display text comes back. A post that failed
    // never gets here.
    focused_ = false;
    CloseMRUList();
    link_.Reset();
  }
  TEdit::DoExit();
}

void TCustomDBEditOx::Undo() {
  if (Text() == undoText_) return;
  // A copy, because StartEdit can run DataChanged, which overwrites undoText_.
  const String before = undoText_;
  if (!StartEdit()) return;
  ShowText(before);
  SelectAll();
  Changed();
}

void TCustomDBEditOx::UpdateData() {
  if (focused_ && !mask_.Empty() && !IsEmpty()) mask_.FieldText(Text());
  bool handled = false;
  if (OnUpdateData) OnUpdateData(this, handled);
  if (!handled) WriteValue();
  // Reached only if the write did not throw, so a refused text stays marked as modified and does
  // not enter the MRU list below.
  modified_ = false;
  if (mru_.Active() && mru_.AutoAdd() && Visible()) mru_.Add(Text());
}

void TCustomDBEditOx::WriteValue() {
  String text = Text();
  // A masked text with only blanks is written as an empty string, not as its literals.
  if (!mask_.Empty()) text = IsEmpty() ? String() : mask_.FieldText(text);
  link_.SetText(text);
}

void TCustomDBEditOx::SetText(const String& text) {
  link_.Edit();
  ShowText(mask_.Empty() ? text : mask_.Format(text));
  modified_ = true;
  link_.SetModified(true);
  // A call made while an outer SetText is posting only changes the text; the outer call does the
  // posting.
  if (posting_ > 0) return;
  ++posting_;
  try {
    link_.UpdateData();
  } catch (...) {
    // Lowered before the reset, so the counter is right again whatever the reset sets off or
    // throws.
    --posting_;
    link_.Reset();
    throw;
  }
  --posting_;
}

// An own value comes first, then several fields as an array in link order, then the single field;
// with no field the value is null.
TVariant TCustomDBEditOx::Value() const {
  if (link_.IsDataIndepended()) return link_.DataIndependentValue();
  if (link_.FieldsCount() > 1) {
    std::vector<TVariant> items;
    for (int i = 0; i < link_.FieldsCount(); ++i) items.push_back(link_.GetFieldsField(i)->Value());
    return TVariant::FromArray(std::move(items));
  }
  TField* f = Field();
  return f ? f->Value() : TVariant::Null();
}

void TCustomDBEditOx::SetValue(const TVariant& value) {
  link_.Edit();
  try {
    link_.SetValue(value);
  } catch (...) {
    // A value that was refused must not stay on show, so the current one is read again before the
    // error goes on to the caller.
    link_.Reset();
    throw;
  }
}

}  // namespace ox

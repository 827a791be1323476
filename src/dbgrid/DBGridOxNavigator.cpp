/*
 * Puts a small control panel into the strip of the grid's horizontal scroll bar, with a record
 * count, dataset buttons, an optional search control and the totals of the current selection. A
 * settings object keeps the chosen buttons and items and creates the panel the first time it is
 * shown. Dataset notifications, setters and clicks all end in UpdateState, which refreshes the
 * enabled flags, then the texts, then the layout. Painting and hit testing only read what that
 * pass stored. Mouse, timer and keyboard input share ClickButton, whose exceptions the callers
 * catch and pass to the application.
 */
#include <algorithm>

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxNavigatorOx.h"
#include "orvex/grids/GridScrollBarOx.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Clipboard.h"
#include "orvex/platform/gui/Menus.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/Timer.h"

namespace ox {

namespace {
using NB = TNavigateBtnOx;
using AO = TDBGridOxAllowedOperation;
using SB = TGridSBItemOx;

// Casts 0 to kNavButtonCount - 1 to the enum, so the button values must stay contiguous and start
// at zero. The arrays indexed through Ix rely on the same numbering.
TNavButtonSetOx AllButtons() {
  TNavButtonSetOx s;
  for (int i = 0; i < kNavButtonCount; ++i) s += static_cast<NB>(i);
  return s;
}
std::size_t Ix(NB b) { return static_cast<std::size_t>(b); }
}  // namespace

// ---- the settings ------------------------------------------------------------------------------

TDBGridOxScrollBarPanel& TCustomDBGridOx::HorzScrollBarExtraPanel() {
  // Created on first use, so a grid that never asks for the panel settings does not carry them.
  if (!extraPanel_) extraPanel_ = std::make_unique<TDBGridOxScrollBarPanel>(*this);
  return *extraPanel_;
}

TDBGridOxScrollBarPanel::TDBGridOxScrollBarPanel(TCustomDBGridOx& grid) : grid_(grid), buttons_(AllButtons()) {}

TDBGridOxScrollBarPanel::~TDBGridOxScrollBarPanel() { delete panel_; }

// The early return for an unchanged value also protects barMode_: a second SetVisible(true) would
// otherwise save the forced sbAlwaysShowOx as the mode to restore.
void TDBGridOxScrollBarPanel::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  TGridScrollBarOx& bar = grid_.HorzScrollBar();
  if (v) {
    // Buttons and items set before the first show exist only in this object, so they are handed to
    // the new panel here. Later changes are forwarded by the setters. Hiding keeps the panel for
    // the next show.
    if (!panel_) {
      panel_ = new TDBGridOxNavigatorPanel(grid_, grid_.HorzScrollBarPanel());
      panel_->SetVisibleButtons(buttons_);
      panel_->SetVisibleItems(items_);
    }
    // The strip shows with the panel even when there is nothing to scroll.
    barMode_ = static_cast<int>(bar.VisibleMode());
    bar.SetVisibleMode(TScrollBarVisibleModeOx::sbAlwaysShowOx);
  } else {
    bar.SetVisibleMode(static_cast<TScrollBarVisibleModeOx>(barMode_));
  }
  // Visibility has to change before UpdateState, because Layout reserves no width in the strip for
  // a hidden panel.
  if (panel_) {
    panel_->SetVisible(v);
    panel_->UpdateState();
  }
}

void TDBGridOxScrollBarPanel::SetVisibleItems(TGridSBItemsOx v) {
  items_ = v;
  if (panel_) panel_->SetVisibleItems(v);
}

void TDBGridOxScrollBarPanel::SetNavigatorButtons(TNavButtonSetOx v) {
  buttons_ = v;
  if (panel_) panel_->SetVisibleButtons(v);
}

// ---- the panel ---------------------------------------------------------------------------------

// Tells the panel about the dataset's changes.
class TDBGridOxNavigatorPanel::Link : public TDataLink {
 public:
  explicit Link(TDBGridOxNavigatorPanel& panel) : panel_(panel) {}

 protected:
  void ActiveChanged() override { panel_.UpdateState(); }
  void DataSetChanged() override { panel_.UpdateState(); }
  void DataSetScrolled(int) override { panel_.UpdateState(); }
  void EditingChanged() override { panel_.UpdateState(); }
  // A changed field value alone does not refresh the panel; the other notifications cover record
  // moves, edit state and dataset changes.
  void RecordChanged(TField*) override {}

 private:
  TDBGridOxNavigatorPanel& panel_;
};

// The parent is set before the closing UpdateState because Layout finds the strip through
// Parent(). The hints start out empty, which makes Hint use the language texts.
TDBGridOxNavigatorPanel::TDBGridOxNavigatorPanel(TCustomDBGridOx& grid, TWinControl& strip)
    : TCustomControl(&strip), grid_(grid), link_(std::make_unique<Link>(*this)), buttons_(AllButtons()),
      items_{SB::gsbiRecordsInfoOx, SB::gsbiNavigator, SB::gsbiSelAggregationInfoOx},
      hints_(kNavButtonCount) {
  SetParent(&strip);
  SetColor(clBtnFace);
  SetTabStop(false);
  UpdateState();
}

TDBGridOxNavigatorPanel::~TDBGridOxNavigatorPanel() {
  // The search panel belongs to the grid's search settings, not to this panel.
  if (TControl* s = SearchPanelControl(); s && s->Parent() == this) s->SetParent(nullptr);
  // Gives the reserved width back, so the strip does not keep a gap at its start once the panel is
  // gone.
  if (auto* strip = dynamic_cast<TGridScrollBarPanelControlOx*>(Parent())) strip->SetStartReserve(0);
  link_->SetDataSource(nullptr);
}

// The control is held through a weak reference and only parented here. The old one is detached
// only if it is still a child of this panel, so a control that has moved elsewhere keeps its new
// parent.
void TDBGridOxNavigatorPanel::SetSearchPanelControl(TControl* control) {
  TControl* old = SearchPanelControl();
  if (control == old) return;
  if (old && old->Parent() == this) old->SetParent(nullptr);
  search_ = TWeakRef(control);
  if (control) control->SetParent(this);
  UpdateState();
}

void TDBGridOxNavigatorPanel::SetVisibleButtons(TNavButtonSetOx v) {
  buttons_ = v;
  UpdateState();
}

void TDBGridOxNavigatorPanel::SetVisibleItems(TGridSBItemsOx v) {
  items_ = v;
  UpdateState();
}

// A custom hint wins when it is not empty; otherwise the text comes from the current language
// constants, looked up on each call.
String TDBGridOxNavigatorPanel::Hint(NB b) const {
  if (Ix(b) < hints_.size() && !hints_[Ix(b)].empty()) return hints_[Ix(b)];
  const TOrvexLanguageConsts& t = OrvexLanguageConsts();
  switch (b) {
    case NB::nbFirstOx: return t.FirstRecordOx();
    case NB::nbPriorOx: return t.PriorRecordOx();
    case NB::nbNextOx: return t.NextRecordOx();
    case NB::nbLastOx: return t.LastRecordOx();
    case NB::nbInsertOx: return t.InsertRecordOx();
    case NB::nbDeleteOx: return t.DeleteRecordOx();
    case NB::nbEditOx: return t.EditRecordOx();
    case NB::nbPostOx: return t.PostEditOx();
    case NB::nbCancelOx: return t.CancelEditOx();
    case NB::nbRefreshOx: return t.RefreshRecordOx();
  }
  return String();
}

bool TDBGridOxNavigatorPanel::ButtonVisible(NB b) const {
  return items_.Contains(SB::gsbiNavigator) && buttons_.Contains(b);
}

bool TDBGridOxNavigatorPanel::RecordsInfoVisible() const { return items_.Contains(SB::gsbiRecordsInfoOx); }

bool TDBGridOxNavigatorPanel::SelectionInfoVisible() const {
  return items_.Contains(SB::gsbiSelAggregationInfoOx) && !selText_.empty();
}

// The steps depend on each other: the link must follow the grid's data source before the flags and
// texts are read from it, and Layout measures the new texts. Setting the data source or the bounds
// can call back into the panel, and updating_ drops such nested calls.
void TDBGridOxNavigatorPanel::UpdateState() {
  if (updating_) return;
  updating_ = true;
  // Clears the flag when a step throws as well; a flag left set would turn every later update into
  // a no-op.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{updating_};
  if (link_->DataSource() != grid_.DataSource()) link_->SetDataSource(grid_.DataSource());
  UpdateEnabled();
  UpdateTexts();
  Layout();
  Invalidate();
}

void TDBGridOxNavigatorPanel::UpdateEnabled() {
  enabled_.fill(false);
  TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
  const bool e = Enabled() && ds;
  // Refresh needs only an enabled panel and an active dataset, so it is set before the checks for
  // modification and also works in a read-only grid.
  enabled_[Ix(NB::nbRefreshOx)] = e;
  if (!e) return;
  const bool m = ds->CanModify() && !grid_.ReadOnly();
  const bool editing = ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert;
  // No group rows yet: every row is a record row.
  const bool g = true;
  const TDBGridOxAllowedOperations a = grid_.AllowedOperations();
  enabled_[Ix(NB::nbFirstOx)] = enabled_[Ix(NB::nbPriorOx)] = !ds->Bof();
  enabled_[Ix(NB::nbNextOx)] = enabled_[Ix(NB::nbLastOx)] = !ds->Eof();
  enabled_[Ix(NB::nbDeleteOx)] = m && a.Contains(AO::alopDeleteOx) && !ds->IsEmpty() && g;
  enabled_[Ix(NB::nbEditOx)] = m && !editing && a.Contains(AO::alopUpdateOx) && g;
  // Either permission is enough, since ClickButton falls back to appending when inserting is not
  // allowed.
  enabled_[Ix(NB::nbInsertOx)] = m && g && (a.Contains(AO::alopInsertOx) || a.Contains(AO::alopAppendOx));
  // With inserting unavailable, a sequenced dataset positioned beyond its record count, such as
  // RecNo 6 of 5, loses the edit button too.
  if (!enabled_[Ix(NB::nbInsertOx)] && ds->IsSequenced() && ds->RecNo() > ds->RecordCount())
    enabled_[Ix(NB::nbEditOx)] = false;
  enabled_[Ix(NB::nbPostOx)] = enabled_[Ix(NB::nbCancelOx)] = m && editing;
}

void TDBGridOxNavigatorPanel::UpdateTexts() {
  infoText_.clear();
  TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
  if (ds) {
    // With 120 records and 3 marked rows the text is "120 (3)". Only a selection by record
    // bookmarks adds the bracketed count; other selection types show the total alone.
    infoText_ = std::to_string(grid_.SumList().RecordCount());
    const TDBGridOxSelection& sel = grid_.Selection();
    const int marked = sel.SelectionType() == TDBGridOxSelectionType::gstRecordBookmarks ? sel.Rows().Count() : 0;
    if (marked > 0) infoText_ += " (" + std::to_string(marked) + ")";
  }
  selText_.clear();
  if (!items_.Contains(SB::gsbiSelAggregationInfoOx) || !ds) return;
  // A large selection is summed in slices; the text follows when it is ready.
  if (grid_.UpdateSelectionAggregate(TCustomDBGridOx::kAggregateSliceMs)) {
    selText_ = grid_.SelectionAggregateInfo();
  } else {
    // Posting another update lets the message loop run between slices. The weak reference covers a
    // panel destroyed before the posted call arrives.
    TWeakRef alive(this);
    Platform().Post([this, alive] {
      if (!alive.IsNull()) UpdateState();
    });
  }
}

// Places the parts from left to right with x as the running edge: record info, buttons, search
// control, selection info. Dividers are added only where there is a neighbour to separate.
void TDBGridOxNavigatorPanel::Layout() {
  const int h = ClientHeight();
  TCanvas& c = Canvas();
  // While the indicator column is shown, the info fields are at least as wide as that column.
  const int minInfo = grid_.IndicatorOffset() > 0 ? grid_.IndicatorWidth() : 0;
  int x = 0;
  // Parts skipped below keep an empty rectangle, which is how Paint recognises a divider it must
  // not draw.
  infoRect_ = infoDivider_ = selRect_ = selDivider_ = findDivider_ = TRect{};
  bool anyButton = false;
  for (int i = 0; i < kNavButtonCount; ++i) anyButton = anyButton || ButtonVisible(static_cast<NB>(i));
  if (RecordsInfoVisible()) {
    const int w = std::max(minInfo, c.TextWidth(" " + infoText_ + " "));
    infoRect_ = {x, 0, x + w, h};
    x += w;
    if (anyButton) {
      infoDivider_ = {x, 0, x + kDividerWidth, h};
      x += kDividerWidth;
    }
  }
  const int farAway = 1 << 20;  // hidden buttons go past the right edge
  for (int i = 0; i < kNavButtonCount; ++i) {
    if (ButtonVisible(static_cast<NB>(i))) {
      rects_[static_cast<std::size_t>(i)] = {x, 0, x + h, h};
      x += h;
    } else {
      rects_[static_cast<std::size_t>(i)] = {farAway, 0, farAway + h, h};
    }
  }
  if (TControl* search = SearchPanelControl(); search && search->Visible()) {
    if (anyButton || RecordsInfoVisible()) {
      findDivider_ = {x, 0, x + kDividerWidth, h};
      x += kDividerWidth;
    }
    search->SetBounds(x, 0, kSearchBoxWidth, h);
    x += kSearchBoxWidth;
  }
  if (SelectionInfoVisible()) {
    selDivider_ = {x, 0, x + kDividerWidth, h};
    x += kDividerWidth;
    const int w = std::max(minInfo, c.TextWidth(" " + selText_ + " "));
    selRect_ = {x, 0, x + w, h};
    x += w;
    // The text is drawn centred; its parts are separated by three blanks.
    segments_.clear();
    int left = selRect_.Left + (w - c.TextWidth(selText_)) / 2;
    std::size_t pos = 0;
    // Splits the text into clickable parts and keeps only what follows ": ". For "Sum: 12   Count:
    // 3" the first part ends at 7 and the search resumes at 10; the second finds no more blanks
    // and ends the loop. The stored texts are "12" and "3", while each range still covers its
    // label.
    while (pos <= selText_.size()) {
      std::size_t end = selText_.find("   ", pos);
      if (end == String::npos) end = selText_.size();
      const String part = selText_.substr(pos, end - pos);
      const int right = left + c.TextWidth(part);
      const std::size_t colon = part.find(": ");
      segments_.push_back({colon == String::npos ? part : part.substr(colon + 2), left, right});
      if (end == selText_.size()) break;
      left = right + c.TextWidth("   ");
      pos = end + 3;
    }
  } else {
    segments_.clear();
  }
  optimalWidth_ = x;
  auto* strip = dynamic_cast<TGridScrollBarPanelControlOx*>(Parent());
  if (!strip) return;
  const int sbh = grid_.HorzScrollBar().ActualSize();
  // Leaves two scroll-bar sizes of the strip free. With x = 300, a strip of 320 and a bar size of
  // 17 the width is 286. A strip too narrow for that gives 0, never a negative width.
  const int width = Visible() ? std::clamp(x, 0, std::max(0, strip->ClientWidth() - 2 * sbh)) : 0;
  SetBounds(UseRightToLeftAlignment() ? strip->ClientWidth() - width : 0, 0, width, strip->ClientHeight());
  strip->SetStartReserve(width);
}

void TDBGridOxNavigatorPanel::Resize() {
  TCustomControl::Resize();
  // During an update Layout is already setting the rectangles. At other times only the height of
  // the placed buttons follows the control; hidden ones stay past the right edge.
  if (!updating_) {
    for (int i = 0; i < kNavButtonCount; ++i) {
      TRect& r = rects_[static_cast<std::size_t>(i)];
      if (r.Left < (1 << 20)) r.Bottom = ClientHeight();
    }
  }
}

int TDBGridOxNavigatorPanel::ButtonAt(int x, int y) const {
  for (int i = 0; i < kNavButtonCount; ++i)
    if (ButtonVisible(static_cast<NB>(i)) && rects_[static_cast<std::size_t>(i)].Contains({x, y})) return i;
  return -1;
}

// The order is BeforeAction, the grid's event, the built-in action, OnNavClick, then a refresh.
// Setting processed in the grid's event skips only the built-in action. An exception leaves at
// once, without OnNavClick or the refresh, and is handled by the caller.
void TDBGridOxNavigatorPanel::ClickButton(NB b) {
  TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active()) return;
  if (BeforeAction) BeforeAction(this, b);
  bool processed = false;
  if (grid_.OnNavigatorPanelButtonClick) grid_.OnNavigatorPanelButtonClick(&grid_, b, processed);
  if (!processed) {
    switch (b) {
      case NB::nbFirstOx: ds->First(); break;
      case NB::nbPriorOx: ds->Prior(); break;
      case NB::nbNextOx: ds->Next(); break;
      case NB::nbLastOx: ds->Last(); break;
      case NB::nbInsertOx:
        if (grid_.AllowedOperations().Contains(AO::alopInsertOx)) {
          grid_.DataInsert();
        } else {
          grid_.DataAppend();
        }
        break;
      // The grid asks about a selection of rows itself, and deletes only the current record
      // otherwise (a rectangle or everything selected included).
      case NB::nbDeleteOx: grid_.DeleteRecords(); break;
      case NB::nbEditOx: ds->Edit(); break;
      case NB::nbPostOx: ds->Post(); break;
      case NB::nbCancelOx: ds->Cancel(); break;
      case NB::nbRefreshOx: ds->Refresh(); break;
    }
  }
  if (OnNavClick) OnNavClick(this, b);
  UpdateState();
}

// The action runs on the press, not on the release. The pressed button also becomes the one that
// the keyboard acts on.
void TDBGridOxNavigatorPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  const int i = ButtonAt(x, y);
  if (i < 0 || !enabled_[static_cast<std::size_t>(i)]) return;
  pressed_ = i;
  focused_ = static_cast<NB>(i);
  Invalidate();
  const NB b = static_cast<NB>(i);
  try {
    // After a failure the button is released and the method returns before the timer starts, so
    // the failing action is not repeated.
    ClickButton(b);
  } catch (...) {
    pressed_ = -1;
    Application().HandleException(this);
    return;
  }
  // Only the prior and next buttons repeat while held. One timer serves both: it waits
  // kRepeatFirstMs, then RepeatTick changes the interval to kRepeatMs.
  if (b == NB::nbPriorOx || b == NB::nbNextOx) {
    if (!repeat_) {
      repeat_ = new TTimer(this);
      repeat_->SetOnTimer([this](TObject*) { RepeatTick(); });
    }
    repeat_->SetInterval(kRepeatFirstMs);
    repeat_->SetEnabled(true);
  }
}

void TDBGridOxNavigatorPanel::RepeatTick() {
  if (pressed_ < 0) {
    StopRepeat();
    return;
  }
  repeat_->SetInterval(kRepeatMs);
  try {
    ClickButton(static_cast<NB>(pressed_));
  } catch (...) {
    // Stops the timer before the exception is reported, so that no further ticks repeat the
    // failing action meanwhile.
    StopRepeat();
    pressed_ = -1;
    Application().HandleException(this);
  }
}

void TDBGridOxNavigatorPanel::StopRepeat() {
  if (repeat_) repeat_->SetEnabled(false);
}

void TDBGridOxNavigatorPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  pressed_ = -1;
  StopRepeat();
  Invalidate();
  if (SelectionInfoVisible() && selRect_.Contains({x, y})) OfferCopy(x, y);
}

void TDBGridOxNavigatorPanel::OfferCopy(int x, int y) {
  for (const TSelectionSegment& s : segments_) {
    // The right edge is exclusive, and the blanks between two parts belong to neither, so a click
    // there offers nothing.
    if (x < s.Left || x >= s.Right) continue;
    if (!copyMenu_) copyMenu_ = new TPopupMenu(this);
    copyMenu_->Items().Clear();
    // The menu handler runs later, when Layout may have rebuilt segments_, so it captures a copy
    // of the text.
    const String text = s.Text;
    copyMenu_->Items().Add(NewItem(OrvexLanguageConsts().Copy(), [text](TObject*) { Clipboard().SetAsText(text); }));
    const TPoint at = ClientToScreen({x, y});
    copyMenu_->Popup(at.X, at.Y);
    return;
  }
}

// Losing the mouse this way may bring no MouseUp, so the pressed state and the repeat end here
// too.
void TDBGridOxNavigatorPanel::CancelMode() {
  pressed_ = -1;
  StopRepeat();
}

void TDBGridOxNavigatorPanel::KeyDown(Word& key, TShiftState shift) {
  int i = static_cast<int>(focused_);
  // Finds the next visible button in one direction and stays put if there is none. With buttons 0,
  // 1 and 4 visible, moving right from 1 gives 4, and again right stays at 4.
  auto step = [&](int dir) {
    for (int j = i + dir; j >= 0 && j < kNavButtonCount; j += dir)
      if (ButtonVisible(static_cast<NB>(j))) return j;
    return i;
  };
  try {
    if (key == VK_SPACE) {
      if (ButtonVisible(focused_) && ButtonEnabled(focused_)) ClickButton(focused_);
    } else if (key == VK_LEFT) {
      focused_ = static_cast<NB>(step(-1));
    } else if (key == VK_RIGHT) {
      focused_ = static_cast<NB>(step(1));
    } else {
      // Other keys go to the base class and return before key is cleared, so they are not reported
      // as handled.
      TCustomControl::KeyDown(key, shift);
      return;
    }
  } catch (...) {
    Application().HandleException(this);
  }
  key = 0;
  Invalidate();
}

void TDBGridOxNavigatorPanel::DrawGlyph(TCanvas& canvas, NB b, const TRect& r, TColor color) {
  const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  // Half the glyph's height, with a margin: a button 20 high gives s = 7, and very low ones still
  // get 2. The triangles reach s above and below the centre and s / 2 to each side.
  const int s = std::max(2, (r.Height() - 6) / 2);
  canvas.Pen().SetColor(color);
  canvas.Brush().SetColor(color);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  auto left = [&](int x) {
    const TPoint p[] = {{x + s / 2, cy - s}, {x + s / 2, cy + s}, {x - s / 2, cy}};
    canvas.Polygon(p);
  };
  auto right = [&](int x) {
    const TPoint p[] = {{x - s / 2, cy - s}, {x - s / 2, cy + s}, {x + s / 2, cy}};
    canvas.Polygon(p);
  };
  switch (b) {
    case NB::nbFirstOx:
      canvas.FillRect({cx - s, cy - s, cx - s + 2, cy + s + 1});
      left(cx + 1);
      return;
    case NB::nbPriorOx: left(cx); return;
    case NB::nbNextOx: right(cx); return;
    case NB::nbLastOx:
      right(cx - 1);
      canvas.FillRect({cx + s - 1, cy - s, cx + s + 1, cy + s + 1});
      return;
    default: break;
  }
  // Indexed by the button's enum value, so the order must match the enum. The four movement
  // buttons have already returned above with drawn shapes.
  static const char* const glyphs[] = {"", "", "", "", "+", "\u2212", "\u270E", "\u2713", "\u2715", "\u21BB"};
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().SetColor(color);
  canvas.TextRect(r, glyphs[Ix(b)], {TTextFormatFlag::tfCenter, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine});
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TDBGridOxNavigatorPanel::Paint(TCanvas& canvas, const TRect& updateRect) {
  canvas.Brush().SetColor(grid_.FixedColor());
  canvas.FillRect(ClientRect());
  canvas.Font().Assign(grid_.Font());
  const TTextFormat centred{TTextFormatFlag::tfCenter, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine};
  if (RecordsInfoVisible()) {
    // The record info is drawn one point smaller, but at least at size 1; the grid's font is put
    // back afterwards for the parts that follow.
    canvas.Font().SetSize(std::max(1, grid_.Font().Size() - 1));
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextRect(infoRect_, infoText_, centred);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Font().Assign(grid_.Font());
  }
  canvas.Pen().SetColor(clBtnShadow);
  for (const TRect& d : {infoDivider_, findDivider_, selDivider_}) {
    if (d.IsEmpty()) continue;
    canvas.MoveTo(d.Left + kDividerWidth / 2, d.Top + 2);
    canvas.LineTo(d.Left + kDividerWidth / 2, d.Bottom - 2);
  }
  for (int i = 0; i < kNavButtonCount; ++i) {
    const NB b = static_cast<NB>(i);
    if (!ButtonVisible(b)) continue;
    const TRect r = rects_[Ix(b)];
    if (pressed_ == i) {
      canvas.Brush().SetColor(clBtnShadow);
      canvas.FillRect(r);
    }
    DrawGlyph(canvas, b, r, enabled_[Ix(b)] ? clWindowText : clGrayText);
  }
  if (SelectionInfoVisible()) {
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // DrawGlyph leaves its own colour in the canvas font, possibly the grey of a disabled button,
    // so the grid's colour is set again.
    canvas.Font().SetColor(grid_.Font().Color());
    canvas.TextRect(selRect_, selText_, centred);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  }
}

}  // namespace ox

/*
 * Draws and lays out a search strip and relays typing, keys and clicks to its host, which does the
 * searching. Input flows outwards: the editor and the buttons call the host directly. State flows
 * back only when UpdateState runs, which pulls the host's current answers into captions, hints,
 * visibility and enabled flags and then lays the strip out. Nothing here calls UpdateState after a
 * host callback, so whoever changes the host's state has to call it.
 */
#include "orvex/dbgrid/SearchPanelOx.h"

#include <algorithm>

#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Menus.h"

namespace ox {

namespace {
using B = TDBGridOxNavigatorFindBtn;
using MI = TGridSearchPanelMenuItemOx;
constexpr int kEdge = 3;  // pixels between the panel's edges and its outer controls
}  // namespace

// ---- the editor --------------------------------------------------------------------------------

TSearchPanelTextEditOx::TSearchPanelTextEditOx(TSearchPanelControlOx& panel) : TEdit(&panel), panel_(panel) {
  SetTabStop(true);
}

// PushState gave the peer this object's address as its overlay, so it is withdrawn before the
// object goes. There may be no peer at this point.
TSearchPanelTextEditOx::~TSearchPanelTextEditOx() {
  if (TStdControlPeer* peer = StdPeer()) peer->SetOverlay(nullptr);
}

void TSearchPanelTextEditOx::SetPrompt(const String& prompt) {
  // UpdateState sets the prompt on every refresh; an unchanged one must not cause a repaint.
  if (prompt == prompt_) return;
  prompt_ = prompt;
  if (TStdControlPeer* peer = StdPeer()) peer->InvalidateOverlay();
}

void TSearchPanelTextEditOx::PushState(TStdControlPeer& peer) {
  TEdit::PushState(peer);
  peer.SetOverlay(this);
}

void TSearchPanelTextEditOx::StdNotify(TStdNotify what, int value, const String& text) {
  TEdit::StdNotify(what, value, text);
  if (what != TStdNotify::snTextEdited) return;
  // Invalidated before the host is told, so the prompt appears or vanishes with the text even when
  // the host throws.
  if (TStdControlPeer* peer = StdPeer()) peer->InvalidateOverlay();
  try {
    panel_.Host().SearchEditorChanged(Text());
  } catch (...) {
    Application().HandleException(this);
  }
}

void TSearchPanelTextEditOx::KeyDown(Word& key, TShiftState shift) {
  try {
    // The host sees the key first. Zero marks it as used, which keeps the base editor from
    // handling it below; a key whose handler threw is dropped in the same way.
    if (panel_.Host().SearchEditorKeyDown(key, shift)) key = 0;
  } catch (...) {
    key = 0;
    Application().HandleException(this);
  }
  if (key != 0) TEdit::KeyDown(key, shift);
}

void TSearchPanelTextEditOx::KeyPress(char32_t& key) {
  try {
    // There is no result to test here: the host uses up a character by setting key to 0 through
    // the reference.
    panel_.Host().SearchEditorKeyPress(key);
  } catch (...) {
    key = 0;
    Application().HandleException(this);
  }
  if (key != 0) TEdit::KeyPress(key);
}

void TSearchPanelTextEditOx::KeyUp(Word& key, TShiftState shift) {
  try {
    panel_.Host().SearchEditorKeyUp(key, shift);
  } catch (...) {
    key = 0;
    Application().HandleException(this);
  }
  if (key != 0) TEdit::KeyUp(key, shift);
}

void TSearchPanelTextEditOx::PaintOverlay(TCanvas& canvas, const TRect& client) {
  if (!Text().empty() || prompt_.empty()) return;
  canvas.Font().Assign(Font());
  canvas.Font().SetColor(clGrayText);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  const TRect r{client.Left + 4, client.Top, client.Right - 2, client.Bottom};
  canvas.TextRect(r, prompt_, {TTextFormatFlag::tfSingleLine, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfEndEllipsis});
}

// ---- the buttons -------------------------------------------------------------------------------

TNavFindButtonOx::TNavFindButtonOx(TSearchPanelControlOx& panel, TDBGridOxNavigatorFindBtn kind)
    : TToolButton(&panel), kind_(kind) {
  SetParent(&panel);
  OnClick = [this, &panel](TObject*) { panel.Host().SearchButtonClick(kind_); };
}

// ---- the panel ---------------------------------------------------------------------------------

TSearchPanelControlOx::TSearchPanelControlOx(TComponent* owner, ISearchPanelHostOx& host)
    : TCustomControl(owner), host_(host) {
  SetColor(clBtnFace);
  editor_ = new TSearchPanelTextEditOx(*this);
  editor_->SetParent(this);
  // The array is indexed by enum value, so these fill slots 1 to 4. Slot 0 stays null, hence
  // Button() must not be called with gnfbSearchInfoBoxOx.
  for (B b : {B::gnfbCancelSearchFilterOx, B::gnfbFindNextOx, B::gnfbFindPrevOx, B::gnfbOptionsOx})
    buttons_[static_cast<std::size_t>(b)] = new TNavFindButtonOx(*this, b);
  // Made last: the layout waits for it.
  auto* info = new TLabel(this);
  info->SetParent(this);
  info->SetAlignment(TTextAlignment::taCenter);
  // Until this assignment Layout and FontChanged return early, so resize or font notifications
  // during construction do no harm.
  infoBox_ = info;
  // The counter box is no button; its slot keeps the index order of the kinds.
  buttons_[0] = nullptr;
  SetBounds(0, 0, 300, DefaultHeight());
  UpdateState();
}

TSearchPanelControlOx::~TSearchPanelControlOx() = default;

int TSearchPanelControlOx::DefaultHeight() {
  const int line = Canvas().TextHeight("Wg");
  // A line height of 16 gives 26; anything up to 12 gives the minimum of 22.
  return std::max(22, line + 10);
}

String TSearchPanelControlOx::CountText(int count, bool running) {
  // Zero is a real count and shows as "0"; 12 shows as "(12)" while running and "12" once done.
  if (count < 0) return String();
  const String n = std::to_string(count);
  return running ? "(" + n + ")" : n;
}

void TSearchPanelControlOx::UpdateState() {
  const TOrvexLanguageConsts& t = OrvexLanguageConsts();
  const bool hasText = !editor_->Text().empty();
  editor_->SetPrompt(t.SearchPanelEditorPromptText());
  TNavFindButtonOx& filter = Button(B::gnfbCancelSearchFilterOx);
  const bool applied = host_.SearchFilterApplied();
  filter.SetVisible(host_.SearchFilterEnabled());
  filter.SetCaption(applied ? "\u2715" : "\u2261");
  filter.SetHint(applied ? t.SearchPanelCancelFilterOx() : t.SearchPanelApplyFilterOx());
  // Stays enabled with an empty text while a filter is applied, so that the filter can still be
  // cancelled.
  filter.SetEnabled(hasText || applied);
  Button(B::gnfbFindNextOx).SetCaption("\u25BC");
  Button(B::gnfbFindNextOx).SetHint(t.SearchPanelFindNextOx());
  Button(B::gnfbFindNextOx).SetEnabled(hasText);
  Button(B::gnfbFindPrevOx).SetCaption("\u25B2");
  Button(B::gnfbFindPrevOx).SetHint(t.SearchPanelFindPrevOx());
  Button(B::gnfbFindPrevOx).SetEnabled(hasText);
  Button(B::gnfbOptionsOx).SetCaption("\u2699");
  Button(B::gnfbOptionsOx).SetHint(t.SearchPanelOptionsOx());
  Button(B::gnfbOptionsOx).SetVisible(!host_.SearchOptionsMenuItems().Empty());
  bool running = false;
  const int count = host_.SearchHitCount(running);
  // Set before Layout, which sizes the counter from its caption and hides it when that is empty.
  infoBox_->SetCaption(CountText(count, running));
  Layout();
}

void TSearchPanelControlOx::Layout() {
  if (!infoBox_) return;
  const int h = ClientHeight(), w = ClientWidth();
  // One pixel less than the height leaves the bottom row free for the line Paint draws.
  const int side = std::max(0, h - 1);
  const bool rtl = UseRightToLeftAlignment();
  // From the right edge inwards (mirrored right to left); the editor takes what is left.
  int edge = w - kEdge;
  auto place = [&](TControl& c, int width) {
    const int left = edge - width;
    // With w = 300 and width = 21 the first control gets left = 276; right to left it lands at 300
    // - 276 - 21 = 3, the same margin on the other side.
    c.SetBounds(rtl ? w - left - width : left, 0, width, side);
    edge = left;
  };
  // Placed from the right, so the strip reads filter, next, prev, options from left to right.
  // Hidden buttons take no room.
  for (B b : {B::gnfbOptionsOx, B::gnfbFindPrevOx, B::gnfbFindNextOx, B::gnfbCancelSearchFilterOx}) {
    TNavFindButtonOx& button = Button(b);
    if (button.Visible()) place(button, side);
  }
  const String& info = infoBox_->Caption();
  infoBox_->SetVisible(!info.empty());
  // The extra two digit widths pad the centred count.
  if (!info.empty()) place(*infoBox_, Canvas().TextWidth(info) + 2 * Canvas().TextWidth("0"));
  // Leaves the edge margin on the outer side and a gap of 2 pixels before the innermost control; 0
  // when the controls use up the width.
  const int editW = std::max(0, edge - kEdge - 2);
  const int editH = std::min(h - 2, std::max(0, Canvas().TextHeight("Wg") + 8));
  editor_->SetBounds(rtl ? w - kEdge - editW : kEdge, std::max(0, (h - editH) / 2), editW, editH);
}

void TSearchPanelControlOx::Resize() {
  TCustomControl::Resize();
  Layout();
}

void TSearchPanelControlOx::FontChanged() {
  TCustomControl::FontChanged();
  if (!infoBox_) return;  // still being made
  // The editor's font has to be set before Layout.
  editor_->Font().Assign(Font());
  Layout();
}

void TSearchPanelControlOx::Paint(TCanvas& canvas, const TRect& updateRect) {
  const TRect r = ClientRect();
  canvas.Pen().SetColor(clBtnShadow);
  canvas.MoveTo(r.Left, r.Bottom - 1);
  canvas.LineTo(r.Right, r.Bottom - 1);
}

TPopupMenu& TSearchPanelControlOx::OptionsMenu() {
  // Created on first use and then reused, so later calls return the same menu object.
  if (!menu_) menu_ = new TPopupMenu(this);
  return *menu_;
}

}  // namespace ox

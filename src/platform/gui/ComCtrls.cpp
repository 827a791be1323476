// Tool bar and buttons, menu bar, page control and sheets, status bar, splitter.
#include "orvex/platform/gui/ComCtrls.h"

#include <algorithm>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/gui/ActionList.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Menus.h"

namespace ox {

// ---- TToolButton, TToolBar ----

TToolButton::TToolButton(TComponent* owner, TToolButtonStyle style)
    : TButtonControl(owner, style == TToolButtonStyle::tbsSeparator ? TStdKind::skToolSeparator : TStdKind::skToolButton),
      style_(style) {
  SetBounds(0, 0, style == TToolButtonStyle::tbsSeparator ? 8 : 23, 22);
}

TToolButton::~TToolButton() = default;

void TToolButton::SetImage(const TBitmap* image) {
  if (image) {
    // A pixel by pixel copy, so the caller may change or free its bitmap afterwards.
    auto copy = std::make_unique<TBitmap>(image->Width(), image->Height());
    for (int y = 0; y < image->Height(); ++y)
      for (int x = 0; x < image->Width(); ++x) copy->SetPixelARGB(x, y, image->PixelARGB(x, y));
    image_ = std::move(copy);
  } else {
    image_.reset();
  }
  // The image adds to the button's width, so the buttons after it have to move. Outside a tool bar
  // the cast gives null and nothing is laid out.
  if (auto* bar = dynamic_cast<TToolBar*>(Parent())) bar->Relayout();
  if (TStdControlPeer* peer = StdPeer()) peer->SetImage(image_.get());
}

// SetImage reaches only a peer that exists at the time; this hands the stored image over with the
// rest of the state.
void TToolButton::PushState(TStdControlPeer& peer) {
  TButtonControl::PushState(peer);
  peer.SetImage(image_.get());
}

TToolBar::TToolBar(TComponent* owner) : TStdControl(owner, TStdKind::skToolBar) { SetBounds(0, 0, 200, 29); }

TToolButton* TToolBar::AddButton(TAction* action) {
  auto* b = new TToolButton(Owner());
  b->SetParent(this);
  b->SetAction(action);
  buttons_.push_back(b);
  // Runs after the action is set and the button is listed, since Relayout measures the caption and
  // walks buttons_.
  Relayout();
  return b;
}

TToolButton* TToolBar::AddSeparator() {
  auto* b = new TToolButton(Owner(), TToolButtonStyle::tbsSeparator);
  b->SetParent(this);
  buttons_.push_back(b);
  Relayout();
  return b;
}

void TToolBar::Resize() {
  TStdControl::Resize();
  Relayout();
}

// Places the visible buttons from x = 2 with a gap of 1; hidden ones take no room. A caption 40
// wide gives 40 + 16 = 56, so the next button starts at 2 + 56 + 1 = 59. Short captions still get
// 28, and an image adds its width plus 4.
void TToolBar::Relayout() {
  int x = 2;
  TCanvas& measure = Platform().MeasureCanvas();
  // The measuring canvas is used by other controls too, so its font has to be set before any width
  // is taken.
  measure.Font().Assign(Font());
  for (TToolButton* b : buttons_) {
    if (!b->Visible()) continue;
    int w = b->Style() == TToolButtonStyle::tbsSeparator ? 8 : std::max(measure.TextWidth(b->Caption()) + 16, 28);
    if (b->Image()) w += b->Image()->Width() + 4;
    b->SetBounds(x, 2, w, std::max(ClientHeight() - 4, 0));
    x += w + 1;
  }
}

// ---- TMenuBar ----

TMenuBar::TMenuBar(TComponent* owner) : TStdControl(owner, TStdKind::skMenuBar) { SetBounds(0, 0, 200, 22); }

// Takes the change listener off the menu; it captures this bar and must not outlive it.
TMenuBar::~TMenuBar() { SetMenu(nullptr); }

// The old menu is fully unhooked before the new one is stored, because listener_ holds the id for
// one menu only. The free notification lets Notification drop the pointer if the menu dies first.
void TMenuBar::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  if (menu_) {
    menu_->RemoveChangeListener(listener_);
    menu_->RemoveFreeNotification(this);
  }
  menu_ = menu;
  if (menu_) {
    menu_->FreeNotification(this);
    listener_ = menu_->AddChangeListener([this] { MenuChanged(); });
  }
  StateChanged();
}

void TMenuBar::MenuChanged() {
  // Many changes come at once (a language switch renames every item) and some from inside a
  // menu's own click handler: the widget's menus are rebuilt once, after the event.
  if (pending_ || !StdPeer()) return;
  pending_ = true;
  // The bar may be destroyed before the posted call runs, so the call holds a weak reference. It
  // reads menu_ only then, so a menu replaced or removed in between is handled as well.
  TWeakRef self(this);
  Platform().Post([self] {
    auto* bar = static_cast<TMenuBar*>(self.Get());
    if (!bar) return;
    // Cleared before the push, so a change that comes later posts a new rebuild.
    bar->pending_ = false;
    if (auto* p = bar->StdPeer()) p->SetMenu(bar->menu_ ? &bar->menu_->Items() : nullptr);
  });
}

void TMenuBar::PushState(TStdControlPeer& peer) {
  TStdControl::PushState(peer);
  peer.SetMenu(menu_ ? &menu_->Items() : nullptr);
}

void TMenuBar::Notification(TComponent* component, TOperation operation) {
  TStdControl::Notification(component, operation);
  // The menu is going away, so the pointer is dropped without unhooking the listener. The
  // destructor's SetMenu(nullptr) then finds nothing to do.
  if (operation == TOperation::opRemove && component == menu_) {
    menu_ = nullptr;
    if (auto* p = StdPeer()) p->SetMenu(nullptr);
  }
}

// ---- TTabSheet, TPageControl ----

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  SetColor(clBtnFace);
  // A sheet starts hidden; its page control's ShowActive decides when it is seen.
  SetVisibleFlag(false);
}

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

// RemovePage runs while the old page control is still stored. The new one is stored before
// InsertPage, because PageIndex reads pageControl_ and would answer -1 for the sheet without it.
void TTabSheet::SetPageControl(TPageControl* pc) {
  if (pc == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this);
  pageControl_ = pc;
  if (pageControl_) pageControl_->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  auto& v = pageControl_->pages_;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void TTabSheet::SetCaption(const String& caption) {
  TControl::SetCaption(caption);
  if (pageControl_) pageControl_->TabsChanged();
}

namespace {
// The tab row lies outside the client area; sheets fill the client area.
constexpr int kTabRowHeight = 26;
}  // namespace

TPageControl::TPageControl(TComponent* owner) : TStdControl(owner, TStdKind::skTabs) {
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
  // These margins are what the sheets' size follows from: the default 289 by 193 leaves a client
  // area of 285 by 165 (193 - 26 - 2).
  SetNonClientMargins(TRect(2, kTabRowHeight, 2, 2));
}

// Each SetPageControl(nullptr) erases the sheet from pages_, which ends the loop, and clears its
// parent. The sheets are therefore no longer children when the base destructor deletes those, and
// they outlive the page control.
TPageControl::~TPageControl() {
  while (!pages_.empty()) pages_.back()->SetPageControl(nullptr);
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return pages_[static_cast<size_t>(index)];
}

// The first sheet added becomes the active one; later sheets are added hidden.
void TPageControl::InsertPage(TTabSheet* sheet) {
  pages_.push_back(sheet);
  sheet->SetParent(this);
  sheet->SetBounds(0, 0, ClientWidth(), ClientHeight());
  if (!active_) active_ = sheet;
  ShowActive();
  TabsChanged();
}

void TPageControl::RemovePage(TTabSheet* sheet) {
  auto it = std::find(pages_.begin(), pages_.end(), sheet);
  if (it == pages_.end()) return;
  size_t index = static_cast<size_t>(it - pages_.begin());
  pages_.erase(it);
  if (sheet->Parent() == this) sheet->SetParent(nullptr);
  // The sheet that moved into the freed place becomes active, or the last one if there is none.
  // With A, B, C, removing an active B (index 1) activates C; removing an active C (index 2) gives
  // min(2, 1) = 1, which is B.
  if (active_ == sheet) active_ = pages_.empty() ? nullptr : pages_[std::min(index, pages_.size() - 1)];
  ShowActive();
  TabsChanged();
}

void TPageControl::SetActivePage(TTabSheet* sheet) {
  // A sheet of another page control is ignored. nullptr is accepted and hides all pages.
  if (sheet == active_ || (sheet && sheet->pageControl_ != this)) return;
  active_ = sheet;
  ShowActive();
  if (auto* p = StdPeer()) p->SetItemIndex(ActivePageIndex());
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

// An index out of range does not raise, unlike Pages; it leaves no page active.
void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr);
}

void TPageControl::ShowActive() {
  for (TTabSheet* s : pages_) s->SetVisible(s == active_);
}

void TPageControl::TabsChanged() { StateChanged(); }

void TPageControl::PushState(TStdControlPeer& peer) {
  TStdControl::PushState(peer);
  std::vector<TStdItem> tabs;
  for (TTabSheet* s : pages_) tabs.push_back({s->Caption()});
  // The tabs go first, since the index refers to them.
  peer.SetItems(tabs);
  peer.SetItemIndex(ActivePageIndex());
}

void TPageControl::StdNotify(TStdNotify what, int value, const String&) {
  // A notice for the tab that is already active is dropped, so it raises no OnChange. Otherwise
  // the page is switched first, and the handler sees the new ActivePage.
  if (what != TStdNotify::snIndexChosen || value == ActivePageIndex()) return;
  SetActivePageIndex(value);
  if (OnChange) OnChange(this);
}

void TPageControl::Resize() {
  TStdControl::Resize();
  // Hidden sheets are sized too, so they already fit when their tab is chosen.
  for (TTabSheet* s : pages_) s->SetBounds(0, 0, ClientWidth(), ClientHeight());
}

// ---- TStatusBar ----

TStatusBar::TStatusBar(TComponent* owner) : TStdControl(owner, TStdKind::skStatusBar) { SetBounds(0, 0, 200, 22); }

void TStatusBar::SetPanels(std::vector<TStatusPanel> panels) {
  panels_ = std::move(panels);
  StateChanged();
}

void TStatusBar::SetPanelText(int index, const String& text) {
  if (index < 0 || index >= static_cast<int>(panels_.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  // An unchanged text causes no push to the widget, so callers may set it as often as they like.
  if (panels_[static_cast<size_t>(index)].Text == text) return;
  panels_[static_cast<size_t>(index)].Text = text;
  StateChanged();
}

// The last panel is sent with width 0, for the rest of the bar. The others are raised to at least
// 1 so that none is taken for it: widths 50, 0, 80 go out as 50, 1, 0.
void TStatusBar::PushState(TStdControlPeer& peer) {
  TStdControl::PushState(peer);
  std::vector<TStdItem> items;
  for (size_t i = 0; i < panels_.size(); ++i)
    items.push_back({panels_[i].Text, i + 1 == panels_.size() ? 0 : std::max(panels_[i].Width, 1)});
  peer.SetItems(items);
}

// ---- TSplitter ----

TSplitter::TSplitter(TComponent* owner) : TStdControl(owner, TStdKind::skSplitter) {
  SetCursor(TCursor::crHSplit);
  SetBounds(0, 0, 4, 100);
}

// The free notification makes sure control_ is cleared when the control is destroyed before the
// splitter.
void TSplitter::SetControl(TControl* control) {
  if (control == control_) return;
  if (control_) control_->RemoveFreeNotification(this);
  control_ = control;
  if (control_) control_->FreeNotification(this);
}

void TSplitter::Notification(TComponent* component, TOperation operation) {
  TStdControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == control_) control_ = nullptr;
}

void TSplitter::StdNotify(TStdNotify what, int value, const String&) {
  if (what == TStdNotify::snDragEnded) {
    startWidth_ = -1;
    return;
  }
  if (what != TStdNotify::snDragged || !control_) return;
  // The first drag notice fixes the starting width. Each value is added to that width and not to
  // the current one, so it counts from the start of the drag and clamped steps do not add up.
  if (startWidth_ < 0) startWidth_ = control_->Width();
  // With a start of 120, a value of 60 gives 180, cut to 150 if maxSize_ is 150; a value of -100
  // gives 20, raised to the default minimum of 30. If maxSize_ lies below minSize_, the minimum
  // wins.
  int w = std::max(startWidth_ + value, minSize_);
  if (maxSize_ > 0) w = std::min(w, std::max(maxSize_, minSize_));
  if (w == control_->Width()) return;
  control_->SetWidth(w);
  if (OnMoved) OnMoved(this);
}

}  // namespace ox

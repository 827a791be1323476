// The fake platform's windows, timers, clipboard, dialogs and menus.
#include "kit/FakePlatform.h"

#include "orvex/platform/gui/Bitmap.h"

#include <algorithm>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/gui/ActionList.h"

namespace ox::testkit {

// ---- FakeWindow ----

FakeWindow::FakeWindow(FakePlatform* platform, TControl& control, TWindowKind kind, FakeWindow* parent,
                       std::optional<TStdKind> stdKind)
    : platform_(platform), control_(control), kind_(kind), parent_(parent), stdKind_(stdKind) {
  // Each window enters itself in the platform's list as a raw pointer. The destructor takes it out
  // again through Forget, so the list holds no dead windows.
  if (platform_) platform_->windows_.push_back(this);
}

// ---- Standard controls ----

void FakeWindow::UserClick() { TControlDispatch::StdNotify(control_, TStdNotify::snClick, 0, String()); }

// The new state is stored before the control is told, so a handler that reads State() already sees
// it. The other User methods that change state keep the same order.
void FakeWindow::UserToggle(bool checked) {
  checked_ = checked;
  TControlDispatch::StdNotify(control_, TStdNotify::snToggled, checked ? 1 : 0, String());
}

void FakeWindow::UserChoose(int index) {
  // The check comes before the store, so a bad index, -1 included, leaves the old choice in place
  // and notifies nobody.
  if (index < 0 || index >= static_cast<int>(items_.size()))
    throw EInvalidOperation("The widget has no item " + std::to_string(index));
  index_ = index;
  TControlDispatch::StdNotify(control_, TStdNotify::snIndexChosen, index, String());
}

void FakeWindow::UserEdit(const String& text) {
  if (flags_.Contains(TStdFlag::sfReadOnly)) return;  // a read-only widget takes no typing
  text_ = text;
  TControlDispatch::StdNotify(control_, TStdNotify::snTextEdited, 0, text);
}

void FakeWindow::UserDrag(int dx) { TControlDispatch::StdNotify(control_, TStdNotify::snDragged, dx, String()); }
// The notification carries neither start nor length; a listener has to read the range from
// State().
void FakeWindow::UserSelect(int start, int length) {
  selStart_ = start, selLength_ = length;
  TControlDispatch::StdNotify(control_, TStdNotify::snSelected, 0, String());
}
void FakeWindow::UserDragEnd() { TControlDispatch::StdNotify(control_, TStdNotify::snDragEnded, 0, String()); }

// Only the size is kept, never the pixels or the pointer. A null image counts as 0 x 0.
void FakeWindow::SetImage(const TBitmap* image) {
  imageWidth_ = image ? image->Width() : 0;
  imageHeight_ = image ? image->Height() : 0;
}

TStdState FakeWindow::State() const {
  TStdState s;
  s.Text = text_;
  s.ImageWidth = imageWidth_;
  s.ImageHeight = imageHeight_;
  for (const TStdItem& i : items_) s.Items.push_back(i.Text);
  // A menu bar adds its top-level captions after the plain items. Hidden entries and separator
  // lines are skipped, so a position in Items need not equal the index in the menu.
  if (stdKind_ == TStdKind::skMenuBar && menu_) {
    for (int i = 0; i < menu_->Count(); ++i)
      if (menu_->Items(i)->Visible() && !menu_->Items(i)->IsLine()) s.Items.push_back(menu_->Items(i)->Caption());
  }
  s.ItemIndex = index_;
  s.Checked = checked_;
  s.Position = position_;
  s.Enabled = enabled_;
  // A window without a standard kind reports focusable too, because an empty optional differs from
  // every kind named here.
  s.Focusable = stdKind_ != TStdKind::skToolButton && stdKind_ != TStdKind::skLabel &&
                stdKind_ != TStdKind::skToolBar && stdKind_ != TStdKind::skToolSeparator;
  if (shortCutKey_) s.ShortCut = ShortCutToText(shortCutKey_, shortCutShift_);
  s.SelStart = selStart_, s.SelLength = selLength_;
  s.TextMarginLeft = marginLeft_, s.TextMarginRight = marginRight_;
  return s;
}

// Follows the captions from the menu root down, one level per path element, ignoring accelerator
// marks. Hidden items are never found, and a disabled item anywhere on the way stops the walk.
// Failure is reported as false and nothing is clicked.
bool FakeWindow::ChooseMenuItem(const std::vector<String>& path) {
  TMenuItem* item = menu_;
  if (!item || path.empty()) return false;
  for (const String& caption : path) {
    TMenuItem* found = nullptr;
    for (int i = 0; i < item->Count() && !found; ++i) {
      TMenuItem* c = item->Items(i);
      if (c->Visible() && StripAccelerator(c->Caption()) == StripAccelerator(caption)) found = c;
    }
    if (!found || !found->Enabled()) return false;
    item = found;
  }
  // The path ended on a submenu, which is not a command to click.
  if (item->Count() > 0) return false;
  item->Click();
  return true;
}

FakeWindow::~FakeWindow() {
  if (platform_) platform_->Forget(this);
}

bool FakeWindow::WholeInvalidated() const {
  return std::any_of(invalidations_.begin(), invalidations_.end(), [](auto& i) { return i.Whole; });
}

// A whole-window entry counts as the client area at the time of this call, not at the time of the
// invalidation.
TRect FakeWindow::InvalidRect() const {
  TRect r;
  TRect client{0, 0, control_.ClientWidth(), control_.ClientHeight()};
  for (auto& i : invalidations_) r = TRect::Union(r, i.Whole ? client : i.Rect);
  return r;
}

// Empties the logs and counters only; the last scroll parameters and the enabled flag stay as they
// were.
void FakeWindow::ClearLog() {
  invalidations_.clear();
  scrolls_.clear();
  nonClientInvalidations_ = 0;
  updates_ = 0;
  paramsCalls_ = 0;
}

TSize FakeWindow::ClientSize() const { return {control_.ClientWidth(), control_.ClientHeight()}; }

void FakeWindow::Invalidate(const TRect* rect) {
  invalidations_.push_back(rect ? FakeInvalidation{false, *rect} : FakeInvalidation{true, {}});
}

// Logs the scroll and also invalidates the strip it uncovers. For a rect from Top 0 to Bottom 50,
// dy = 10 gives the strip 0 to 10, and dy = -10 gives 40 to 50. The min and max keep the strip
// inside the rect when the distance exceeds its size.
void FakeWindow::ScrollRect(const TRect& rect, int dx, int dy) {
  scrolls_.push_back({rect, dx, dy});
  // The pixels that moved in leave a strip behind that must be painted.
  TRect moved = TRect::Intersect(rect.Offset(dx, dy), rect);
  TRect strip = rect;
  if (dy > 0) strip.Bottom = std::min(rect.Bottom, rect.Top + dy);
  else if (dy < 0) strip.Top = std::max(rect.Top, rect.Bottom + dy);
  if (dx > 0) strip.Right = std::min(rect.Right, rect.Left + dx);
  else if (dx < 0) strip.Left = std::max(rect.Left, rect.Right + dx);
  if (moved.IsEmpty()) strip = rect;
  if (!strip.IsEmpty()) invalidations_.push_back({false, strip});
}

// Child bounds are relative to the parent's client area, so the origins add up recursively until a
// window that is not a child, or has no parent, whose bounds count as screen coordinates. A parent
// at (100, 50) with margins of 2 and a child at (10, 20) without margins give (112, 72).
TPoint FakeWindow::ClientOriginOnScreen() const {
  TPoint origin = bounds_.TopLeft() + margins_.TopLeft();
  if (kind_ == TWindowKind::wkChild && parent_) origin = origin + parent_->ClientOriginOnScreen();
  return origin;
}

TPoint FakeWindow::ClientToScreen(TPoint p) const { return p + ClientOriginOnScreen(); }
TPoint FakeWindow::ScreenToClient(TPoint p) const { return p - ClientOriginOnScreen(); }

// Taking the capture goes through MoveCapture, which cancels the former holder. Releasing is
// silent and works only for the current holder, so a late release cannot take the capture from
// another control.
void FakeWindow::SetCapture(bool capture) {
  if (!platform_) return;
  if (capture)
    platform_->MoveCapture(&control_);
  else if (platform_->capture_ == &control_)
    platform_->capture_ = nullptr;
}

void FakeWindow::SetFocus() {
  if (platform_) platform_->MoveFocus(&control_);
}

bool FakeWindow::Focused() const { return platform_ && platform_->focus_ == &control_; }

// The counter rises on every call, even when the parameters are the same as before.
void FakeWindow::SetScrollParams(const TScrollParams& params, bool enabled) {
  params_ = params;
  scrollEnabled_ = enabled;
  ++paramsCalls_;
}

std::unique_ptr<RecordingCanvas> FakeWindow::Paint(std::optional<TRect> update) {
  auto canvas = std::make_unique<RecordingCanvas>(platform_ ? platform_->metrics_ : FakeFontMetrics{});
  TRect r = update.value_or(TRect{0, 0, control_.ClientWidth(), control_.ClientHeight()});
  PaintOn(*canvas, r);
  // The log is emptied after painting, even when only a part was painted, so invalidations made by
  // the paint handler itself are dropped as well.
  invalidations_.clear();
  return canvas;
}

void FakeWindow::PaintOn(TCanvas& canvas, const TRect& update) {
  // The clip lasts until this scope object is destroyed, so it has to be a named local that
  // outlives the Paint call.
  TClipScope clip(canvas, update);
  TControlDispatch::Paint(control_, canvas, update);
}

std::unique_ptr<RecordingCanvas> FakeWindow::PaintNonClient() {
  auto canvas = std::make_unique<RecordingCanvas>(platform_ ? platform_->metrics_ : FakeFontMetrics{});
  TControlDispatch::PaintNonClient(control_, *canvas);
  return canvas;
}

void FakeWindow::MouseDown(int x, int y, TShiftState shift, TMouseButton button) {
  TControlDispatch::MouseDown(control_, button, shift, x, y);
}
void FakeWindow::MouseMove(int x, int y, TShiftState shift) { TControlDispatch::MouseMove(control_, shift, x, y); }
void FakeWindow::MouseUp(int x, int y, TShiftState shift, TMouseButton button) {
  TControlDispatch::MouseUp(control_, button, shift, x, y);
}
void FakeWindow::Click(int x, int y, TShiftState shift) {
  // The shift state has the left button while it goes down but not on release, when it is no
  // longer held.
  MouseDown(x, y, shift + TShiftStateItem::ssLeft);
  MouseUp(x, y, shift);
}
// The control sees down, up, double click, up: the second press arrives as the double click and
// not as another MouseDown.
void FakeWindow::DoubleClick(int x, int y, TShiftState shift) {
  Click(x, y, shift);
  TControlDispatch::DoubleClick(control_, TMouseButton::mbLeft, shift + TShiftStateItem::ssLeft, x, y);
  MouseUp(x, y, shift);
}
bool FakeWindow::Wheel(int delta, int x, int y, TShiftState shift) {
  return TControlDispatch::MouseWheel(control_, shift, delta, {x, y});
}
// The key is returned as it stands after the dispatch, so a test can look at what the control left
// of it.
Word FakeWindow::KeyDown(Word key, TShiftState shift) {
  TControlDispatch::KeyDown(control_, key, shift);
  return key;
}
void FakeWindow::KeyUp(Word key, TShiftState shift) { TControlDispatch::KeyUp(control_, key, shift); }
char32_t FakeWindow::KeyPress(char32_t ch) {
  TControlDispatch::KeyPress(control_, ch);
  return ch;
}
void FakeWindow::Type(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = NextCodePoint(text, pos);
    // Lower-case letters use the code of their capital: 'a' is 97 and becomes key 65. Characters
    // from 128 up have no key and arrive as KeyPress alone.
    Word key = (cp >= 'a' && cp <= 'z') ? static_cast<Word>(cp - 32) : (cp < 128 ? static_cast<Word>(cp) : 0);
    if (key) KeyDown(key);
    // The result of KeyDown is not looked at, so the character is sent whatever the control did
    // with the key.
    KeyPress(cp);
    if (key) KeyUp(key);
  }
}
void FakeWindow::CancelMode() {
  // The capture is dropped first, so the control no longer holds it while it handles the cancel.
  if (platform_ && platform_->capture_ == &control_) platform_->capture_ = nullptr;
  TControlDispatch::CancelMode(control_);
}
// Width and height are the new size, not differences; the top left corner stays where it is.
void FakeWindow::ResizeBy(int width, int height) {
  bounds_ = ox::Bounds(bounds_.Left, bounds_.Top, width, height);
  TControlDispatch::BoundsChanged(control_, bounds_);
}
void FakeWindow::ScrollAction(TScrollCode code, std::int64_t trackPos) {
  auto* bar = dynamic_cast<TScrollBar*>(&control_);
  if (!bar) throw EInvalidOperation("ScrollAction needs a scroll bar");
  bar->Scroll(code, trackPos);
}

// ---- ScriptedDialogs ----

void ScriptedDialogs::Answer(TModalResult answer) { script_.push_back({std::nullopt, answer}); }
// Queues an answer together with the text its dialog must show. Answer() stores no text and so
// accepts any dialog.
void ScriptedDialogs::Expect(const String& text, TModalResult answer) { script_.push_back({text, answer}); }

void ScriptedDialogs::Reset() {
  script_.clear();
  shown_.clear();
  problems_.clear();
  fileScript_.clear();
  fileShown_.clear();
}

void ScriptedDialogs::AnswerFile(const String& path) { fileScript_.emplace_back(path); }
// An empty entry stands for a cancelled dialog, which differs from an empty script: this one is
// expected and records no problem.
void ScriptedDialogs::CancelFile() { fileScript_.emplace_back(std::nullopt); }

// File dialogs have a queue of their own, so the order between them and message dialogs is not
// checked. An unscripted one is recorded as a problem and treated as cancelled.
std::optional<String> ScriptedDialogs::RespondFile(const TFileDialogRequest& request) {
  fileShown_.push_back(request);
  if (fileScript_.empty()) {
    problems_.push_back("unexpected file dialog \"" + request.Title + "\"");
    return std::nullopt;
  }
  auto answer = fileScript_.front();
  fileScript_.pop_front();
  return answer;
}

// Steps are used up strictly in order. A wrong text is only recorded in problems_: the step is
// consumed and its answer returned all the same, so the code under test runs on and the test has
// to look at the problems afterwards.
TModalResult ScriptedDialogs::Respond(const TMessageRequest& request) {
  shown_.push_back(request);
  if (script_.empty()) {
    problems_.push_back("unexpected dialog \"" + request.Text + "\"");
    return TModalResult::mrCancel;
  }
  Step step = script_.front();
  script_.pop_front();
  if (step.text && *step.text != request.Text)
    problems_.push_back("expected dialog \"" + *step.text + "\" but got \"" + request.Text + "\"");
  return step.answer;
}

// ---- Timers ----

struct FakePlatform::TimerSlot {
  std::uint64_t serial = 0;  // start order, to break ties between timers due together
  bool running = false;
  int interval = 0;
  // A point on the platform's own clock, now_, not real time.
  std::int64_t due = 0;
  std::function<void()> tick;
};

// Shared by the platform and its timers, so either side may be destroyed first.
struct FakePlatform::TimerRegistry {
  FakePlatform* platform = nullptr;  // cleared when the platform dies before its timers
  std::vector<TimerSlot*> slots;
};

// A timer that runs on the fake clock. It never ticks by itself: it only keeps its slot in the
// registry up to date, and FakePlatform::Advance picks the slots that are due and calls their
// handlers.
class FakeTimer : public TTimerPeer {
 public:
  FakeTimer(std::shared_ptr<FakePlatform::TimerRegistry> registry, std::function<void()> tick)
      : registry_(std::move(registry)) {
    slot_.tick = std::move(tick);
    // The registry holds the address of a member, so the timer must stay in place until its
    // destructor removes the slot.
    registry_->slots.push_back(&slot_);
  }
  ~FakeTimer() override {
    auto& v = registry_->slots;
    v.erase(std::remove(v.begin(), v.end(), &slot_), v.end());
  }
  void Start(int intervalMs) override {
    FakePlatform* p = registry_->platform;
    if (!p) return;
    // An interval of zero or less leaves the timer stopped. A running one with interval 0 would
    // stay due forever and Advance would not return.
    slot_.running = intervalMs > 0;
    slot_.interval = intervalMs;
    slot_.due = p->now_ + intervalMs;
    // A restart takes a new serial, so the timer goes behind others that are due at the same
    // moment.
    slot_.serial = ++p->timerSerial_;
  }
  void Stop() override { slot_.running = false; }

 private:
  std::shared_ptr<FakePlatform::TimerRegistry> registry_;
  FakePlatform::TimerSlot slot_;
};

// ---- FakePlatform ----

FakePlatform::FakePlatform() : timers_(std::make_shared<TimerRegistry>()) { timers_->platform = this; }

FakePlatform::~FakePlatform() {
  // Windows belong to their controls and may outlive the platform, so they are told before it
  // goes.
  for (FakeWindow* w : windows_) w->Orphan();
  // Timers still alive keep the registry; stop them so nothing fires from a dead platform.
  for (TimerSlot* t : timers_->slots) t->running = false;
  // From here on Start() on a surviving timer does nothing.
  timers_->platform = nullptr;
}

// Focus and capture are cleared without FocusOut or CancelMode, since the window is already being
// destroyed.
void FakePlatform::Forget(FakeWindow* w) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
  if (capture_ == &w->Control()) capture_ = nullptr;
  if (focus_ == &w->Control()) focus_ = nullptr;
}

// Creates the control's window if it has none yet, so a test need not show the control first.
FakeWindow& FakePlatform::Window(TControl& control) {
  control.HandleNeeded();
  auto* w = dynamic_cast<FakeWindow*>(control.Peer());
  if (!w) throw EInvalidOperation("The control's window was not made by the fake platform");
  return *w;
}

// Moves the clock forward and fires each due timer at its own time, earliest first. With timers of
// 10 and 25 ms started at 0, Advance(30) ticks at 10, 20, 25 and 30. The slots are searched anew
// after each tick because a handler may start, stop or destroy timers.
void FakePlatform::Advance(int ms) {
  if (ms < 0) throw EInvalidArgument("The clock cannot go back");
  std::int64_t target = now_ + ms;
  for (;;) {
    TimerSlot* next = nullptr;
    for (TimerSlot* t : timers_->slots)
      if (t->running && t->due <= target && (!next || t->due < next->due || (t->due == next->due && t->serial < next->serial)))
        next = t;
    if (!next) break;
    // The clock stands at the due time during the tick, so a timer started by the handler counts
    // from there and not from the target.
    now_ = next->due;
    // The next due time is set before the handler runs, so a Stop or Start inside it has the last
    // word.
    next->due += next->interval;
    auto tick = next->tick;  // the handler may destroy the timer
    tick();
  }
  now_ = target;
}

int FakePlatform::RunningTimers() const {
  return static_cast<int>(std::count_if(timers_->slots.begin(), timers_->slots.end(), [](TimerSlot* t) { return t->running; }));
}

void FakePlatform::QueueInput(TInputKind kind, Word key) { queued_.emplace_back(kind, key); }

// Finds the oldest queued input that matches. Key 0 accepts any key, and a key code is compared
// only with key entries, so ikAny with a code still matches other input. With remove false the
// entry stays queued.
bool FakePlatform::PeekInput(TInputKind kind, Word key, bool remove) {
  for (auto it = queued_.begin(); it != queued_.end(); ++it) {
    bool isKey = it->first == TInputKind::ikKey;
    bool match = kind == TInputKind::ikAny || (kind == TInputKind::ikKey) == isKey;
    if (match && isKey && key != 0) match = it->second == key;
    if (!match) continue;
    if (remove) queued_.erase(it);
    return true;
  }
  return false;
}

void FakePlatform::MoveFocus(TControl* to) {
  if (to == focus_) return;
  TControl* from = focus_;
  // The new focus is in place before anyone is told, so both handlers see it.
  focus_ = to;
  if (from) TControlDispatch::FocusOut(*from);
  // The FocusOut handler may have moved the focus again; that nested call has sent its own
  // FocusIn, and this one must not follow it.
  if (to && focus_ == to) TControlDispatch::FocusIn(*to);
}

void FakePlatform::MoveCapture(TControl* to) {
  if (to == capture_) return;
  TControl* from = capture_;
  // Set before the cancel, so an old holder that releases the capture in its handler does not
  // clear the new one.
  capture_ = to;
  if (from) TControlDispatch::CancelMode(*from);
}

std::unique_ptr<TWindowPeer> FakePlatform::CreateWindowPeer(TControl& control, TWindowKind kind, TWindowPeer* parent) {
  return std::make_unique<FakeWindow>(this, control, kind, dynamic_cast<FakeWindow*>(parent));
}

std::unique_ptr<TScrollBarPeer> FakePlatform::CreateScrollBarPeer(TScrollBar& bar, TWindowPeer* parent) {
  return std::make_unique<FakeWindow>(this, bar, TWindowKind::wkChild, dynamic_cast<FakeWindow*>(parent));
}

std::unique_ptr<TWindowPeer> FakePlatform::CreateStdControlPeer(TControl& control, TStdKind kind, TWindowPeer* parent) {
  return std::make_unique<FakeWindow>(this, control, TWindowKind::wkChild, dynamic_cast<FakeWindow*>(parent), kind);
}

// Drawing on a bitmap is only recorded; the bitmap itself is not touched.
std::unique_ptr<TCanvas> FakePlatform::CreateBitmapCanvas(TBitmap&) {
  return std::make_unique<RecordingCanvas>(metrics_);
}

TCanvas& FakePlatform::MeasureCanvas() {
  if (!measure_) measure_ = std::make_unique<RecordingCanvas>(metrics_);
  // All callers share one canvas, so the operations of the previous user are cleared first.
  measure_->ClearOps();
  return *measure_;
}

void FakePlatform::SendKey(TControl& target, Word key, TShiftState shift, char32_t character) {
  Word k = key;
  if (k) TControlDispatch::KeyDown(target, k, shift);
  if (character) {
    char32_t ch = character;
    TControlDispatch::KeyPress(target, ch);
  }
  // Loaded again so that KeyUp gets the original key even if KeyDown changed k.
  k = key;
  if (k) TControlDispatch::KeyUp(target, k, shift);
}

void FakePlatform::SendMouse(TControl& target, TMouseAction action, TMouseButton button, TShiftState shift,
                             TPoint p) {
  switch (action) {
    case TMouseAction::maDown: TControlDispatch::MouseDown(target, button, shift, p.X, p.Y); break;
    case TMouseAction::maMove: TControlDispatch::MouseMove(target, shift, p.X, p.Y); break;
    case TMouseAction::maUp: TControlDispatch::MouseUp(target, button, shift, p.X, p.Y); break;
    case TMouseAction::maDoubleClick: TControlDispatch::DoubleClick(target, button, shift, p.X, p.Y); break;
  }
}

std::unique_ptr<TTimerPeer> FakePlatform::CreateTimerPeer(std::function<void()> tick) {
  return std::make_unique<FakeTimer>(timers_, std::move(tick));
}

std::vector<String> FakePlatform::ClipboardFormats() {
  std::vector<String> out;
  for (auto& [mime, data] : clipboard_) out.push_back(mime);
  return out;
}

std::optional<TBytes> FakePlatform::ClipboardData(const String& mime) {
  for (auto& [m, data] : clipboard_)
    if (m == mime) return data;
  return std::nullopt;
}

void FakePlatform::SetClipboardData(const std::vector<std::pair<String, TBytes>>& formats) { clipboard_ = formats; }

// Nothing opens and nothing waits: the menu and its position are recorded, and a test picks an
// item with ClickMenuItem.
void FakePlatform::ShowPopupMenu(TPopupMenu& menu, TPoint screenPos) { menus_.push_back({&menu, screenPos}); }

// Unlike FakeWindow::ChooseMenuItem this looks at neither visibility nor the enabled state,
// accepts an item with children, and throws when a caption is missing.
void FakePlatform::ClickMenuItem(TPopupMenu& menu, const std::vector<String>& path) {
  auto strip = [](const String& s) {
    String out;
    for (char c : s)
      if (c != '&') out += c;
    return out;
  };
  TMenuItem* item = &menu.Items();
  for (const String& caption : path) {
    TMenuItem* found = nullptr;
    for (int i = 0; i < item->Count() && !found; ++i)
      if (strip(item->Items(i)->Caption()) == strip(caption)) found = item->Items(i);
    if (!found) throw EInvalidOperation("No menu item \"" + caption + "\"");
    item = found;
  }
  item->Click();
}

// There is no modal loop. The handler set by the test runs once and must bring the form to its
// end, or the call throws instead of hanging.
void FakePlatform::RunModal(TControl& form, const std::function<bool()>& done) {
  ++modalRuns_;
  if (modal_) modal_(form);
  // Posted work runs before the check, because closing the form may depend on it.
  RunPosted();
  if (!done())
    throw EInvalidOperation("The modal form '" + form.Name() +
                            "' was left open: the fake platform's modal handler must answer it");
}

void FakePlatform::RunPosted() {
  while (!posted_.empty()) {
    // The batch is taken out first, since a function may post more while it runs. Those land in
    // the emptied list and the outer loop runs them next.
    auto batch = std::move(posted_);
    posted_.clear();
    for (auto& fn : batch) fn();
  }
}

// ---- FakePlatformScope ----

FakePlatformScope::FakePlatformScope() {
  auto fake = std::make_unique<FakePlatform>();
  // The raw pointer is taken before the ownership moves to SetPlatform.
  fake_ = fake.get();
  previous_ = SetPlatform(std::move(fake));
}

// Puts the former platform back, so nested scopes must end in the reverse order of their start.
FakePlatformScope::~FakePlatformScope() { SetPlatform(std::move(previous_)); }

}  // namespace ox::testkit

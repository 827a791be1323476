// A platform for headless tests of controls. Its windows record what controls ask of them
// (invalidations, scrolls, capture, focus, cursor, scroll-bar parameters) and let a test deliver
// paints, mouse and keys; a manual clock drives the timers; the clipboard is in memory; message
// boxes are answered from a script; pop-up menus are recorded for the test to click. Events are
// delivered directly, so an exception from a handler fails the test where it happens.
//
//   ox::testkit::FakePlatformScope fake;          // installed until the scope ends
//   TForm form; ... form.Show();
//   auto& w = fake->Window(grid);                 // the grid's fake window
//   auto canvas = w.Paint();                      // a RecordingCanvas of one paint
#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "kit/RecordingCanvas.h"
#include "orvex/platform/gui/Control.h"
#include "orvex/platform/gui/Menus.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/ScrollBar.h"

namespace ox::testkit {

class FakePlatform;

struct FakeInvalidation {
  bool Whole = false;  // the whole client area
  TRect Rect;          // otherwise this client rectangle
};

struct FakeScroll {
  TRect Rect;
  int Dx = 0;
  int Dy = 0;
};

// The fake window of every control; for standard controls (made with a kind) it also stands for
// the toolkit's widget: it keeps what the control pushed and lets a test act as the user.
class FakeWindow : public TScrollBarPeer, public TStdControlPeer {
 public:
  FakeWindow(FakePlatform* platform, TControl& control, TWindowKind kind, FakeWindow* parent,
             std::optional<TStdKind> stdKind = std::nullopt);
  ~FakeWindow() override;
  std::optional<TStdKind> StdKind() const { return stdKind_; }

  TControl& Control() const { return control_; }
  TWindowKind Kind() const { return kind_; }
  FakeWindow* ParentWindow() const { return parent_; }

  // ---- What the control asked for ----
  TRect Bounds() const { return bounds_; }
  bool Visible() const { return visible_; }
  bool Enabled() const { return enabled_; }
  const String& Caption() const { return caption_; }
  TRect Margins() const { return margins_; }
  TCursor Cursor() const { return cursor_; }
  const std::vector<FakeInvalidation>& Invalidations() const { return invalidations_; }
  int NonClientInvalidations() const { return nonClientInvalidations_; }
  const std::vector<FakeScroll>& Scrolls() const { return scrolls_; }
  int UpdateCalls() const { return updates_; }
  bool WholeInvalidated() const;
  // Union of the invalid client area (the whole client rectangle when all was invalidated).
  TRect InvalidRect() const;
  void ClearLog();
  // Scroll bars: the last parameters and enabled state pushed.
  const TScrollParams& ScrollParams() const { return params_; }
  bool ScrollEnabled() const { return scrollEnabled_; }
  int ScrollParamsCalls() const { return paramsCalls_; }

  // ---- Delivering events ----
  // Paints `update` (the whole client area by default) on a fresh recording canvas clipped to it
  // and clears the invalidation log.
  std::unique_ptr<RecordingCanvas> Paint(std::optional<TRect> update = std::nullopt);
  void PaintOn(TCanvas& canvas, const TRect& update);
  std::unique_ptr<RecordingCanvas> PaintNonClient();
  void MouseDown(int x, int y, TShiftState shift = {}, TMouseButton button = TMouseButton::mbLeft);
  void MouseMove(int x, int y, TShiftState shift = {});
  void MouseUp(int x, int y, TShiftState shift = {}, TMouseButton button = TMouseButton::mbLeft);
  // Down, up: a click.
  void Click(int x, int y, TShiftState shift = {});
  void DoubleClick(int x, int y, TShiftState shift = {});
  bool Wheel(int delta, int x = 0, int y = 0, TShiftState shift = {});
  // Key down (returns the key as the handler left it) and key up.
  Word KeyDown(Word key, TShiftState shift = {});
  void KeyUp(Word key, TShiftState shift = {});
  char32_t KeyPress(char32_t ch);
  // Key down, characters, key up for each code point of the text.
  void Type(std::string_view text);
  void CancelMode();
  // The window system resized the window.
  void ResizeBy(int width, int height);
  // A user action on a scroll bar (the control must be a TScrollBar).
  void ScrollAction(TScrollCode code, std::int64_t trackPos = 0);

  // ---- TScrollBarPeer ----
  void SetBounds(const TRect& bounds) override { bounds_ = bounds; }
  void SetVisible(bool visible) override { visible_ = visible; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  void SetCaption(const String& caption) override {
    caption_ = caption;
    if (stdKind_) text_ = caption;
  }
  void SetNonClientMargins(const TRect& margins) override { margins_ = margins; }
  TSize ClientSize() const override;
  void Invalidate(const TRect* rect) override;
  void InvalidateNonClient() override { ++nonClientInvalidations_; }
  void Update() override { ++updates_; }
  void ScrollRect(const TRect& rect, int dx, int dy) override;
  TPoint ClientToScreen(TPoint p) const override;
  TPoint ScreenToClient(TPoint p) const override;
  void SetCapture(bool capture) override;
  void SetFocus() override;
  bool Focused() const override;
  void SetCursor(TCursor cursor) override { cursor_ = cursor; }
  void BringToFront() override { ++raised_; }
  void ShowHint(const String& text, TPoint pos) override {
    shownHint_ = text;
    hintPos_ = pos;
  }
  // The hint window's text now ("" when hidden) and where it was asked for.
  const String& ShownHint() const { return shownHint_; }
  TPoint ShownHintPos() const { return hintPos_; }
  void SetScrollParams(const TScrollParams& params, bool enabled) override;

  TStdControlPeer* Std() override { return stdKind_ ? this : nullptr; }

  // ---- A standard control's widget ----
  const String& Text() const { return text_; }
  const String& Hint() const { return hint_; }
  TStdFlags Flags() const { return flags_; }
  const std::vector<TStdItem>& Items() const { return items_; }
  int ItemIndex() const { return index_; }
  bool Checked() const { return checked_; }
  int RangeMin() const { return min_; }
  int RangeMax() const { return max_; }
  int Position() const { return position_; }
  TMenuItem* MenuRoot() const { return menu_; }
  int MenuBuilds() const { return menuBuilds_; }
  // What the user does: a click (button, link, short cut), a check toggled, an item or tab
  // chosen, the text edited, the splitter dragged by dx and released. Each updates the widget
  // first, as the toolkit's widget would, then tells the control.
  void UserClick();
  void UserToggle(bool checked);
  void UserChoose(int index);
  void UserEdit(const String& text);
  void UserDrag(int dx);
  void UserDragEnd();

  // ---- TStdControlPeer ----
  void SetText(const String& text) override { text_ = text; }
  void SetHint(const String& hint) override { hint_ = hint; }
  void SetFlags(TStdFlags flags) override { flags_ = flags; }
  void SetFont(const TFontData& font) override { font_ = font; }
  const TFontData& Font() const { return font_; }
  void SetItems(const std::vector<TStdItem>& items) override { items_ = items; }
  void SetItemIndex(int index) override { index_ = index; }
  void SetChecked(bool checked) override { checked_ = checked; }
  void SetRange(int min, int max, int position) override { min_ = min, max_ = max, position_ = position; }
  void SetShortCut(Word key, TShiftState shift) override { shortCutKey_ = key, shortCutShift_ = shift; }
  void SetImage(const TBitmap* image) override;
  void SetMenu(TMenuItem* root) override { menu_ = root, ++menuBuilds_; }
  TStdState State() const override;
  bool ChooseMenuItem(const std::vector<String>& path) override;
  void SetTextMargins(int left, int right) override { marginLeft_ = left, marginRight_ = right; }
  void SetSelection(int start, int length) override { selStart_ = start, selLength_ = length; }
  void SetOverlay(TEditOverlay* overlay) override { overlay_ = overlay; }
  void InvalidateOverlay() override { ++overlayInvalidations_; }
  TEditOverlay* Overlay() const { return overlay_; }
  int OverlayInvalidations() const { return overlayInvalidations_; }
  // The user puts the caret or selection somewhere in an edit.
  void UserSelect(int start, int length);

  void Orphan() { platform_ = nullptr; }

 private:
  String shownHint_;
  TPoint hintPos_;

  TPoint ClientOriginOnScreen() const;
  int marginLeft_ = 0, marginRight_ = 0, selStart_ = 0, selLength_ = 0, overlayInvalidations_ = 0;
  TEditOverlay* overlay_ = nullptr;
  FakePlatform* platform_;
  TControl& control_;
  TWindowKind kind_;
  FakeWindow* parent_;
  TRect bounds_;
  bool visible_ = false;
  bool enabled_ = true;
  String caption_;
  TRect margins_;
  TCursor cursor_ = TCursor::crDefault;
  std::vector<FakeInvalidation> invalidations_;
  int nonClientInvalidations_ = 0;
  std::vector<FakeScroll> scrolls_;
  int updates_ = 0;
  int raised_ = 0;
  TScrollParams params_;
  bool scrollEnabled_ = false;
  int paramsCalls_ = 0;
  std::optional<TStdKind> stdKind_;
  String text_;
  String hint_;
  TStdFlags flags_;
  TFontData font_;
  std::vector<TStdItem> items_;
  int index_ = -1;
  bool checked_ = false;
  int min_ = 0, max_ = 0, position_ = 0;
  Word shortCutKey_ = 0;
  int imageWidth_ = 0, imageHeight_ = 0;
  TShiftState shortCutShift_;
  TMenuItem* menu_ = nullptr;
  int menuBuilds_ = 0;
};

// Answers message boxes from a queue and keeps every one shown.
class ScriptedDialogs {
 public:
  // The next dialog gets `answer`; with `expectedText` it must show exactly that text.
  void Answer(TModalResult answer);
  void Expect(const String& expectedText, TModalResult answer);
  const std::vector<TMessageRequest>& Shown() const { return shown_; }
  // The next file dialog chooses `path`, or (CancelFile) is cancelled.
  void AnswerFile(const String& path);
  void CancelFile();
  const std::vector<TFileDialogRequest>& FileDialogsShown() const { return fileShown_; }
  std::optional<String> RespondFile(const TFileDialogRequest& request);
  // Dialogs shown with nothing scripted, or with another text than expected (each described).
  const std::vector<String>& Problems() const { return problems_; }
  size_t Pending() const { return script_.size(); }
  void Reset();
  TModalResult Respond(const TMessageRequest& request);

 private:
  struct Step {
    std::optional<String> text;
    TModalResult answer;
  };
  std::deque<Step> script_;
  std::vector<TMessageRequest> shown_;
  std::deque<std::optional<String>> fileScript_;
  std::vector<TFileDialogRequest> fileShown_;
  std::vector<String> problems_;
};

class FakePlatform : public TPlatform {
 public:
  FakePlatform();
  ~FakePlatform() override;
  const char* Name() const override { return "Fake"; }

  // ---- For tests ----
  // The fake window of a control, made now if the control has none yet.
  FakeWindow& Window(TControl& control);
  const std::vector<FakeWindow*>& Windows() const { return windows_; }
  FakeFontMetrics& Metrics() { return metrics_; }

  std::int64_t Now() const { return now_; }
  // Moves the clock on, firing every timer that falls due, in time order (a timer due at the same
  // moment as another fires in the order the timers were started).
  void Advance(int ms);
  int RunningTimers() const;

  void SetShiftState(TShiftState s) { shift_ = s; }
  void SetCursorPos(TPoint p) { cursor_ = p; }
  void SetDoubleClickTime(int ms) { doubleClick_ = ms; }
  void SetScrollBarSize(int px) { scrollBarSize_ = px; }
  // Input that PeekInput will find waiting.
  void QueueInput(TInputKind kind, Word key = 0);
  size_t QueuedInput() const { return queued_.size(); }

  ScriptedDialogs& Dialogs() { return dialogs_; }
  // The clipboard's contents, format by format.
  const std::vector<std::pair<String, TBytes>>& ClipboardContents() const { return clipboard_; }

  struct ShownMenu {
    TPopupMenu* Menu;
    TPoint At;
  };
  const std::vector<ShownMenu>& MenusShown() const { return menus_; }
  // Clicks the item reached by captions from the menu's root ("Sort", "Ascending"); raises when
  // it does not exist. The "&" markers in captions are ignored.
  void ClickMenuItem(TPopupMenu& menu, const std::vector<String>& path);

  // Answers modal forms: ShowModal calls it with the form, and it must set a result or close the
  // form; a modal form left open raises EInvalidOperation instead of hanging the test.
  void SetModalHandler(std::function<void(TControl& form)> handler) { modal_ = std::move(handler); }
  int ModalRuns() const { return modalRuns_; }

  // Runs what Post queued (ProcessMessages does too).
  void RunPosted();
  size_t PostedCount() const { return posted_.size(); }

  // ---- TPlatform ----
  std::unique_ptr<TWindowPeer> CreateWindowPeer(TControl& control, TWindowKind kind, TWindowPeer* parent) override;
  std::unique_ptr<TScrollBarPeer> CreateScrollBarPeer(TScrollBar& bar, TWindowPeer* parent) override;
  std::unique_ptr<TWindowPeer> CreateStdControlPeer(TControl& control, TStdKind kind, TWindowPeer* parent) override;
  TControl* CaptureControl() const override { return capture_; }
  TControl* FocusedControl() const override { return focus_; }
  std::unique_ptr<TCanvas> CreateBitmapCanvas(TBitmap& bitmap) override;
  TCanvas& MeasureCanvas() override;
  TShiftState ShiftState() const override { return shift_; }
  TPoint CursorPos() const override { return cursor_; }
  int ScreenPixelsPerInch() const override { return ppi_; }
  void SetScreenPixelsPerInch(int ppi) { ppi_ = ppi; }
  int DoubleClickTime() const override { return doubleClick_; }
  int ScrollBarSize() const override { return scrollBarSize_; }
  bool PeekInput(TInputKind kind, Word key, bool remove) override;
  std::int64_t TickCount() const override { return now_; }
  void SendKey(TControl& target, Word key, TShiftState shift, char32_t character) override;
  void Beep() override { ++beeps_; }
  int Beeps() const { return beeps_; }
  void SendMouse(TControl& target, TMouseAction action, TMouseButton button, TShiftState shift,
                 TPoint clientPos) override;
  std::unique_ptr<TTimerPeer> CreateTimerPeer(std::function<void()> tick) override;
  std::vector<String> ClipboardFormats() override;
  std::optional<TBytes> ClipboardData(const String& mimeType) override;
  void SetClipboardData(const std::vector<std::pair<String, TBytes>>& formats) override;
  void ShowPopupMenu(TPopupMenu& menu, TPoint screenPos) override;
  TModalResult MessageDialog(const TMessageRequest& request) override { return dialogs_.Respond(request); }
  std::optional<String> FileDialog(const TFileDialogRequest& request) override { return dialogs_.RespondFile(request); }
  void RunModal(TControl& form, const std::function<bool()>& done) override;
  void Post(std::function<void()> fn) override { posted_.push_back(std::move(fn)); }
  void ProcessMessages() override { RunPosted(); }
  // Counts the calls; `escapeAfter` of them in, one reports an Esc press (-1: never).
  bool ProcessMessagesExceptInput() override {
    ++exceptInputCalls_;
    return escapeAfter_ >= 0 && exceptInputCalls_ == escapeAfter_;
  }
  int ExceptInputCalls() const { return exceptInputCalls_; }
  void PressEscapeAtExceptInputCall(int call) {
    escapeAfter_ = call;
    exceptInputCalls_ = 0;
  }
  void Run() override { RunPosted(); }
  void Terminate() override { ++terminations_; }
  int Terminations() const { return terminations_; }

 private:
  friend class FakeWindow;
  int beeps_ = 0;
  int exceptInputCalls_ = 0, escapeAfter_ = -1;
  int ppi_ = 96;
  friend class FakeTimer;
  struct TimerSlot;
  struct TimerRegistry;
  void Forget(FakeWindow* w);
  void MoveFocus(TControl* to);
  void MoveCapture(TControl* to);

  FakeFontMetrics metrics_;
  std::vector<FakeWindow*> windows_;
  TControl* capture_ = nullptr;
  TControl* focus_ = nullptr;
  TShiftState shift_;
  TPoint cursor_;
  int doubleClick_ = 500;
  int scrollBarSize_ = 17;
  std::int64_t now_ = 0;
  std::shared_ptr<TimerRegistry> timers_;  // shared with the timers, which may outlive us
  std::uint64_t timerSerial_ = 0;
  std::deque<std::pair<TInputKind, Word>> queued_;
  ScriptedDialogs dialogs_;
  std::vector<std::pair<String, TBytes>> clipboard_;
  std::vector<ShownMenu> menus_;
  std::vector<std::function<void()>> posted_;
  std::unique_ptr<RecordingCanvas> measure_;
  int terminations_ = 0;
  std::function<void(TControl&)> modal_;
  int modalRuns_ = 0;
};

// Installs a FakePlatform for its lifetime and puts the previous platform back afterwards.
// Controls made inside the scope should die inside it.
class FakePlatformScope {
 public:
  FakePlatformScope();
  ~FakePlatformScope();
  FakePlatformScope(const FakePlatformScope&) = delete;
  FakePlatformScope& operator=(const FakePlatformScope&) = delete;
  FakePlatform& operator*() { return *fake_; }
  FakePlatform* operator->() { return fake_; }

 private:
  FakePlatform* fake_;
  std::unique_ptr<TPlatform> previous_;
};

}  // namespace ox::testkit

// The backend interface under the controls. A platform makes the windows behind controls, the
// timers, the clipboard, menus and dialogs, and answers the questions about input state and
// system metrics. The Qt backend is the default; the test kit installs a fake one that records
// what happens. Each control's window is a peer made here (the control's private
// implementation). Controls and dialogs are built on this interface; code above them uses those
// and the service functions in Control.h rather than calling a platform directly.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TBitmap;
class TCanvas;
class TControl;
class TMenuItem;
class TPopupMenu;
class TScrollBar;
class TTimer;

// The window behind one control. Coordinates are the control's client pixels unless named
// otherwise; bounds are in the parent's client coordinates (screen coordinates for top-level
// windows). Every call may come before the window is shown.
class TWindowPeer {
 public:
  virtual ~TWindowPeer() = default;
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetCaption(const String& caption) = 0;
  // Space between the window's edge and its client area (border, bevel, a bottom strip): the
  // window paints it through the control's non-client hooks, children live inside it.
  virtual void SetNonClientMargins(const TRect& margins) = 0;
  virtual TSize ClientSize() const = 0;
  // nullptr invalidates the whole client area.
  virtual void Invalidate(const TRect* rect) = 0;
  virtual void InvalidateNonClient() = 0;
  // Paints what is invalid now instead of at the next pass of the event loop.
  virtual void Update() = 0;
  // Moves the pixels of `rect` by (dx, dy) and invalidates the area they uncovered.
  virtual void ScrollRect(const TRect& rect, int dx, int dy) = 0;
  virtual TPoint ClientToScreen(TPoint p) const = 0;
  virtual TPoint ScreenToClient(TPoint p) const = 0;
  virtual void SetCapture(bool capture) = 0;
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;
  virtual void SetCursor(TCursor cursor) = 0;
  virtual void BringToFront() = 0;
  // A small hint window with `text` near client point `pos`; an empty text hides it.
  virtual void ShowHint(const String& text, TPoint pos) {}
  // The standard-control side of the peer; nullptr for windows the control paints itself.
  virtual class TStdControlPeer* Std() { return nullptr; }
  // Draws the window with its child windows (scroll bars, panels) into `bitmap`, resized to the
  // window's size; false when the backend cannot.
  virtual bool GrabImage(TBitmap& bitmap) { return false; }
  // The pixels the window shows now, child windows included, as the window system holds them:
  // nothing is repainted, so marks a missed invalidation left behind are in the picture. False
  // when the backend cannot tell.
  virtual bool GrabShownImage(TBitmap& bitmap) { return false; }
};

// ---- Standard controls ----
// The toolkit's own widgets behind label, buttons, edits, lists, bars and menus. The control
// keeps its state and pushes it here; what the user does comes back through
// TControlDispatch::StdNotify, never by the peer changing the control behind its back.
enum class TStdKind {
  skLabel, skButton, skToolButton, skToolSeparator, skCheckBox, skRadioButton, skGroupBox, skEdit,
  skMemo, skComboBox, skProgressBar, skToolBar, skStatusBar, skTabs, skMenuBar, skSplitter
};

// What a user did to a standard control.
enum class TStdNotify {
  snClick,         // a button pressed, a link followed, a short cut typed
  snToggled,       // check box or radio button; value 1 checked, 0 not
  snIndexChosen,   // combo box item or tab chosen; value the index
  snTextEdited,    // edit or memo; text the new text
  snDragged,       // splitter; value the pixels moved since the press
  snDragEnded,
  snSelected,      // edit: the user moved the caret or selection; read it from State()
};

enum class TStdFlag { sfReadOnly, sfWordWrap, sfLink, sfAlignRight, sfAlignCenter, sfVertical, sfPassword };
using TStdFlags = TSet<TStdFlag, 8>;

// An item of a list, a tab, or a status-bar panel (Width 0: the rest of the bar).
struct TStdItem {
  String Text;
  int Width = 0;
  friend bool operator==(const TStdItem&, const TStdItem&) = default;
};

// What the toolkit's widget shows now, read back for tests and checks.
struct TStdState {
  String Text;
  std::vector<String> Items;  // list items, tabs, panels, or the menu bar's top items
  int ItemIndex = -1;
  bool Checked = false;
  int Position = 0;
  bool Enabled = true;
  bool Focusable = true;  // whether a click or Tab can give the widget the focus
  String ShortCut;        // as the toolkit spells it ("F11"), empty for none
  int SelStart = 0;       // single-line edit: the selection in code points, the caret at its end
  int SelLength = 0;
  int TextMarginLeft = 0, TextMarginRight = 0;
  int ImageWidth = 0, ImageHeight = 0;  // a button's image beside its text; 0 for none
};

// What a single-line edit's control draws over the toolkit's edit and the presses it takes there
// (its buttons): points in the widget's pixels, the client area being the whole widget.
class TEditOverlay {
 public:
  virtual ~TEditOverlay() = default;
  virtual void PaintOverlay(TCanvas& canvas, const TRect& client) = 0;
  // A press (down), move or release of the left button; true when the overlay took it, so the
  // edit neither sees it nor moves its caret.
  virtual bool OverlayMouse(int what, int x, int y) = 0;
};

class TStdControlPeer {
 public:
  virtual ~TStdControlPeer() = default;
  virtual void SetText(const String& text) = 0;
  virtual void SetHint(const String& hint) = 0;
  virtual void SetFlags(TStdFlags flags) = 0;
  // The control's font; an RGB colour overrides the style's text colour, a system colour leaves
  // the text to the style.
  virtual void SetFont(const TFontData& font) = 0;
  virtual void SetItems(const std::vector<TStdItem>& items) = 0;
  virtual void SetItemIndex(int index) = 0;
  virtual void SetChecked(bool checked) = 0;
  virtual void SetRange(int min, int max, int position) = 0;
  // A key that clicks the control wherever the focus is in its window (key 0: none).
  virtual void SetShortCut(Word key, TShiftState shift) = 0;
  // The menu bar shows the items under `root` (nullptr: none), with "&" marking accelerators;
  // called again whenever the tree changed.
  virtual void SetMenu(TMenuItem* root) = 0;
  virtual TStdState State() const = 0;
  // Chooses a menu item as a user would, by captions from the bar ("&" markers ignored); false
  // when there is no such enabled item.
  virtual bool ChooseMenuItem(const std::vector<String>& path) = 0;

  // ---- Single-line edits (other kinds ignore these) ----
  // Pixels at the left and right the text keeps clear of, for what the control draws there.
  virtual void SetTextMargins(int left, int right) {}
  // Moves the caret and selection (code points, caret at the selection's end).
  virtual void SetSelection(int start, int length) {}
  // nullptr for none; the overlay must outlive the widget or be reset first.
  virtual void SetOverlay(TEditOverlay* overlay) {}
  // Repaints what the overlay draws.
  virtual void InvalidateOverlay() {}

  // ---- Buttons and tool buttons (other kinds ignore this) ----
  // An image shown beside the text (nullptr: none); copied, so it need not outlive the call.
  virtual void SetImage(const TBitmap* image) {}
};

// Scroll parameters in 64 bits: position runs from Min to Max - Page + 1 (Max when Page is 0).
struct TScrollParams {
  std::int64_t Position = 0;
  std::int64_t Min = 0;
  std::int64_t Max = 100;
  std::int64_t Page = 0;
  friend bool operator==(const TScrollParams&, const TScrollParams&) = default;
};

class TScrollBarPeer : public TWindowPeer {
 public:
  virtual void SetScrollParams(const TScrollParams& params, bool enabled) = 0;
};

class TTimerPeer {
 public:
  virtual ~TTimerPeer() = default;
  // (Re)starts ticking every `intervalMs` from now; the first tick comes one interval later.
  virtual void Start(int intervalMs) = 0;
  virtual void Stop() = 0;
};

enum class TWindowKind {
  wkChild,     // a child window inside its parent's client area
  wkTopLevel,  // a form
  wkPopup,     // a top-level window that shows without taking the focus
};

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
using TMsgDlgButtons = TSet<TMsgDlgBtn, 16>;
enum class TModalResult { mrNone, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo, mrAll, mrNoToAll, mrYesToAll, mrClose };

struct TFileDialogRequest {
  bool Save = false;
  String Title;
  String InitialDir;
  String FileName;
  // "Text files (*.txt)|*.txt|All files (*)|*": description and pattern pairs.
  String Filter;
  String DefaultExt;
  bool OverwritePrompt = true;
};

struct TMessageRequest {
  String Caption;
  String Text;
  TMsgDlgType Type = TMsgDlgType::mtInformation;
  TMsgDlgButtons Buttons;
  TMsgDlgBtn DefaultButton = TMsgDlgBtn::mbOK;
};

// What a peek for waiting input asks about.
enum class TInputKind { ikMouse, ikKey, ikAny };
enum class TMouseAction { maDown, maMove, maUp, maDoubleClick };

class TPlatform {
 public:
  virtual ~TPlatform() = default;
  virtual const char* Name() const = 0;

  // ---- Windows ----
  virtual std::unique_ptr<TWindowPeer> CreateWindowPeer(TControl& control, TWindowKind kind,
                                                        TWindowPeer* parent) = 0;
  virtual std::unique_ptr<TScrollBarPeer> CreateScrollBarPeer(TScrollBar& bar, TWindowPeer* parent) = 0;
  // A window whose Std() side is the toolkit's widget of that kind.
  virtual std::unique_ptr<TWindowPeer> CreateStdControlPeer(TControl& control, TStdKind kind, TWindowPeer* parent) = 0;
  // The control holding the mouse capture, or nullptr.
  virtual TControl* CaptureControl() const = 0;
  // The control with the keyboard focus, or nullptr.
  virtual TControl* FocusedControl() const = 0;

  // ---- Drawing ----
  // A canvas drawing into the bitmap's pixels.
  virtual std::unique_ptr<TCanvas> CreateBitmapCanvas(TBitmap& bitmap) = 0;
  // A canvas for measuring text outside painting (what is drawn on it is lost).
  virtual TCanvas& MeasureCanvas() = 0;

  // ---- Input state and metrics ----
  virtual TShiftState ShiftState() const = 0;
  virtual TPoint CursorPos() const = 0;
  // Logical pixels per inch of the main screen (96 where the platform cannot tell).
  virtual int ScreenPixelsPerInch() const { return 96; }
  virtual int DoubleClickTime() const = 0;  // ms
  virtual int ScrollBarSize() const = 0;    // thickness of a system scroll bar in pixels
  // Whether a mouse or key event (with `key` a virtual-key code, or any key for 0) is waiting to
  // be handled; with `remove` the first such event is taken out of the queue.
  virtual bool PeekInput(TInputKind kind, Word key, bool remove) = 0;
  // Milliseconds on a monotonic clock, the one timers run on.
  virtual std::int64_t TickCount() const = 0;
  // Deliver input to a control as if the user gave it, along the same path as real input (so
  // handlers run guarded where the toolkit requires it): a key press with its character (0 for
  // none) and the release, or one mouse event at a client point. Used to hand a typed key on to
  // another control, such as an in-place editor, and to drive controls in tests.
  virtual void SendKey(TControl& target, Word key, TShiftState shift, char32_t character) = 0;
  virtual void SendMouse(TControl& target, TMouseAction action, TMouseButton button, TShiftState shift,
                         TPoint clientPos) = 0;

  // ---- Timers, clipboard, menus, dialogs ----
  virtual std::unique_ptr<TTimerPeer> CreateTimerPeer(std::function<void()> tick) = 0;
  // Every format present, as MIME type names.
  virtual std::vector<String> ClipboardFormats() = 0;
  virtual std::optional<TBytes> ClipboardData(const String& mimeType) = 0;
  // Replaces the clipboard contents with all these formats at once.
  virtual void SetClipboardData(const std::vector<std::pair<String, TBytes>>& formats) = 0;
  virtual void ShowPopupMenu(TPopupMenu& menu, TPoint screenPos) = 0;
  // The system's warning sound, as for a character an edit refuses.
  virtual void Beep() {}
  virtual TModalResult MessageDialog(const TMessageRequest& request) = 0;
  // The file chosen, or nothing when the user cancelled.
  virtual std::optional<String> FileDialog(const TFileDialogRequest& request) = 0;
  // Runs the event loop until `done` says so, with the form shown modally (other windows take no
  // input meanwhile). The form is already visible.
  virtual void RunModal(TControl& form, const std::function<bool()>& done) = 0;

  // ---- Event loop ----
  // Runs `fn` from the event loop after the current event is handled (deferred deletion and the
  // like); exceptions from it go to the application's handler.
  virtual void Post(std::function<void()> fn) = 0;
  virtual void ProcessMessages() = 0;
  // Handles pending events but drops user input (keys, mouse, wheel), reporting whether an Esc
  // press was among it: long work on the main thread repaints its progress and can be cancelled
  // without other input running into it. Without a loop: nothing to do, no Esc.
  virtual bool ProcessMessagesExceptInput() { return false; }
  // Runs until Terminate; returns at once on platforms without a loop.
  virtual void Run() = 0;
  virtual void Terminate() = 0;
};

// The active platform; the Qt one is made on first use when none was installed. The first call
// must come from the program's main thread, which then owns every window (see TApplication).
TPlatform& Platform();
// Installs a platform and returns the previous one (nullptr when none was made yet). Windows made
// by the previous platform must be gone before it is destroyed.
std::unique_ptr<TPlatform> SetPlatform(std::unique_ptr<TPlatform> platform);
bool PlatformInstalled();

}  // namespace ox

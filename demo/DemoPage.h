// The frame every page of the demonstration is: a heading strip on top (Panel1 with its
// PaintBox1, painted by the main window) and the page's own controls below. Pages are made by
// their page class (a factory kept in the page registry) on first selection, owned by the main
// window and kept until the program ends; a page out of view still hears SettingsChanged, so it
// shows the active language when it comes back.
#pragma once
#include <functional>
#include <vector>

#include "DemoSql.h"
#include "orvex/i18n/LanguageResourceManagerOx.h"
#include "orvex/platform/gui/Panel.h"

namespace ox {
class TButton;
class TCustomDBGridOx;
class TDBConnectionProviderOx;
class TMemo;
}

namespace ox::demo {

// What a page asks of the main window.
class IDemoShell {
 public:
  virtual ~IDemoShell() = default;
  // The provider of a sample database with its connection string set. EDataFileNotFound when the
  // file is in none of the folders searched.
  virtual TDBConnectionProviderOx& DatabaseProvider(TDemoDatabase database) = 0;
  // The path of a sample database the window brings no provider for, found in the data
  // folders. EDataFileNotFound when it is in none of them.
  virtual String DatabaseFile(TDemoDatabase database);
  // Paints a page's heading strip.
  virtual void FillFrameTopPanel(TCanvas& canvas, const TRect& rect) = 0;
  // Shows an error to the user (a message box, or stderr when nobody can answer one).
  virtual void ReportError(const String& text) = 0;
};

class TDemoPage : public TCustomControl, public ISettingsChangedListenerOx {
 public:
  OX_CLASS_NAME(TDemoPage)
  TDemoPage(TComponent* owner, IDemoShell& shell, const String& heading);
  ~TDemoPage() override;

  const String& Heading() const { return heading_; }
  void SetHeading(const String& heading);
  TPanel* Panel1() const { return panel1_; }
  TCustomControl* PaintBox1() const { return paintBox1_; }
  IDemoShell& Shell() const { return shell_; }
  // Below the heading strip.
  TRect ContentRect() const;
  // A length the page was laid out for at 96 pixels per inch, at the screen's (rounded half
  // away from zero, as MulDiv).
  static int Scaled(int pixels);

  // The language or the system settings changed: texts are read again.
  void SettingsChanged() override {}
  // Called before the page comes into view.
  virtual void UpdateLabels() {}

 protected:
  void Resize() override;
  // Places the page's own controls in `area` (client coordinates).
  virtual void LayoutContent(const TRect& area) {}
  // A push button on the page whose click runs `run`; what it raises goes to the shell's error
  // report, never into the toolkit.
  TButton* MakeButton(const String& caption, std::function<void()> run);
  // With OX_DEMO_SEARCH_TEXT set, the grid's search panel gets that text typed once the page
  // shows (for a picture of the highlights and the count).
  void TypeSearchTextFromEnvironment(TCustomDBGridOx& grid);

 private:
  IDemoShell& shell_;
  String heading_;
  TPanel* panel1_ = nullptr;
  TCustomControl* paintBox1_ = nullptr;
};

// A page whose components are not built yet: its heading and a panel saying what it will show.
class TDemoPlaceholderPage : public TDemoPage {
 public:
  OX_CLASS_NAME(TDemoPlaceholderPage)
  TDemoPlaceholderPage(TComponent* owner, IDemoShell& shell, const String& heading, std::vector<String> features,
                       const String& waitsFor);
  const std::vector<String>& Features() const { return features_; }
  // The full text of the panel.
  const String& Notice() const { return notice_; }

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  std::vector<String> features_;
  String notice_;
  TMemo* info_ = nullptr;
};

using TDemoPageFactory = std::function<TDemoPage*(TComponent* owner, IDemoShell& shell)>;

// A page class: its name and the factory that makes one. The registry's entries live as long as
// the program, so a menu row may keep a plain reference to one.
class TDemoPageClass : public TObject {
 public:
  TDemoPageClass(String name, TDemoPageFactory factory) : name_(std::move(name)), factory_(std::move(factory)) {}
  const char* ClassName() const override { return "TDemoPageClass"; }
  const String& Name() const { return name_; }
  TDemoPage* Create(TComponent* owner, IDemoShell& shell) const {
    return override_ ? override_(owner, shell) : factory_(owner, shell);
  }

 private:
  friend class TDemoPageFactoryOverride;
  String name_;
  TDemoPageFactory factory_;
  // A test's stand-in (TDemoPageFactoryOverride); the classes themselves are constants.
  mutable TDemoPageFactory override_;
};

// For tests: while it lives, the registered class of that name makes its pages with `factory`
// (one that raises shows how the window copes with a page that cannot be made). Raises
// std::invalid_argument for a name that is not registered.
class TDemoPageFactoryOverride {
 public:
  TDemoPageFactoryOverride(const String& className, TDemoPageFactory factory);
  ~TDemoPageFactoryOverride();
  TDemoPageFactoryOverride(const TDemoPageFactoryOverride&) = delete;
  TDemoPageFactoryOverride& operator=(const TDemoPageFactoryOverride&) = delete;

 private:
  const TDemoPageClass* class_;
};

// Every page class of the demonstration (pages/PageList.cpp).
const std::vector<const TDemoPageClass*>& DemoPageClasses();
// nullptr for a name that is not registered.
const TDemoPageClass* FindDemoPageClass(const String& name);

}  // namespace ox::demo

// TForm1: the demonstration's main window. A vertical menu on the left (a memory table of 25
// rows in a grid), the current page on the right, a main menu with the language choices, a tool
// bar with the window's actions, a visual-style chooser and a status line. Each menu row keeps
// its page class and, once shown, its page: pages are made on first selection and kept, and a
// section heading shows the first page of its section.
#pragma once
#include <filesystem>
#include <vector>

#include "DemoPage.h"
#include "GridFactory.h"
#include "orvex/i18n/LanguageResourceManagerOx.h"
#include "orvex/platform/gui/ActionList.h"
#include "orvex/platform/gui/ComCtrls.h"
#include "orvex/platform/gui/Menus.h"

namespace ox {
class TDataSource;
class TDBConnectionProviderOx;
class TField;
class TMemTableOx;
class TRefObjectField;
}  // namespace ox

namespace ox::demo {

class TfrMainGrid;

// What the window is started with (the command line, or a test).
struct TDemoShellOptions {
  // Where the program lives: the data files and the settings file are looked for from here.
  std::filesystem::path ProgramFolder;
  // A folder holding the sample data, searched instead of the usual ones.
  std::filesystem::path DataDir;
  // The settings file; empty for "<program>.Ini" found as DefaultIniFileName says.
  std::filesystem::path IniFileName;
  // A language for this run, the settings file left alone (--lang).
  String Language;
  // A visual style of the chooser to start with (--style); empty for the first.
  String Style;
  // Errors go to stderr instead of message boxes, and no modal window opens.
  bool NonInteractive = false;
};

// The window's version text in its caption.
inline constexpr const char* kDemoVersion = "Orvex 9.5";
inline constexpr const char* kDemoBuild = "Build 9.5.012";
inline constexpr int kMenuRowCount = 25;

class TForm1 : public TForm, public IDemoShell, public ISettingsChangedListenerOx {
 public:
  OX_CLASS_NAME(TForm1)
  explicit TForm1(TDemoShellOptions options, TComponent* owner = nullptr);
  ~TForm1() override;

  // ---- components ----
  TPanel* Panel1 = nullptr;
  TSplitter* Splitter1 = nullptr;
  TDemoGrid* DBGridOx1 = nullptr;
  TMemTableOx* MemTableOx1 = nullptr;
  TDataSource* DataSource1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuBar* MenuBar1 = nullptr;
  TMenuItem* Exit1 = nullptr;
  TMenuItem* miLanguage = nullptr;
  TMenuItem* miAbout = nullptr;
  TPanel* Panel2 = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TPanel* PanelXEStyles = nullptr;
  TLabel* stVCLStyle = nullptr;
  TComboBox* DBComboBoxOx1 = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction* actPreview = nullptr;
  TAction* actExit = nullptr;
  TAction* actAbout = nullptr;
  TAction* actShowObjInspector = nullptr;
  TAction* actEditCut = nullptr;
  TAction* actEditCopy = nullptr;
  TAction* actEditPaste = nullptr;
  TDBConnectionProviderOx* ADOConnectionProviderOx1 = nullptr;  // DBTest
  TDBConnectionProviderOx* ADOConnectionProviderOx2 = nullptr;  // BioLife
  TMenuItem* AutoDetectMi = nullptr;

  // ---- state ----
  // The page shown now.
  TDemoPage* Frame() const { return frame_; }
  TfrMainGrid* frMainGrid() const { return frMainGrid_; }
  TDemoPage* frMasterDetail() const;
  bool LanguageAutoselected() const { return languageAutoselected_; }
  TLanguageResourceManagerOx& Languages() { return languages_; }
  const std::filesystem::path& IniFileName() const { return iniFileName_; }

  // ---- menu rows (1 .. 25) ----
  int CurrentMenuRow() const;
  // Makes a row current the way a click on it in the menu grid does.
  void SelectMenuRow(int row);
  // The page a row keeps (nullptr until it was shown) and its page class (nullptr for a heading).
  TDemoPage* PageOfRow(int row) const;
  const TDemoPageClass* PageClassOfRow(int row) const;
  String MenuNameOfRow(int row) const;

  // ---- language ----
  // The abbreviation a language item stands for ("" for the "Auto" item).
  String LanguageOfItem(const TMenuItem* item) const;
  TMenuItem* LanguageItem(const String& abbr) const;

  // What the Object Inspector and Preview act on: the control the user worked in last (tool
  // buttons never take the focus), else the page shown.
  TControl* WorkControl() const;

  // Errors shown to the user since the window started (also kept when shown in a box).
  const std::vector<String>& ReportedErrors() const { return errors_; }
  void ReportError(const String& text) override;
  // Tells the user something that is no error (a message box, or stderr as errors go).
  void Inform(const String& text);

  // ---- IDemoShell ----
  TDBConnectionProviderOx& DatabaseProvider(TDemoDatabase database) override;
  String DatabaseFile(TDemoDatabase database) override;
  void FillFrameTopPanel(TCanvas& canvas, const TRect& rect) override;

  // Texts from the active language into the window and every page.
  void ApplyTexts();
  // The settings-changed broadcast reaches the window first, then, along ownership, its pages.
  void SettingsChanged() override;

 protected:
  void Resize() override;
  void KeyDown(Word& key, TShiftState shift) override;

 private:
  void CreateComponents();
  void CreateActions();
  void FormCreate();
  void FillMenuTable();
  void SetupDatabaseConnections();
  void LanguageSetup();
  void BuildLanguageMenu();
  void LanguageItemClick(TMenuItem* item);
  void UpdateLanguageChecks();
  void WriteActiveLanguage(const String& abbr);
  void StyleChanged();
  void DataSource1DataChange(TField* field);
  void ShowPageOfCurrentRow();
  TDemoPage* CreatePage(const TDemoPageClass& pageClass);
  // Right to left under a right-to-left language.
  TBiDiMode GridsBiDiMode() const;
  void ShowPage(TDemoPage* page);
  void StoreRefInCurrentRow(TRefObjectField* field, const TObject* object);
  void LayoutControls();
  void ShowAbout();
  void ShowObjectInspector();
  TRefObjectField* RefFrameClassField() const;
  TRefObjectField* RefFrameField() const;

  TDemoShellOptions options_;
  std::filesystem::path iniFileName_;
  TLanguageResourceManagerOx& languages_;
  std::vector<std::pair<TMenuItem*, String>> languageItems_;
  bool languageAutoselected_ = false;
  TDemoPage* frame_ = nullptr;
  TfrMainGrid* frMainGrid_ = nullptr;
  int dataChangeDetached_ = 0;
  int switching_ = 0;
  std::vector<String> errors_;
  // Why each provider has no database (empty when it has one).
  String providerError_[2];
  std::vector<std::filesystem::path> dataFolders_;
  int styleListener_ = -1;
};

}  // namespace ox::demo

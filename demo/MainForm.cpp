/*
 * Runs the demonstration's main window: a menu grid over a memory table, and a panel that shows
 * one page at a time. A move in the menu reaches DataSource1DataChange and ShowPageOfCurrentRow,
 * which takes the page stored in the row or has CreatePage make it, and ShowPage puts it on the
 * panel. The counters dataChangeDetached_ and switching_ close that path while the code itself
 * moves through or rewrites the table. The constructor needs its order: components, then actions,
 * then FormCreate, which fills the table, shows the first page and sets up the language. The
 * language manager is shared by the whole program, so the destructor takes this window's handlers
 * out of it.
 */
#include "MainForm.h"

#include "ToolBarGlyphs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

#include "AppLanguageConsts.h"
#include "DemoFiles.h"
#include "DemoIniFile.h"
#include "DemoPaint.h"
#include "ShellOpen.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/grids/CustomGridOx.h"
#include "orvex/i18n/LocaleTable.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/data/RefObjectField.h"
#include "orvex/data/drivers/ConnectionProviderOx.h"
#include "pages/FrameMainGrid.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/StringFields.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Dialogs.h"
#include "orvex/platform/gui/Styles.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

namespace {

using F = TTextFormatFlag;

// The stored rows of the menu table and the page class each row gets at start ("" for the two
// section headings, which show the first page of their section).
struct TMenuRow {
  // Only the text the table is filled with; ApplyTexts replaces it with the text of the active
  // language.
  const char* StoredName;
  const char* PageClass;
};
// The order matters, because other code uses row numbers counted from 1: UnindentedRow names 17
// and 21 to 23, frMasterDetail reads row 2, and ApplyTexts asks for the menu text by row. A row
// put in the middle shifts all of these. A heading also needs a row with a page class right below
// it, as 17 has in 18 and 23 in 24.
constexpr TMenuRow kMenuRows[kMenuRowCount] = {
    {"   Main Grid", "TfrMainGrid"},
    {"   Master Detail", "TfrMasterDetail"},
    {"   Edit Controls", "TfrEditControls"},
    {"   Edit Conrols 2", "TfrEditControls2"},
    {"   Fish Fact", "TfrFishFact"},
    {"   Vertical Grid", "TfrVertGrid"},
    {"   Cell Data Is Link", "TfrCellDataIsLink"},
    {"   DropDown Forms", "TfrFrameDropDownForms"},
    {"   Row Detail Panel", "TfrRowDetailPanel"},
    {"   Row As Panel", "TfrRowAsPanel"},
    {"   Tree View", "TfrTreeView"},
    {"   Data Grouping", "TfrDataGrouping"},
    {"   Background Images", "TfrBackgroundImages"},
    {"   Search Panel", "TfrSearchPanel"},
    {"   Mail Box", "TfrMailBox"},
    {"   Import/Export", "TfrImportExport"},
    {"MemTableOx", ""},
    {"   Save/Load Data", "TfrMemTableSaveLoad"},
    {"   Live restructure", "TfrLiveRestructure"},
    {"   Working with huge data", "TfrWorkingWithHugeData"},
    {"PivotGrid", "TfrPivotGrid"},
    {"Planner", "TfrPlanner"},
    {"DataSet", ""},
    {"  Export to Text File", "TfrDataSetExporter"},
    {"  Import from Text File", "TfrDataSetImporter"},
};

// Rows whose menu text stands without the three leading blanks: the section headings and the
// pages that are sections of their own.
bool UnindentedRow(int row) { return row == 17 || row == 21 || row == 22 || row == 23; }

// The window whose error display and broadcast the program-wide language manager uses.
const TForm1* languageWindow = nullptr;

constexpr const char* kIniSection = "LanguageResources";
constexpr const char* kIniKey = "ActiveLanguage";
constexpr int kMenuBarHeight = 24;
constexpr int kPanel2Height = 34;
constexpr int kStatusHeight = 22;
constexpr int kStylePanelWidth = 225;

// A menu caption whose first letter opens it with Alt ("&Language"); a "&" of the text stays one.
String WithAccelerator(const String& text) {
  // "R&D" becomes "&R&&D": the first "&" marks the letter R, the doubled one shows as a plain "&".
  // An empty text is returned empty, without a lone "&".
  String out = "&";
  for (char c : text) out += c == '&' ? String("&&") : String(1, c);
  return text.empty() ? text : out;
}

// Counts a nesting level for the lifetime of the scope.
class TLevel {
 public:
  // A count and not a flag, so that scopes can nest. StoreRefInCurrentRow called from FormCreate
  // takes the level from 1 to 2 and back to 1, and the outer scope is still in force. The
  // destructor lowers it on exceptions too.
  explicit TLevel(int& level) : level_(level) { ++level_; }
  ~TLevel() { --level_; }
  TLevel(const TLevel&) = delete;
  TLevel& operator=(const TLevel&) = delete;

 private:
  // A reference, so the counter must outlive the scope object.
  int& level_;
};

// The About window: what the library is, its version and where to ask.
class TDemoAboutForm : public TForm {
 public:
  explicit TDemoAboutForm(TComponent* owner) : TForm(owner) {
    const auto& t = ApplicationLanguageConsts();
    SetCaption(t.MenuAbout());
    SetClientSize(420, 230);
    SetColor(clBtnFace);
    int y = 14;
    // Stacks the labels: y is captured by reference and moves down by the height plus 6. The first
    // label is at 14 with height 18, so the second starts at 38.
    auto label = [&](const String& text, int height, bool bold = false) {
      auto* l = new TLabel(this);
      l->SetParent(this);
      l->SetWordWrap(true);
      l->SetCaption(text);
      if (bold) l->Font().SetStyle({TFontStyle::fsBold});
      l->SetBounds(16, y, ClientWidth() - 32, height);
      y += height + 6;
      return l;
    };
    label(t.Caption(), 18, true);
    label(t.AboutWin_AboutInfo(), 48);
    label(String(kDemoVersion) + " " + kDemoBuild, 18);
    label(t.AboutWin_TechnicalSupport(), 18, true);
    auto link = [&](const String& caption, const String& target) {
      TLabel* l = label(caption + ": " + target, 18);
      l->SetLink(true);
      // The target is copied into the handler, which runs long after this constructor has
      // returned.
      l->OnClick = [target](TObject*) { ShellOpen(target); };
    };
    link(t.AboutWin_EMail(), "mailto:support@example.org");
    link(t.AboutWin_Forum(), "https://example.org/forum");
    auto* close = new TButton(this);
    close->SetParent(this);
    close->SetCaption(t.AboutWin_Close());
    close->SetBounds(ClientWidth() - 96, ClientHeight() - 36, 80, 26);
    // Pressing the button ends ShowModal with this result, so no click handler is needed.
    close->SetModalResult(TModalResult::mrOk);
  }
};

// A read-only look at one control: class, name, place and state.
class TDemoObjectInspector : public TForm {
 public:
  explicit TDemoObjectInspector(TComponent* owner) : TForm(owner) {
    SetCaption("Object Inspector");
    info_ = new TMemo(this);
    info_->SetParent(this);
    info_->SetReadOnly(true);
  }
  // Takes a snapshot: the text is built once from the control's present state and does not follow
  // later changes. Null is allowed and gives a message. The control itself is not remembered, so
  // it may go away afterwards.
  void Inspect(const TControl* c) {
    String text;
    if (!c) {
      text = "No control has the focus.";
    } else {
      text = String("Class: ") + c->ClassName() + "\nName: " + (c->Name().empty() ? String("(none)") : c->Name()) +
             "\nLeft: " + std::to_string(c->Left()) + "\nTop: " + std::to_string(c->Top()) +
             "\nWidth: " + std::to_string(c->Width()) + "\nHeight: " + std::to_string(c->Height()) +
             "\nVisible: " + (c->Visible() ? "True" : "False") + "\nEnabled: " + (c->Enabled() ? "True" : "False");
      if (c->Owner()) text += String("\nOwner: ") + c->Owner()->ClassName();
    }
    info_->SetText(text);
  }

 protected:
  void Resize() override {
    TForm::Resize();
    // The memo keeps a margin of 8 on each side, so a client width of 300 gives it 284. The lower
    // limit of 0 keeps a very small window from asking for a negative size.
    info_->SetBounds(8, 8, std::max(ClientWidth() - 16, 0), std::max(ClientHeight() - 16, 0));
  }

 private:
  TMemo* info_ = nullptr;
};

}  // namespace

// ---- life ----

TForm1::TForm1(TDemoShellOptions options, TComponent* owner)
    : TForm(owner), options_(std::move(options)), languages_(LanguageResourceManager()) {
  // Must come first, as the default ini file and the data search folders are both derived from
  // this folder.
  if (options_.ProgramFolder.empty()) options_.ProgramFolder = ProgramFolder();
  iniFileName_ = options_.IniFileName.empty() ? DefaultIniFileName(options_.ProgramFolder, ProgramFileName())
                                              : options_.IniFileName;
  dataFolders_ = DataSearchFolders(options_.ProgramFolder, options_.DataDir);
  SetName("Form1");
  CreateComponents();
  CreateActions();
  FormCreate();
}

TForm1::~TForm1() {
  // The listener captures this window, so it must be gone before the window is. A negative number
  // means that none was added.
  if (styleListener_ >= 0) TStyleManager::RemoveChangeListener(styleListener_);
  // The program-wide manager outlives this window.
  if (languageWindow == this) {
    languageWindow = nullptr;
    languages_.OnError = nullptr;
    languages_.OnEnumerateForms = nullptr;
  }
  // The pages go first, while the providers and tables they use are still there.
  frame_ = nullptr;
  // Counting down keeps the indexes still to be visited valid while deleted pages drop out of the
  // list.
  for (int i = ComponentCount() - 1; i >= 0; --i)
    if (auto* page = dynamic_cast<TDemoPage*>(Components(i))) delete page;
}

// Creates and wires the controls only. Apart from the menu grid's starting width, their places
// come from LayoutControls, their texts mostly from ApplyTexts, and the table's fields and rows
// from FillMenuTable. Everything is owned by the window; SetParent decides where a control is
// shown.
void TForm1::CreateComponents() {
  SetColor(clBtnFace);
  SetBounds(80, 60, 1100, 720);

  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  Exit1 = new TMenuItem(this);
  Exit1->SetName("Exit1");
  Exit1->OnClick = [this](TObject*) { Close(); };
  miLanguage = new TMenuItem(this);
  miLanguage->SetName("miLanguage");
  miAbout = new TMenuItem(this);
  miAbout->SetName("miAbout");
  miAbout->OnClick = [this](TObject*) { ShowAbout(); };
  MainMenu1->Items().Add(Exit1);
  MainMenu1->Items().Add(miLanguage);
  MainMenu1->Items().Add(miAbout);
  MenuBar1 = new TMenuBar(this);
  MenuBar1->SetName("MenuBar1");
  MenuBar1->SetParent(this);
  MenuBar1->SetMenu(MainMenu1);

  Panel2 = new TPanel(this);
  Panel2->SetName("Panel2");
  Panel2->SetBevelOuter(TBevelCut::bvNone);
  Panel2->SetParent(this);
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(Panel2);
  PanelXEStyles = new TPanel(this);
  PanelXEStyles->SetName("PanelXEStyles");
  PanelXEStyles->SetBevelOuter(TBevelCut::bvNone);
  PanelXEStyles->SetColor(clBtnFace);
  PanelXEStyles->SetParent(Panel2);
  stVCLStyle = new TLabel(this);
  stVCLStyle->SetName("stVCLStyle");
  stVCLStyle->SetParent(PanelXEStyles);
  DBComboBoxOx1 = new TComboBox(this);
  DBComboBoxOx1->SetName("DBComboBoxOx1");
  DBComboBoxOx1->SetParent(PanelXEStyles);
  // Only asks for the style. The window's own reaction comes through the change listener that
  // FormCreate adds.
  DBComboBoxOx1->OnChange = [this](TObject*) { TStyleManager::SetStyle(DBComboBoxOx1->Text()); };

  MemTableOx1 = new TMemTableOx(this);
  MemTableOx1->SetName("MemTableOx1");
  DataSource1 = new TDataSource(this);
  DataSource1->SetName("DataSource1");
  DataSource1->SetDataSet(MemTableOx1);
  DBGridOx1 = CreateMenuGrid(this, DataSource1);
  DBGridOx1->SetName("DBGridOx1");
  DBGridOx1->SetParent(this);
  DBGridOx1->SetWidth(217);
  DBGridOx1->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
    // A key the action list has used is set to 0, so the grid does not act on it as well.
    // ActionList1 is made later, in CreateActions, and is read only when a key arrives.
    if (ActionList1->IsShortCut(key, shift)) key = 0;
  };
  Splitter1 = new TSplitter(this);
  Splitter1->SetName("Splitter1");
  Splitter1->SetParent(this);
  Splitter1->SetControl(DBGridOx1);
  Splitter1->SetMinSize(120);
  // LayoutControls takes the menu grid's present width as given, so the width the splitter set is
  // kept and the panel is fitted to it.
  Splitter1->OnMoved = [this](TObject*) { LayoutControls(); };
  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetCaption("To Do");
  Panel1->SetBevelOuter(TBevelCut::bvNone);
  Panel1->SetParent(this);
  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);

  // Both providers start without a connection; SetupDatabaseConnections gives them their files.
  ADOConnectionProviderOx1 = new TDBConnectionProviderOx(this);
  ADOConnectionProviderOx1->SetName("ADOConnectionProviderOx1");
  ADOConnectionProviderOx2 = new TDBConnectionProviderOx(this);
  ADOConnectionProviderOx2->SetName("ADOConnectionProviderOx2");
}

void TForm1::CreateActions() {
  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  // Owned by the window and listed in ActionList1, which is where KeyDown and the menu grid look
  // for shortcuts.
  auto make = [this](const char* name, const String& caption) {
    auto* a = new TAction(this);
    a->SetName(name);
    a->SetCaption(caption);
    ActionList1->Add(a);
    return a;
  };
  actExit = make("actExit", "Exit");
  actExit->OnExecute = [this](TAction*) { Close(); };
  actPreview = make("actPreview", "Preview");
  // Previewing is for the data grids, vertical grids, planners and pivot grids; of those only
  // data grids exist so far. The grid is the one the user worked in last: pressing the tool
  // button leaves the focus there.
  actPreview->OnUpdate = [this](TAction* a) { a->SetEnabled(dynamic_cast<TCustomDBGridOx*>(WorkControl()) != nullptr); };
  actPreview->OnExecute = [this](TAction*) {
    // Not an error: said as information, and not counted among the errors of a picture run.
    Inform("Print preview is not available yet: it comes with the printing of grids.");
  };
  actEditCut = make("actEditCut", "Cut");
  actEditCopy = make("actEditCopy", "Copy");
  actEditPaste = make("actEditPaste", "Paste");
  // The standard edit actions: the focused control gets the usual key strokes.
  for (auto [action, key] : {std::pair{actEditCut, Word('X')}, std::pair{actEditCopy, Word('C')},
                             std::pair{actEditPaste, Word('V')}}) {
    action->OnUpdate = [](TAction* a) { a->SetEnabled(Platform().FocusedControl() != nullptr); };
    action->OnExecute = [key](TAction*) {
      // Asked again at this moment, since the focus may have changed or gone since the last update
      // of the action.
      if (TControl* focused = Platform().FocusedControl())
        Platform().SendKey(*focused, key, {TShiftStateItem::ssCtrl}, 0);
    };
  }
  actShowObjInspector = make("actShowObjInspector", "Object Inspector");
  actShowObjInspector->SetShortCut(VK_F11);
  actShowObjInspector->OnExecute = [this](TAction*) { ShowObjectInspector(); };
  actAbout = make("actAbout", "About");
  actAbout->OnExecute = [this](TAction*) { ShowAbout(); };

  // Each button with its image, drawn in code.
  const auto add = [this](TAction* action, TToolGlyph glyph) { ToolBar1->AddButton(action)->SetImage(MakeToolGlyph(glyph).get()); };
  add(actExit, TToolGlyph::tgExit);
  ToolBar1->AddSeparator();
  add(actPreview, TToolGlyph::tgPreview);
  ToolBar1->AddSeparator();
  add(actEditCut, TToolGlyph::tgCut);
  add(actEditCopy, TToolGlyph::tgCopy);
  add(actEditPaste, TToolGlyph::tgPaste);
  ToolBar1->AddSeparator();
  add(actShowObjInspector, TToolGlyph::tgInspector);
  add(actAbout, TToolGlyph::tgAbout);
}

void TForm1::FormCreate() {
  // (1) The styles, the first one chosen.
  DBComboBoxOx1->SetItems(TStyleManager::StyleNames());
  DBComboBoxOx1->SetItemIndex(0);
  if (!options_.Style.empty()) {
    const auto& names = DBComboBoxOx1->Items();
    auto it = std::find_if(names.begin(), names.end(), [&](const String& n) {
      // Compares without regard to case. The sizes are tested first, because std::equal reads as
      // many characters from the option as the name has.
      return n.size() == options_.Style.size() &&
             std::equal(n.begin(), n.end(), options_.Style.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    });
    if (it != names.end())
      DBComboBoxOx1->SetItemIndex(static_cast<int>(it - names.begin()));
    else
      ReportError("Style \"" + options_.Style + "\" is not one of the styles (" + [&] {
        String all;
        for (const String& n : names) all += (all.empty() ? "" : ", ") + n;
        return all;
      }() + ")");
  }
  // Applies the chosen style by hand instead of relying on the combo box's OnChange.
  if (!DBComboBoxOx1->Text().empty()) TStyleManager::TrySetStyle(DBComboBoxOx1->Text());
  PanelXEStyles->Show();
  styleListener_ = TStyleManager::AddChangeListener([this] { StyleChanged(); });
  // The listener was added after the first style was set, so the window's first adjustment is made
  // here.
  StyleChanged();

  // Before any page is made: a page gets this window at its creation and may ask it for a
  // database, and the page references below need the menu rows.
  SetupDatabaseConnections();
  FillMenuTable();

  // (2) The main grid page, shown at once.
  {
    TLevel detached(dataChangeDetached_);
    const TDemoPageClass* mainClass = FindDemoPageClass("TfrMainGrid");
    frMainGrid_ = static_cast<TfrMainGrid*>(CreatePage(*mainClass));
    ShowPage(frMainGrid_);
    // (3) Every row gets its page class; row 1 also its page.
    MemTableOx1->DisableControls();
    try {
      for (int row = 1; row <= kMenuRowCount; ++row) {
        MemTableOx1->SetRecNo(row);
        const String cls = kMenuRows[row - 1].PageClass;
        // The two headings store nothing and keep an empty reference, which is how
        // ShowPageOfCurrentRow recognises them.
        if (!cls.empty()) StoreRefInCurrentRow(RefFrameClassField(), FindDemoPageClass(cls));
        if (row == 1) StoreRefInCurrentRow(RefFrameField(), frMainGrid_);
      }
      // Back to row 1, whose page is the one already shown.
      MemTableOx1->First();
    } catch (...) {
      MemTableOx1->EnableControls();
      throw;
    }
    MemTableOx1->EnableControls();
  }
  // Assigned only now, so filling the table and walking through it above could not create or
  // switch pages.
  DataSource1->OnDataChange = [this](TDataSource*, TField* field) { DataSource1DataChange(field); };

  // (4) The language, its menu and the texts.
  LanguageSetup();
  // Needs the language list that LanguageSetup has loaded. It ends with SettingsChanged, which
  // gives the window its first set of texts.
  BuildLanguageMenu();
  LayoutControls();
  ActionList1->UpdateActions();
}

// Defines the three fields, opens the table and appends the rows in the order of kMenuRows, so
// that the record number equals the menu row number. The reference fields stay empty here;
// FormCreate fills in the classes, and pages are added as they are made.
void TForm1::FillMenuTable() {
  auto* name = new TWideStringField(MemTableOx1);
  name->SetFieldName("MenuName");
  name->SetSize(100);
  name->SetDisplayWidth(100);
  auto* cls = new TRefObjectField(MemTableOx1);
  cls->SetFieldName("RefFrameClass");
  auto* frame = new TRefObjectField(MemTableOx1);
  frame->SetFieldName("RefFrame");
  // The fields must exist before this call, as the dataset is created from them.
  MemTableOx1->CreateDataSet();
  MemTableOx1->DisableControls();
  for (const TMenuRow& row : kMenuRows) {
    MemTableOx1->Append();
    name->SetAsString(row.StoredName);
    MemTableOx1->Post();
  }
  MemTableOx1->First();
  MemTableOx1->EnableControls();
}

TRefObjectField* TForm1::RefFrameClassField() const {
  // The cast is unchecked and relies on FillMenuTable having made this field, and RefFrame below,
  // as a TRefObjectField.
  return static_cast<TRefObjectField*>(MemTableOx1->FieldByName("RefFrameClass"));
}
TRefObjectField* TForm1::RefFrameField() const {
  return static_cast<TRefObjectField*>(MemTableOx1->FieldByName("RefFrame"));
}

// Writes to whichever row is current, so the caller must have moved the table there first. The
// raised level keeps the edit from being taken for a menu selection. If storing fails, the edit is
// cancelled before the error goes on, so the table is not left in edit mode.
void TForm1::StoreRefInCurrentRow(TRefObjectField* field, const TObject* object) {
  TLevel detached(dataChangeDetached_);
  MemTableOx1->Edit();
  try {
    field->SetAsObject(object);
    MemTableOx1->Post();
  } catch (...) {
    MemTableOx1->Cancel();
    throw;
  }
}

// ---- databases ----

void TForm1::SetupDatabaseConnections() {
  // The two arrays run in parallel, and the same index is used for providerError_ and in
  // DatabaseProvider: 0 for ddbDBTest, 1 for ddbBioLife. A change of order has to be made in all
  // of them.
  TDBConnectionProviderOx* providers[] = {ADOConnectionProviderOx1, ADOConnectionProviderOx2};
  const TDemoDatabase databases[] = {TDemoDatabase::ddbDBTest, TDemoDatabase::ddbBioLife};
  for (int i = 0; i < 2; ++i) {
    providerError_[i].clear();
    try {
      std::filesystem::path file = FindDataFile(DemoDatabaseFileName(databases[i]), dataFolders_);
      // Opened for reading and writing but never created: a file that vanished since the search
      // gives the access layer's "does not exist" instead of a new empty database.
      providers[i]->InlineConnection().SetConnectionString("sqlite:" + file.string());
    } catch (const EDataFileNotFound& e) {
      // A missing file does not stop the start of the program. The text is kept, and
      // DatabaseProvider throws it when a page asks for that database.
      providerError_[i] = e.what();
    }
  }
}

TDBConnectionProviderOx& TForm1::DatabaseProvider(TDemoDatabase database) {
  int index = database == TDemoDatabase::ddbDBTest ? 0 : database == TDemoDatabase::ddbBioLife ? 1 : -1;
  // Any other database ends in an exception, before the index could be used on the array.
  if (index < 0)
    throw EInvalidArgument(String("The main window has no provider for ") + DemoDatabaseFileName(database) +
                           "; the page that uses it brings its own");
  if (!providerError_[index].empty()) throw EDataFileNotFound(providerError_[index]);
  return index == 0 ? *ADOConnectionProviderOx1 : *ADOConnectionProviderOx2;
}

// Searches the folders anew on each call and does not use the provider's connection. A file that
// is not found ends in the exception of FindDataFile.
String TForm1::DatabaseFile(TDemoDatabase database) {
  return FindDataFile(DemoDatabaseFileName(database), dataFolders_).string();
}

// ---- pages ----

TDemoPage* TForm1::frMasterDetail() const { return PageOfRow(2); }

// Rows count from 1; -1 means the table is not open.
int TForm1::CurrentMenuRow() const { return MemTableOx1->Active() ? MemTableOx1->RecNo() : -1; }

void TForm1::SelectMenuRow(int row) {
  if (row < 1 || row > kMenuRowCount)
    throw EInvalidArgument("Menu row " + std::to_string(row) + " does not exist (1 .. " +
                           std::to_string(kMenuRowCount) + ")");
  // Moves the grid's cell and leaves the rest to the usual path: grid, table, data source, page.
  // Menu row 3 is data row 2, to which the grid's own offset is added.
  DBGridOx1->SetCurCell(FirstDataCol(*DBGridOx1), GridRowOfDataRow(*DBGridOx1, row - 1));
}

namespace {

// Reads one value of a given menu row through the table's instant-read calls instead of SetRecNo,
// so a caller has no record number to put back. The field must be read inside the callback,
// between Enter and Leave. Menu row 1 is instant-read row 0. Leave is called on the error path
// too.
template <typename T>
T ReadRow(TMemTableOx& table, int row, const std::function<T()>& read) {
  table.InstantReadEnter(row - 1);
  try {
    T value = read();
    table.InstantReadLeave();
    return value;
  } catch (...) {
    table.InstantReadLeave();
    throw;
  }
}

}  // namespace

// Null if the row has no page yet. The cast also gives null for an object of another type.
TDemoPage* TForm1::PageOfRow(int row) const {
  return dynamic_cast<TDemoPage*>(
      ReadRow<TObject*>(*MemTableOx1, row, [this] { return RefFrameField()->AsObject(); }));
}

const TDemoPageClass* TForm1::PageClassOfRow(int row) const {
  return dynamic_cast<const TDemoPageClass*>(
      ReadRow<TObject*>(*MemTableOx1, row, [this] { return RefFrameClassField()->AsObject(); }));
}

String TForm1::MenuNameOfRow(int row) const {
  return ReadRow<String>(*MemTableOx1, row, [this] { return MemTableOx1->FieldByName("MenuName")->AsString(); });
}

void TForm1::DataSource1DataChange(TField* field) {
  // A field is passed when just that field changed; a move to another row comes with null, and
  // only that may switch the page.
  if (dataChangeDetached_ || field) return;
  ShowPageOfCurrentRow();
}

// Looks for the page in three steps: the one stored in the current row, one made from the row's
// page class, and for a heading the page of the row below.
void TForm1::ShowPageOfCurrentRow() {
  // Creating a page and storing it can raise further data events. Without this guard such an event
  // could start a second switch before the first has stored its page.
  if (switching_) return;
  TLevel switching(switching_);
  int row = CurrentMenuRow();
  if (row < 1) return;
  auto* page = dynamic_cast<TDemoPage*>(RefFrameField()->AsObject());
  if (!page) {
    auto* pageClass = dynamic_cast<const TDemoPageClass*>(RefFrameClassField()->AsObject());
    try {
      if (pageClass) {
        page = CreatePage(*pageClass);
        StoreRefInCurrentRow(RefFrameField(), page);
      } else if (row < kMenuRowCount) {
        // A section heading shows the page of the row below it, made now if needed and kept in
        // both rows.
        TDemoPage* nextPage = PageOfRow(row + 1);
        // For heading row 17 this is the page of row 18. If 18 was visited before, its page is
        // reused; if not, one page is made and stored in both rows, so neither selection creates a
        // second one.
        if (!nextPage) {
          const TDemoPageClass* nextClass = PageClassOfRow(row + 1);
          if (!nextClass) return;
          nextPage = CreatePage(*nextClass);
          // The trip to the next row and back must not count as a selection by the user.
          TLevel detached(dataChangeDetached_);
          MemTableOx1->DisableControls();
          try {
            MemTableOx1->SetRecNo(row + 1);
            StoreRefInCurrentRow(RefFrameField(), nextPage);
            MemTableOx1->SetRecNo(row);
          } catch (...) {
            // The heading becomes current again before the error goes on, so the menu does not end
            // up one row further down.
            MemTableOx1->SetRecNo(row);
            MemTableOx1->EnableControls();
            throw;
          }
          MemTableOx1->EnableControls();
        }
        page = nextPage;
        // The table is back on the heading here, which is what StoreRefInCurrentRow needs.
        StoreRefInCurrentRow(RefFrameField(), page);
      }
    } catch (const std::exception& e) {
      // The row stays without a page and the previous page stays shown; the next selection of
      // the row tries again.
      ReportError(e.what());
      return;
    }
  }
  // The page can still be null, as CreatePage passes on a null from the page class; the previous
  // page then stays.
  if (page && page != frame_) ShowPage(page);
}

namespace {

// Every grid the window owns, directly or through its pages.
void SetGridsBiDiMode(TComponent& owner, TBiDiMode mode) {
  // Follows ownership, not parents, so it also reaches pages that are out of the window at the
  // moment, and grids nested at any depth.
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    TComponent* c = owner.Components(i);
    if (auto* grid = dynamic_cast<TCustomGridOx*>(c)) grid->SetBiDiMode(mode);
    SetGridsBiDiMode(*c, mode);
  }
}

}  // namespace

TBiDiMode TForm1::GridsBiDiMode() const {
  return IsRightToLeftLanguage(languages_.ActiveLanguageAbbr()) ? TBiDiMode::bdRightToLeft : TBiDiMode::bdLeftToRight;
}

TDemoPage* TForm1::CreatePage(const TDemoPageClass& pageClass) {
  TDemoPage* page = pageClass.Create(this, *this);
  // A page without a name gets its class name less the first letter: "TfrFishFact" gives
  // "frFishFact".
  if (page && page->Name().empty()) page->SetName(pageClass.Name().substr(1));
  // SettingsChanged reaches only the pages that exist at that time, so a page made later gets the
  // direction of the active language here.
  if (page) SetGridsBiDiMode(*page, GridsBiDiMode());
  return page;
}

// Puts the new page on the panel before the old one is taken off. Null and the page already shown
// are ignored.
void TForm1::ShowPage(TDemoPage* page) {
  if (!page || page == frame_) return;
  page->UpdateLabels();
  // Sized here because LayoutControls resizes only the page in frame_; one that was out of the
  // window missed every resize since.
  page->SetBounds(0, 0, Panel1->ClientWidth(), Panel1->ClientHeight());
  page->SetParent(Panel1);
  page->Show();
  TDemoPage* previous = frame_;
  // Changed before the old page is detached, so anything that asks for the current page from then
  // on gets the new one.
  frame_ = page;
  // Out of the window, not destroyed: the page keeps its state for its next showing.
  if (previous) previous->SetParent(nullptr);
  Panel1->Invalidate();
}

// ---- language ----

void TForm1::LanguageSetup() {
  // The languages whose texts the program carries: the resources named after the library's text
  // component, embedded in the program.
  languages_.SetResourcePlacement(TLanguageResourcePlacementOx::lrpEmbeddedOx);
  std::size_t count = 0;
  const TEmbeddedResourceOx* own = AppLanguageResources(count);
  languages_.EmbeddedResources().Add(own, count);
  // The manager may outlive a window, so the text object can already be registered from an earlier
  // one and must not be added twice.
  bool registered = false;
  for (int i = 0; i < languages_.ResObjectCount(); ++i)
    registered = registered || languages_.GetResObject(i).RefResObject() == &ApplicationLanguageConsts();
  if (!registered)
    languages_.AddLocalizableObject(&ApplicationLanguageConsts(), "TApplicationLanguageConsts", "ENU", "AppLangConsts");
  languageWindow = this;
  languages_.OnError = [this](const String& message) { ReportError(message); };
  languages_.OnEnumerateForms = [this] { return std::vector<TComponent*>{this}; };
  languages_.LoadListOfAvailableLanguages("TOrvexLanguageConsts");
  // The language is looked for in this order: the program option, the ini file, the automatic
  // choice. The ini file is read only when no option was given, even if the option turns out to be
  // unsupported.
  String wanted = options_.Language;
  if (wanted.empty()) {
    try {
      wanted = TDemoIniFile(iniFileName_.string()).ReadString(kIniSection, kIniKey);
    } catch (const std::exception& e) {
      ReportError(e.what());
    }
  } else if (languages_.LanguageList().IndexOf(wanted) < 0) {
    ReportError("Language \"" + wanted + "\" is not supported; the language is chosen automatically");
  }
  // A value from the ini file that is not in the list falls through to the automatic choice
  // without a message. An empty value does the same, which is how a stored choice of Auto comes
  // back.
  if (!wanted.empty() && languages_.LanguageList().IndexOf(wanted) >= 0) {
    languages_.SetActiveLanguageAbbr(wanted);
    languageAutoselected_ = false;
  } else {
    String automatic = languages_.AutoselectLanguage();
    // Without a suitable language the manager keeps the one it has.
    if (!automatic.empty()) languages_.SetActiveLanguageAbbr(automatic);
    languageAutoselected_ = true;
  }
}

void TForm1::BuildLanguageMenu() {
  miLanguage->Clear();
  languageItems_.clear();
  for (int i = 0; i < languages_.LanguageList().Count(); ++i) {
    const String abbr = languages_.LanguageList().Get(i);
    auto* item = new TMenuItem(this);
    String native = TLanguageResourceManagerOx::GetNativeLanguageName(abbr);
    // For "DEU" with the native name "Deutsch" the caption is "Deutsch (DEU)"; without a native
    // name it is "DEU (DEU)".
    item->SetCaption((native.empty() ? abbr : native) + " (" + abbr + ")");
    item->SetTag(1);
    item->SetRadioItem(true);
    item->OnClick = [this, item](TObject*) { LanguageItemClick(item); };
    miLanguage->Add(item);
    languageItems_.emplace_back(item, abbr);
  }
  miLanguage->Add(NewLine());
  AutoDetectMi = new TMenuItem(this);
  AutoDetectMi->SetName("AutoDetectMi");
  AutoDetectMi->SetCaption("Auto (" + languages_.AutoselectLanguage() + ")");
  AutoDetectMi->SetTag(0);
  AutoDetectMi->SetRadioItem(true);
  AutoDetectMi->OnClick = [this](TObject*) { LanguageItemClick(AutoDetectMi); };
  miLanguage->Add(AutoDetectMi);
  // The empty abbreviation stands for the automatic choice in LanguageItemClick, in
  // UpdateLanguageChecks and in the ini file.
  languageItems_.emplace_back(AutoDetectMi, String());
  UpdateLanguageChecks();
  SettingsChanged();
}

String TForm1::LanguageOfItem(const TMenuItem* item) const {
  for (const auto& [i, abbr] : languageItems_)
    if (i == item) return abbr;
  // An item that is not in the list gives the same empty text as the Auto item.
  return String();
}

TMenuItem* TForm1::LanguageItem(const String& abbr) const {
  for (const auto& [i, a] : languageItems_)
    if (a == abbr) return i;
  return nullptr;
}

void TForm1::LanguageItemClick(TMenuItem* item) {
  // The item's language is kept with it, never read back from its caption.
  String abbr = LanguageOfItem(item);
  // Stored before the switch. A failure to write is reported inside the call and does not keep the
  // language from changing.
  WriteActiveLanguage(abbr);
  try {
    if (!abbr.empty()) {
      languageAutoselected_ = false;
      languages_.SetActiveLanguageAbbr(abbr);
    } else {
      languageAutoselected_ = true;
      String automatic = languages_.AutoselectLanguage();
      if (!automatic.empty()) languages_.SetActiveLanguageAbbr(automatic);
    }
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
  // Also done after a failed switch, so that the check mark shows the language really active and
  // not the item clicked.
  UpdateLanguageChecks();
  Invalidate();
}

void TForm1::UpdateLanguageChecks() {
  // With the automatic choice only the item with the empty abbreviation is checked, otherwise the
  // one of the active language. The extra test for empty keeps Auto unchecked if no language is
  // active at all.
  for (const auto& [item, abbr] : languageItems_)
    item->SetChecked(languageAutoselected_ ? abbr.empty() : !abbr.empty() && abbr == languages_.ActiveLanguageAbbr());
}

void TForm1::WriteActiveLanguage(const String& abbr) {
  // The choice still applies to this run when it cannot be kept.
  try {
    std::error_code ec;
    // The error code takes the place of an exception, so a folder that cannot be made does not end
    // the attempt before the file itself is tried.
    std::filesystem::create_directories(iniFileName_.parent_path(), ec);
    TDemoIniFile ini(iniFileName_.string());
    ini.WriteString(kIniSection, kIniKey, abbr);
    ini.UpdateFile();
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
}


void TForm1::SettingsChanged() {
  // The pages hear the same broadcast after the window, shown or not, as the window owns them.
  ApplyTexts();
  // A right-to-left language lays the grids out from the right.
  SetGridsBiDiMode(*this, GridsBiDiMode());
  Invalidate();
}

// Sets the window's texts again from the active language: its own from the program's text object,
// the common words of the edit and preview actions from the library's. It then rewrites the menu
// rows in place, leaving the references to classes and pages in them untouched.
void TForm1::ApplyTexts() {
  const auto& t = ApplicationLanguageConsts();
  SetCaption(t.Caption() + ". " + kDemoVersion + " " + kDemoBuild);
  StatusBar1->SetSimpleText(t.StatusBarInfo());
  miLanguage->SetCaption(WithAccelerator(t.MenuLanguage()));
  Exit1->SetCaption(WithAccelerator(t.MenuExit()));
  miAbout->SetCaption(WithAccelerator(t.MenuAbout()));
  actExit->SetCaption(t.MenuExit());
  actAbout->SetCaption(t.MenuAbout());
  stVCLStyle->SetCaption(t.VCLStyle());
  const auto& lib = OrvexLanguageConsts();
  actPreview->SetCaption(lib.Preview());
  actEditCut->SetCaption(lib.Cut());
  actEditCopy->SetCaption(lib.Copy());
  actEditPaste->SetCaption(lib.Paste());
  if (!MemTableOx1->Active()) return;
  // The current row stays current: a language switch must not change the page shown.
  int keep = std::max(1, CurrentMenuRow());
  // The loop makes every row current once; without this level the walk could be taken for
  // selections and create or show pages.
  TLevel detached(dataChangeDetached_);
  MemTableOx1->DisableControls();
  try {
    TField* name = MemTableOx1->FieldByName("MenuName");
    for (int row = 1; row <= kMenuRowCount; ++row) {
      MemTableOx1->SetRecNo(row);
      // Row 5 gets three blanks before its text, row 17 none.
      String text = (UnindentedRow(row) ? String() : String("   ")) + t.VertMenuText(row);
      // A row that already has the right text is not edited, which saves a post when nothing
      // changed.
      if (name->AsString() == text) continue;
      MemTableOx1->Edit();
      name->SetAsString(text);
      MemTableOx1->Post();
    }
    // The old row is restored before the controls are enabled again, so the grid does not follow
    // the walk.
    MemTableOx1->SetRecNo(keep);
  } catch (...) {
    MemTableOx1->EnableControls();
    throw;
  }
  MemTableOx1->EnableControls();
}

// ---- style, layout, actions ----

void TForm1::StyleChanged() {
  // The menu's text colour is chosen by the brightness of the style's face colour and has to be
  // chosen again.
  FollowStyle(*DBGridOx1);
  Invalidate();
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TControl*>(Components(i))) c->Invalidate();
}

void TForm1::FillFrameTopPanel(TCanvas& canvas, const TRect& rect) {
  FillGradient(canvas, rect, MixColors(clBtnFace, clWindow, 170), clBtnFace);
}

void TForm1::Resize() {
  TForm::Resize();
  LayoutControls();
}

void TForm1::LayoutControls() {
  // Resize can arrive while CreateComponents is still at work, as it sets the window's bounds near
  // its start. StatusBar1 is the last of the controls placed here to be made, so once it exists
  // the others do too.
  if (!StatusBar1) return;
  int w = ClientWidth(), h = ClientHeight();
  MenuBar1->SetBounds(0, 0, w, kMenuBarHeight);
  Panel2->SetBounds(0, kMenuBarHeight, w, kPanel2Height);
  // A hidden style panel takes no width, and the tool bar then gets the whole row.
  int styleWidth = PanelXEStyles->Visible() ? kStylePanelWidth : 0;
  ToolBar1->SetBounds(0, 0, std::max(w - styleWidth, 0), kPanel2Height);
  PanelXEStyles->SetBounds(w - styleWidth, 0, styleWidth, kPanel2Height);
  stVCLStyle->SetBounds(8, 0, 66, kPanel2Height);
  DBComboBoxOx1->SetBounds(76, (kPanel2Height - 24) / 2, std::max(styleWidth - 84, 40), 24);
  int top = kMenuBarHeight + kPanel2Height;
  // The bars take 24 + 34 = 58 pixels at the top. In a window only 60 high, 60 - 22 = 38 would lie
  // above that, so bottom stays at 58 and no height turns negative.
  int bottom = std::max(h - kStatusHeight, top);
  StatusBar1->SetBounds(0, bottom, w, kStatusHeight);
  // Keeps about 200 pixels for the page: with a width of 1000 the menu can be dragged to 800. The
  // maximum is never set below the splitter's own minimum.
  Splitter1->SetMaxSize(std::max(w - 200, Splitter1->MinSize()));
  // In a window 300 wide, a menu of 217 is cut to max(100, 120) = 120.
  int gridWidth = std::min(DBGridOx1->Width(), std::max(w - 200, 120));
  // The menu shows whole rows only: its height is a multiple of the row height (the rows are
  // all two lines high), so neither the last row at the bottom nor the top row after a scroll
  // is cut; the few pixels left over stay the window's background.
  // Sized once: a passing taller size would let the grid scroll to a position between rows.
  int gridHeight = bottom - top;
  int rowHeight = DBGridOx1->RowCount() > 0 ? DBGridOx1->RowHeights(0) : 0;
  if (rowHeight > 0) {
    // What the grid uses of its height for things other than rows.
    int chrome = std::max(0, DBGridOx1->Height() - DBGridOx1->GridClientHeight());
    // For a height of 600, rows of 36 and no chrome this gives 16 rows and 576 pixels. If not even
    // one row fits, the minimum of one row would be too tall, and the std::min below keeps the
    // space there is.
    int rows = std::max(1, (gridHeight - chrome) / rowHeight);
    gridHeight = std::min(gridHeight, rows * rowHeight + chrome);
  }
  DBGridOx1->SetBounds(0, top, gridWidth, gridHeight);
  Splitter1->SetBounds(gridWidth, top, 4, bottom - top);
  Panel1->SetBounds(gridWidth + 4, top, std::max(w - gridWidth - 4, 0), bottom - top);
  if (frame_) frame_->SetBounds(0, 0, Panel1->ClientWidth(), Panel1->ClientHeight());
}

// The action list is asked first. A key it has used is set to 0 and goes no further.
void TForm1::KeyDown(Word& key, TShiftState shift) {
  if (ActionList1->IsShortCut(key, shift)) {
    key = 0;
    return;
  }
  TForm::KeyDown(key, shift);
}

// The control that actions such as Preview work on. An active control that is not showing is
// passed over in favour of the current page, which may be null before the first page is shown.
TControl* TForm1::WorkControl() const {
  if (TWinControl* active = ActiveControl(); active && active->Showing()) return active;
  return frame_;
}

void TForm1::ReportError(const String& text) {
  // Recorded before it is shown, so the list holds the text in both modes.
  errors_.push_back(text);
  if (options_.NonInteractive) {
    std::fprintf(stderr, "ox_demo: %s\n", text.c_str());
    return;
  }
  MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

void TForm1::Inform(const String& text) {
  if (options_.NonInteractive) {
    std::fprintf(stderr, "ox_demo: %s\n", text.c_str());
    return;
  }
  MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

void TForm1::ShowAbout() {
  // A modal window would wait for a user who is not there.
  if (options_.NonInteractive) return;
  TDemoAboutForm about(nullptr);
  about.ShowModal();
}

void TForm1::ShowObjectInspector() {
  // Found by its name among the window's components, so repeated calls reuse one inspector. The
  // window owns it.
  auto* inspector = dynamic_cast<TDemoObjectInspector*>(FindComponent("ObjectInspector"));
  if (!inspector) {
    inspector = new TDemoObjectInspector(this);
    inspector->SetName("ObjectInspector");
  }
  // Beside the window, as tall as it.
  inspector->SetBounds(Left() + Width() + 10, Top(), 300, Height());
  inspector->Inspect(WorkControl());
  // Without a user it is still made and filled, but not shown.
  if (!options_.NonInteractive) inspector->Show();
}

}  // namespace ox::demo

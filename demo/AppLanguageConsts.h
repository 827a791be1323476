// TApplicationLanguageConsts: the demonstration's own texts (window caption, status line, menus,
// the vertical menu's rows, the about window and the main grid page's titles), one published
// text property per key of the list below, English after creation. Like the library's text
// component it is filled by name from a translation, and the window reads a text each time it
// applies its texts, so a language switch needs nothing cached to be refreshed.
#pragma once
#include <array>
#include <string_view>

#include "orvex/platform/core/Component.h"
#include "orvex/platform/core/TextTable.h"

// X(Key, "English text"). The 25 VertMenu keys are in menu-row order: the shell relabels row i
// with the i-th of them.
#define OX_APPLICATION_LANGUAGE_CONSTS(X)                                                   \
  X(Caption, "Orvex Main Complex Demo")                                                     \
  X(StatusBarInfo, "Orvex Main Demo. Shows All Major Features and Functions of the Library") \
  X(MenuFile, "File")                                                                       \
  X(MenuLanguage, "Language")                                                               \
  X(MenuExit, "Exit")                                                                       \
  X(MenuAbout, "About")                                                                     \
  X(VCLStyle, "VCL Style")                                                                  \
  X(VertMenuMainGrid, "Main Grid")                                                          \
  X(VertMenuMasterDetail, "Master Detail")                                                  \
  X(VertMenuEditControls, "Edit Controls")                                                  \
  X(VertMenuEditConrols2, "Edit Conrols2")                                                  \
  X(VertMenuFishFact, "Fish Fact")                                                          \
  X(VertMenuVerticalGrid, "Vertical Grid")                                                  \
  X(VertMenuCellDataIsLink, "Cell Data Is Link")                                            \
  X(VertMenuDropDownForms, "DropDown Forms")                                                \
  X(VertMenuRowDetailPanel, "Row Detail Panel")                                             \
  X(VertMenuRowAsPanel, "Row As Panel")                                                     \
  X(VertMenuTreeView, "Tree View")                                                          \
  X(VertMenuDataGrouping, "Data Grouping")                                                  \
  X(VertMenuBackgroundImages, "Background Images")                                          \
  X(VertMenuSearchPanel, "Search Panel")                                                    \
  X(VertMenuMailBox, "Mail Box")                                                            \
  X(VertMenuImportExport, "Import/Export")                                                  \
  X(VertMenuMemTableOx, "MemTableOx")                                                       \
  X(VertMenuSaveLoadData, "Save/Load Data")                                                 \
  X(VertMenuLiveRestructure, "Live restructure")                                            \
  X(VertMenuWorkingWithHugeData, "Working with huge data")                                  \
  X(VertMenuPivotGrid, "PivotGrid")                                                         \
  X(VertMenuPlanner, "Planner")                                                             \
  X(VertMenuDataSet, "DataSet")                                                             \
  X(VertMenuExportToTextFile, "Export to DataSet Text File")                                \
  X(VertMenuImportFromTextFile, "Import from Text File")                                    \
  X(AboutWin_AboutInfo, "Orvex: data grid, memory table, pivot grid, planner, vertical grid and edit controls for database applications.") \
  X(AboutWin_TechnicalSupport, "Technical support")                                         \
  X(AboutWin_EMail, "E-mail")                                                               \
  X(AboutWin_Forum, "Forum")                                                                \
  X(AboutWin_Close, "Close")                                                                \
  X(DBGridOx1VendorNumber, "Vendor No")                                                     \
  X(DBGridOx1VendorName, "Vendor Name")                                                     \
  X(DBGridOx1PartNo, "Part No")                                                             \
  X(DBGridOx1PartDesc, "Part Description")                                                  \
  X(DBGridOx1PartCost, "Part Cost")                                                         \
  X(DBGridOx1PartQty, "Quantity")                                                           \
  X(DBGridOx1Preferred, "Preferred")                                                        \
  X(SearchPageFilterOnTyping, "FilterOnTyping")                                         \
  X(SearchPagePersistentShow, "Persistent Show")                                        \
  X(SearchPageFilterEnabled, "Filter Enabled")                                          \
  X(SearchPageYes, "(Yes)")                                                             \
  X(SearchPageNo, "(No)")                                                               \
  X(SearchPageInGridTop, "SearchPanel in the Grid Top")                                 \
  X(SearchPageInScrollBar, "SearchPanel in the ScrollBar ExtraPanel")                   \
  X(SearchPageInCell, "SearchPanel in the Cell (Inplace)")                              \
  X(ImpExpSaveAll, "Save all")                                                              \
  X(ImpExpToText, "Export to Text")                                                         \
  X(ImpExpToUnicodeText, "Export to Unicode Text")                                          \
  X(ImpExpToCsv, "Export to CSV")                                                           \
  X(ImpExpToHtml, "Export to HTML")                                                         \
  X(ImpExpToRtf, "Export to RTF")                                                           \
  X(ImpExpToXls, "Export to XLS")                                                           \
  X(ImpExpToXlsx, "Export to XLSX")                                                         \
  X(ImpExpFromText, "Import from Text")                                                     \
  X(ImpExpFromUnicodeText, "Import from Unicode Text")                                      \
  X(ImpExpFileSaved, "File is saved.")                                                      \
  X(ImpExpOpenFile, "Do you want to open file")                                             \
  X(ImpExpTextFile, "Text file")                                                            \
  X(ImpExpCsvFile, "Csv file")                                                              \
  X(ImpExpHtmlFile, "Html file")                                                            \
  X(ImpExpRtfFile, "Rtf file")                                                              \
  X(ImpExpXlsFile, "Xls file")                                                              \
  X(ImpExpXlsxFile, "Xlsx file")                                                            \
  X(EditVendorCaption, "Vendor")                                                           \
  X(DDFVendorsAddress, "Address")                                                          \
  X(DDFVendorsCity, "City")                                                                \
  X(DDFVendorsAppend, "Append")                                                            \
  X(DDFVendorsChange, "Change")                                                            \
  X(DDFVendorsDelete, "Delete")                                                            \
  X(DDFVendorsDeleteQuestion, "Delete record?")                                            \
  X(DropDownFormsNotes, "Notes")                                                           \
  X(TreeViewShowTreeLines, "Show Tree Lines")                                             \
  X(TreeViewGlyphStyle, "Glyph style:")                                                   \
  X(TreeViewGlyphClassic, "Classic")                                                      \
  X(TreeViewGlyphThemed, "Themed")                                                        \
  X(TreeViewGlyphArrows, "Arrows")                                                        \
  X(HugeDataSorting, "Sorting (Esc cancels)")                                               \
  X(HugeDataSortCancelled, "Sort cancelled")                                                 \
  X(DataGroupingFooterInRow, "Footer in Row")                                               \
  X(MailBoxSchemeSilver, "Silver")                                                          \
  X(MailBoxSchemeBlack, "Black")                                                            \
  X(MailBoxSchemeBlue, "Blue")                                                              \
  X(MailBoxSchemeBlue2010, "Blue 2010")                                                     \
  X(MailBoxItems, "Item(s)")                                                                \
  X(MailBoxUnread, "unread")                                                                \
  X(MailBoxColFrom, "From")                                                                 \
  X(MailBoxColSubject, "Subject")                                                           \
  X(MailBoxColReceived, "Received")                                                         \
  X(MailBoxColSize, "Size")                                                                 \
  X(ImpExpPartGroup, "Part")                                                                \
  X(TreeViewFind, "Find...")                                                                \
  X(DBGridOx1Sum, "Sum")

namespace ox {
// A forward declaration is enough here because the header uses the type only in a pointer return
// type; code that reads the resources needs the full definition.
struct TEmbeddedResourceOx;
}

namespace ox::demo {

// The list macro is expanded for the enum, the accessors and the tables in the source file, so a
// key's position in the list is its index in Key, texts_, KeyName and EnglishDefault alike.
// Caption is 0, VertMenuMainGrid 7, VertMenuImportFromTextFile 31 and AboutWin_AboutInfo 32. A key
// inserted near the top shifts the indexes of those after it, so an index holds within one build
// and anything stored should go by key name.
class TApplicationLanguageConsts : public TComponent, public ITextTable {
 public:
  OX_CLASS_NAME(TApplicationLanguageConsts)

  enum class Key : int {
// Enumerators get no values of their own, so they count up from 0 in list order. The enum is
// scoped, which lets Key::Caption and the accessor Caption() share a name inside the class.
#define OX_APP_CONST_ENUM(name, text) name,
    // Count_ has to stay right after the expanded list: its value is then the number of keys, and
    // KeyCount and the size of texts_ follow from it.
    OX_APPLICATION_LANGUAGE_CONSTS(OX_APP_CONST_ENUM)
#undef OX_APP_CONST_ENUM
    Count_
  };
  // Follows the list: branches that add texts do not also edit a number.
  static constexpr int KeyCount = static_cast<int>(Key::Count_);
  // Index of VertMenuMainGrid; the menu keys follow it in row order.
  static constexpr int FirstVertMenuKey = static_cast<int>(Key::VertMenuMainGrid);
  // Kept by hand, unlike KeyCount: with the first menu key at 7, the menu keys take indexes 7 to
  // 31. When a menu row is added after the present last one, change this number and the
  // static_assert that names the last key together, since the assert still holds with the old
  // number in that case.
  static constexpr int VertMenuKeyCount = 25;

  // Fills the texts with the English defaults at once, so the getters have something to return
  // before a translation is applied. The owner may be left out; the program-wide instance does so
  // and is held by a unique_ptr instead.
  explicit TApplicationLanguageConsts(TComponent* owner = nullptr);

// For Caption this makes Caption() and SetCaption(value). Both reach the slot by enumerator, so
// there is no look-up and no range check, and a misspelt key does not compile. The getter returns
// a reference to the slot, so a later change shows through it; copy the text if the old one must
// outlive a language switch. A key must not produce a name the class needs itself: a key called
// Name would add a SetName that hides the inherited one.
#define OX_APP_CONST_ACCESSORS(name, text)                                               \
  const String& name() const { return texts_[static_cast<int>(Key::name)]; }             \
  void Set##name(const String& value) { texts_[static_cast<int>(Key::name)] = value; }
  // Two members per key are added to the public interface, so code that still uses a key removed
  // from the list stops compiling.
  OX_APPLICATION_LANGUAGE_CONSTS(OX_APP_CONST_ACCESSORS)
#undef OX_APP_CONST_ACCESSORS

  const String& Text(Key key) const { return texts_[static_cast<int>(key)]; }
  // The text of menu row `row` (1 .. 25); EListError outside.
  const String& VertMenuText(int row) const;
  // By key name, without ASCII case; nullptr / false for a name that is not a key.
  const String* FindText(std::string_view key) const;
  // Stores the value as given, an empty one included; a blank text does not fall back to English.
  // On false no text has changed, so a translation holding names this table does not know can
  // still be applied name by name.
  bool SetText(std::string_view key, const String& value);
  // Gives the name as spelt in the list, whatever case a look-up used. Being static it needs no
  // instance, and the pointer is to a string literal that stays valid for the whole run. An index
  // outside 0 to KeyCount - 1 raises EListError.
  static const char* KeyName(int index);
  // Reads the constant table and not texts_, so it still gives the English text after a
  // translation has replaced the current one. Comparing it with TextValue at the same index shows
  // whether a text differs from English.
  static const char* EnglishDefault(int index);
  // Overwrites the current texts, including those set by hand since creation. Called before a
  // translation is applied, it keeps texts which that translation lacks from staying in the
  // previous language.
  void RestoreDefaults();

  // Through ITextTable, code that does not know this class can walk the texts by index from 0 to
  // TextCount() - 1. The count is fixed at compile time.
  int TextCount() const override { return KeyCount; }
  // A static member cannot override a virtual one, so the interface needs this separate method;
  // the range check is the one in KeyName.
  const char* TextKeyName(int index) const override { return KeyName(index); }
  const char* TextEnglish(int index) const override { return EnglishDefault(index); }
  // Leads from a key name to the index that the other interface methods take. It ignores ASCII
  // case and gives -1 for an unknown name; test for that first, as -1 passed on to TextValue or
  // SetTextValue raises EListError.
  int IndexOfTextKey(std::string_view key) const override;
  // Gives the current text, translated or not, where TextEnglish gives the default for the same
  // index.
  const String& TextValue(int index) const override;
  // Writes the same slot as SetText and the generated setter, so a text set by one route is seen
  // by the getters of the others. A bad index raises EListError before anything is stored.
  void SetTextValue(int index, const String& value) override;

  // Texts are streamed under their key names after the base class's own properties, so a stored
  // stream can still be read when the list is reordered. After a key is renamed, its old name no
  // longer matches and ReadProperty hands it to the base class.
  void WriteProperties(TWriter& writer) const override;
  // Takes a string from the reader only when the name is a key, again without ASCII case; for
  // other names the reader is left untouched for the base class, whose result is returned.
  bool ReadProperty(const String& name, TReader& reader) override;

 private:
  // One slot per key, indexed by Key. The array never grows or moves its slots while the object
  // lives, so references and pointers handed out by the getters stay valid when texts are set.
  std::array<String, KeyCount> texts_;
};

// The program-wide instance, named "ApplicationLanguageConsts".
TApplicationLanguageConsts& ApplicationLanguageConsts();

// The demonstration's translations (TApplicationLanguageConsts_XXX), generated from res/.
const TEmbeddedResourceOx* AppLanguageResources(std::size_t& count);

}  // namespace ox::demo

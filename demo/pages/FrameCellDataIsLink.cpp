/*
 * Shows a fixed list of countries in a grid where some cells act as links. The constructor draws
 * the flags into an image list, fills a memory table from the constants below, then builds the
 * grid and hooks up its link columns. A click goes to FollowLink, which asks LinkOf for the route
 * and then opens a web address or a window with the record. Painting and clicking both look at the
 * table's current record, so the answers hold only for the row the table stands on.
 */
#include "pages/FrameCellDataIsLink.h"

#include <algorithm>

#include "AppLanguageConsts.h"
#include "DemoFields.h"
#include "ShellOpen.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/ColCellParamsOx.h"
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/NumericFields.h"
#include "orvex/platform/db/StringFields.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/ImageList.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

namespace {

// Flags as three stripes (across or down); enough to tell the countries apart in a cell.
struct TFlag {
  // True puts the stripes side by side with A on the left; false stacks them with A on top.
  bool Vertical;
  TColor A, B, C;
};

// The position in this array is the flag number used by kCountries and the image number in the
// grid, so new flags go at the end. Inserting one in the middle would shift the flags of the
// countries after it. A single-colour flag repeats its colour three times, since DrawFlag always
// paints three bands.
const TFlag kFlags[] = {
    {false, RGBColor(116, 172, 223), clWhite, RGBColor(116, 172, 223)},  // 0 Argentina
    {false, RGBColor(0, 0, 139), RGBColor(0, 0, 139), RGBColor(0, 0, 139)},  // 1 Australia
    {false, RGBColor(0, 156, 59), RGBColor(255, 223, 0), RGBColor(0, 156, 59)},  // 2 Brazil
    {true, RGBColor(216, 6, 33), clWhite, RGBColor(216, 6, 33)},  // 3 Canada
    {false, RGBColor(238, 28, 37), RGBColor(238, 28, 37), RGBColor(238, 28, 37)},  // 4 China
    {false, RGBColor(206, 17, 38), clWhite, clBlack},  // 5 Egypt
    {true, RGBColor(0, 35, 149), clWhite, RGBColor(237, 41, 57)},  // 6 France
    {false, clBlack, RGBColor(221, 0, 0), RGBColor(255, 206, 0)},  // 7 Germany
    {false, RGBColor(255, 153, 51), clWhite, RGBColor(19, 136, 8)},  // 8 India
    {false, clWhite, RGBColor(188, 0, 45), clWhite},  // 9 Japan
    {false, clBlack, RGBColor(187, 0, 0), RGBColor(0, 102, 0)},  // 10 Kenya
    {true, RGBColor(0, 104, 71), clWhite, RGBColor(206, 17, 38)},  // 11 Mexico
    {false, RGBColor(1, 33, 105), RGBColor(1, 33, 105), RGBColor(1, 33, 105)},  // 12 New Zealand
    {false, RGBColor(186, 12, 47), clWhite, RGBColor(0, 32, 91)},  // 13 Norway
    {true, RGBColor(217, 16, 35), clWhite, RGBColor(217, 16, 35)},  // 14 Peru
    {false, clWhite, clWhite, RGBColor(220, 20, 60)},  // 15 Poland
    {false, RGBColor(224, 60, 49), RGBColor(0, 119, 73), RGBColor(0, 20, 137)},  // 16 South Africa
    {false, RGBColor(227, 10, 23), RGBColor(227, 10, 23), RGBColor(227, 10, 23)},  // 17 Türkiye
    {false, RGBColor(0, 87, 183), RGBColor(0, 87, 183), RGBColor(255, 215, 0)},  // 18 Ukraine
    {false, RGBColor(178, 34, 52), clWhite, RGBColor(60, 59, 110)},  // 19 United States
    {true, RGBColor(0, 146, 70), clWhite, RGBColor(206, 43, 55)},  // 20 Italy
    {false, RGBColor(170, 21, 27), RGBColor(241, 191, 0), RGBColor(170, 21, 27)},  // 21 Spain
    {false, RGBColor(0, 56, 147), RGBColor(252, 209, 22), RGBColor(206, 17, 38)},  // 22 Colombia
    {false, RGBColor(0, 39, 104), RGBColor(255, 255, 255), RGBColor(0, 39, 104)},  // 23 Cuba
    {false, RGBColor(0, 32, 91), RGBColor(255, 204, 0), RGBColor(0, 32, 91)},  // 24 Sweden
};

// One row of the built-in data. The constructor turns it into a table record and derives the link
// addresses from Capital and Wiki.
struct TStoredCountry {
  const char* Name;
  const char* Capital;
  const char* Continent;
  double Area;  // km²
  double Population;
  // Kept apart from Name because the two can differ: "Türkiye" has the article "Turkey", and "New
  // Zealand" needs an underscore.
  const char* Wiki;  // article name
  // Index into kFlags, which need not follow the order of the countries: Colombia is sixth in the
  // list but uses flag 22.
  int Flag;
};

// Rows are in alphabetical order and the table keeps that order, as nothing sorts it later.
// Continent must be spelled exactly "North America" for a row to lose its links.
const TStoredCountry kCountries[] = {
    {"Argentina", "Buenos Aires", "South America", 2780400, 45376763, "Argentina", 0},
    {"Australia", "Canberra", "Oceania", 7692024, 25687041, "Australia", 1},
    {"Brazil", "Brasília", "South America", 8515767, 212559409, "Brazil", 2},
    {"Canada", "Ottawa", "North America", 9984670, 38005238, "Canada", 3},
    {"China", "Beijing", "Asia", 9596961, 1411100000, "China", 4},
    {"Colombia", "Bogotá", "South America", 1141748, 50882884, "Colombia", 22},
    {"Cuba", "Havana", "North America", 109884, 11326616, "Cuba", 23},
    {"Egypt", "Cairo", "Africa", 1002450, 102334403, "Egypt", 5},
    {"France", "Paris", "Europe", 643801, 67391582, "France", 6},
    {"Germany", "Berlin", "Europe", 357588, 83240525, "Germany", 7},
    {"India", "New Delhi", "Asia", 3287263, 1380004385, "India", 8},
    {"Italy", "Rome", "Europe", 301340, 59554023, "Italy", 20},
    {"Japan", "Tokyo", "Asia", 377975, 125836021, "Japan", 9},
    {"Kenya", "Nairobi", "Africa", 580367, 53771300, "Kenya", 10},
    {"Mexico", "Mexico City", "North America", 1964375, 128932753, "Mexico", 11},
    {"New Zealand", "Wellington", "Oceania", 268021, 5084300, "New_Zealand", 12},
    {"Norway", "Oslo", "Europe", 385207, 5379475, "Norway", 13},
    {"Peru", "Lima", "South America", 1285216, 32971846, "Peru", 14},
    {"Poland", "Warsaw", "Europe", 312696, 37950802, "Poland", 15},
    {"South Africa", "Pretoria", "Africa", 1221037, 59308690, "South_Africa", 16},
    {"Spain", "Madrid", "Europe", 505990, 47351567, "Spain", 21},
    {"Sweden", "Stockholm", "Europe", 450295, 10353442, "Sweden", 24},
    {"Türkiye", "Ankara", "Asia", 783562, 84339067, "Turkey", 17},
    {"Ukraine", "Kyiv", "Europe", 603550, 44134693, "Ukraine", 18},
    {"United States", "Washington", "North America", 9833520, 331449281, "United_States", 19},
};

// Size in pixels of each flag; the bitmaps and the image list must agree on it.
constexpr int kFlagW = 20, kFlagH = 13;

// Paints all pixels of a kFlagW by kFlagH bitmap: first the three bands, then the edge over the
// outermost pixels. The bitmap must already have that size.
void DrawFlag(const TFlag& flag, TBitmap& b) {
  const TColor stripes[] = {flag.A, flag.B, flag.C};
  for (int y = 0; y < kFlagH; ++y)
    for (int x = 0; x < kFlagW; ++x) {
      // Integer division maps a position to band 0, 1 or 2. Across 20 pixels, x 0 to 6 gives 0, 7
      // to 13 gives 1 and 14 to 19 gives 2. Down 13 rows the bands are 5, 4 and 4 rows high. The
      // result never reaches 3, because x and y stay below the size.
      const int band = flag.Vertical ? x * 3 / kFlagW : y * 3 / kFlagH;
      const TColor c = stripes[band];
      // The pixel wants alpha, red, green and blue from the high byte down, so the colour is taken
      // apart and packed again. RGB 116, 172, 223 becomes 0xFF74ACDF, with full alpha so that the
      // stripe is opaque.
      b.SetPixelARGB(x, y, 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
                               (static_cast<std::uint32_t>(GetGValue(c)) << 8) | static_cast<std::uint32_t>(GetBValue(c)));
    }
  // A thin grey edge so white stripes show on a white cell.
  for (int x = 0; x < kFlagW; ++x) {
    b.SetPixelARGB(x, 0, 0xFF808080u);
    b.SetPixelARGB(x, kFlagH - 1, 0xFF808080u);
  }
  for (int y = 0; y < kFlagH; ++y) {
    b.SetPixelARGB(0, y, 0xFF808080u);
    b.SetPixelARGB(kFlagW - 1, y, 0xFF808080u);
  }
}

// Tests the current record of the table, so the caller must have it on the wanted row, and the
// table must be open and not empty. The stored rows that match are Canada, Cuba, Mexico and United
// States.
bool IsNorthAmerica(TMemTableOx& t) { return t.FieldByName("Continent")->AsString() == "North America"; }

}  // namespace

// The order matters: the images and the filled table come first, then the data source, then the
// grid that reads them, and last the link settings on its columns.
TfrCellDataIsLink::TfrCellDataIsLink(TComponent* owner, IDemoShell& shell) : TDemoPage(owner, shell, "Cell Data Is a Link") {
  flags_ = new TImageList(this);
  flags_->SetName("FlagImages");
  flags_->SetSize(kFlagW, kFlagH);
  // Images are added in kFlags order, so the image number equals the flag number stored in
  // FlagIndex.
  for (const TFlag& f : kFlags) {
    TBitmap image(kFlagW, kFlagH);
    DrawFlag(f, image);
    flags_->Add(image);
  }

  table_ = new TMemTableOx(this);
  table_->SetName("MemTableOx1");
  AddWideStringField(*table_, "Name", 24);
  AddWideStringField(*table_, "Capital", 24);
  AddWideStringField(*table_, "Continent", 16);
  AddFloatField(*table_, "Area", "#,##0");
  AddFloatField(*table_, "Population", "#,##0");
  // Three fields serve the links: the text shown in the wiki cell, the address behind it and the
  // address behind the capital. Only the first gets a grid column.
  AddWideStringField(*table_, "WikiLinkShow", 24);
  AddWideStringField(*table_, "WikiLinkData", 120);
  AddWideStringField(*table_, "CapitalWWWLink", 120);
  auto* flag = new TIntegerField(table_);
  flag->SetFieldName("FlagIndex");
  // The fields have to exist before this call, as the table is created from them.
  table_->CreateDataSet();
  table_->DisableControls();
  for (const TStoredCountry& c : kCountries) {
    const String capital = c.Capital;
    // Article names use underscores for spaces, so "New Delhi" gives an address ending in
    // "New_Delhi". The Capital field itself keeps the space.
    String capitalArticle = capital;
    std::replace(capitalArticle.begin(), capitalArticle.end(), ' ', '_');
    // Values are matched to fields by position, so this list must follow the order in which the
    // fields were added above, ending with FlagIndex.
    table_->AppendRecord({TVariant(String(c.Name)), TVariant(capital), TVariant(String(c.Continent)), TVariant(c.Area),
                          TVariant(c.Population), TVariant(String("Wiki: ") + c.Name),
                          TVariant(String("https://en.wikipedia.org/wiki/") + c.Wiki),
                          TVariant("https://en.wikipedia.org/wiki/" + capitalArticle), TVariant(c.Flag)});
  }
  // Appending leaves the table on the last row; this brings it back to Argentina before the grid
  // is attached.
  table_->First();
  table_->EnableControls();
  source_ = new TDataSource(this);
  source_->SetDataSet(table_);
  // The address fields are left out here, yet FollowLink reads them from the table and the record
  // window lists them. FlagIndex must stay the first column, because the image list is given to
  // column 0 below.
  grid_ = CreateDataGrid(this, source_,
                         {{"FlagIndex", "Flag", 40, {}},
                          {"Name", "", 140, {}},
                          {"Capital", "", 120, {}},
                          {"Continent", "", 110, {}},
                          {"Area", "Area (km²)", 90, {}},
                          {"Population", "", 100, {}},
                          {"WikiLinkShow", "Wiki", 150, {}}});
  grid_->SetName("DBGridOx1");
  grid_->SetParent(this);
  TColumnOx& flagColumn = *grid_->Columns()[0];
  flagColumn.SetImageList(flags_);
  flagColumn.SetAlignment(TAlignment::taCenter);
  for (const char* field : {"Name", "Capital", "WikiLinkShow"}) {
    // Link columns are looked up by field name, not by position, so reordering the list above does
    // not break them.
    for (int i = 0; i < grid_->Columns().Count(); ++i) {
      TColumnOx& column = *grid_->Columns()[i];
      if (column.FieldName() != field) continue;
      column.SetCellDataIsLink(true);
      // North America: grey and no link.
      column.OnGetCellParams = [this](TAxisBarOx*, bool, TColCellParamsOx& params) {
        // Without this early return the other continents would lose their links too. The test
        // relies on the table standing on the record whose cell is being asked about.
        if (!IsNorthAmerica(*table_)) return;
        params.SetTextIsLink(false);
        params.Font().SetColor(RGBColor(105, 105, 105));
      };
      // Each handler keeps its own copy of the field name, which lets the three columns share
      // FollowLink.
      const String name = field;
      column.OnCellDataLinkClick = [this, name](TObject*, TAxisBarOx*) { FollowLink(name); };
    }
  }
}

// Decides the route from the current record and the field name. The checks run left to right: a
// closed or empty table is turned away before IsNorthAmerica reads a field. On Brazil, "Capital"
// gives clCapitalPageOx and "Name" gives clRecordWindowOx; on Canada each name gives clNoneOx, as
// does "Area" on any row.
TCountryLinkOx TfrCellDataIsLink::LinkOf(const String& fieldName) const {
  if (!table_->Active() || table_->IsEmpty() || IsNorthAmerica(*table_)) return TCountryLinkOx::clNoneOx;
  if (fieldName == "Capital") return TCountryLinkOx::clCapitalPageOx;
  if (fieldName == "WikiLinkShow") return TCountryLinkOx::clWikiPageOx;
  if (fieldName == "Name") return TCountryLinkOx::clRecordWindowOx;
  return TCountryLinkOx::clNoneOx;
}

// Goes through LinkOf again instead of trusting the look of the cell, so a call for a North
// American row or a plain column does nothing.
void TfrCellDataIsLink::FollowLink(const String& fieldName) {
  switch (LinkOf(fieldName)) {
    // The addresses come from the table: ShellOpen lets only web addresses through, never a shell.
    case TCountryLinkOx::clCapitalPageOx: ShellOpen(table_->FieldByName("CapitalWWWLink")->AsString()); break;
    case TCountryLinkOx::clWikiPageOx: ShellOpen(table_->FieldByName("WikiLinkData")->AsString()); break;
    case TCountryLinkOx::clRecordWindowOx: ShowRecordWindow(); break;
    case TCountryLinkOx::clNoneOx: break;
  }
}

// Builds a window on the stack, without an owner, and blocks until it is closed. The labels and
// the button belong to the window and go with it.
void TfrCellDataIsLink::ShowRecordWindow() {
  // Every field of the record, one row each (the vertical grid's place).
  TForm window(nullptr);
  window.SetName("CountryRecord");
  window.SetCaption(table_->FieldByName("Name")->AsString());
  const int rows = table_->Fields().Count();
  // The height grows with the fields: 40 above, 22 for each row and 44 for the button. With the
  // nine fields here that is 40 + 198 + 44 = 282.
  window.SetBounds(0, 0, 520, 40 + rows * 22 + 44);
  int y = 12;
  // Walks the table's fields, not the grid's columns, so the addresses and the flag number are
  // listed as well.
  for (TField* f : table_->Fields()) {
    auto* label = new TLabel(&window);
    label->SetParent(&window);
    label->SetCaption(f->DisplayName());
    label->SetBounds(12, y, 130, 18);
    auto* value = new TLabel(&window);
    value->SetParent(&window);
    value->SetCaption(f->DisplayText());
    value->SetBounds(150, y, 350, 18);
    y += 22;
  }
  auto* close = new TButton(&window);
  close->SetName("CloseButton");
  close->SetParent(&window);
  close->SetCaption(ApplicationLanguageConsts().AboutWin_Close());
  // This result is what ends ShowModal on a click, so the button needs no handler of its own.
  close->SetModalResult(TModalResult::mrOk);
  // After the loop y is just below the last row: 12 + 9 * 22 = 210, which puts the button at 218.
  close->SetBounds(520 - 100, y + 8, 84, 26);
  window.ShowModal();
}

// Gives the grid the whole area less a gap of 4 pixels at the top. A call before the grid exists
// does nothing, and an area lower than the gap gives height 0, not a negative one.
void TfrCellDataIsLink::LayoutContent(const TRect& area) {
  if (!grid_) return;
  const int top = area.Top + 4;
  grid_->SetBounds(area.Left, top, std::max(area.Width(), 0), std::max(area.Bottom - top, 0));
}

}  // namespace ox::demo

/*
 * Shows customers in a grid and lets four buttons change the grid's search panel while it runs.
 * The panel itself holds the three on/off settings; the page keeps just the index of the chosen
 * location. Each change ends in SettingsChanged, which rewrites the captions from that state and
 * then lays the buttons out again, because their widths depend on the captions. Changes of
 * location go through ChooseLocation so that panel, index and menu marks agree.
 */
#include "pages/FrameSearchPanel.h"

#include <cstdlib>
#include <exception>

#include "AppLanguageConsts.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Menus.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

namespace {
// Height of the strip above the grid: buttons 24 high with 5 free above and below.
constexpr int kButtonStrip = 34;
}  // namespace

TfrSearchPanel::TfrSearchPanel(TComponent* owner, IDemoShell& shell) : TDemoPage(owner, shell, "Search Panel") {
  table_ = new TMemTableOx(this);
  table_->SetName("mtCustomer");
  table_->SetFetchAllOnOpen(true);
  driver_ = new TDBDataDriverOx(this);
  driver_->SetSelectSQL(DemoQuerySql("TfrSearchPanel", "mtCustomer"));
  table_->SetDataDriver(driver_);
  source_ = new TDataSource(this);
  source_->SetDataSet(table_);
  grid_ = CreateDataGrid(this, source_,
                         {{"CustNo", "", 60, {}},
                          {"Company", "", 190, {}},
                          {"Addr1", "", 170, {}},
                          {"City", "", 110, {}},
                          {"Country", "", 110, {}},
                          {"Phone", "", 110, {}},
                          {"Contact", "", 130, {}}});
  grid_->SetName("DBGridOx1");
  grid_->SetParent(this);
  TDBGridSearchPanelOx& search = grid_->SearchPanel();
  search.SetEnabled(true);

  // The buttons start without captions; SettingsChanged fills them in once they all exist. Each
  // click reads the panel's present value and flips it, so no copy can go stale.
  filterOnTyping_ = MakeButton("", [this] {
    TDBGridSearchPanelOx& s = grid_->SearchPanel();
    s.SetFilterOnTyping(!s.FilterOnTyping());
    SettingsChanged();
  });
  persistent_ = MakeButton("", [this] {
    TDBGridSearchPanelOx& s = grid_->SearchPanel();
    s.SetPersistentShowing(!s.PersistentShowing());
    SettingsChanged();
  });
  filterEnabled_ = MakeButton("", [this] {
    TDBGridSearchPanelOx& s = grid_->SearchPanel();
    s.SetFilterEnabled(!s.FilterEnabled());
    SettingsChanged();
  });
  locationMenu_ = new TPopupMenu(this);
  for (int i = 0; i < 3; ++i) {
    // The index is captured by value, so each menu item keeps its own number after the loop ends.
    TMenuItem* item = NewItem(String(), [this, i](TObject*) {
      try {
        ChooseLocation(i);
      } catch (const std::exception& e) {
        Shell().ReportError(e.what());
      }
    });
    item->SetRadioItem(true);
    locationMenu_->Items().Add(item);
  }
  location_ = MakeButton("", [this] {
    // The button's lower left corner in screen coordinates, so that the menu drops down right
    // below it.
    const TPoint at = location_->ClientToScreen({0, location_->Height()});
    locationMenu_->Popup(at.X, at.Y);
  });

  try {
    driver_->SetConnectionProvider(&Shell().DatabaseProvider(TDemoDatabase::ddbDBTest));
    table_->Open();
  } catch (const std::exception& e) {
    Shell().ReportError(e.what());
  }
  // Runs after a failed load too, as the captions do not depend on the data.
  SettingsChanged();
  // OX_DEMO_SEARCH_LOCATION=0|1|2 picks the place of the box at start, for a picture of each.
  if (const char* v = std::getenv("OX_DEMO_SEARCH_LOCATION"); v && *v >= '0' && *v <= '2' && !v[1]) {
    try {
      ChooseLocation(*v - '0');
    } catch (const std::exception& e) {
      Shell().ReportError(e.what());
    }
  }
  // Comes after the choice of location, so the text is typed with the box already in its place.
  TypeSearchTextFromEnvironment(*grid_);
}

void TfrSearchPanel::ChooseLocation(int index) {
  // The order must match the captions in SettingsChanged, since one index serves both. It is not
  // range-checked, so callers pass 0 to 2.
  static constexpr TSearchPanelLocationOx kLocations[] = {TSearchPanelLocationOx::splGridTopOx,
                                                          TSearchPanelLocationOx::splHorzScrollBarExtraPanelOx,
                                                          TSearchPanelLocationOx::splCellInplaceOx};
  // Set before the index is stored: if the panel throws, the index and the menu mark still show
  // the old place.
  grid_->SearchPanel().SetLocation(kLocations[index]);
  locationIndex_ = index;
  SettingsChanged();
}

void TfrSearchPanel::SettingsChanged() {
  const auto& t = ApplicationLanguageConsts();
  const TDBGridSearchPanelOx& s = grid_->SearchPanel();
  auto yesNo = [&t](bool on) { return " " + (on ? t.SearchPageYes() : t.SearchPageNo()); };
  filterOnTyping_->SetCaption(t.SearchPageFilterOnTyping() + yesNo(s.FilterOnTyping()));
  persistent_->SetCaption(t.SearchPagePersistentShow() + yesNo(s.PersistentShowing()));
  filterEnabled_->SetCaption(t.SearchPageFilterEnabled() + yesNo(s.FilterEnabled()));
  const String captions[] = {t.SearchPageInGridTop(), t.SearchPageInScrollBar(), t.SearchPageInCell()};
  for (int i = 0; i < 3; ++i) {
    locationMenu_->Items().Items(i)->SetCaption(captions[i]);
    // One index decides all three marks, so choosing an item also clears the previous one.
    locationMenu_->Items().Items(i)->SetChecked(i == locationIndex_);
  }
  // The chosen place names the button.
  location_->SetCaption(captions[locationIndex_]);
  LayoutContent(ContentRect());
}

void TfrSearchPanel::LayoutContent(const TRect& area) {
  // The location button is the last of the four to be created, so its presence means the others
  // exist.
  if (!grid_ || !location_) return;
  int x = area.Left + 8;
  const int y = area.Top + 5;
  for (TButton* b : {filterOnTyping_, persistent_, filterEnabled_, location_}) {
    // A caption 80 wide gets the minimum of 120, one 130 wide gets 154; the next button follows 8
    // further on.
    const int w = std::max(120, Platform().MeasureCanvas().TextWidth(b->Caption()) + 24);
    b->SetBounds(x, y, w, kButtonStrip - 10);
    x += w + 8;
  }
  const int top = area.Top + kButtonStrip;
  grid_->SetBounds(area.Left, top, std::max(area.Width(), 0), std::max(area.Bottom - top, 0));
}

}  // namespace ox::demo

/*
 * Lays out the frame the pages share, a heading strip above the page's own area, and gives pages
 * buttons that report errors. Resize places the strip and then hands the rest to LayoutContent,
 * which page classes override. The override is not reached while the base constructor runs, so
 * TDemoPlaceholderPage calls LayoutContent once its control exists.
 */
#include "DemoPage.h"

#include "DemoFiles.h"
#include "DemoPaint.h"
#include <cstdlib>

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/platform/core/Object.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

// This default passes no data folder of the user's choice, so only the folders relative to the
// program are searched.
String IDemoShell::DatabaseFile(TDemoDatabase database) {
  return FindDataFile(DemoDatabaseFileName(database), DataSearchFolders(ProgramFolder())).string();
}

using F = TTextFormatFlag;

namespace {
constexpr int kHeadingHeight = 36;
}

TDemoPage::TDemoPage(TComponent* owner, IDemoShell& shell, const String& heading)
    : TCustomControl(owner), shell_(shell), heading_(heading) {
  SetColor(clBtnFace);
  panel1_ = new TPanel(this);
  panel1_->SetName("Panel1");
  panel1_->SetBevelOuter(TBevelCut::bvNone);
  panel1_->SetParent(this);
  paintBox1_ = new TCustomControl(this);
  paintBox1_->SetName("PaintBox1");
  paintBox1_->SetParent(panel1_);
  paintBox1_->OnPaint = [this](TObject*, TCanvas& canvas, const TRect&) {
    TRect r = paintBox1_->ClientRect();
    shell_.FillFrameTopPanel(canvas, r);
    // Clear, so the text does not paint a background over the strip just filled.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Font().Assign(paintBox1_->Font());
    canvas.Font().SetSize(12);
    canvas.Font().SetStyle({TFontStyle::fsBold});
    canvas.Font().SetColor(clWindowText);
    canvas.TextRect(TRect(r.Left + 10, r.Top, r.Right - 10, r.Bottom), heading_,
                    {F::tfVerticalCenter, F::tfSingleLine, F::tfEndEllipsis});
  };
  // Comes last, because Resize uses both controls.
  SetBounds(0, 0, 600, 400);
}

TDemoPage::~TDemoPage() = default;

void TDemoPage::SetHeading(const String& heading) {
  if (heading == heading_) return;
  heading_ = heading;
  // The paint handler reads heading_ each time, so a repaint is enough.
  paintBox1_->Invalidate();
}

int TDemoPage::Scaled(int pixels) {
  const int ppi = Platform().ScreenPixelsPerInch();
  if (ppi <= 0 || ppi == 96) return pixels;
  // At 120 pixels per inch, 10 gives (1200 + 48) / 96 = 13 and -10 gives -13. The 64-bit product
  // cannot overflow.
  const long long num = static_cast<long long>(pixels) * ppi;
  return static_cast<int>(num >= 0 ? (num + 48) / 96 : -((-num + 48) / 96));
}

TRect TDemoPage::ContentRect() const {
  // A page 20 pixels high gets an area of height 0, not a negative one.
  return TRect(0, kHeadingHeight, ClientWidth(), std::max(ClientHeight(), kHeadingHeight));
}

void TDemoPage::Resize() {
  TCustomControl::Resize();
  panel1_->SetBounds(0, 0, ClientWidth(), kHeadingHeight);
  paintBox1_->SetBounds(0, 0, panel1_->ClientWidth(), panel1_->ClientHeight());
  LayoutContent(ContentRect());
}

TDemoPlaceholderPage::TDemoPlaceholderPage(TComponent* owner, IDemoShell& shell, const String& heading,
                                           std::vector<String> features, const String& waitsFor)
    : TDemoPage(owner, shell, heading), features_(std::move(features)) {
  notice_ = "Not yet available: this page is waiting for " + waitsFor + ".\n\nIt will show:";
  // Reads features_, since the parameter has been moved from.
  for (const String& f : features_) notice_ += "\n  \xE2\x80\xA2 " + f;
  info_ = new TMemo(this);
  info_->SetName("InfoPanel");
  info_->SetParent(this);
  info_->SetReadOnly(true);
  info_->SetText(notice_);
  LayoutContent(ContentRect());
}

void TDemoPlaceholderPage::LayoutContent(const TRect& area) {
  // info_ is null until the constructor has made the memo.
  if (!info_) return;
  TRect r = area.Inflate(-16, -16);
  info_->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
}

TButton* TDemoPage::MakeButton(const String& caption, std::function<void()> run) {
  auto* b = new TButton(this);
  b->SetParent(this);
  b->SetCaption(caption);
  b->OnClick = [this, run = std::move(run)](TObject*) {
    try {
      run();
    } catch (const std::exception& e) {
      Shell().ReportError(e.what());
    }
  };
  return b;
}

void TDemoPage::TypeSearchTextFromEnvironment(TCustomDBGridOx& grid) {
  const char* text = std::getenv("OX_DEMO_SEARCH_TEXT");
  if (!text || !*text) return;
  TWeakRef alive(&grid);
  // A copy, since the environment's own text may change before the posted call runs.
  const String typed = text;
  Platform().Post([&grid, alive, typed] {
    // The grid may be gone by now, so the weak reference is tested before the grid is touched.
    if (alive.IsNull() || !grid.CanFocus()) return;
    grid.SetSearchPanelMode(true);
    grid.SearchPanel().SetSearchingText(typed);
    grid.SearchPanel().UpdateHitCount(-1);
  });
}

}  // namespace ox::demo

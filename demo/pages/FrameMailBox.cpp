#include "pages/FrameMailBox.h"

#include <exception>

#include "AppLanguageConsts.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/data/drivers/ConnectionProviderOx.h"
#include "orvex/data/drivers/SQLDataDriverOx.h"
#include "orvex/dbgrid/ColumnOx.h"
#include "orvex/dbgrid/ColumnTitleOx.h"
#include "orvex/dbgrid/DBGridOxGrouping.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

namespace {

const char* LettersSql() {
  for (const TDemoQuery& q : kDemoQueries)
    if (String(q.Page) == "TfrMailBox" && String(q.Name) == "mtLetters") return q.Sql;
  return "";
}

// The columns, in order; the first three are the flags a click flips.
enum { kImportance, kMark, kRead, kAttachment, kFrom, kSubject, kDate, kSize };

struct Scheme {
  TColor GridLine, Fixed, GroupFont, Panel;
};

const Scheme kSchemes[] = {
    {RGBColor(111, 112, 116), RGBColor(212, 215, 219), RGBColor(112, 111, 145), clDefault},
    {RGBColor(76, 83, 92), RGBColor(212, 215, 219), RGBColor(97, 106, 118), clDefault},
    {RGBColor(101, 147, 207), RGBColor(196, 221, 255), RGBColor(55, 100, 160), clDefault},
    {RGBColor(132, 157, 189), RGBColor(225, 236, 250), RGBColor(30, 57, 91), RGBColor(207, 221, 238)},
};

}  // namespace

TfrMailBox::TfrMailBox(TComponent* owner, IDemoShell& shell)
    : TDemoPage(owner, shell, ApplicationLanguageConsts().VertMenuMailBox()) {
  table_ = new TMemTableOx(this);
  table_->SetName("mtLetters");
  table_->SetFetchAllOnOpen(true);
  table_->SetCachedUpdates(true);
  driver_ = new TDBDataDriverOx(this);
  driver_->SetName("ADODataDriverOx1");
  driver_->SetSelectSQL(LettersSql());
  driver_->SetKeyFields("post_id");
  table_->SetDataDriver(driver_);
  source_ = new TDataSource(this);
  source_->SetDataSet(table_);
  grid_ = CreateDataGrid(this, source_,
                         {{"post_importance", "!", 22, {}},
                          {"post_mark", "*", 22, {}},
                          {"post_read", "R", 22, {}},
                          {"post_attachment", "@", 22, {}},
                          {"post_from", {}, 220, {}},
                          {"post_subject", {}, 300, {}},
                          {"post_date", {}, 130, {}},
                          {"post_size", {}, 60, {}}});
  grid_->SetName("DBGridOx1");
  grid_->SetParent(this);
  // Unread letters in bold.
  grid_->OnGetCellParams = [this](TObject*, TColumnOx*, TFont& font, TColor&, TGridDrawState) {
    if (TField* read = table_->FindField("post_read"); read && read->AsInteger() == 0)
      font.SetStyle(font.Style() + TFontStyle::fsBold);
  };
  grid_->OnCellClick = [this](TObject*, TColumnOx* column) {
    if (!column || grid_->ViewRowOf(grid_->CurCell().Y - grid_->TopDataOffset()) < 0) return;  // a group row
    const int index = column->Index();
    if (index == kImportance || index == kMark || index == kRead) FlipFlag(column->FieldName());
  };
  TDBGridOxDataGroupsOx& g = grid_->DataGrouping();
  // The unread count of a group: a custom aggregate over the read flag (its footer takes no row).
  TDBGridOxGroupFooterOx unread;
  unread.Visible = false;
  unread.Items.push_back({grid_->Columns()[kRead], TGroupFooterValueTypeOx::gfvCustomOx, {}, {}, {}});
  g.Footers().push_back(unread);
  g.OnDataGroupFooterCustomValue = [&g](TCustomDBGridOx*, const TDBGridOxGroupFooterItemOx& item,
                                        const TGroupNodeOx& node, TVariant& value) {
    const TGroupColumnStatsOx* s = g.StatsOf(node, item.Column);
    value = TVariant(static_cast<long long>(s ? s->NotNull - static_cast<long long>(s->Sum / 10000) : 0));
  };
  auto unreadOf = [this, &g](const TGroupNodeOx& node) {
    return g.FooterValue(node, g.Footers()[0].Items[0]).AsInt64();
  };
  g.OnDataGroupGetRowText = [this, unreadOf](TCustomDBGridOx*, const TGroupNodeOx& node, String& text) {
    const auto& t = ApplicationLanguageConsts();
    const auto levels = grid_->DataGrouping().ActiveLevels();
    TColumnOx* column = levels[static_cast<std::size_t>(node.TreeLevel() - 1)]->Column();
    text = (column ? column->Title().Caption() + ": " : String()) + node.DisplayValue() + " (" +
           std::to_string(node.RecordCount()) + " " + t.MailBoxItems();
    const long long n = unreadOf(node);
    text += n > 0 ? ", " + std::to_string(n) + " " + t.MailBoxUnread() + ")" : String(")");
  };
  g.OnDataGroupGetRowParams = [unreadOf](TCustomDBGridOx*, const TGroupNodeOx& node, TFont& font, TColor&) {
    TFontStyles style = font.Style() - TFontStyle::fsBold;
    if (unreadOf(node) > 0) style += TFontStyle::fsBold;
    font.SetStyle(style);
  };
  g.SetGroupPanelVisible(true);
  g.FooterStructureChanged();
  g.DropColumn(*grid_->Columns()[kFrom], 0);
  g.SetActive(true);
  schemes_ = new TComboBox(this);
  schemes_->SetParent(this);
  schemes_->OnChange = [this](TObject*) { ApplyScheme(schemes_->ItemIndex()); };
  errorLabel_ = new TLabel(this);
  errorLabel_->SetParent(this);
  errorLabel_->Font().SetColor(clMaroon);
  errorLabel_->SetVisible(false);
  LoadData();
  SettingsChanged();
  schemes_->SetItemIndex(2);
  ApplyScheme(2);
}

void TfrMailBox::ApplyScheme(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSchemes))) return;
  const Scheme& s = kSchemes[index];
  grid_->SetGridLineColor(s.GridLine);
  grid_->SetFixedColor(s.Fixed);
  grid_->DataGrouping().SetGroupPanelColor(s.Panel);
  for (TDBGridOxDataGroupLevelOx* level : grid_->DataGrouping().ActiveLevels()) level->SetFontColor(s.GroupFont);
  grid_->Invalidate();
}

void TfrMailBox::FlipFlag(const String& fieldName) {
  TField* f = table_->FindField(fieldName);
  if (!f) return;
  table_->Edit();
  f->SetAsInteger(f->AsInteger() == 0 ? 1 : 0);
  table_->Post();
}

void TfrMailBox::LoadData() {
  String error;
  try {
    table_->Close();
    // The page's own connection: the main window holds none for the letters.
    if (!provider_) {
      provider_ = new TDBConnectionProviderOx(this);
      provider_->InlineConnection().SetConnectionString("sqlite:" + Shell().DatabaseFile(TDemoDatabase::ddbLetters));
    }
    driver_->SetConnectionProvider(provider_);
    table_->Open();
    // The first sender's letters show.
    TDBGridOxDataGroupsOx& g = grid_->DataGrouping();
    grid_->LayoutChanged();
    if (TGroupNodeOx* first = g.Tree().FirstChild(g.Tree().Root())) {
      g.Tree().SetExpanded(*first, true);
      grid_->LayoutChanged();
      g.SetCurrentDataRow(1);  // its newest letter becomes current
    }
  } catch (const std::exception& e) {
    error = e.what();
    Shell().ReportError(error);
  }
  errorLabel_->SetCaption(error);
  errorLabel_->SetVisible(!error.empty());
  LayoutContent(ContentRect());
}

void TfrMailBox::SettingsChanged() {
  const auto& t = ApplicationLanguageConsts();
  SetHeading(t.VertMenuMailBox());
  const int at = schemes_->ItemIndex();
  schemes_->SetItems({t.MailBoxSchemeSilver(), t.MailBoxSchemeBlack(), t.MailBoxSchemeBlue(), t.MailBoxSchemeBlue2010()});
  schemes_->SetItemIndex(at);
  SetGridColumnTitle(*grid_, kFrom, t.MailBoxColFrom());
  SetGridColumnTitle(*grid_, kSubject, t.MailBoxColSubject());
  SetGridColumnTitle(*grid_, kDate, t.MailBoxColReceived());
  SetGridColumnTitle(*grid_, kSize, t.MailBoxColSize());
  grid_->Invalidate();
}

void TfrMailBox::LayoutContent(const TRect& area) {
  if (!grid_) return;
  TRect r = area;
  if (errorLabel_->Visible()) {
    errorLabel_->SetBounds(r.Left + 8, r.Top + 2, std::max(r.Width() - 16, 0), 20);
    r.Top += 24;
  }
  schemes_->SetBounds(r.Left + 8, r.Top + 4, 160, 24);
  r.Top += 32;
  grid_->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
}

}  // namespace ox::demo

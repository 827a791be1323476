/*
 * Lets the user pick, add, change and delete vendors in a form that drops down over a shared
 * table. The table's cursor is the selection: InitForm moves it to the vendor passed in, the grid
 * moves it on, and ReturnParams reads the answer from the current record. Adding and changing put
 * that record into an edit state and open a modal editor bound to the same data source, after
 * which EditVendor posts or cancels. Data source events keep the buttons in step with the table's
 * state.
 */
#include "pages/DDFVendors.h"

#include <algorithm>

#include "AppLanguageConsts.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/editors/DBEditOx.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Dialogs.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox::demo {

String VendorDisplayName(const String& name, const String& address) {
  // Without an address the brackets are dropped too, so no "Name ()" appears.
  return address.empty() ? name : name + " (" + address + ")";
}

// ---- the vendor editor ----

TfEditVendor::TfEditVendor(TComponent* owner, TDataSource* vendors, std::vector<String> cities) : TForm(owner) {
  const auto& t = ApplicationLanguageConsts();
  SetCaption(t.EditVendorCaption());
  SetBounds(0, 0, 360, 170);
  int y = 12;
  // Adds one caption and edit and moves `y` down by 30. Three calls starting at 12 leave `y` at
  // 102, so the buttons stand at 108. The edits end at x 344, as does the Cancel button.
  auto row = [&](const String& caption, const char* field) {
    auto* edit = new TDBEditOx(this);
    edit->SetParent(this);
    edit->SetBounds(116, y, 228, 23);
    edit->SetDataSource(vendors);
    edit->SetDataField(field);
    // The captions' left edges line up at the form's margin: the far bound keeps the spacing
    // from the label's far edge. A click on a caption focuses its edit.
    TControlLabelLocationOx at;
    at.Position = TLabelPositionOx::lpLeftCenterOx;
    at.LabelSpacingBound = TLabelSpacingBoundOx::sbFarBoundOx;
    // 116 is the left edge of the edit and 12 the margin; the first must follow the SetBounds call
    // above.
    at.Spacing = 116 - 12;
    edit->ControlLabel().SetCaption(caption);
    edit->SetControlLabelLocation(at);
    edit->ControlLabel().Show();
    edit->SetTooltips(true);
    y += 30;
    return edit;
  };
  name_ = row(t.DBGridOx1VendorName(), "VendorName");
  address_ = row(t.DDFVendorsAddress(), "Address1");
  city_ = row(t.DDFVendorsCity(), "City");
  // Typing the start of a known city drops the others that start so below the edit.
  city_->MRUList().SetItems(std::move(cities));
  city_->MRUList().SetActive(true);
  ok_ = new TButton(this);
  ok_->SetParent(this);
  ok_->SetCaption(OrvexLanguageConsts().OKButtonOx());
  // The modal result is all the editor reports. It neither posts nor cancels; EditVendor does that
  // after ShowModal returns.
  ok_->SetModalResult(TModalResult::mrOk);
  ok_->SetBounds(176, y + 6, 80, 26);
  cancel_ = new TButton(this);
  cancel_->SetParent(this);
  cancel_->SetCaption(OrvexLanguageConsts().CancelButtonOx());
  cancel_->SetModalResult(TModalResult::mrCancel);
  cancel_->SetBounds(264, y + 6, 80, 26);
}

// ---- the drop-down form ----

TDDFVendors::TDDFVendors(TMemTableOx& vendors) : vendors_(vendors) {
  const auto& t = ApplicationLanguageConsts();
  SetBounds(0, 0, 490, 300);
  source_ = new TDataSource(this);
  source_->SetDataSet(&vendors_);
  grid_ = CreateDataGrid(this, source_,
                         {{"VendorNo", t.DBGridOx1VendorNumber(), 70, {}},
                          {"VendorName", t.DBGridOx1VendorName(), 150, {}},
                          {"Address1", t.DDFVendorsAddress(), 130, {}},
                          {"City", t.DDFVendorsCity(), 100, {}}});
  grid_->SetParent(this);
  grid_->SetOptions(grid_->Options() + TDBGridOption::dgRowSelect);
  grid_->OnDblClick = [this](TObject*) { Ok(); };
  // Keys pressed with a modifier are left to the grid. The others are zeroed before acting, which
  // marks them as used up.
  grid_->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
    if (!shift.Empty()) return;
    if (key == VK_RETURN) {
      key = 0;
      Ok();
    } else if (key == VK_ESCAPE) {
      key = 0;
      CloseDropDown(false);
    }
  };
  auto button = [this](const String& caption, std::function<void()> run) {
    auto* b = new TButton(this);
    b->SetParent(this);
    b->SetCaption(caption);
    b->OnClick = [run = std::move(run)](TObject*) { run(); };
    return b;
  };
  // Captions start empty because ApplyTexts sets them, here and again whenever the form opens.
  ok_ = button("", [this] { Ok(); });
  cancel_ = button("", [this] { CloseDropDown(false); });
  append_ = button("", [this] { AppendVendor(); });
  change_ = button("", [this] { ChangeVendor(); });
  delete_ = button("", [this] { DeleteVendor(); });
  ApplyTexts();
  // Hooked up only now because UpdateButtons uses the buttons without testing them for null.
  source_->OnDataChange = [this](TDataSource*, TField*) { UpdateButtons(); };
  source_->OnStateChange = [this](TDataSource*) { UpdateButtons(); };
  Resize();
  UpdateButtons();
}

// The handlers capture `this` and source_ is owned by the form, so it can outlast this class's
// part of the object. Unhooking them keeps a late event from calling into a half-destroyed form.
TDDFVendors::~TDDFVendors() {
  source_->OnDataChange = nullptr;
  source_->OnStateChange = nullptr;
}

void TDDFVendors::Resize() {
  TForm::Resize();
  // SetBounds in the constructor can lead here before the grid exists; the constructor calls
  // Resize again once everything is made.
  if (!grid_) return;
  const int w = ClientWidth(), h = ClientHeight();
  // Keeps a strip of 40 for the buttons: a client height of 300 gives the grid 260 and puts the
  // buttons at 267. A very low form gets a grid of height 0, not a negative one.
  grid_->SetBounds(0, 0, w, std::max(0, h - 40));
  int x = 8;
  for (TButton* b : {append_, change_, delete_}) {
    b->SetBounds(x, h - 33, 72, 26);
    x += 78;
  }
  cancel_->SetBounds(w - 88, h - 33, 80, 26);
  ok_->SetBounds(w - 174, h - 33, 80, 26);
}

void TDDFVendors::ApplyTexts() {
  const auto& t = ApplicationLanguageConsts();
  ok_->SetCaption(OrvexLanguageConsts().OKButtonOx());
  cancel_->SetCaption(OrvexLanguageConsts().CancelButtonOx());
  append_->SetCaption(t.DDFVendorsAppend());
  change_->SetCaption(t.DDFVendorsChange());
  delete_->SetCaption(t.DDFVendorsDelete());
  const String titles[] = {t.DBGridOx1VendorNumber(), t.DBGridOx1VendorName(), t.DDFVendorsAddress(),
                           t.DDFVendorsCity()};
  // The titles go by column index, so their order must match the columns created in the
  // constructor.
  for (int i = 0; i < 4; ++i) SetGridColumnTitle(*grid_, i, titles[i]);
}

void TDDFVendors::UpdateButtons() {
  // False for an empty table and while a record is being edited or inserted, so nothing can be
  // chosen or deleted halfway through. ReadOnly holds back only OK, as the vendors themselves may
  // still be edited from a read-only cell.
  const bool existing = vendors_.Active() && !vendors_.IsEmpty() && vendors_.State() == TDataSetState::dsBrowse;
  ok_->SetEnabled(existing && !ReadOnly());
  change_->SetEnabled(existing);
  delete_->SetEnabled(existing);
}

void TDDFVendors::InitForm(TDynVarsOx& params) {
  // The language may have changed since the form was last open.
  ApplyTexts();
  UpdateButtons();
  // A missing or null VendorNo leaves the cursor where the table had it.
  if (TDynVarOx* no = params.FindDynVar("VendorNo"); no && !no->IsNull())
    vendors_.Locate("VendorNo", no->Value(), {});
  if (grid_->CanFocus()) grid_->SetFocus();
}

void TDDFVendors::ReturnParams(TDynVarsOx& params) {
  // Overwrites a parameter the caller passed and creates one it did not, so both values are
  // present afterwards in either case.
  auto put = [&](const String& name, const TVariant& value) {
    if (TDynVarOx* v = params.FindDynVar(name))
      v->SetValue(value);
    else
      params.CreateDynVar(name, value);
  };
  put("VendorNo", vendors_.FieldByName("VendorNo")->Value());
  put("VendorName", TVariant(VendorDisplayName(vendors_.FieldByName("VendorName")->AsString(),
                                               vendors_.FieldByName("Address1")->AsString())));
}

void TDDFVendors::Ok() {
  // A double click and Return come here without passing through the button, so its enabled state
  // has to be checked again.
  if (ok_->Enabled()) CloseDropDown(true);
}

// Scans the table once for the next number and the known cities, then edits the record in the
// modal form. The record enters its edit state before the editor opens, because the bound edits
// write into the current record.
void TDDFVendors::EditVendor(bool append) {
  // A new vendor takes the number after the highest.
  int next = 1;
  std::vector<String> cities;
  {
    const TBookmark here = vendors_.BookmarkAvailable() ? vendors_.GetBookmark() : TBookmark();
    vendors_.DisableControls();
    for (vendors_.First(); !vendors_.Eof(); vendors_.Next()) {
      // Numbers 3, 7 and 5 give 8; an empty table keeps the starting 1. Gaps are not filled.
      next = std::max(next, vendors_.FieldByName("VendorNo")->AsInteger() + 1);
      const String city = vendors_.FieldByName("City")->AsString();
      if (!city.empty() && std::find(cities.begin(), cities.end(), city) == cities.end()) cities.push_back(city);
    }
    // The scan ends past the last record, so without this step Edit below would not open the
    // vendor the user had selected.
    if (!here.IsEmpty()) vendors_.GotoBookmark(here);
    vendors_.EnableControls();
  }
  std::sort(cities.begin(), cities.end());
  if (append) {
    vendors_.Append();
  } else {
    vendors_.Edit();
  }
  try {
    TfEditVendor editor(nullptr, source_, std::move(cities));
    const bool ok = editor.ShowModal() == TModalResult::mrOk;
    // OK on an untouched new record cancels it, so no vendor with just a number is stored.
    // VendorNo is set after this test because assigning it earlier could itself count as a
    // modification.
    if (ok && (!append || vendors_.Modified())) {
      if (append) vendors_.FieldByName("VendorNo")->SetValue(TVariant(next));
      vendors_.Post();
    } else {
      vendors_.Cancel();
    }
  } catch (...) {
    // A Post that throws would leave the table in its edit state; cancelling drops the typed
    // values and the error still reaches the caller.
    if (vendors_.State() != TDataSetState::dsBrowse) vendors_.Cancel();
    throw;
  }
}

void TDDFVendors::AppendVendor() { EditVendor(true); }

void TDDFVendors::ChangeVendor() {
  // The method is public, so the check also covers calls that do not come from the button.
  if (change_->Enabled()) EditVendor(false);
}

void TDDFVendors::DeleteVendor() {
  if (!delete_->Enabled()) return;
  // Anything but Yes, including closing the box, keeps the record.
  if (MessageDlg(ApplicationLanguageConsts().DDFVendorsDeleteQuestion(), TMsgDlgType::mtConfirmation,
                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TModalResult::mrYes)
    vendors_.Delete();
}

}  // namespace ox::demo

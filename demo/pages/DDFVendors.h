// The vendor drop-down form of the "DropDown Forms" page (TDDFVendors) and the modal vendor
// editor it opens (TfEditVendor). The form lists the page's vendors: it opens on the vendor the
// cell passed (VendorNo) and returns VendorNo and VendorName ("Name (Address)") on OK, which is
// enabled only on an existing record; Return or a double click is OK, Esc Cancel. Append and
// Change edit a vendor in the modal editor, Delete asks first.
#pragma once
#include "GridFactory.h"
#include "orvex/editors/DropDownFormOx.h"

namespace ox {
class TButton;
class TDataSource;
class TDBEditOx;
class TLabel;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

// What a part shows for its vendor: the name and the first address line in brackets.
String VendorDisplayName(const String& name, const String& address);

class TfEditVendor : public TForm {
 public:
  OX_CLASS_NAME(TfEditVendor)
  // `cities`: the vendors' cities, offered by the city edit's list of recent texts.
  TfEditVendor(TComponent* owner, TDataSource* vendors, std::vector<String> cities = {});
  TDBEditOx* NameEdit() const { return name_; }
  TDBEditOx* CityEdit() const { return city_; }
  TButton* OkButton() const { return ok_; }

 private:
  TDBEditOx* name_ = nullptr;
  TDBEditOx* address_ = nullptr;
  TDBEditOx* city_ = nullptr;
  TButton* ok_ = nullptr;
  TButton* cancel_ = nullptr;
};

class TDDFVendors : public TCustomDropDownFormOx {
 public:
  OX_CLASS_NAME(TDDFVendors)
  explicit TDDFVendors(TMemTableOx& vendors);
  ~TDDFVendors() override;

  TDemoGrid* Grid() const { return grid_; }
  TButton* OkButton() const { return ok_; }
  TButton* AppendButton() const { return append_; }
  TButton* ChangeButton() const { return change_; }
  TButton* DeleteButton() const { return delete_; }
  void Ok();
  // Append and Change: the vendor editor, modal; Append posts only when something was typed.
  void AppendVendor();
  void ChangeVendor();
  // Asks "Delete record?" first.
  void DeleteVendor();

 protected:
  void InitForm(TDynVarsOx& params) override;
  void ReturnParams(TDynVarsOx& params) override;
  void Resize() override;

 private:
  void ApplyTexts();
  void UpdateButtons();
  void EditVendor(bool append);

  TMemTableOx& vendors_;
  TDataSource* source_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TButton* ok_ = nullptr;
  TButton* cancel_ = nullptr;
  TButton* append_ = nullptr;
  TButton* change_ = nullptr;
  TButton* delete_ = nullptr;
};

}  // namespace ox::demo

// TDBLookupComboboxOx: an edit that shows, for the key held in the edited record's fields (its
// master fields), the text of the list dataset's record with that key, and changes the key by
// choosing another list record: typed by prefix, stepped with Up and Down, or chosen in the
// drop-down list. In csDropDownListOx style only list values can be chosen; in csDropDownOx the
// text is free and looked up when written (OnNotInList first for a text the list lacks). The
// master fields are the DataField names, or the key fields of the look-up field DataField names,
// which then also gives the list dataset, its key field and the field shown.
#pragma once
#include <functional>
#include <vector>

#include "orvex/editors/DBEditOx.h"
#include "orvex/editors/PopupPlacementOx.h"

namespace ox {

class TDataSet;
class TDataSource;
class TPopupListBoxOx;

enum class TLookupComboboxStyleOx { csDropDownListOx, csDropDownOx };

// An extra first row of the drop-down standing for one key (typically null: "(none)").
class TSpecRowOx : public TPersistent {
 public:
  OX_CLASS_NAME(TSpecRowOx)
  // ";"-separated texts, one for each list field.
  const String& CellsText() const { return cellsText_; }
  void SetCellsText(const String& t) { cellsText_ = t; }
  // The text for list field `index`.
  String CellText(int index) const;
  const TVariant& Value() const { return value_; }
  void SetValue(const TVariant& v) { value_ = v; }
  bool Visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }
  // The row's text also stands for a key that is not in the list.
  bool ShowIfNotInKeyList() const { return showIfNotInKeyList_; }
  void SetShowIfNotInKeyList(bool on) { showIfNotInKeyList_ = on; }
  const TShortCutOx& ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCutOx s) { shortCut_ = s; }
  void Assign(const TPersistent& source) override;

 private:
  String cellsText_;
  TVariant value_ = TVariant::Null();
  bool visible_ = false;
  bool showIfNotInKeyList_ = true;
  TShortCutOx shortCut_{VK_DELETE, {TShiftStateItem::ssAlt}};
};

class TLookupComboboxDropDownBoxOx : public TPersistent {
 public:
  OX_CLASS_NAME(TLookupComboboxDropDownBoxOx)
  TDropDownAlign Align() const { return align_; }
  void SetAlign(TDropDownAlign a) { align_ = a; }
  // Opens the list on the first printable key.
  bool AutoDrop() const { return autoDrop_; }
  void SetAutoDrop(bool on) { autoDrop_ = on; }
  int Rows() const { return rows_; }
  void SetRows(int r) { rows_ = r < 1 ? 1 : r; }
  // > 0 as it is, -1 wide enough for the texts, 0 the control's width; never narrower than it.
  int Width() const { return width_; }
  void SetWidth(int w) { width_ = w < -1 ? -1 : w; }
  TSpecRowOx& SpecRow() { return specRow_; }
  const TSpecRowOx& SpecRow() const { return specRow_; }
  void Assign(const TPersistent& source) override;

 private:
  TDropDownAlign align_ = TDropDownAlign::daLeft;
  bool autoDrop_ = false;
  int rows_ = 7;
  int width_ = 0;
  TSpecRowOx specRow_;
};

class TCustomDBLookupComboboxOx : public TCustomDBEditOx {
 public:
  OX_CLASS_NAME(TCustomDBLookupComboboxOx)
  explicit TCustomDBLookupComboboxOx(TComponent* owner = nullptr);
  ~TCustomDBLookupComboboxOx() override;

  // ";"-separated key fields of the list dataset.
  const String& KeyField() const { return keyField_; }
  void SetKeyField(const String& names);
  // ";"-separated list fields; ListFieldIndex picks the one shown.
  const String& ListField() const { return listField_; }
  void SetListField(const String& names);
  int ListFieldIndex() const { return listFieldIndex_; }
  void SetListFieldIndex(int index);
  TDataSource* ListSource() const;
  void SetListSource(TDataSource* source);
  TLookupComboboxStyleOx Style() const { return style_; }
  void SetStyle(TLookupComboboxStyleOx s) { style_ = s; }
  bool CaseInsensitiveTextSearch() const { return caseInsensitive_; }
  void SetCaseInsensitiveTextSearch(bool on) { caseInsensitive_ = on; }
  TLookupComboboxDropDownBoxOx& DropDownBox() { return dropDownBox_; }

  // The key: the master fields' value (an array for several), or the control's own value.
  TVariant KeyValue() const;
  // Writes the key into the master fields (the dataset into edit first), or keeps it.
  void SetKeyValue(const TVariant& key);
  // Moves the list dataset to the record with that key; false when there is none.
  bool LocateKey(const TVariant& key);
  // The text shown for the current key.
  String LookupText() const;
  void ResetDisplayText();
  // The list record before or after the current key's (Up and Down with the list closed).
  void SelectNextValue(bool isPrior);

  // ---- the drop-down list ----
  void DropDown();
  void CloseUp(bool accept);
  bool ListVisible() const;
  TPopupListBoxOx* DropDownList() const { return list_; }
  // The list's size as it would open now.
  TSize DropDownSize();

  std::function<void(TObject*)> OnKeyValueChanged;
  std::function<void(TObject*, const String& newText, bool& recheckInList)> OnNotInList;
  std::function<void(TObject*)> OnDropDown;
  std::function<void(TObject*, bool accept)> OnCloseUp;

  // The list dataset and its fields as in use: from the look-up field when DataField is one.
  TDataSet* ListDataSet() const;
  String ListKeyFieldNames() const;
  String ShownListFieldName() const;

  void KeyDown(Word& key, TShiftState shift) override;

 protected:
  String FieldText() const override;
  void WriteValue() override;
  void UserEdited(const String& oldText, const String& newText) override;
  // The text is the list's, whatever the master field's type.
  bool IsValidChar(char32_t) const override { return true; }

 private:
  struct Match {
    TVariant Key;
    String Text;
  };
  std::vector<TField*> MasterFields() const;
  bool CanChangeKey() const;
  // The first list record whose shown text starts with (or, exact, equals) `text`: a
  // case-sensitive search first, then one without case when CaseInsensitiveTextSearch.
  std::optional<Match> FindText(const String& text, bool exact) const;
  bool KeyInList(const TVariant& key) const;
  void TypePrefix(const String& prefix);

  String keyField_;
  String listField_;
  int listFieldIndex_ = 0;
  TWeakRef listSource_;
  TLookupComboboxStyleOx style_ = TLookupComboboxStyleOx::csDropDownListOx;
  bool caseInsensitive_ = true;
  TLookupComboboxDropDownBoxOx dropDownBox_;
  TVariant ownKey_ = TVariant::Null();
  TPopupListBoxOx* list_ = nullptr;
  std::vector<TVariant> listKeys_;
};

class TDBLookupComboboxOx : public TCustomDBLookupComboboxOx {
 public:
  OX_CLASS_NAME(TDBLookupComboboxOx)
  using TCustomDBLookupComboboxOx::TCustomDBLookupComboboxOx;
};

}  // namespace ox

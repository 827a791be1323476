// Column properties and their inheritance. The value logic (texts, images, check boxes, writes)
// is in ColumnOxValues.cpp.
#include "orvex/dbgrid/ColumnOx.h"

#include "orvex/dbgrid/ColumnDefValuesOx.h"
#include "orvex/dbgrid/ColumnsOwnerOx.h"
#include "orvex/dbgrid/ColumnsOxInt.h"
#include "orvex/dbgrid/DBGridColumnsOx.h"
#include "orvex/dbgrid/DBGridOxFilterRow.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/db/Fields.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/ImageList.h"
#include "orvex/platform/gui/Menus.h"

namespace ox {

using columns_detail::Store;
using V = TAxisBarOxValue;

// The base is constructed with nullptr so that the column stays outside a collection while its
// sub-objects are built and their change handlers are wired. From then on an edit inside a
// sub-object reaches the grid through AppearanceChanged, which does nothing until the column has
// one.
TAxisBarOx::TAxisBarOx(TCollection* collection)
    : TCollectionItem(nullptr),
      editButton_(std::make_unique<TColumnButtonOx>()),
      editButtons_(std::make_unique<TColumnButtonsOx>(this)),
      cellButtons_(std::make_unique<TColumnButtonsOx>(this)),
      dropDownBox_(std::make_unique<TColumnDropDownBoxOx>()),
      dropDownSpecRow_(std::make_unique<TColumnDropDownSpecRowOx>()),
      lookupParams_(std::make_unique<TColumnLookupParamsOx>()),
      dynProps_(std::make_unique<TDynVarsOx>(this)),
      title_(std::make_unique<TColumnTitleOx>(*this)) {
  // Editing the object returned by Font() counts as assigning the font: cvFont joins the set, and
  // RefreshDefaultFont then stops following the grid. The Quiet() test has to come first, or a
  // change made while following the grid would itself mark the font as assigned.
  font_.Font().OnChange = [this](TObject*) {
    if (font_.Quiet()) return;
    assigned_ += V::cvFont;
    AppearanceChanged();
  };
  // The generic parameter lets one lambda serve handlers with different sender types. The
  // collections pass two arguments and need lambdas of their own.
  auto repaint = [this](auto*) { AppearanceChanged(); };
  keyList_.OnChange = repaint;
  pickList_.OnChange = repaint;
  editButton_->OnChange = repaint;
  editButtons_->OnChange = [this](TCollection*, TCollectionItem*) { AppearanceChanged(); };
  cellButtons_->OnChange = [this](TCollection*, TCollectionItem*) { AppearanceChanged(); };
  dropDownBox_->OnChange = repaint;
  dropDownSpecRow_->OnChange = repaint;
  lookupParams_->OnChange = repaint;
  // Joining the collection last: its change notification may already read the column.
  SetCollection(collection);
}

TAxisBarOx::~TAxisBarOx() {
  // Leave the collection while the members still exist, for the same reason.
  SetCollection(nullptr);
}

// The cast is repeated when the collection pointer differs from the one last seen. A null result
// is cached too, so a collection of another kind costs one cast, and a column without a collection
// costs none because both pointers start as null.
TGridAxisBarsOx* TAxisBarOx::Bars() const {
  TCollection* c = Collection();
  if (c != castCollection_) {
    castBars_ = dynamic_cast<TGridAxisBarsOx*>(c);
    castCollection_ = c;
  }
  return castBars_;
}

IColumnsOwnerOx* TAxisBarOx::Grid() const {
  TGridAxisBarsOx* bars = Bars();
  return bars ? bars->Grid() : nullptr;
}

const TColumnDefValuesOx* TAxisBarOx::DefValues() const {
  IColumnsOwnerOx* grid = Grid();
  return grid ? &grid->ColumnDefValues() : nullptr;
}

String TAxisBarOx::DisplayName() const {
  String caption = title_->Caption();
  return caption.empty() ? TCollectionItem::DisplayName() : caption;
}

// Layout changes go to the collection, appearance changes straight to the grid. A detached column
// drops both, so setters can be used before it joins a collection.
void TAxisBarOx::LayoutChanged() {
  if (TGridAxisBarsOx* bars = Bars()) bars->LayoutChanged();
}

void TAxisBarOx::AppearanceChanged() {
  if (IColumnsOwnerOx* grid = Grid()) grid->ColumnChanged(this);
}

// Callers store the new value before calling this. The member is added before the notification, so
// a grid that reads the property in response gets the new value and not the inherited one.
void TAxisBarOx::AssignValue(TAxisBarOxValue value, bool layout) {
  assigned_ += value;
  if (layout)
    LayoutChanged();
  else
    AppearanceChanged();
}

// ---- binding ----

void TAxisBarOx::SetFieldName(const String& name) {
  // The comparison is exact although fields are matched without case, so changing just the case
  // still drops the resolved field and reports a layout change.
  if (fieldName_ == name) return;
  fieldName_ = name;
  field_ = TWeakRef();
  // Without this, a TFieldPinOx still in scope would make Field() answer from the emptied
  // reference, that is nullptr, instead of looking up the new name.
  fieldPinned_ = false;
  LayoutChanged();
}

// The pin is lifted first so that Field() does a real lookup; a nested pin therefore resolves
// again instead of repeating the outer answer.
void TAxisBarOx::PinField() const {
  fieldPinned_ = false;
  TField* field = Field();
  // Field() returns early without touching field_ when there is no dataset or name. A field left
  // from before would then be pinned and returned as if it were still bound.
  if (!field) field_ = TWeakRef();
  fieldPinned_ = true;
}

// While pinned, the weak reference is returned without checking dataset or name. Otherwise the
// remembered field is accepted if it still belongs to the grid's current dataset and still bears
// the name, so a replaced dataset or a renamed field leads to a new lookup.
TField* TAxisBarOx::Field() const {
  if (fieldPinned_) return static_cast<TField*>(field_.Get());
  IColumnsOwnerOx* grid = Grid();
  TDataSet* dataSet = grid ? grid->ColumnsDataSet() : nullptr;
  if (!dataSet || fieldName_.empty()) return nullptr;
  auto* field = static_cast<TField*>(field_.Get());
  // The exact comparison first: it is the usual case, and this runs several times per cell.
  if (field && field->DataSet() == dataSet &&
      (field->FieldName() == fieldName_ || SameFieldName(field->FieldName(), fieldName_)))
    return field;
  // A failed lookup is not remembered: the next call searches again, so a field created later is
  // found without any notification.
  field = dataSet->FindField(fieldName_);
  field_ = TWeakRef(field);
  return field;
}

// The dataset is reached through the field, so an unbound column gets nullptr even when the grid's
// dataset is open.
TDataSet* TAxisBarOx::ActiveDataSet() const {
  TField* field = Field();
  TDataSet* dataSet = field ? field->DataSet() : nullptr;
  return dataSet && dataSet->Active() ? dataSet : nullptr;
}

// ---- inherited values ----

TAlignment TAxisBarOx::Alignment() const {
  if (IsAssigned(V::cvAlignment)) return alignment_;
  TField* field = Field();
  return field ? field->Alignment() : TAlignment::taLeftJustify;
}
void TAxisBarOx::SetAlignment(TAlignment value) {
  // Equality alone is not enough to skip the call. alignment_ starts as taLeftJustify, so on an
  // unassigned column over a right-aligned field, SetAlignment(taLeftJustify) matches the member
  // but must still assign it to override the field. The other inherited properties use the same
  // test.
  if (IsAssigned(V::cvAlignment) && alignment_ == value) return;
  alignment_ = value;
  AssignValue(V::cvAlignment);
}

TColor TAxisBarOx::Color() const {
  // After SetColor(clDefault) the column still reports cvColor as assigned, yet its colour keeps
  // following the grid.
  if (IsAssigned(V::cvColor) && color_ != clDefault) return color_;
  IColumnsOwnerOx* grid = Grid();
  return grid ? grid->GridColor() : clWindow;
}
void TAxisBarOx::SetColor(TColor value) {
  if (IsAssigned(V::cvColor) && color_ == value) return;
  color_ = value;
  AssignValue(V::cvColor);
}

// The grid's font is pulled at each read of Font() rather than pushed, so a change of the grid's
// font reaches an unassigned column at its next read. A reference kept from an earlier call is not
// refreshed until then.
void TAxisBarOx::RefreshDefaultFont() const {
  if (IsAssigned(V::cvFont)) return;
  IColumnsOwnerOx* grid = Grid();
  if (grid)
    font_.Follow(grid->GridFont());
  else
    font_.Follow(TFontData{});
}
TFont& TAxisBarOx::Font() {
  RefreshDefaultFont();
  return font_.Font();
}
const TFont& TAxisBarOx::Font() const {
  RefreshDefaultFont();
  return font_.Font();
}
void TAxisBarOx::SetFont(const TFont& font) {
  // The quiet assignment keeps the OnChange handler from reporting the change as well; AssignValue
  // marks the font and reports it once.
  font_.AssignQuietly(font);
  AssignValue(V::cvFont);
}

bool TAxisBarOx::ReadOnly() const {
  // An assigned value replaces both sources instead of being combined with them: an assigned false
  // reads false even in a read-only grid.
  if (IsAssigned(V::cvReadOnly)) return readOnly_;
  IColumnsOwnerOx* grid = Grid();
  TField* field = Field();
  return (grid && grid->GridReadOnly()) || (field && field->ReadOnly());
}
void TAxisBarOx::SetReadOnly(bool value) {
  if (IsAssigned(V::cvReadOnly) && readOnly_ == value) return;
  readOnly_ = value;
  AssignValue(V::cvReadOnly);
}

bool TAxisBarOx::Checkboxes() const {
  if (IsAssigned(V::cvCheckboxes)) return checkboxes_;
  TField* field = Field();
  return field && field->DataType() == TFieldType::ftBoolean;
}
void TAxisBarOx::SetCheckboxes(bool value) {
  if (IsAssigned(V::cvCheckboxes) && checkboxes_ == value) return;
  checkboxes_ = value;
  AssignValue(V::cvCheckboxes);
}

bool TAxisBarOx::TextEditing() const {
  // The column type is worked out just when nothing is assigned; callers that already know it use
  // the overload and save that work.
  return IsAssigned(V::cvTextEditing) ? textEditing_ : TextEditing(GetColumnType());
}

bool TAxisBarOx::TextEditing(TAxisBarOxType kind) const {
  if (IsAssigned(V::cvTextEditing)) return textEditing_;
  return kind != TAxisBarOxType::ctKeyImageList && kind != TAxisBarOxType::ctCheckboxes &&
         kind != TAxisBarOxType::ctGraphicData;
}
void TAxisBarOx::SetTextEditing(bool value) {
  if (IsAssigned(V::cvTextEditing) && textEditing_ == value) return;
  textEditing_ = value;
  AssignValue(V::cvTextEditing);
}

// Properties that fall back to the same-named value of ColumnDefValues (`fallback` without a grid).
#define OX_DEFVALUE_PROPERTY(Type, Name, member, fallback)              \
  Type TAxisBarOx::Name() const {                                       \
    if (IsAssigned(V::cv##Name)) return member;                         \
    const TColumnDefValuesOx* defs = DefValues();                       \
    return defs ? defs->Name() : fallback;                              \
  }                                                                     \
  void TAxisBarOx::Set##Name(Type value) {                              \
    if (IsAssigned(V::cv##Name) && member == value) return;             \
    member = value;                                                     \
    AssignValue(V::cv##Name);                                           \
  }

// Name is pasted into cvName, SetName and the getter of TColumnDefValuesOx, so the three must be
// spelled alike. EndEllipsis, for example, tests cvEndEllipsis and falls back to
// defs->EndEllipsis().
OX_DEFVALUE_PROPERTY(bool, EndEllipsis, endEllipsis_, false)
OX_DEFVALUE_PROPERTY(bool, AutoDropDown, autoDropDown_, false)
OX_DEFVALUE_PROPERTY(bool, DblClickNextVal, dblClickNextVal_, false)
OX_DEFVALUE_PROPERTY(bool, ToolTips, toolTips_, false)
OX_DEFVALUE_PROPERTY(bool, DropDownSizing, dropDownSizing_, false)
OX_DEFVALUE_PROPERTY(bool, DropDownShowTitles, dropDownShowTitles_, false)
OX_DEFVALUE_PROPERTY(TTextLayoutOx, Layout, layout_, TTextLayoutOx::tlTop)
OX_DEFVALUE_PROPERTY(bool, HighlightRequired, highlightRequired_, false)
OX_DEFVALUE_PROPERTY(bool, AlwaysShowEditButton, alwaysShowEditButton_, false)
#undef OX_DEFVALUE_PROPERTY

// Properties with a fixed value until assigned.
#define OX_ASSIGNED_PROPERTY(Type, ParamType, Name, member, fallback)   \
  Type TAxisBarOx::Name() const {                                       \
    return IsAssigned(V::cv##Name) ? member : fallback;                 \
  }                                                                     \
  void TAxisBarOx::Set##Name(ParamType value) {                         \
    if (IsAssigned(V::cv##Name) && member == value) return;             \
    member = value;                                                     \
    AssignValue(V::cv##Name);                                           \
  }

OX_ASSIGNED_PROPERTY(bool, bool, WordWrap, wordWrap_, false)
OX_ASSIGNED_PROPERTY(TBiDiMode, TBiDiMode, BiDiMode, biDiMode_, TBiDiMode::bdLeftToRight)
OX_ASSIGNED_PROPERTY(TImeModeOx, TImeModeOx, ImeMode, imeMode_, TImeModeOx::imDontCare)
OX_ASSIGNED_PROPERTY(String, const String&, ImeName, imeName_, String())
#undef OX_ASSIGNED_PROPERTY

String TAxisBarOx::LookupDisplayFields() const {
  // An assigned empty string is returned as it is; the look-up field's result field is used just
  // while the property is unassigned.
  if (IsAssigned(V::cvLookupDisplayFields)) return lookupDisplayFields_;
  TField* field = Field();
  return field && field->Lookup() ? field->LookupResultField() : String();
}
void TAxisBarOx::SetLookupDisplayFields(const String& value) {
  if (IsAssigned(V::cvLookupDisplayFields) && lookupDisplayFields_ == value) return;
  lookupDisplayFields_ = value;
  AssignValue(V::cvLookupDisplayFields);
}

// ---- fixed-default settings ----

void TAxisBarOx::SetVisible(bool value) {
  // The settings of this section have no inherited value, so they do not enter assigned_ and
  // RestoreDefaults leaves them as they are.
  if (Store(visible_, value)) LayoutChanged();
}
void TAxisBarOx::SetDisplayFormat(const String& value) {
  if (Store(displayFormat_, value)) AppearanceChanged();
}
void TAxisBarOx::SetEditMask(const String& value) { editMask_ = value; }
void TAxisBarOx::SetNotInKeyListIndex(int value) {
  // Values below -1 collapse to -1, so "none" has a single representation: -5 is stored as -1.
  if (Store(notInKeyListIndex_, value < -1 ? -1 : value)) AppearanceChanged();
}
// The list is held weakly and not owned. The static cast relies on SetImageList and Assign being
// the places that fill the reference, both with a TImageList.
TImageList* TAxisBarOx::ImageList() const { return static_cast<TImageList*>(imageList_.Get()); }
void TAxisBarOx::SetImageList(TImageList* images) {
  if (ImageList() == images) return;
  imageList_ = TWeakRef(images);
  AppearanceChanged();
}
void TAxisBarOx::SetShowImageAndText(bool value) {
  if (Store(showImageAndText_, value)) AppearanceChanged();
}
void TAxisBarOx::SetIncrement(double value) { increment_ = value; }
void TAxisBarOx::SetButtonStyle(TCellButtonStyleOx value) {
  if (Store(buttonStyle_, value)) AppearanceChanged();
}
// At least one row is kept: 0 and negative values become 1.
void TAxisBarOx::SetDropDownRows(int value) { dropDownRows_ = value < 1 ? 1 : value; }
// Negative values become 0, which stands for the column's own width.
void TAxisBarOx::SetDropDownWidth(int value) { dropDownWidth_ = value < 0 ? 0 : value; }
void TAxisBarOx::SetLimitTextToListValues(bool value) { limitTextToListValues_ = value; }
void TAxisBarOx::SetCaseInsensitiveTextSearch(bool value) { caseInsensitiveTextSearch_ = value; }
void TAxisBarOx::SetCellDataIsLink(bool value) {
  if (Store(cellDataIsLink_, value)) AppearanceChanged();
}
void TAxisBarOx::SetHideDuplicates(bool value) {
  if (Store(hideDuplicates_, value)) AppearanceChanged();
}
TPopupMenu* TAxisBarOx::PopupMenu() const { return static_cast<TPopupMenu*>(popupMenu_.Get()); }
void TAxisBarOx::SetPopupMenu(TPopupMenu* menu) { popupMenu_ = TWeakRef(menu); }
void TAxisBarOx::SetStored(bool value) { stored_ = value; }

int TAxisBarOx::EditButtonWidth() const { return editButton_->Visible() ? editButton_->DrawnWidth() : 0; }
// The buttons in cellButtons_ are not counted here.
int TAxisBarOx::EditButtonsWidth() const { return EditButtonWidth() + editButtons_->VisibleWidth(); }

// The stored values stay in their members; clearing the set is enough, because the getters then
// stop reading them. Both notifications are sent since the set may have held appearance values as
// well as the width.
void TAxisBarOx::RestoreDefaults() {
  assigned_.Clear();
  title_->RestoreDefaults();
  AppearanceChanged();
  LayoutChanged();
}

void TAxisBarOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TAxisBarOx*>(&source);
  if (!src) return TCollectionItem::Assign(source);
  if (src == this) return;
  fieldName_ = src->fieldName_;
  // The source may sit in another grid, so its resolved field is not taken over; Field() looks the
  // name up in this column's own dataset.
  field_ = TWeakRef();
  // The set is copied together with the values behind it. A property unassigned in the source
  // stays unassigned here and inherits from this column's grid, not from the source's.
  assigned_ = src->assigned_;
  alignment_ = src->alignment_;
  color_ = src->color_;
  // A plain assignment would run the OnChange handler and add cvFont, turning a font that merely
  // followed the source's grid into an assigned one.
  font_.AssignQuietly(src->font_.Font());
  readOnly_ = src->readOnly_;
  checkboxes_ = src->checkboxes_;
  textEditing_ = src->textEditing_;
  endEllipsis_ = src->endEllipsis_;
  autoDropDown_ = src->autoDropDown_;
  dblClickNextVal_ = src->dblClickNextVal_;
  toolTips_ = src->toolTips_;
  dropDownSizing_ = src->dropDownSizing_;
  dropDownShowTitles_ = src->dropDownShowTitles_;
  layout_ = src->layout_;
  highlightRequired_ = src->highlightRequired_;
  alwaysShowEditButton_ = src->alwaysShowEditButton_;
  wordWrap_ = src->wordWrap_;
  biDiMode_ = src->biDiMode_;
  imeMode_ = src->imeMode_;
  imeName_ = src->imeName_;
  lookupDisplayFields_ = src->lookupDisplayFields_;
  visible_ = src->visible_;
  displayFormat_ = src->displayFormat_;
  editMask_ = src->editMask_;
  keyList_.Assign(src->keyList_);
  pickList_.Assign(src->pickList_);
  notInKeyListIndex_ = src->notInKeyListIndex_;
  imageList_ = src->imageList_;
  showImageAndText_ = src->showImageAndText_;
  increment_ = src->increment_;
  buttonStyle_ = src->buttonStyle_;
  // Contents are copied into the existing sub-object, here and for the others below, so the
  // handlers wired in the constructor and references handed out earlier stay valid.
  editButton_->Assign(*src->editButton_);
  editButtons_->Assign(*src->editButtons_);
  cellButtons_->Assign(*src->cellButtons_);
  dropDownRows_ = src->dropDownRows_;
  dropDownWidth_ = src->dropDownWidth_;
  dropDownBox_->Assign(*src->dropDownBox_);
  dropDownSpecRow_->Assign(*src->dropDownSpecRow_);
  lookupParams_->Assign(*src->lookupParams_);
  limitTextToListValues_ = src->limitTextToListValues_;
  caseInsensitiveTextSearch_ = src->caseInsensitiveTextSearch_;
  cellDataIsLink_ = src->cellDataIsLink_;
  hideDuplicates_ = src->hideDuplicates_;
  popupMenu_ = src->popupMenu_;
  dynProps_->Assign(*src->dynProps_);
  tag_ = src->tag_;
  stored_ = src->stored_;
  title_->Assign(*src->title_);
  OnGetCellParams = src->OnGetCellParams;
  OnUpdateData = src->OnUpdateData;
  OnNotInList = src->OnNotInList;
  OnEditButtonClick = src->OnEditButtonClick;
  OnEditButtonDown = src->OnEditButtonDown;
  OnOpenDropDownForm = src->OnOpenDropDownForm;
  OnCloseDropDownForm = src->OnCloseDropDownForm;
  OnCellDataLinkClick = src->OnCellDataLinkClick;
  OnGetHideDuplicatesValue = src->OnGetHideDuplicatesValue;
  // The plain members above are copied without notification; this one call reports the finished
  // state.
  LayoutChanged();
}

// ---- TColumnOx ----

TColumnOx::TColumnOx(TCollection* collection)
    : TAxisBarOx(nullptr),
      footer_(std::make_unique<TColumnFooterOx>(nullptr, this)),
      footers_(std::make_unique<TColumnFootersOx>(this)) {
  footers_->OnChange = [this](TCollection*, TCollectionItem*) { AppearanceChanged(); };
  // Had the collection gone to the base constructor, its change notification could have reached
  // the column before footer_ and footers_ existed.
  SetCollection(collection);
}

// The footers are destroyed before the base destructor runs, so leaving the collection there would
// be too late.
TColumnOx::~TColumnOx() { SetCollection(nullptr); }

int TColumnOx::DefaultWidth() const {
  IColumnsOwnerOx* grid = Grid();
  if (!grid) return 64;
  TField* field = Field();
  // The canvas is requested for a bound column alone; an unbound column and a grid without a
  // measuring canvas both end up with the grid's default width.
  TCanvas* canvas = field ? grid->MeasureCanvas() : nullptr;
  if (!canvas) return grid->GridDefaultColWidth();
  int zero;
  {
    // Font() refreshes an inherited font first, so the measurement uses the font the column
    // currently follows. The block ends the scope right after measuring.
    columns_detail::TCanvasFontScope scope(*canvas, Font().Data());
    zero = canvas->TextWidth("0");
  }
  const int overhang = 0;  // our text metrics have none
  // With a DisplayWidth of 10 and a "0" 7 pixels wide this gives 10 * 7 + 4 = 74. The product is
  // computed in 64 bits because a huge DisplayWidth could overflow int before ClampWidth sees it:
  // 400,000,000 * 7 is already beyond its range.
  return columns_detail::ClampWidth(static_cast<std::int64_t>(field->DisplayWidth()) * (zero - overhang) +
                                    overhang + 4);
}

int TColumnOx::Width() const {
  // A fitted width hides the assigned one without replacing it: with width_ 100 and fittedWidth_
  // 80 the result is 80, and 100 again once fittedWidth_ is back at -1. A fitted width of 0 counts
  // as fitted.
  if (fittedWidth_ >= 0) return fittedWidth_;
  if (IsAssigned(V::cvWidth)) return width_;
  return DefaultWidth();
}

void TColumnOx::SetWidth(int value) {
  if (value < 0) value = 0;
  // An active fit rules out the shortcut. With width_ 100 fitted to 80, SetWidth(100) has to go on
  // and drop the fit, or the column would stay at 80.
  if (IsAssigned(V::cvWidth) && fittedWidth_ < 0 && width_ == value) return;
  width_ = value;
  fittedWidth_ = -1;
  // Forgetting the base makes the next auto-fit scale from the width set here.
  initWidth_ = -1;
  AssignValue(V::cvWidth, true);
}

// The extra width is not part of the stored width, so passing this result to SetWidth would count
// it twice.
int TColumnOx::FullWidth() const {
  IColumnsOwnerOx* grid = Grid();
  return Width() + (grid ? grid->ColumnExtraWidth(*this) : 0);
}

// Width() does not apply the limits itself; a new limit takes effect through the layout that this
// change triggers.
void TColumnOx::SetMinWidth(int value) {
  if (Store(minWidth_, value < 0 ? 0 : value)) LayoutChanged();
}
void TColumnOx::SetMaxWidth(int value) {
  if (Store(maxWidth_, value < 0 ? 0 : value)) LayoutChanged();
}
void TColumnOx::SetAutoFitColWidth(bool value) {
  if (!Store(autoFitColWidth_, value)) return;
  initWidth_ = -1;
  LayoutChanged();
}

TColumnFooterOx* TColumnOx::UsedFooter(int row) {
  // Once footers_ has items, footer_ is ignored even for row 0. With two items, row 1 gives the
  // second and row 2 gives nullptr; with none, row 0 gives footer_. The column keeps ownership of
  // the result.
  if (footers_->Count() > 0) return row >= 0 && row < footers_->Count() ? footers_->Items(row) : nullptr;
  return row == 0 ? footer_.get() : nullptr;
}

bool TColumnOx::CanApplyAggregateFunction() const {
  TField* field = Field();
  return field && IsNumericFieldType(field->DataType());
}

// The column's own state is reset before the base call because the base sends the notifications,
// and the layout must not read the old fitted width. The limits and the auto-fit switch are kept.
void TColumnOx::RestoreDefaults() {
  fittedWidth_ = -1;
  initWidth_ = -1;
  footer_->RestoreDefaults();
  for (int i = 0; i < footers_->Count(); ++i) footers_->Items(i)->RestoreDefaults();
  TAxisBarOx::RestoreDefaults();
}

void TColumnOx::Assign(const TPersistent& source) {
  // A source that is a TAxisBarOx but not a TColumnOx skips this block and passes on just the
  // shared properties.
  if (auto* src = dynamic_cast<const TColumnOx*>(&source)) {
    if (src == this) return;
    width_ = src->width_;
    fittedWidth_ = src->fittedWidth_;
    minWidth_ = src->minWidth_;
    maxWidth_ = src->maxWidth_;
    autoFitColWidth_ = src->autoFitColWidth_;
    // The base for auto-fit is not copied, so fitting takes a new one for this column.
    initWidth_ = -1;
    footer_->Assign(*src->footer_);
    footers_->Assign(*src->footers_);
  }
  // This comes last because it copies the assigned set, which decides whether width_ counts, and
  // ends with the layout notification; the widths must be in place by then.
  TAxisBarOx::Assign(source);
}

}  // namespace ox

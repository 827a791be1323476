/*
 * Turns writes to the grid-wide defaults into change notifications. A setter hands the field and
 * the new value to Store, whose result decides whether OnChange runs. The bar object owns a title
 * object and the column object adds a footer object; the constructors hook the OnChange of these
 * children to their own Changed, so a listener on the outer object also hears of changes inside.
 * Assign copies the bar's fields directly and leaves the closing notification to the title.
 */
#include "orvex/dbgrid/ColumnDefValuesOx.h"
#include "orvex/dbgrid/ColumnsOxInt.h"

namespace ox {

using columns_detail::Store;

// ---- title defaults ----

void TAxisBarCaptionDefValuesOx::Changed() {
  // The handler is optional; with none attached the new value is stored silently.
  if (OnChange) OnChange(this);
}
void TAxisBarCaptionDefValuesOx::SetAlignment(TAlignment value) {
  if (Store(alignment_, value)) Changed();
}
void TAxisBarCaptionDefValuesOx::SetColor(TColor value) {
  if (Store(color_, value)) Changed();
}
void TAxisBarCaptionDefValuesOx::SetEndEllipsis(bool value) {
  if (Store(endEllipsis_, value)) Changed();
}
void TAxisBarCaptionDefValuesOx::SetOrientation(TTextOrientationOx value) {
  if (Store(orientation_, value)) Changed();
}
void TAxisBarCaptionDefValuesOx::SetShowImageAndText(bool value) {
  if (Store(showImageAndText_, value)) Changed();
}
void TAxisBarCaptionDefValuesOx::SetToolTips(bool value) {
  if (Store(toolTips_, value)) Changed();
}
// Copies the fields before the single Changed call, so a handler sees the finished set. Unlike the
// setters, it notifies even when nothing differed.
void TAxisBarCaptionDefValuesOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TAxisBarCaptionDefValuesOx*>(&source);
  if (!src) return TPersistent::Assign(source);
  alignment_ = src->alignment_;
  color_ = src->color_;
  endEllipsis_ = src->endEllipsis_;
  orientation_ = src->orientation_;
  showImageAndText_ = src->showImageAndText_;
  toolTips_ = src->toolTips_;
  Changed();
}

void TColumnTitleDefValuesOx::SetTitleButton(bool value) {
  if (Store(titleButton_, value)) Changed();
}
void TColumnTitleDefValuesOx::Assign(const TPersistent& source) {
  // Copied first because the base Assign raises Changed, and a handler must already find the new
  // button flag. A plain caption source has no such flag, so the current one stays.
  if (auto* src = dynamic_cast<const TColumnTitleDefValuesOx*>(&source)) titleButton_ = src->titleButton_;
  TAxisBarCaptionDefValuesOx::Assign(source);
}

// ---- footer defaults ----

void TColumnFooterDefValuesOx::SetToolTips(bool value) {
  if (Store(toolTips_, value) && OnChange) OnChange(this);
}
void TColumnFooterDefValuesOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TColumnFooterDefValuesOx*>(&source);
  if (!src) return TPersistent::Assign(source);
  // Going through the setter means that an equal footer raises nothing.
  SetToolTips(src->toolTips_);
}

// ---- bar defaults ----

TAxisBarDefValuesOx::TAxisBarDefValuesOx() : title_(std::make_unique<TColumnTitleDefValuesOx>()) {
  // The title reports through this object, so OnChange gets the bar, not the title, as its sender.
  title_->OnChange = [this](TPersistent*) { Changed(); };
}
TAxisBarDefValuesOx::~TAxisBarDefValuesOx() = default;

void TAxisBarDefValuesOx::Changed() {
  if (OnChange) OnChange(this);
}
void TAxisBarDefValuesOx::SetAlwaysShowEditButton(bool value) {
  if (Store(alwaysShowEditButton_, value)) Changed();
}
void TAxisBarDefValuesOx::SetAutoDropDown(bool value) {
  if (Store(autoDropDown_, value)) Changed();
}
void TAxisBarDefValuesOx::SetDblClickNextVal(bool value) {
  if (Store(dblClickNextVal_, value)) Changed();
}
void TAxisBarDefValuesOx::SetDropDownShowTitles(bool value) {
  if (Store(dropDownShowTitles_, value)) Changed();
}
void TAxisBarDefValuesOx::SetDropDownSizing(bool value) {
  if (Store(dropDownSizing_, value)) Changed();
}
void TAxisBarDefValuesOx::SetEndEllipsis(bool value) {
  if (Store(endEllipsis_, value)) Changed();
}
void TAxisBarDefValuesOx::SetHighlightRequired(bool value) {
  if (Store(highlightRequired_, value)) Changed();
}
void TAxisBarDefValuesOx::SetLayout(TTextLayoutOx value) {
  if (Store(layout_, value)) Changed();
}
void TAxisBarDefValuesOx::SetToolTips(bool value) {
  if (Store(toolTips_, value)) Changed();
}
void TAxisBarDefValuesOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TAxisBarDefValuesOx*>(&source);
  if (!src) return TPersistent::Assign(source);
  alwaysShowEditButton_ = src->alwaysShowEditButton_;
  autoDropDown_ = src->autoDropDown_;
  dblClickNextVal_ = src->dblClickNextVal_;
  dropDownShowTitles_ = src->dropDownShowTitles_;
  dropDownSizing_ = src->dropDownSizing_;
  endEllipsis_ = src->endEllipsis_;
  highlightRequired_ = src->highlightRequired_;
  layout_ = src->layout_;
  toolTips_ = src->toolTips_;
  title_->Assign(*src->title_);  // raises Changed through the title
}

TCustomColumnDefValuesOx::TCustomColumnDefValuesOx()
    : footer_(std::make_unique<TColumnFooterDefValuesOx>()) {
  footer_->OnChange = [this](TPersistent*) { Changed(); };
}
TCustomColumnDefValuesOx::~TCustomColumnDefValuesOx() = default;

void TCustomColumnDefValuesOx::SetEditButtonDrawBackTime(TEditButtonDrawBackTimeOx value) {
  if (Store(editButtonDrawBackTime_, value)) Changed();
}
// The final notification comes from the base Assign, through the title, once everything is copied;
// a footer whose switch differs raises an earlier one.
void TCustomColumnDefValuesOx::Assign(const TPersistent& source) {
  if (auto* src = dynamic_cast<const TCustomColumnDefValuesOx*>(&source)) {
    editButtonDrawBackTime_ = src->editButtonDrawBackTime_;
    footer_->Assign(*src->footer_);
  }
  TAxisBarDefValuesOx::Assign(source);
}

}  // namespace ox

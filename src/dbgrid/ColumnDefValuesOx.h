// The grid-wide defaults (ColumnDefValues) that unassigned column, title and footer values read.
// Each object raises OnChange when a value changes, so the grid repaints its columns; the title
// defaults keep clDefault as their colour until one is set, which means "the grid's fixed colour".
#pragma once
#include <functional>
#include <memory>

#include "orvex/dbgrid/DBGridTypesOx.h"
#include "orvex/platform/db/FieldType.h"
#include "orvex/platform/gui/Graphics.h"

namespace ox {

// Holds the defaults for the look of a title. Getters read plain fields; setters and Assign report
// through OnChange, which the owning TAxisBarDefValuesOx fills to pass the news upward.
class TAxisBarCaptionDefValuesOx : public TPersistent {
 public:
  OX_CLASS_NAME(TAxisBarCaptionDefValuesOx)

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  // clDefault: the grid's fixed colour.
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool value);
  TTextOrientationOx Orientation() const { return orientation_; }
  void SetOrientation(TTextOrientationOx value);
  bool ShowImageAndText() const { return showImageAndText_; }
  void SetShowImageAndText(bool value);
  bool ToolTips() const { return toolTips_; }
  void SetToolTips(bool value);

  void Assign(const TPersistent& source) override;
  // A single slot: TAxisBarDefValuesOx sets it for its title, and putting another handler there
  // would cut the title off from the owner's OnChange.
  std::function<void(TPersistent* sender)> OnChange;

 protected:
  // Protected so that a derived class can report its own fields through the same handler.
  void Changed();

 private:
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TColor color_ = clDefault;
  bool endEllipsis_ = false;
  TTextOrientationOx orientation_ = TTextOrientationOx::tohHorizontal;
  bool showImageAndText_ = false;
  bool toolTips_ = false;
};

// Adds the button switch to the caption defaults and shares their OnChange, so one handler covers
// both.
class TColumnTitleDefValuesOx : public TAxisBarCaptionDefValuesOx {
 public:
  OX_CLASS_NAME(TColumnTitleDefValuesOx)
  bool TitleButton() const { return titleButton_; }
  void SetTitleButton(bool value);
  // Accepts a plain TAxisBarCaptionDefValuesOx as well; then just the inherited values are copied.
  void Assign(const TPersistent& source) override;

 private:
  bool titleButton_ = false;
};

// Derives straight from TPersistent, not from the caption defaults, and so carries an OnChange of
// its own, which TCustomColumnDefValuesOx fills.
class TColumnFooterDefValuesOx : public TPersistent {
 public:
  OX_CLASS_NAME(TColumnFooterDefValuesOx)
  bool ToolTips() const { return toolTips_; }
  void SetToolTips(bool value);
  void Assign(const TPersistent& source) override;
  std::function<void(TPersistent* sender)> OnChange;

 private:
  bool toolTips_ = false;
};

// Defaults shared by every data-bound bar (columns here, rows of the vertical grid later).
class TAxisBarDefValuesOx : public TPersistent {
 public:
  OX_CLASS_NAME(TAxisBarDefValuesOx)
  TAxisBarDefValuesOx();
  ~TAxisBarDefValuesOx() override;

  bool AlwaysShowEditButton() const { return alwaysShowEditButton_; }
  void SetAlwaysShowEditButton(bool value);
  bool AutoDropDown() const { return autoDropDown_; }
  void SetAutoDropDown(bool value);
  bool DblClickNextVal() const { return dblClickNextVal_; }
  void SetDblClickNextVal(bool value);
  bool DropDownShowTitles() const { return dropDownShowTitles_; }
  void SetDropDownShowTitles(bool value);
  bool DropDownSizing() const { return dropDownSizing_; }
  void SetDropDownSizing(bool value);
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool value);
  bool HighlightRequired() const { return highlightRequired_; }
  void SetHighlightRequired(bool value);
  TTextLayoutOx Layout() const { return layout_; }
  void SetLayout(TTextLayoutOx value);
  bool ToolTips() const { return toolTips_; }
  void SetToolTips(bool value);
  // The title is created in the constructor and not replaced later, so this reference is good for
  // the life of the owner, and edits through it raise the owner's OnChange.
  TColumnTitleDefValuesOx& Title() { return *title_; }
  const TColumnTitleDefValuesOx& Title() const { return *title_; }

  // Copies into the existing title object instead of taking over the source's, so the title's
  // handler stays hooked to this owner.
  void Assign(const TPersistent& source) override;
  // Raised for changes of this object and of its title (and footer) defaults.
  std::function<void(TPersistent* sender)> OnChange;

 protected:
  // Passes this object as the sender, also when the change came from the title or the footer.
  void Changed();

 private:
  bool alwaysShowEditButton_ = false;
  bool autoDropDown_ = false;
  bool dblClickNextVal_ = false;
  bool dropDownShowTitles_ = false;
  bool dropDownSizing_ = false;
  bool endEllipsis_ = false;
  bool highlightRequired_ = false;
  TTextLayoutOx layout_ = TTextLayoutOx::tlTop;
  bool toolTips_ = false;
  std::unique_ptr<TColumnTitleDefValuesOx> title_;
};

// Adds the edit button's draw time and the footer defaults to the bar values. Title and footer
// both end in the same Changed, so the grid needs one handler.
class TCustomColumnDefValuesOx : public TAxisBarDefValuesOx {
 public:
  OX_CLASS_NAME(TCustomColumnDefValuesOx)
  TCustomColumnDefValuesOx();
  ~TCustomColumnDefValuesOx() override;

  TEditButtonDrawBackTimeOx EditButtonDrawBackTime() const { return editButtonDrawBackTime_; }
  void SetEditButtonDrawBackTime(TEditButtonDrawBackTimeOx value);
  TColumnFooterDefValuesOx& Footer() { return *footer_; }
  const TColumnFooterDefValuesOx& Footer() const { return *footer_; }

  // Takes a plain TAxisBarDefValuesOx too: such a source hands over its bar and title values, and
  // the footer stays as it is.
  void Assign(const TPersistent& source) override;

 private:
  TEditButtonDrawBackTimeOx editButtonDrawBackTime_ = TEditButtonDrawBackTimeOx::edbtAlwaysOx;
  // Footer() dereferences this without a test, so it must hold an object from construction on.
  std::unique_ptr<TColumnFooterDefValuesOx> footer_;
};

// Adds nothing but its class name; it is the type through which TColumnFooterOx reads
// Footer().ToolTips().
class TColumnDefValuesOx : public TCustomColumnDefValuesOx {
 public:
  OX_CLASS_NAME(TColumnDefValuesOx)
};

}  // namespace ox

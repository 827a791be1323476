// TCustomDBGridOx painting: the cell-parameter pipeline, the default drawing of every display
// kind, titles, the indicator column and the text over an empty dataset.
//
// A data cell reads its record between a scope's enter and leave (the link's active record in
// record-buffer mode, the table's instant-read row in view mode); the scopes restore the cursor
// state when a handler throws, so nothing a handler does can leave the dataset reading another
// record than its cursor's.
#include <algorithm>
#include <optional>

#include "orvex/data/IMemTableOx.h"
#include "orvex/dbgrid/ColumnMultiTitleOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/dbgrid/DBGridOxCenter.h"
#include "orvex/dbgrid/DBGridOxGrouping.h"
#include "orvex/dbgrid/DBGridOxPictureCache.h"
#include "orvex/dbgrid/DBGridOxViewReader.h"
#include "orvex/dbgrid/DBGridSearchPanelOx.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/ImageList.h"
#include "orvex/platform/gui/Styles.h"

namespace ox {

using O = TDBGridOption;
using OX = TDBGridOxOption;
using S = TGridDrawStateItem;

namespace {

// Returns a set with a single flag, so that the caller can add the vertical flag from LayoutFormat
// and the wrapping flags to it. Left is the fallback.
TTextFormat AlignFormat(TAlignment a) {
  switch (a) {
    case TAlignment::taRightJustify: return {TTextFormatFlag::tfRight};
    case TAlignment::taCenter: return {TTextFormatFlag::tfCenter};
    default: return {TTextFormatFlag::tfLeft};
  }
}

TTextFormat LayoutFormat(TTextLayoutOx l) {
  switch (l) {
    case TTextLayoutOx::tlCenter: return {TTextFormatFlag::tfVerticalCenter};
    case TTextLayoutOx::tlBottom: return {TTextFormatFlag::tfBottom};
    default: return {TTextFormatFlag::tfTop};
  }
}

// Leaves the canvas brush solid and in this colour. The brush is shared by all drawing here, which
// is why code that clears its style for text sets it back to solid afterwards.
void Fill(TCanvas& c, const TRect& r, TColor color) {
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(color);
  c.FillRect(r);
}

// A themed check box on `background`. Themes frame the box in a shade of their window colour,
// which vanishes on a dark cell: the frame is drawn again, leaning to `ink`, in a colour that
// shows on the background.
void DrawCheckBox(TCanvas& c, const TRect& box, TThemedState state, TColor background, TColor ink) {
  c.DrawThemeElement(TThemedElement::teCheckBox, state, box);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(
      ReadableColor(BlendColors(TCanvas::Resolve(background), TCanvas::Resolve(ink), 176), background, 3.0));
  // FrameRect draws with the brush, not the pen, and must come after the themed box to cover the
  // frame the theme drew.
  c.FrameRect(box);
}

}  // namespace

// ---- selection ---------------------------------------------------------------------------------

bool TCustomDBGridOx::CellHighlighted(int dataRow, std::int32_t col, bool* currentCell) const {
  // Only gathers the inputs; CalcCellSelectionColorsOx makes the decision. The highlight and the
  // current cell are separate answers, so a cell can be current without being highlighted.
  TCellSelectionInputOx in;
  // Turns the grid row into a data row by taking off the rows above the data: with topDataOffset_
  // 1, grid row 3 is data row 2.
  const int curRow = CurCell().Y - topDataOffset_;
  // The test for a negative row matters when the cursor row lies above the data: curRow is then
  // negative too and could equal a row that isn't a record.
  in.CurrentRow = dataRow >= 0 && dataRow == curRow;
  in.CurrentCol = col == CurCell().X;
  in.RowSelect = dbOptions_.Contains(O::dgRowSelect);
  in.RowHighlight = oxOptions_.Contains(OX::dghRowHighlight);
  in.HighlightFocus = oxOptions_.Contains(OX::dghHighlightFocus);
  in.AlwaysShowSelection = dbOptions_.Contains(O::dgAlwaysShowSelection);
  in.Focused = Focused();
  in.UpdateLocked = PaintLocked();
  // With row select the whole cursor row counts as current, whichever column is asked about.
  if (currentCell) *currentCell = in.CurrentRow && (in.CurrentCol || in.RowSelect);
  return CalcCellSelectionColorsOx(in).Highlighted;
}

// ---- the pipeline ------------------------------------------------------------------------------

void TCustomDBGridOx::FillDataCellParams(TColumnOx& column, int dataRow, TGridDrawState state,
                                         TColCellParamsOx& params) {
  // The order sets who wins: the grid's own values, then the grid's event, then the centre's hook,
  // then the column's event, which has the last word. The caller must already hold the scope of
  // the record, because the text, the image index and the check state are read from the dataset's
  // active record.
  FillOwnCellParams(column, dataRow, state, params);
  if (OnGetCellParams) OnGetCellParams(this, &column, params.Font(), params.background_, state);
  DBGridOxCenter().CellParamsHook(*this, column, params);
  if (column.OnGetCellParams) column.OnGetCellParams(&column, false, params);
}

void TCustomDBGridOx::FillOwnCellParams(TColumnOx& column, int dataRow, TGridDrawState state,
                                        TColCellParamsOx& params) {
  // The handlers come after the pin: they may rebind the column.
  const TColumnOx::TFieldPinOx pin(column);
  // The same params object serves one cell after another, so without the reset whatever a handler
  // set for the previous cell would leak into this one.
  params.Reset();
  params.Font().Assign(column.Font());
  TColor background = column.Color();
  // Row banding applies only to a column that has the grid's own colour; a column with a colour of
  // its own keeps it. Equal odd and even colours skip the lookup of the record number.
  if (background == Color() && OddRowColor() != EvenRowColor() && RecNoKnown()) {
    // In view mode the number comes from the row itself: data row 0 is record 1 and gets the odd
    // colour, data row 1 is record 2 and gets the even one. Otherwise the dataset's sequence
    // number is used, and one that isn't positive leaves the column's colour.
    int recNo = viewReader_ && dataRow >= 0 ? dataRow + 1 : SequencedRecNo();
    if (recNo > 0) background = recNo % 2 != 0 ? OddRowColor() : EvenRowColor();
  }
  const TAxisBarOxType kind = column.GetColumnType();
  params.readOnly_ = !column.CanModify();
  params.state_ = state;
  params.alignment_ = column.Alignment();
  params.background_ = background;
  params.blankCell_ = false;
  params.text_ = column.DisplayText();
  // -1 means no image; DrawCellContent rejects it together with every other index outside the
  // list.
  params.imageIndex_ = column.ImageList() || kind == TAxisBarOxType::ctKeyImageList ? column.GetImageIndex() : -1;
  params.checkboxState_ = kind == TAxisBarOxType::ctCheckboxes ? column.CheckboxState() : TCheckBoxState::cbUnchecked;
  params.col_ = ColOfColumn(&column);
  // -1 marks a cell without a data row. The height lookup and the hot-track test below both check
  // for it.
  params.row_ = dataRow >= 0 ? topDataOffset_ + dataRow : -1;
  params.textEditing_ = column.TextEditing(kind);
  params.axisBarIndex_ = column.Index();
  // Frozen columns lie between the indicator and the end of the fixed columns. With
  // indicatorOffset_ 1 and three fixed columns, columns 1 and 2 take dghFrozen3D and column 3
  // onwards takes dghData3D.
  const bool frozen = params.col_ >= indicatorOffset_ && params.col_ < FixedColCount();
  params.the3DRect_ = oxOptions_.Contains(frozen ? OX::dghFrozen3D : OX::dghData3D);
  // The text offsets depend on the real height of the row; the standard height stands in only when
  // the row lies outside the grid.
  int rowLen = stdRowHeight_;
  if (params.row_ >= 0 && params.row_ < RowCount()) rowLen = RowHeights(params.row_);
  TCellTextInsetsOx insets = CalcCellTextInsetsOx(params.the3DRect_, flat_, stdTextHeight_, rowLen);
  params.xFrameOffs_ = insets.X;
  params.yFrameOffs_ = insets.Y;
  // Link cells read as links: the link colour, underlined while the mouse is over them. The
  // handlers below may still turn a record's link off (and its colour back).
  params.textIsLink_ = column.GetCellDataIsLink() && !column.GetCellImageIsLink();
  params.imageIsLink_ = column.GetCellImageIsLink();
  if (params.textIsLink_) {
    params.Font().SetColor(clHotLight);
    if (params.row_ >= 0 && HotTrackCell() == TGridCoord{params.col_, params.row_})
      params.Font().SetStyle(params.Font().Style() + TFontStyle::fsUnderline);
  }
}

// Computes the parameters of a cell outside painting, running the same handlers as DrawDataCell.
// The draw state passed is empty, so handlers see neither selection nor focus. Returns false for a
// row that doesn't exist and leaves params untouched, so callers must check the result before
// reading them.
bool TCustomDBGridOx::ReadDataCellParams(TColumnOx& column, int dataRow, TColCellParamsOx& params) {
  if (!DataLink().Active() || dataRow < 0) return false;
  if (viewReader_) {
    if (!DataRowExists(dataRow)) return false;
    // Moves the reader to the row until the scope ends, which also happens when a handler throws.
    TInstantReadScopeOx scope(*viewReader_, ViewRowOf(dataRow));
    FillDataCellParams(column, dataRow, {}, params);
    return true;
  }
  if (dataRow >= DataLink().RecordCount()) return false;
  TActiveRecordScope scope(DataLink(), dataRow);
  FillDataCellParams(column, dataRow, {}, params);
  return true;
}

// ---- data cells --------------------------------------------------------------------------------

bool TCustomDBGridOx::DataRowExists(int dataRow) const {
  if (!DataLink().Active() || dataRow < 0) return false;
  if (!viewReader_) return dataRow < DataLink().RecordCount();
  // A negative view row is a grouping row, which takes up a grid row but holds no record; it is
  // reported as not existing.
  const int viewRow = ViewRowOf(dataRow);
  return viewRow >= 0 && viewRow < viewReader_->InstantReadRowCount();
}

// A missing row never matches, so the first row always shows its value and the last one keeps its
// line. DrawDataCell compares a row with the one above to blank its content, and CellLines
// compares it with the one below to drop the line. Both must use this same test, or lines would
// vanish between cells that still show values.
bool TCustomDBGridOx::SameHideDuplicatesKey(TColumnOx& column, int a, int b) {
  if (!DataRowExists(a) || !DataRowExists(b)) return false;
  // Each row is read in a scope of its own, nested in whatever the caller holds.
  auto key = [&](int dataRow) {
    auto read = [&] {
      TVariant v = column.Field() ? column.Field()->AsVariant() : TVariant();
      // The handler may replace the field's value by a key of its own, which decides alone what
      // counts as a repeat.
      if (column.OnGetHideDuplicatesValue) column.OnGetHideDuplicatesValue(&column, v);
      return v;
    };
    if (viewReader_) {
      TInstantReadScopeOx scope(*viewReader_, ViewRowOf(dataRow));
      return read();
    }
    TActiveRecordScope scope(DataLink(), dataRow);
    return read();
  };
  // The first key is kept in a variable so that its scope has closed before the second row is
  // read.
  TVariant first = key(a);
  return VarSameValue(first, key(b));
}

// Both flags arrive with the grid's proposal, and the branches below mostly just switch them off;
// the footer alone sets them afresh. Footer rows are tested first, so the indicator's cells beside
// the footer follow the footer's settings and not the indicator's.
void TCustomDBGridOx::CellLines(std::int32_t col, std::int32_t row, bool& vertLine, bool& horzLine) {
  if (row >= VertAxis().CelCount()) {
    vertLine = footerParams_.VertLines(dbOptions_.Contains(O::dgColLines));
    horzLine = footerParams_.HorzLines(dbOptions_.Contains(O::dgRowLines));
    return;
  }
  if (col < indicatorOffset_) {
    // The indicator's own lines on its data rows; its title keeps the fixed lines.
    if (row >= topDataOffset_) {
      vertLine = vertLine && indicatorParams_.VertLines();
      horzLine = horzLine && indicatorParams_.HorzLines();
    }
    return;
  }
  // From here on the column is a data column; rows above topDataOffset_ belong to the title area
  // and never reach the record checks below.
  if (row < topDataOffset_) {
    // A multi-level title draws its own lines: they stop where a title spans on.
    if (MultiTitleShowing() && titleLevels_ > 0) vertLine = false;
    return;
  }
  // A group row reads as one band across the columns.
  if (Grouped() && ViewRowOf(row - topDataOffset_) < 0 && dataGrouping_->Row(row - topDataOffset_).Footer < 0)
    vertLine = false;
  // Ends early because the check for repeated values reads two records, which is wasted when there
  // is no line to remove.
  if (!horzLine) return;
  TColumnOx* column = ColumnOfCol(col);
  const int dataRow = row - topDataOffset_;
  // A run of repeated values reads as one cell: no line between its rows.
  if (column && column->HideDuplicates() && SameHideDuplicatesKey(*column, dataRow, dataRow + 1)) horzLine = false;
  // The tree column draws its row line itself, so that the tree runs through it.
  if (horzLine && TreeOwnsRowLine(col, row)) horzLine = false;
}

// Splits the grid into the same areas as CellLines, in the same order, so that a line and its
// colour are decided by the same part. The indicator's own colours hold for its data rows only;
// beside the titles it keeps the fixed colour.
void TCustomDBGridOx::CellLineColors(std::int32_t col, std::int32_t row, TColor& vertColor, TColor& horzColor) {
  if (row >= VertAxis().CelCount()) {
    vertColor = FooterLineColor(true);
    horzColor = FooterLineColor(false);
  } else if (col < indicatorOffset_ && row >= topDataOffset_) {
    const TColor fixed = ActualFixedLineColor();
    vertColor = indicatorParams_.VertLineColor() != clDefault ? indicatorParams_.VertLineColor() : fixed;
    horzColor = indicatorParams_.HorzLineColor() != clDefault ? indicatorParams_.HorzLineColor() : fixed;
  } else if (col < indicatorOffset_ || row < topDataOffset_) {
    vertColor = horzColor = ActualFixedLineColor();
  } else {
    vertColor = ActualDataLineColor(true);
    horzColor = ActualDataLineColor(false);
  }
}

// Runs in a fixed order: the cursor's state, the record scope, the selection, the parameters with
// their handlers, the tree area, the drawing events or the default drawing, and the marks on top.
// Everything that reads the field depends on the scope opened here.
void TCustomDBGridOx::DrawDataCell(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& cellRect) {
  TRect rect = cellRect;
  TColumnOx* column = ColumnOfCol(col);
  if (!column) {
    Fill(canvas, rect, Color());
    return;
  }
  const int dataRow = row - topDataOffset_;
  bool current = false;
  const bool highlighted = CellHighlighted(dataRow, col, &current);
  // This is the state from the cursor alone; the multi-row selection can only be added after the
  // record scope is open, since it needs the row's bookmark.
  TGridDrawState state;
  if (highlighted) state += S::gdSelected;
  if (current) state += S::gdCurrent;
  if (current && Focused()) state += S::gdFocused;
  if (dbOptions_.Contains(O::dgRowSelect) && dataRow == CurCell().Y - topDataOffset_) state += S::gdRowSelected;
  if (oxOptions_.Contains(OX::dghHotTrack) && HotTrackCell().X == col && HotTrackCell().Y == row)
    state += S::gdHotTrack;

  const bool active = DataLink().Active();
  const bool exists = active && DataRowExists(dataRow);
  // Returns before a scope is opened, as there is no record to move to. The cell gets the column's
  // colour and no handler is called for it.
  if (!exists) {
    Fill(canvas, rect, column->Color());
    return;
  }
  // Exactly one of the two is filled, depending on the mode. They are optionals at this level, not
  // locals in the branches, because the record must stay active to the end of the method: events,
  // default drawing and the required mark all read it.
  std::optional<TInstantReadScopeOx> viewScope;
  std::optional<TActiveRecordScope> bufferScope;
  if (viewReader_)
    viewScope.emplace(*viewReader_, ViewRowOf(dataRow));
  else
    bufferScope.emplace(DataLink(), dataRow);

  // Stale bookmarks are never asked about: the rows' list holds only what exists, and a
  // rectangle whose ends went reads as unselected.
  if (selection_->SelectionType() != TDBGridOxSelectionType::gstNon && !state.Contains(S::gdSelected)) {
    TDataSet* ds = DataSet();
    // Inside this block rect means the selection's rectangle of records and columns, not the
    // pixels of the cell.
    const TDBGridOxSelectionRect& rect = selection_->Rect();
    // Only a rectangle selection depends on its two end bookmarks; for the other selection types
    // the check passes at once.
    bool rectAlive = selection_->SelectionType() != TDBGridOxSelectionType::gstRectangle ||
                     (ds->BookmarkValid(rect.Anchor().Row) && ds->BookmarkValid(rect.ShiftCell().Row));
    TBookmark row = ReadingBookmark();
    if (rectAlive && !row.IsEmpty() && selection_->DataCellSelected(column->Index(), row))
      state += S::gdSelected;
  }
  // The member is used, not a local, so that DefaultDrawColumnCell, called from a drawing event,
  // finds the parameters of the cell being painted, including the handlers' changes.
  TColCellParamsOx& params = cellParams_;
  FillDataCellParams(*column, dataRow, state, params);
  // The tree area comes first in its column; the content gets what is left.
  if (TreeCol(col)) rect = DrawTreeArea(canvas, col, row, cellRect, params.Background());
  params.cellRect_ = rect;
  // Taken from the state only after the parameter handlers have run. Drawing events further down
  // receive params and can still change it before the default drawing reads it.
  params.FHighlight = params.State().Contains(S::gdSelected);

  // Blanking comes after the handlers, so a text they set on a repeated row is dropped too. Row 0
  // is never blanked, since row -1 doesn't exist.
  if (column->HideDuplicates() && SameHideDuplicatesKey(*column, dataRow - 1, dataRow)) {
    params.text_.clear();
    params.imageIndex_ = -1;
  }

  // The grid's event is asked first, the column's only if the grid's left the cell unprocessed. A
  // true value skips the default drawing and both older events, but not the required mark or the
  // focus frame below.
  bool processed = false;
  // Handlers get the cell in two countings: cell as the grid counts it, area from the first data
  // cell. With one indicator column and one title row, cell 3,5 has area 2,4.
  TGridCoord cell{col, row};
  TGridCoord area{col - indicatorOffset_, dataRow};
  if (OnAdvDrawDataCell) OnAdvDrawDataCell(this, cell, area, column, rect, params, processed);
  if (!processed && column->OnAdvDrawDataCell) column->OnAdvDrawDataCell(this, cell, area, column, rect, params, processed);
  if (!processed) {
    // The older events run after the default drawing and so paint over it. With defaultDrawing_
    // off they start on a cell whose background hasn't been filled here.
    if (defaultDrawing_) DefaultDrawDataCell(canvas, rect, *column, params);
    if (OnDrawDataCell && columns_->State() == TDBGridBarsState::csDefault)
      OnDrawDataCell(this, rect, column->Field(), params.State());
    if (OnDrawColumnCell) OnDrawColumnCell(this, rect, column->Index(), column, params.State());
  }
  // The record being edited marks its empty required fields.
  if (dataRow == CurrentDataRow() && column->RequiredMarkShown()) {
    canvas.Pen().SetColor(clRed);
    canvas.Pen().SetStyle(TPenStyle::psDot);
    canvas.Pen().SetWidth(1);
    canvas.Line(rect.Left + 2, rect.Bottom - 1, rect.Right - 3, rect.Bottom - 1);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
  }
  // Comes last so that nothing covers the frame. Its colour follows the highlight in order to show
  // on either background.
  if (current && Focused() && selectionDrawParams_.DrawFocusFrame()) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(params.FHighlight ? clHighlightText : clWindowText);
    canvas.FrameRect(rect);
  }
  // Counts cells of existing records only, as the early returns above skip it; Paint sets it back
  // to 0.
  ++dataCellsPainted_;
}

void TCustomDBGridOx::DefaultDrawColumnCell(TCanvas& canvas, const TRect& rect, int, TColumnOx* column,
                                            TGridDrawState) {
  // Meant to be called from a drawing event: it takes the parameters DrawDataCell left in
  // cellParams_ for the cell in progress, and ignores the index and state passed in. A null column
  // draws nothing.
  if (column) DefaultDrawDataCell(canvas, rect, *column, cellParams_);
}

// Light edges at the top and left, shadow at the bottom and right. The shadow is drawn second, so
// it owns the top right and bottom left corners where the edges meet.
void TCustomDBGridOx::Draw3DFrame(TCanvas& canvas, const TRect& r) {
  if (r.IsEmpty()) return;
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(ActualBrightColor());
  canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1});
  canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
  canvas.Brush().SetColor(clBtnShadow);
  canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
  canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
}

void TCustomDBGridOx::DefaultDrawDataCell(TCanvas& canvas, const TRect& rect, TColumnOx& column,
                                          TColCellParamsOx& params) {
  const bool frame3D = params.The3DRect();
  // The bevel takes one pixel on each side, so buttons and content stay inside it, while the
  // background is still filled over the whole cell.
  TRect fillRect = frame3D ? rect.Inflate(-1, -1) : rect;
  // The selection colours; the text colour that goes with them is chosen in DrawCellContent.
  TColor background = params.Background();
  bool selected = false;
  // A handler that suppresses the active colour keeps its own background: both the blank cell's
  // colour and the selection are skipped.
  if (!params.SuppressActiveCellColor()) {
    if (params.BlankCell()) background = FixedColor();
    if (params.FHighlight) {
      params.state_ += S::gdSelected;
      selected = true;
    }
  }
  // The selection has three shades: highlight in a focused grid, shadow for the current cell of an
  // unfocused one, and button face for other selected cells. The colour returned replaces
  // background, because DrawCellContent checks the text's contrast against it.
  if (selected)
    background = FillSelectedCell(canvas, rect, background,
                                  Focused() ? clHighlight : params.State().Contains(S::gdCurrent) ? clBtnShadow : clBtnFace);
  else
    Fill(canvas, rect, background);
  // A blank cell ends here with its fill and bevel; it gets neither buttons nor content.
  if (params.BlankCell()) {
    if (frame3D) Draw3DFrame(canvas, rect);
    return;
  }
  // The buttons go first because they take their space from the cell and return what is left for
  // the content.
  const TRect content = DrawCellButtons(canvas, fillRect, column, params.State().Contains(S::gdCurrent));
  DrawCellContent(canvas, content, column, params, background);
  if (frame3D) Draw3DFrame(canvas, rect);
}

void TCustomDBGridOx::DrawCellContent(TCanvas& canvas, const TRect& rect, TColumnOx& column,
                                      TColCellParamsOx& params, TColor background) {
  TColor fontColor = params.Font().Color();
  // Follows the fill chosen in DefaultDrawDataCell: a selected cell that is neither current nor in
  // a focused grid lies on the light button face, so its text keeps its own colour.
  if (params.FHighlight && !params.SuppressActiveCellColor() &&
      (Focused() || params.State().Contains(S::gdCurrent)))
    fontColor = clHighlightText;
  // A link keeps the link hue, darkened (or lightened) until it reads on its background.
  if (params.TextIsLink() && fontColor == clHotLight) {
    const TColor toward = RelativeLuminance(background) > 0.5 ? clBlack : clWhite;
    TColor ink = TCanvas::Resolve(clHotLight);
    // Blends step by step towards black on a light background or white on a dark one, and stops
    // once the contrast reaches 4.5. The limit of eight steps ends the loop even if that is never
    // reached. A link whose colour a handler changed doesn't come here.
    for (int step = 0; step < 8 && ContrastRatio(ink, background) < 4.5; ++step) ink = BlendColors(ink, toward, 48);
    fontColor = ink;
  }
  // A style's pair of colours for a state may not read (a dark style's selected text on its
  // dark shadow): the text keeps its colour only where it reads.
  fontColor = ReadableColor(fontColor, background);
  const TAxisBarOxType kind = column.GetColumnType();
  if (kind == TAxisBarOxType::ctCheckboxes) {
    TSize sz = canvas.ThemeElementSize(TThemedElement::teCheckBox);
    // Centres the box in the cell: a box 13 wide in a cell 60 wide starts 23 pixels from the left.
    TRect box = Bounds(rect.Left + (rect.Width() - sz.cx) / 2, rect.Top + (rect.Height() - sz.cy) / 2,
                       sz.cx, sz.cy);
    TThemedState st;
    if (params.CheckboxState() == TCheckBoxState::cbChecked) st += TThemedStateItem::tsChecked;
    if (params.CheckboxState() == TCheckBoxState::cbGrayed) st += TThemedStateItem::tsMixed;
    if (params.ReadOnly()) st += TThemedStateItem::tsDisabled;
    DrawCheckBox(canvas, box, st, background, fontColor);
    return;
  }
  if (kind == TAxisBarOxType::ctGraphicData) {
    DrawGraphicData(canvas, rect, column);
    return;
  }
  TRect textRect = rect;
  TImageList* images = column.ImageList();
  const int index = params.ImageIndex();
  // A value used as an image index may be anything: only indexes of the list draw.
  const bool imageOk = images && index >= 0 && index < images->Count();
  // A key image column never falls back to text: when the index isn't in the list the cell stays
  // empty.
  if (kind == TAxisBarOxType::ctKeyImageList) {
    if (imageOk)
      canvas.DrawImage(*images, index, rect.Left + (rect.Width() - images->Width()) / 2,
                       rect.Top + (rect.Height() - images->Height()) / 2);
    return;
  }
  if (images && column.ShowImageAndText()) {
    if (imageOk)
      canvas.DrawImage(*images, index, rect.Left + 2, rect.Top + (rect.Height() - images->Height()) / 2);
    // The room for the image is taken even when this record has none, so that texts line up down
    // the column. With images 16 wide the text starts 20 pixels further right.
    textRect.Left += images->Width() + 4;
  }
  if (params.Text().empty()) return;
  TTextFormat f = AlignFormat(params.Alignment()) + LayoutFormat(column.Layout());
  const int rowLen = rect.Height();
  // Wrapping is decided by the height left after the top offset. Wrapped text always gets an
  // ellipsis where it doesn't fit, single-line text only if the column asks for one.
  if (column.CurLineWordWrap(rowLen - params.YFrameOffs())) {
    f += TTextFormatFlag::tfWordBreak;
    f += TTextFormatFlag::tfEndEllipsis;
  } else {
    f += TTextFormatFlag::tfSingleLine;
    if (column.EndEllipsis()) f += TTextFormatFlag::tfEndEllipsis;
  }
  // The offsets are taken from both sides, so a very narrow or low cell can end up with no room,
  // and the text is then skipped.
  TRect r{textRect.Left + params.XFrameOffs(), textRect.Top + params.YFrameOffs(),
          textRect.Right - params.XFrameOffs(), textRect.Bottom - params.YFrameOffs()};
  if (r.IsEmpty()) return;
  canvas.Font().Assign(params.Font());
  canvas.Font().SetColor(fontColor);
  // The highlights of the search are painted before the text, which is then drawn over them. The
  // count of hits is 0 without a search panel, and this is what makes the later use of
  // searchPanel_ valid.
  const int hits = searchPanel_ ? searchPanel_->PaintHighlights(canvas, r, column, params.Text(), f,
                                                                params.State().Contains(S::gdCurrent))
                                : 0;
  // With a solid brush the text would paint its own background over the highlights.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.TextRect(r, params.Text(), f);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  // Drawn after the text, as the box with the count lies on top of it.
  if (hits > 0 && !column.WordWrap()) searchPanel_->PaintHitCountBox(canvas, rect, hits);
}

void TCustomDBGridOx::DrawGraphicData(TCanvas& canvas, const TRect& rect, TColumnOx& column) {
  TField* field = column.Field();
  if (!field || rect.IsEmpty()) return;
  // Blob bytes come from the database: anything that is not a picture draws nothing.
  const TBitmap* picture = nullptr;
  // Covers both reading the field and decoding its bytes. An exception leaves the cell with just
  // its background and doesn't interrupt the painting of the grid.
  try {
    if (field->IsNull()) return;
    picture = pictureCache_->Find(field->AsBytes());
  } catch (const std::exception&) {
    return;
  }
  if (!picture || picture->Empty()) return;
  // Stretched to the cell, keeping its proportions, centred.
  const std::int64_t pw = picture->Width(), ph = picture->Height();
  const std::int64_t cw = rect.Width(), ch = rect.Height();
  // Comparing cross products finds the tighter side without fractions, in 64 bits so that large
  // pictures can't overflow. A 400 by 200 picture in a 100 by 100 cell keeps the width of 100 and
  // gets height 200 * 100 / 400 = 50, placed 25 pixels down. The lower bound of 1 keeps an
  // extremely long picture visible.
  std::int64_t w = cw, h = ch;
  if (pw * ch > ph * cw)
    h = std::max<std::int64_t>(1, ph * cw / pw);
  else
    w = std::max<std::int64_t>(1, pw * ch / ph);
  TRect box = Bounds(rect.Left + static_cast<int>((cw - w) / 2), rect.Top + static_cast<int>((ch - h) / 2),
                     static_cast<int>(w), static_cast<int>(h));
  canvas.StretchDraw(box, *picture);
}

// ---- fixed cells -------------------------------------------------------------------------------

void TCustomDBGridOx::SetSortMarkerStyle(TSortMarkerStyleOx value) {
  if (value == sortMarkerStyle_) return;
  sortMarkerStyle_ = value;
  Invalidate();
}

TSortMarkerStyleOx TCustomDBGridOx::ActualSortMarkerStyle() const {
  // Never returns smstDefaultOx. The choice is made at each painting, so the marker changes along
  // with the style services without a new setting.
  if (sortMarkerStyle_ != TSortMarkerStyleOx::smstDefaultOx) return sortMarkerStyle_;
  return StyleServices().Enabled() ? TSortMarkerStyleOx::smstThemeDefinedOx : TSortMarkerStyleOx::smstClassicOx;
}

void TCustomDBGridOx::DrawSortMarker(TCanvas& canvas, const TRect& area, TSortMarkerOx marker, TColor titleColor,
                                     TColor textColor) {
  using MS = TSortMarkerStyleOx;
  const bool down = marker == TSortMarkerOx::smDownOx;
  // The marker reaches 4 pixels to each side of cx, from 13 to 5 pixels before the right edge.
  // That fits in the 16 pixels DrawTitleContent keeps free of text.
  const int cx = area.Right - 9, cy = area.Top + area.Height() / 2;
  // The triangle's tip points the way the order runs: up for ascending, down for descending.
  const int tip = down ? cy + 3 : cy - 3, base = down ? cy - 2 : cy + 2;
  // Around a middle of 10 the descending marker has its base at 8 and its tip at 13, the ascending
  // one its base at 12 and its tip at 7.
  const std::vector<TPoint> tri{{cx - 4, base}, {cx + 4, base}, {cx, tip}};
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Pen().SetWidth(1);
  switch (ActualSortMarkerStyle()) {
    case MS::smstDefaultOx:
    case MS::smstClassicOx:
      canvas.Brush().SetColor(clBtnShadow);
      canvas.Pen().SetColor(clBtnShadow);
      canvas.Polygon(tri);
      break;
    case MS::smstSolidOx:
      canvas.Brush().SetColor(textColor);
      canvas.Pen().SetColor(textColor);
      canvas.Polygon(tri);
      break;
    case MS::smstFrameOx:
      canvas.Pen().SetColor(textColor);
      // The first point is repeated at the end because a polyline doesn't close itself; the inside
      // stays unfilled.
      canvas.Polyline(std::vector<TPoint>{tri[0], tri[1], tri[2], tri[0]});
      break;
    case MS::smst3DFrameOx: {
      // Lit from the top left: the edges facing it light, the others in shadow.
      const TColor light = ReadableColor(clBtnHighlight, titleColor, 1.3), dark = ReadableColor(clBtnShadow, titleColor, 1.3);
      // The base is the upper edge of a descending marker, and so lit, but the lower edge of an
      // ascending one, and so in shadow. The left edge is always light and the right one dark.
      canvas.Pen().SetColor(down ? light : dark);
      canvas.Line(tri[0].X, tri[0].Y, tri[1].X, tri[1].Y);
      canvas.Pen().SetColor(light);
      canvas.Line(tri[0].X, tri[0].Y, tri[2].X, tri[2].Y);
      canvas.Pen().SetColor(dark);
      canvas.Line(tri[1].X, tri[1].Y, tri[2].X, tri[2].Y);
      break;
    }
    case MS::smstThemeDefinedOx:
      // The flat chevron of themed headers, two pixels wide.
      canvas.Pen().SetColor(BlendColors(TCanvas::Resolve(textColor), TCanvas::Resolve(titleColor), 64));
      canvas.Pen().SetWidth(2);
      canvas.Polyline(std::vector<TPoint>{{cx - 4, base}, {cx, tip}, {cx + 4, base}});
      // Back to one pixel, since the pen is shared with whatever is drawn next on the canvas.
      canvas.Pen().SetWidth(1);
      break;
  }
}

void TCustomDBGridOx::DrawTitleContent(TCanvas& canvas, TColumnOx& column, const TRect& rect,
                                       const String& caption) {
  TColumnTitleOx& title = column.Title();
  Fill(canvas, rect, title.Color());
  // From here r is the room left for the caption: the marker and the order number each cut their
  // part off its right side before the text is drawn.
  TRect r = rect.Inflate(-2, 0);
  if (title.SortMarker() != TSortMarkerOx::smNoneOx) {
    DrawSortMarker(canvas, rect, title.SortMarker(), title.Color(), ReadableColor(title.Font().Color(), title.Color()));
    r.Right -= 16;
    // With several sorted columns the title also shows its place in the order, in a small font.
    int sorted = 0;
    // Stops at the second sorted column, as it only matters whether there is more than one. A
    // single sorted column shows its marker without a number.
    for (int i = 0; i < columns_->Count() && sorted < 2; ++i)
      if (columns_->Items(i)->Title().SortIndex() > 0) ++sorted;
    if (sorted >= 2 && title.SortIndex() > 0) {
      const String number = std::to_string(title.SortIndex());
      canvas.Font().Assign(title.Font());
      // Two points smaller than the title but never below 6: a title of size 9 gives 7, one of
      // size 7 gives 6.
      canvas.Font().SetSize(std::max(6, title.Font().Size() - 2));
      canvas.Font().SetColor(ReadableColor(title.Font().Color(), title.Color()));
      const int w = canvas.TextWidth(number);
      // The number stands right before the marker. In a narrow title it starts no further left
      // than the text area does, and loses part of its width.
      TRect nr{std::max(r.Left, r.Right - w), rect.Top, r.Right, rect.Bottom};
      canvas.Brush().SetStyle(TBrushStyle::bsClear);
      canvas.TextRect(nr, number, {TTextFormatFlag::tfRight, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine});
      canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      r.Right = nr.Left - 1;
    }
  }
  DrawTitleText(canvas, column, r, caption);
  if (oxOptions_.Contains(OX::dghFixed3D)) Draw3DFrame(canvas, rect);
}

void TCustomDBGridOx::DrawTitleCell(TCanvas& canvas, std::int32_t col, const TRect& rect) {
  TColumnOx* column = ColumnOfCol(col);
  if (!column) {
    Fill(canvas, rect, FixedColor());
    return;
  }
  if (MultiTitleShowing() && titleLevels_ > 0) {
    DrawMultiTitleCell(canvas, col, *column, rect);
    return;
  }
  DrawTitleContent(canvas, *column, rect, column->Title().Caption());
}

TRect TCustomDBGridOx::TitleNodeSpan(const TDBGridMultiTitleNodeOx& node, std::int32_t col) const {
  // The node's columns are the run from its first to its last leaf. A title drawn over frozen
  // and scrolling columns is drawn once in each area, so each part moves with its own cells.
  const TDBGridMultiTitleNodeOx* first = &node;
  while (!first->Children.empty()) first = first->Children.front();
  // Together with the walk down the first children this gives the outermost leaves; a node without
  // children is its own first and last leaf.
  const TDBGridMultiTitleNodeOx* last = &node;
  while (!last->Children.empty()) last = last->Children.back();
  const TGridAxisDataOx& h = HorzAxis();
  if (!first->Column || !last->Column) return {};
  std::int32_t lo = first->Column->Index() + indicatorOffset_, hi = last->Column->Index() + indicatorOffset_;
  // There are three areas: the frozen columns, the scrolling ones and those after CelCount(). The
  // column asked about picks the area, and the node's run is cut to it.
  std::int32_t areaLo = col < h.FixedCelCount() ? indicatorOffset_ : col < h.CelCount() ? h.FixedCelCount() : h.CelCount();
  std::int32_t areaHi = col < h.FixedCelCount() ? h.FixedCelCount() - 1 : col < h.CelCount() ? h.CelCount() - 1 : h.FullCelCount() - 1;
  // A title over columns 1 to 4 with three fixed columns and indicatorOffset_ 1 gives 1 to 2 when
  // asked from column 2, and 3 to 4 when asked from column 3.
  lo = std::max(lo, areaLo);
  hi = std::min(hi, areaHi);
  if (lo > hi) return {};
  TGridAxisSpanOx span = h.CelRangeSpan(lo, hi, false);
  // Only left and right are set; the caller fills in the top and bottom of the title's band.
  return {span.Start, 0, span.Stop, 0};
}

void TCustomDBGridOx::DrawMultiTitleCell(TCanvas& canvas, std::int32_t col, TColumnOx& column, const TRect& rect) {
  const TDBGridMultiTitleNodeOx* leaf = multiTitle_->LeafOf(&column);
  if (!leaf) {
    DrawTitleContent(canvas, column, rect, column.Title().Caption());
    return;
  }
  // The walk goes from the leaf upwards, so each title is inserted at the front. The chain then
  // runs from the top level down to the leaf's parent, the order in which the bands are stacked;
  // the root isn't part of it.
  std::vector<const TDBGridMultiTitleNodeOx*> chain;
  for (const TDBGridMultiTitleNodeOx* n = leaf->Parent; n && n->NodeType != TDBGridMultiTitleNodeTypeOx::gmtnRootOx;
       n = n->Parent)
    chain.insert(chain.begin(), n);
  // Work in logical coordinates (left to right), so right-to-left grids mirror it all at once.
  const TRect cell = LogicalToClient(rect);
  const int vline = dbOptions_.Contains(O::dgColLines) ? GridLineWidth() : 0;
  // Column lines alone also bring the line under a title, otherwise titles stacked above each
  // other would run together.
  const int hline = dbOptions_.Contains(O::dgRowLines) || vline > 0 ? GridLineWidth() : 0;
  const bool frame3D = oxOptions_.Contains(OX::dghFixed3D);
  auto fillLogical = [&](const TRect& r, TColor color) {
    if (!r.IsEmpty()) Fill(canvas, LogicalToClient(r), color);
  };
  int y = cell.Top;
  // Each column draws its own slice of every title above it. The text is laid out over the title's
  // whole span but clipped to this cell, so the slices of neighbouring columns join into one
  // title.
  for (const TDBGridMultiTitleNodeOx* node : chain) {
    // The bands take their heights from the top. In a cell from 0 to 60 with two titles of height
    // 20 they are 0 to 20 and 20 to 40, and the column's own title gets 40 to 60. The cut at the
    // cell's bottom keeps tall titles inside it.
    TRect band{cell.Left, y, cell.Right, std::min(cell.Bottom, y + node->Height)};
    y = band.Bottom;
    if (band.IsEmpty()) continue;
    TRect span = TitleNodeSpan(*node, col);
    span.Top = band.Top;
    span.Bottom = band.Bottom;
    const bool endsHere = span.Right == cell.Right;
    TClipScope clip(canvas, LogicalToClient(band));
    fillLogical(band, FixedColor());
    // The room of the lines is left out, so neither the bevel nor the text lies under the lines
    // filled in below.
    TRect inner{span.Left, span.Top, span.Right - vline, span.Bottom - hline};
    if (frame3D) Draw3DFrame(canvas, LogicalToClient(inner));
    TRect textRect = inner.Inflate(-2, 0);
    if (!node->Text.empty() && !textRect.IsEmpty()) {
      canvas.Font().Assign(titleFont_);
      canvas.Font().SetColor(ReadableColor(titleFont_.Color(), FixedColor()));
      canvas.Brush().SetStyle(TBrushStyle::bsClear);
      canvas.TextRect(LogicalToClient(textRect), node->Text,
                      {TTextFormatFlag::tfCenter, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine,
                       TTextFormatFlag::tfEndEllipsis});
      canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    }
    // The line under the title runs over all its columns; the line after it only where it ends.
    fillLogical({cell.Left, band.Bottom - hline, cell.Right, band.Bottom}, ActualFixedLineColor());
    if (endsHere) fillLogical({cell.Right - vline, band.Top, cell.Right, band.Bottom}, ActualFixedLineColor());
  }
  // The column's own title takes whatever height the bands left; if they used it all, it isn't
  // drawn.
  TRect leafBand{cell.Left, y, cell.Right, cell.Bottom};
  if (leafBand.IsEmpty()) return;
  TClipScope clip(canvas, LogicalToClient(leafBand));
  DrawTitleContent(canvas, column, LogicalToClient({leafBand.Left, leafBand.Top, leafBand.Right - vline, leafBand.Bottom}),
                   leaf->Text);
  fillLogical({cell.Right - vline, leafBand.Top, cell.Right, leafBand.Bottom}, ActualFixedLineColor());
}

void TCustomDBGridOx::DrawIndicatorCell(TCanvas& canvas, std::int32_t row, const TRect& rect) {
  // A negative row stands for the title part of the indicator; DrawCell passes -1 for every row
  // above the data.
  TColor color = indicatorParams_.Color() == clDefault ? FixedColor() : indicatorParams_.Color();
  FillIndicatorCell(canvas, rect, color);
  const bool frame3D = oxOptions_.Contains(OX::dghFixed3D);
  if (row < 0) DrawIndicatorTitle(canvas, rect, color);
  const int dataRow = DataRowOfRow(row);
  if (dataRow >= 0 && row < VertAxis().CelCount() && DataLink().Active() && dataRow < InstantReadRecordCount()) {
    TRect r = rect;
    if (dbOptions_.Contains(O::dgIndicator)) {
      // The 11 pixels are taken on every row when dgIndicator is on, not just on the current one,
      // so that the numbers don't shift as the cursor moves.
      TRect marker{r.Left, r.Top, r.Left + 11, r.Bottom};
      if (dataRow == CurrentDataRow() &&
          indicatorOptions_.Contains(TDBGridOxIndicatorOption::gioShowRowIndicatorOx)) {
        int cx = marker.Left + 5, cy = marker.Top + marker.Height() / 2;
        const TColor ink = ReadableColor(clWindowText, color, 3.0);
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(ink);
        canvas.Pen().SetColor(ink);
        switch (DataSet()->State()) {
          case TDataSetState::dsEdit:
            // An I-beam: the record is being edited.
            canvas.FillRect({cx - 1, cy - 4, cx, cy + 5});
            canvas.FillRect({cx - 3, cy - 5, cx + 2, cy - 4});
            canvas.FillRect({cx - 3, cy + 5, cx + 2, cy + 6});
            break;
          case TDataSetState::dsInsert:
            // Two crossing bars make a plus sign for a record being inserted.
            canvas.FillRect({cx - 3, cy - 1, cx + 3, cy + 1});
            canvas.FillRect({cx - 1, cy - 3, cx + 1, cy + 3});
            break;
          default: {
            // In all other dataset states a triangle pointing to the row marks the current record.
            std::vector<TPoint> tri{{cx - 2, cy - 4}, {cx - 2, cy + 4}, {cx + 2, cy}};
            canvas.Polygon(tri);
          }
        }
      }
      r.Left = marker.Right;
    }
    const bool recNo = oxOptions_.Contains(OX::dghShowRecNo) ||
                       indicatorOptions_.Contains(TDBGridOxIndicatorOption::gioShowRecNoOx);
    if (indicatorOptions_.Contains(TDBGridOxIndicatorOption::gioShowRowselCheckboxesOx)) {
      TSize sz = canvas.ThemeElementSize(TThemedElement::teCheckBox);
      TRect box = Bounds(r.Right - sz.cx - 2, r.Top + (r.Height() - sz.cy) / 2, sz.cx, sz.cy);
      // Checked for the rows of the selection.
      TThemedState st;
      // The bookmark is read only when the selection is a list of rows, since reading it means
      // moving to the record. The scope closes again before anything is drawn.
      TBookmark mark;
      if (selection_->SelectionType() == TDBGridOxSelectionType::gstRecordBookmarks) {
        if (viewReader_) {
          TInstantReadScopeOx scope(*viewReader_, dataRow);
          mark = ReadingBookmark();
        } else {
          TActiveRecordScope scope(DataLink(), dataRow);
          mark = ReadingBookmark();
        }
      }
      // An empty bookmark is never looked up. When everything is selected each row shows as
      // checked without having a bookmark read.
      if ((!mark.IsEmpty() && selection_->Rows().Find(mark)) ||
          selection_->SelectionType() == TDBGridOxSelectionType::gstAll)
        st += TThemedStateItem::tsChecked;
      DrawCheckBox(canvas, box, st, color, ReadableColor(Font().Color(), color));
      r.Right = box.Left;
    }
    if (recNo) {
      int n = DataRowToRecNo(dataRow);
      // Counting from n - 1 makes record 1 always show its number: with a step of 5 the numbers 1,
      // 6 and 11 appear. Numbers that aren't positive are left out.
      if (n > 0 && (n - 1) % indicatorParams_.RecNoShowStep() == 0) {
        canvas.Font().Assign(Font());
        canvas.Font().SetColor(ReadableColor(Font().Color(), color));
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.TextRect(TRect{r.Left, r.Top, r.Right - 1, r.Bottom}, std::to_string(n),
                        {TTextFormatFlag::tfRight, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine});
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      }
    }
  }
  if (frame3D) Draw3DFrame(canvas, rect);
}

void TCustomDBGridOx::DrawFooterCell(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& rect) {
  TColumnOx* column = col >= indicatorOffset_ ? ColumnOfCol(col) : nullptr;
  int footerRow = row - VertAxis().CelCount();
  // Grand total rows come before the columns' own footer rows. With ten rows above the footer and
  // three footer rows, two of them the columns' own, grand is 1: row 10 is the total and row 11 is
  // footer row 0.
  const int grand = FullFooterRowCount() - footerRowCount_;
  if (footerRow >= 0 && footerRow < grand && col >= indicatorOffset_) {
    dataGrouping_->DrawGrandTotalCell(canvas, col, footerRow, rect);
    return;
  }
  footerRow -= grand;
  // Reached by the indicator's part of the footer as well, which has no column and is just filled.
  if (!column || footerRow < 0 || footerRow >= footerRowCount_) {
    Fill(canvas, rect, FooterColor());
    if (oxOptions_.Contains(OX::dghFooter3D)) Draw3DFrame(canvas, rect);
    return;
  }
  PaintFooterCell(canvas, col - indicatorOffset_, footerRow, *column, rect, {});
}

void TCustomDBGridOx::DrawCell(TCanvas& canvas, std::int32_t col, std::int32_t row, const TRect& rect,
                               TGridDrawStateOx) {
  // The order of the tests matters. Footer rows lie past all others and go first, even in the
  // indicator column. The filter row must be tested before the titles, because a row above
  // topDataOffset_ would otherwise be drawn as a title.
  if (row >= VertAxis().CelCount()) {
    DrawFooterCell(canvas, col, row, rect);
  } else if (col < indicatorOffset_) {
    if (row < topDataOffset_)
      DrawIndicatorCell(canvas, -1, rect);
    else
      DrawIndicatorCell(canvas, row, rect);
  } else if (row == FilterRowIndex()) {
    DrawFilterCell(canvas, col, rect);
  } else if (row < topDataOffset_) {
    DrawTitleCell(canvas, col, rect);
  } else if (Grouped() && ViewRowOf(row - topDataOffset_) < 0) {
    // Grouping rows have a negative view row and no record, so they must not reach DrawDataCell,
    // which would fill them as missing rows.
    dataGrouping_->DrawRowCell(canvas, col, row - topDataOffset_, rect);
  } else {
    // In a grouped grid the indent is drawn first and the record's cell gets the remaining
    // rectangle.
    DrawDataCell(canvas, col, row, Grouped() ? dataGrouping_->DrawRecordIndent(canvas, col, row - topDataOffset_, rect) : rect);
  }
}

void TCustomDBGridOx::DrawEmptyArea(TCanvas& canvas, const TRect& rect) {
  // Each step takes over the whole area if it applies: a background that is showing is left alone,
  // then come the empty space styles, and the plain grid colour is the fallback.
  if (BackgroundShowing()) return;
  if (DrawEmptySpaceStyles(canvas, rect)) return;
  Fill(canvas, rect, Color());
}

// ---- empty data ----------------------------------------------------------------------------------

bool TCustomDBGridOx::EmptyDataShowing() const {
  if (!emptyDataInfo_.Active() || !DataLink().Active()) return false;
  String text = emptyDataInfo_.Text().empty() ? OrvexLanguageConsts().NoDataOx() : emptyDataInfo_.Text();
  if (text.empty()) return false;
  // With a view reader the rows of the view decide, otherwise the records in the link's buffer.
  if (viewReader_) return viewReader_->InstantReadRowCount() == 0;
  return DataLink().RecordCount() == 0;
}

TRect TCustomDBGridOx::EmptyDataBox(TCanvas& canvas) const {
  const TGridAxisDataOx& h = HorzAxis();
  const TGridAxisDataOx& v = VertAxis();
  // Taking the frozen length off the fixed boundary lets the text centre over the frozen columns
  // too, but not over the indicator. A margin of 10 pixels is kept on all sides, and a grid too
  // small for it gets no text.
  TRect area{h.FixedBoundary() - h.FrozenLen() + 10, v.FixedBoundary() + 10, h.ContraStart() - 10,
             v.ContraStart() - 10};
  if (area.IsEmpty()) return {};
  String text = emptyDataInfo_.Text().empty() ? OrvexLanguageConsts().NoDataOx() : emptyDataInfo_.Text();
  canvas.Font().Assign(emptyDataInfo_.Font());
  TTextFormat f{TTextFormatFlag::tfCenter, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfSingleLine};
  // The text wraps only if it is wider than the area on one line. The result is the box of the
  // laid-out text, not the area, in client coordinates.
  if (canvas.TextWidth(text) > area.Width())
    f = {TTextFormatFlag::tfCenter, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfWordBreak};
  TTextLayout lay = canvas.LayoutText(area, text, f);
  return LogicalToClient(lay.Bounds);
}

void TCustomDBGridOx::DrawEmptyDataInfo(TCanvas& canvas, const TRect& update) {
  TRect textBox = EmptyDataBox(canvas);
  if (textBox.IsEmpty()) return;
  TRect box = textBox.Inflate(5, 5);
  if (!update.IntersectsWith(box)) return;
  // Drawing is limited to the part being updated. The data rectangle may be empty without records,
  // so the text's own box is then used alone.
  TClipScope clip(canvas, TRect::Intersect(update, DataRect().IsEmpty() ? box : TRect::Union(DataRect(), box)));
  Fill(canvas, box, Color());
  if (oxOptions_.Contains(OX::dghExtendVertLines)) {
    TColor fc = TCanvas::Resolve(emptyDataInfo_.Font().Color());
    TColor gc = TCanvas::Resolve(Color());
    // The weights 192 and 63 add up to 255, so equal colours stay as they are and the frame leans
    // to the font's colour. Black text on a white grid gives 255 * 63 / 255 = 63 for each channel,
    // a dark grey.
    auto mix = [](int a, int b) { return (a * 192 + b * 63) / 255; };
    TColor frame = RGBColor(mix(GetRValue(fc), GetRValue(gc)), mix(GetGValue(fc), GetGValue(gc)),
                            mix(GetBValue(fc), GetBValue(gc)));
    canvas.Brush().SetColor(frame);
    canvas.FrameRect(box);
  }
  String text = emptyDataInfo_.Text().empty() ? OrvexLanguageConsts().NoDataOx() : emptyDataInfo_.Text();
  canvas.Font().Assign(emptyDataInfo_.Font());
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  TTextFormat f{TTextFormatFlag::tfCenter, TTextFormatFlag::tfVerticalCenter, TTextFormatFlag::tfWordBreak};
  canvas.TextRect(textBox, text, f);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TCustomDBGridOx::Paint(TCanvas& canvas, const TRect& updateRect) {
  dataCellsPainted_ = 0;
  // Rows that came into view without a scroll notice get their own heights first.
  if (!PaintLocked()) MeasureVisibleRows();
  // The inherited painting comes first, then the boundaries, and the text for empty data last so
  // that it lies on top of both. While painting is locked the text is left out.
  TCustomDBAxisGridOx::Paint(canvas, updateRect);
  PaintGridBoundaries(canvas, updateRect);
  if (!PaintLocked() && EmptyDataShowing()) DrawEmptyDataInfo(canvas, updateRect);
}

}  // namespace ox

// The import driver and the text and VCLDBIF readers.
#include "orvex/impexp/grid/DBGridOxImport.h"

#include <bit>
#include <cstring>

#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Dialogs.h"

namespace ox {

namespace {
using ST = TDBGridOxSelectionType;
using AO = TDBGridOxAllowedOperation;

// The user answered No in the error dialog: the import ends without a message.
struct TImportStopped {};

// Reads records from a stream into the grid's dataset, with one driver and two formats, delimited
// text and a tagged binary one. The driver picks the target records from the state of the dataset
// and the kind of selection, and asks the format for one record at a time. The format reads its
// values and sets them through the column setters, and the driver then posts. Eos is the shared
// signal: the format sets it once nothing is left, and the driver's loops test it before each
// record. Errors in writing a value go to the user, who may skip them or stop, while errors in the
// data itself end the import.
bool Editing(const TDataSet& ds) {
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

// Decides when an empty text means no value: a number field cannot hold an empty string, so
// SetColumnValue clears it instead.
bool NumericKind(TFieldType t) {
  using F = TFieldType;
  switch (t) {
    case F::ftSmallint: case F::ftInteger: case F::ftWord: case F::ftAutoInc: case F::ftLargeint:
    case F::ftLongWord: case F::ftShortint: case F::ftByte: case F::ftExtended: case F::ftSingle:
    case F::ftFloat: case F::ftCurrency: case F::ftBCD: case F::ftFMTBcd:
      return true;
    default:
      return false;
  }
}

// Splits comma text (values quoted when they hold a comma, blank or quote).
std::vector<String> SplitCommaText(const String& text) {
  std::vector<String> out;
  std::size_t i = 0;
  // The test includes the end of the text, so a trailing comma yields a last empty value and an
  // empty text yields one empty value. For example, 1,"a,b" gives 1 and a,b.
  while (i <= text.size()) {
    String v;
    if (i < text.size() && text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          // Inside quotes a doubled quote stands for one quote; a single one ends the value, and
          // what follows it up to the comma is skipped.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            v += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        v += text[i++];
      }
      while (i < text.size() && text[i] != ',') ++i;
    } else {
      while (i < text.size() && text[i] != ',') v += text[i++];
    }
    out.push_back(std::move(v));
    ++i;
  }
  return out;
}
}  // namespace

// ---- the driver -------------------------------------------------------------------------------

template <typename Write>
void TDBGridOxImport::Guarded(Write&& write) {
  // Runs one write and turns its failure into a question. Yes drops this write and goes on, All
  // does the same and stops asking for the rest of the import, and No ends the import through
  // TImportStopped. EAbort is passed on without a question.
  try {
    write();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    if (ignoreAll_) return;
    const TOrvexLanguageConsts& l = OrvexLanguageConsts();
    const TModalResult r = MessageDlg(l.ErrorDuringInsertValue() + "\n" + e.what() + "\n\n" + l.IgnoreError(),
                                      TMsgDlgType::mtConfirmation,
                                      {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbAll});
    if (r == TModalResult::mrAll)
      ignoreAll_ = true;
    else if (r != TModalResult::mrYes)
      throw TImportStopped{};
  }
}

void TDBGridOxImport::SetColumnText(TColumnOx& column, const String& text) {
  // A column that cannot be changed is skipped without an error. Its value has already been read,
  // so the values after it still meet their own columns.
  if (!column.CanModify()) return;
  Guarded([&] { column.SetValueAsText(text); });
}

void TDBGridOxImport::SetColumnValue(TColumnOx& column, const TVariant& value) {
  if (!column.CanModify()) return;
  TField* field = column.Field();
  Guarded([&] {
    // A lookup field holds no data of its own, so the value is taken as the comma text of its key
    // fields and written to those. With two keys, "7,DE" sets the first to 7 and the second to DE;
    // a missing or empty part clears its key.
    if (field->Lookup()) {
      TDataSet* ds = field->DataSet();
      std::vector<TField*> keys = ds->GetFieldList(field->KeyFields());
      std::vector<String> parts = SplitCommaText(value.IsNull() ? String() : value.AsString());
      // The keys are set directly on the fields, not through the column, so the record has to be
      // put into edit state here.
      if (ds->State() == TDataSetState::dsBrowse) ds->Edit();
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i < parts.size() && !parts[i].empty())
          keys[i]->SetAsString(parts[i]);
        else
          keys[i]->Clear();
      }
      return;
    }
    // An empty text clears a number field but is stored as an empty string in other fields; a null
    // clears in both cases.
    const bool empty = value.IsNull() || (value.IsText() && value.AsString().empty());
    if (empty && NumericKind(field->DataType()))
      column.ClearValue();
    else if (value.IsNull())
      column.ClearValue();
    else
      column.SetValueAsVariant(value);
  });
}

bool TDBGridOxImport::ReadInto(const TColumnsOxList& columns) {
  TDataSet& ds = *grid_->DataSet();
  ReadRecord(columns);
  // If no column took a value, the record never entered edit state and there is nothing to post.
  if (!Editing(ds)) return false;
  bool posted = false;
  Guarded([&] {
    ds.Post();
    posted = true;
  });
  // A post that failed and was skipped by the user leaves the record open; cancelling it lets the
  // import move on to the next one. Only posted records are counted.
  if (!posted && Editing(ds)) ds.Cancel();
  if (posted) ++written_;
  return posted;
}

void TDBGridOxImport::ImportFromStream(TStream& stream, bool isImportAll) {
  if (!grid_) throw EInvalidOperation("The import has no grid");
  TDataSet* ds = grid_->DataSet();
  if (!ds || !grid_->DataLink().Active()) throw EInvalidOperation("The grid '" + grid_->Name() + "' shows no data");
  stream_ = &stream;
  // Count, error choice and end flag start afresh, so one object can run several imports.
  written_ = 0;
  ignoreAll_ = false;
  Eos = false;
  // Saves what is being typed in the grid and closes the editor before records change underneath
  // it.
  grid_->UpdateData();
  grid_->HideEditor();
  try {
    Run(isImportAll);
  } catch (const TImportStopped&) {
    // The record being read is dropped, not left half filled.
    if (Editing(*ds)) ds->Cancel();
  } catch (...) {
    if (Editing(*ds)) ds->Cancel();
    throw;
  }
  // Reached after a normal end and after the user stopped the import, but not when another
  // exception leaves this method.
  FinishRead();
}

void TDBGridOxImport::ImportFromFile(const String& fileName, bool isImportAll) {
  TFileStream in(fileName, TFileMode::fmOpenRead);
  ImportFromStream(in, isImportAll);
}

void TDBGridOxImport::Run(bool isImportAll) {
  TCustomDBGridOx& g = *grid_;
  TDataSet& ds = *g.DataSet();
  const TDBGridOxAllowedOperations ops = g.AllowedOperations();
  const bool canUpdate = ops.Contains(AO::alopUpdateOx);
  const bool canAppend = ops.Contains(AO::alopAppendOx) && ds.CanModify() && !g.ReadOnly();
  const bool canInsert = ops.Contains(AO::alopInsertOx);
  if (isImportAll) {
    // Moves to the first record and the first visible column, so that the fill from the selected
    // column takes in all visible columns.
    g.Selection().Clear();
    if (Editing(ds)) ds.Post();
    ds.First();
    TColumnsOxList vis = g.VisibleColumns();
    if (!vis.empty()) g.SetSelectedIndex(vis.front()->Index());
  }
  // Gives the visible columns from the selected one to the right, which receive the values in
  // order.
  auto fromSelected = [&] {
    TColumnsOxList out;
    bool on = false;
    for (TColumnOx* c : g.VisibleColumns()) {
      on = on || c == g.SelectedColumn();
      if (on) out.push_back(c);
    }
    return out;
  };
  ReadPrefix();
  if (Eos) return;

  if (ds.State() == TDataSetState::dsInsert) {
    // An insert the user began: the records go in as new ones from there.
    const TColumnsOxList cols = fromSelected();
    // The first record fills the insert already open. Each later one first posts its predecessor
    // and opens a new insert, so the last is still open when the loop ends.
    int n = 0;
    while (!Eos) {
      if (n > 0) {
        ds.Post();
        ++written_;
        // The next row goes after the one just posted: before the record that follows it, or
        // at the end.
        ds.Next();
        const bool atEnd = ds.Eof();
        // At the end of the data a new record needs the right to append, elsewhere the right to
        // insert. Without it the import ends here and keeps what was posted.
        if (!(atEnd ? canAppend : canInsert)) return;
        if (atEnd)
          ds.Append();
        else
          ds.Insert();
      }
      ReadRecord(cols);
      ++n;
    }
    // A single record stays in insert state for the user to finish, as if typed.
    if (n > 1 && Editing(ds)) {
      ds.Post();
      ++written_;
    }
    return;
  }

  if (Editing(ds)) ds.Post();
  TDBGridOxSelection& sel = g.Selection();
  const ST kind = sel.SelectionType();
  TBookmark back = ds.BookmarkAvailable() ? ds.GetBookmark() : TBookmark();
  ds.DisableControls();
  // Undoes DisableControls and returns to the starting record if its bookmark still holds. It has
  // to run on each way out, or the controls would stay disabled.
  auto restore = [&] {
    if (!back.IsEmpty() && ds.BookmarkValid(back)) ds.GotoBookmark(back);
    ds.EnableControls();
  };
  try {
    switch (kind) {
      case ST::gstRecordBookmarks: {
        const TColumnsOxList cols = g.VisibleColumns();
        std::vector<TBookmark> rows;
        // The bookmarks are copied first, so the loop does not depend on the selection while
        // records are being posted.
        for (int i = 0; i < sel.Rows().Count(); ++i) rows.push_back(sel.Rows().Items(i));
        for (const TBookmark& b : rows) {
          if (Eos || !canUpdate) break;
          // A bookmark that no longer holds is passed over before anything is read, so the next
          // input record goes to the next valid row.
          if (!ds.BookmarkValid(b)) continue;
          ds.GotoBookmark(b);
          ReadInto(cols);
        }
        break;
      }
      case ST::gstRectangle: {
        const TColumnsOxList cols = g.SelectionColumns();
        TBookmark top = sel.Rect().TopRow(), bottom = sel.Rect().BottomRow();
        if (!canUpdate || !ds.BookmarkValid(top) || !ds.BookmarkValid(bottom)) break;
        for (ds.GotoBookmark(top); !ds.Eof() && !Eos; ds.Next()) {
          // Compared before the record is written, since posting may move the cursor. The bottom
          // row itself is still filled.
          const bool last = ds.CompareBookmarks(ds.GetBookmark(), bottom) == 0;
          ReadInto(cols);
          if (last) break;
        }
        break;
      }
      case ST::gstColumns:
      case ST::gstAll: {
        const TColumnsOxList cols = kind == ST::gstColumns ? g.SelectionColumns() : g.VisibleColumns();
        if (!canUpdate) break;
        // Ends with whichever runs out first: surplus input is not read, and records beyond the
        // input stay as they are.
        for (ds.First(); !ds.Eof() && !Eos; ds.Next()) ReadInto(cols);
        break;
      }
      case ST::gstNon: {
        const TColumnsOxList cols = fromSelected();
        // Overwrites from the current record on and appends once the end is passed. With five
        // records, the fourth current and three records of input, the fourth and fifth are updated
        // and the third goes in as a new one. An empty dataset appends from the start.
        bool append = ds.IsEmpty();
        while (!Eos) {
          if (append) {
            if (!canAppend) break;
            ds.Append();
          } else if (!canUpdate) {
            break;
          }
          ReadInto(cols);
          if (!append) {
            ds.Next();
            append = ds.Eof();
          }
        }
        break;
      }
    }
  } catch (...) {
    // Cancelled before the move back, so that the return to the bookmark does not start with a
    // half-read record open.
    if (Editing(ds)) ds.Cancel();
    restore();
    throw;
  }
  restore();
}

void ReadGridFromImportStream(TDBGridOxImport& format, TCustomDBGridOx& grid, TStream& stream, bool isImportAll) {
  format.SetDBGrid(&grid);
  format.ImportFromStream(stream, isImportAll);
}

void LoadGridFromImportFile(TDBGridOxImport& format, TCustomDBGridOx& grid, const String& fileName, bool isImportAll) {
  format.SetDBGrid(&grid);
  format.ImportFromFile(fileName, isImportAll);
}

// ---- text -------------------------------------------------------------------------------------

void TDBGridOxImportAsText::Invalid() const {
  throw EReadError(String(ClassName()) + ".CheckState: " + OrvexLanguageConsts().InvalidTextFormat());
}

void TDBGridOxImportAsText::ReadPrefix() {
  TBytes bytes = Stream().ReadAll();
  // The text ends at a NUL (clipboard blocks carry one).
  if (Encoding() == TExportImportEncodingOx::eieUnicodeOx) {
    // Steps by whole two-byte units, because two zero bytes may also meet across units: "A"
    // followed by U+0100 is 41 00 00 01 in little-endian order. An odd byte left at the end is
    // dropped below.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      if (bytes[i] == 0 && bytes[i + 1] == 0) {
        bytes.resize(i);
        break;
      }
    if (bytes.size() % 2) bytes.pop_back();
  } else if (auto at = std::find(bytes.begin(), bytes.end(), Byte{0}); at != bytes.end()) {
    bytes.erase(at, bytes.end());
  }
  text_ = DecodeText(bytes, Encoding());
  pos_ = 0;
  Eos = text_.empty();
}

// Reads one cell and reports what ended it, leaving pos_ behind the delimiter. A cell that starts
// with a quote may hold tabs and line breaks, and a doubled quote in it stands for one, so "a""b"
// gives a"b. A missing closing quote is an error.
TDBGridOxImportAsText::TCellEnd TDBGridOxImportAsText::ReadCell(String& out) {
  out.clear();
  const std::size_t n = text_.size();
  if (pos_ < n && text_[pos_] == '"') {
    std::size_t i = pos_ + 1;
    for (;;) {
      std::size_t q = text_.find('"', i);
      if (q == String::npos) Invalid();
      out.append(text_, i, q - i);
      if (q + 1 < n && text_[q + 1] == '"') {
        out += '"';
        i = q + 2;
        continue;
      }
      pos_ = q + 1;
      break;
    }
  }
  // Unquoted text, or what follows a closing quote up to the delimiter.
  const std::size_t end = text_.find_first_of("\t\r\n", pos_);
  const std::size_t stop = end == String::npos ? n : end;
  out.append(text_, pos_, stop - pos_);
  pos_ = stop;
  if (pos_ >= n) return TCellEnd::ceEof;
  const char c = text_[pos_++];
  if (c == '\t') return TCellEnd::ceTab;
  // A carriage return must be followed by a line feed, while a line feed alone also ends the
  // record.
  if (c == '\r') {
    if (pos_ >= n || text_[pos_] != '\n') Invalid();
    ++pos_;
  }
  return TCellEnd::ceNewLine;
}

// Cells beyond the last column are read and dropped, so the next record starts in the right place;
// with too few cells the remaining columns keep their values. An empty line counts as a record of
// one empty cell.
void TDBGridOxImportAsText::ReadRecord(const TColumnsOxList& columns) {
  std::size_t i = 0;
  TCellEnd end;
  String cell;
  do {
    end = ReadCell(cell);
    if (i < columns.size()) SetColumnText(*columns[i], cell);
    ++i;
  } while (end == TCellEnd::ceTab);
  // A trailing line break does not start another record.
  Eos = end == TCellEnd::ceEof || pos_ >= text_.size();
}

// ---- VCLDBIF ----------------------------------------------------------------------------------

void TDBGridOxImportAsVCLDBIF::Invalid() const {
  throw EReadError("TDBGridOxImportAsVCLDBIF.ReadPrefix: " + OrvexLanguageConsts().InvalidVCLDBIFFormat());
}

// The single point through which fixed and counted bytes are taken. pos_ never passes the end, so
// the subtraction cannot wrap, while pos_ + n could overflow with a huge n. The pointer lasts as
// long as data_ is unchanged.
const Byte* TDBGridOxImportAsVCLDBIF::Take(std::size_t n) {
  if (n > data_.size() - pos_) Invalid();
  const Byte* p = data_.data() + pos_;
  pos_ += n;
  return p;
}

void TDBGridOxImportAsVCLDBIF::ReadPrefix() {
  data_ = Stream().ReadAll();
  pos_ = 0;
  // Twelve bytes are the eight before the count and the four of the count itself.
  if (data_.size() < 12 || std::memcmp(data_.data(), "VCLDBIF", 7) != 0) Invalid();
  pos_ = 8;
  std::uint32_t count;
  std::memcpy(&count, Take(4), 4);
  count = std::bit_cast<std::uint32_t>(count);
  // Every descriptor takes at least two bytes: a count beyond that is damage, not data.
  if (count > (data_.size() - pos_) / 2) Invalid();
  columnCount_ = static_cast<int>(count);
  useFieldNames_ = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    // A descriptor is one byte, passed over here, and a name ended by a NUL. The search for the
    // NUL is bounded by the data left, so a name that never ends is an error. One name that is not
    // empty is enough to set useFieldNames_.
    Take(1);
    const auto* start = data_.data() + pos_;
    const auto* nul = static_cast<const Byte*>(std::memchr(start, 0, data_.size() - pos_));
    if (!nul) Invalid();
    if (nul != start) useFieldNames_ = true;
    pos_ += static_cast<std::size_t>(nul - start) + 1;
  }
  // Records of no values would never end the data.
  Eos = count == 0 || pos_ >= data_.size() || data_[pos_] == 0;
}

// Reads a type byte and the value it announces; false comes only from type 0, the end of the data.
// Type 1 leaves the variant empty and type 2 makes it null, a difference ReadRecord needs: empty
// leaves the field alone, null clears it.
bool TDBGridOxImportAsVCLDBIF::ReadValue(TVariant& value) {
  value = TVariant();
  const Byte type = *Take(1);
  auto length = [&] {
    std::int32_t n;
    std::memcpy(&n, Take(4), 4);
    // The length is signed in the data, so a negative one is turned away before the cast would
    // make it a huge size.
    if (n < 0 || static_cast<std::size_t>(n) > data_.size() - pos_) Invalid();
    return static_cast<std::size_t>(n);
  };
  switch (type) {
    case 0: return false;
    case 1: return true;
    case 2: value = TVariant::Null(); return true;
    case 3: {
      std::int32_t v;
      // Copied byte by byte because values follow each other without padding and may lie at an
      // address unfit for a direct read.
      std::memcpy(&v, Take(4), 4);
      value = TVariant(v);
      return true;
    }
    case 4: {
      double v;
      std::memcpy(&v, Take(8), 8);
      value = TVariant(v);
      return true;
    }
    case 5: {
      const std::size_t n = length();
      const Byte* p = Take(n);
      value = TVariant(DecodeText(TBytes(p, p + n), TExportImportEncodingOx::eieANSIOx));
      return true;
    }
    case 6: {
      const std::size_t n = length();
      const Byte* p = Take(n);
      value = TVariant::FromBytes(TBytes(p, p + n));
      return true;
    }
    case 7: {
      const std::size_t n = length();
      // The length counts bytes, and UTF-16 text takes two per unit, so an odd length is an error.
      if (n % 2) Invalid();
      const Byte* p = Take(n);
      value = TVariant(DecodeText(TBytes(p, p + n), TExportImportEncodingOx::eieUnicodeOx));
      return true;
    }
    default:
      throw EReadError("ReadValueFromVCLDBIFStream: Unixpected value type: " + std::to_string(type));
  }
}

void TDBGridOxImportAsVCLDBIF::ReadRecord(const TColumnsOxList& columns) {
  TVariant v;
  for (int i = 0; i < columnCount_; ++i) {
    if (!ReadValue(v)) {
      Eos = true;
      return;
    }
    // The value is read before this test, so a surplus or empty one is passed over without losing
    // the place of the next.
    if (static_cast<std::size_t>(i) >= columns.size() || v.IsEmpty()) continue;
    TColumnOx& c = *columns[static_cast<std::size_t>(i)];
    if (c.Field()) SetColumnValue(c, v);
  }
  // A zero where the next record's first type byte would be marks the end, so it is noticed now
  // and the driver does not open a record for it.
  Eos = pos_ >= data_.size() || data_[pos_] == 0;
}

}  // namespace ox

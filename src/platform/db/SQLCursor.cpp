// TSQLCursor: the checks every backend shares (field indexes, reading before the first row or
// after the last); the rows themselves come from the backend's TSQLRowSource.
#include "orvex/platform/db/SQLCursor.h"

#include <cctype>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/SQLBackend.h"

namespace ox {

// Two flags track where the reader stands: before the first row, on a row, or past the end. Next
// moves them forward and Close forces the end state, while Value and ReadValues refuse to read
// unless a row is current.
TSQLCursor::TSQLCursor(std::unique_ptr<TSQLRowSource> source) : source_(std::move(source)) {}

TSQLCursor::~TSQLCursor() {
  try {
    Close();
  } catch (...) {
    // Closing only releases the statement; a failure there has nobody left to tell.
  }
}

int TSQLCursor::FieldCount() const { return static_cast<int>(source_->Fields().size()); }

const TSQLColumnInfo& TSQLCursor::Field(int index) const {
  const auto& fields = source_->Fields();
  if (index < 0 || index >= static_cast<int>(fields.size()))
    throw EDatabaseError(Format("Field index %d out of range (0..%d)", {index, static_cast<int>(fields.size()) - 1}));
  return fields[static_cast<std::size_t>(index)];
}

// Scans in column order, so the first of several equal names wins.
int TSQLCursor::FieldIndex(const String& name) const {
  const auto& fields = source_->Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const String& f = fields[i].Name;
    if (f.size() != name.size()) continue;
    bool same = true;
    // tolower needs an unsigned char value, as a negative char would be undefined behaviour.
    for (std::size_t k = 0; k < f.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(f[k])) == std::tolower(static_cast<unsigned char>(name[k]));
    if (same) return static_cast<int>(i);
  }
  return -1;
}

bool TSQLCursor::Next() {
  // The end is sticky: the source is not asked again after it reported no more rows.
  if (eof_) return false;
  started_ = true;
  if (!source_->Next()) eof_ = true;
  return !eof_;
}

TVariant TSQLCursor::Value(int index) const {
  // Called only for its range check, so a bad index is reported before a missing row.
  Field(index);
  if (!started_) throw EDatabaseError("The cursor has no current row: call Next first");
  if (eof_) throw EDatabaseError("The cursor is past its last row");
  return source_->Value(index);
}

void TSQLCursor::ReadValues(const TSQLColumnRead* columns, std::size_t count, TVariant* out) const {
  const std::size_t size = source_->Fields().size();
  // Checks the whole list before the source writes to `out`. Field runs only for a bad index, to
  // raise its error: with 3 columns, 3 gives "(0..2)".
  for (std::size_t i = 0; i < count; ++i)
    if (columns[i].Column < 0 || static_cast<std::size_t>(columns[i].Column) >= size) Field(columns[i].Column);
  if (!started_) throw EDatabaseError("The cursor has no current row: call Next first");
  if (eof_) throw EDatabaseError("The cursor is past its last row");
  source_->ReadValues(columns, count, out);
}

std::int64_t TSQLCursor::RowsAffected() const { return source_->RowsAffected(); }

void TSQLCursor::Close() {
  eof_ = true;
  // Makes Value on a cursor closed unread report the end instead of asking for Next.
  started_ = true;
  source_->Close();
}

}  // namespace ox

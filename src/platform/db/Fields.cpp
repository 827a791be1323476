// TFields lookups and the field-name helpers shared by datasets, definitions and searches:
// splitting ";"-separated lists and comparing names without case.
#include "orvex/platform/db/Fields.h"

#include <algorithm>

#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/Field.h"

namespace ox {

namespace {

bool IsAscii(const String& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool SameFieldName(const String& a, const String& b) {
  if (SameText(a, b)) return true;
  // Names outside ASCII fold by the locale; ASCII-only names that differ cannot match.
  if (IsAscii(a) && IsAscii(b)) return false;
  return AnsiSameText(a, b);
}

std::vector<String> SplitFieldNames(const String& names) {
  std::vector<String> out;
  std::size_t start = 0;
  while (start <= names.size()) {
    std::size_t end = names.find(';', start);
    if (end == String::npos) end = names.size();
    std::size_t b = start, e = end;
    while (b < e && IsBlank(names[b])) ++b;
    while (e > b && IsBlank(names[e - 1])) --e;
    if (e > b) out.push_back(names.substr(b, e - b));
    start = end + 1;
  }
  return out;
}

TField* TFields::Fields(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return list_[static_cast<std::size_t>(index)];
}

TField* TFields::FindField(const String& name) const {
  for (TField* f : list_)
    if (SameFieldName(f->FieldName(), name)) return f;
  return nullptr;
}

TField* TFields::FieldByName(const String& name) const {
  TField* f = FindField(name);
  if (!f) throw EDatabaseError(Format("Field '%s' not found", {name}));
  return f;
}

TField* TFields::FieldByNumber(int fieldNo) const {
  if (fieldNo <= 0) return nullptr;
  for (TField* f : list_)
    if (f->FieldNo() == fieldNo) return f;
  return nullptr;
}

int TFields::IndexOf(const TField* field) const {
  auto it = std::find(list_.begin(), list_.end(), field);
  return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

void TFields::Remove(TField* field) { list_.erase(std::remove(list_.begin(), list_.end(), field), list_.end()); }

void TFields::Move(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  TField* f = list_[static_cast<std::size_t>(from)];
  list_.erase(list_.begin() + from);
  list_.insert(list_.begin() + to, f);
}

}  // namespace ox

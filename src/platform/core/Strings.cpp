#include "orvex/platform/core/Strings.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {

namespace {

[[noreturn]] void IndexError(int index) {
  throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

String StripBom(String s) {
  if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
      static_cast<unsigned char>(s[2]) == 0xBF)
    s.erase(0, 3);
  return s;
}

}  // namespace

// ---- TStrings ----

int TStrings::Add(const String& s) {
  int index = Count();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const String& s, TObject* object) {
  int index = Add(s);
  PutObject(index, object);
  return index;
}

void TStrings::InsertObject(int index, const String& s, TObject* object) {
  Insert(index, s);
  PutObject(index, object);
}

void TStrings::AddStrings(const TStrings& other) {
  BeginUpdate();
  for (int i = 0; i < other.Count(); ++i) AddObject(other.Get(i), other.GetObject(i));
  EndUpdate();
}

void TStrings::AddStrings(const std::vector<String>& lines) {
  BeginUpdate();
  for (const auto& s : lines) Add(s);
  EndUpdate();
}

void TStrings::Assign(const TStrings& other) {
  if (&other == this) return;
  BeginUpdate();
  Clear();
  Delimiter_ = other.Delimiter_;
  QuoteChar_ = other.QuoteChar_;
  StrictDelimiter_ = other.StrictDelimiter_;
  NameValueSeparator_ = other.NameValueSeparator_;
  LineBreak_ = other.LineBreak_;
  AddStrings(other);
  EndUpdate();
}

void TStrings::Exchange(int a, int b) {
  BeginUpdate();
  String sa = Get(a), sb = Get(b);
  TObject *oa = GetObject(a), *ob = GetObject(b);
  Put(a, sb);
  PutObject(a, ob);
  Put(b, sa);
  PutObject(b, oa);
  EndUpdate();
}

void TStrings::Move(int from, int to) {
  if (from == to) return;
  BeginUpdate();
  String s = Get(from);
  TObject* o = GetObject(from);
  Delete(from);
  InsertObject(to, s, o);
  EndUpdate();
}

bool TStrings::Equals(const TStrings& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != other.Get(i)) return false;
  return true;
}

std::vector<String> TStrings::ToVector() const {
  std::vector<String> v;
  v.reserve(static_cast<size_t>(Count()));
  for (int i = 0; i < Count(); ++i) v.push_back(Get(i));
  return v;
}

int TStrings::CompareStrings(const String& a, const String& b) const {
  return CaseSensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

int TStrings::IndexOf(const String& s) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == object) return i;
  return -1;
}

String TStrings::Names(int index) const {
  const String& s = Get(index);
  size_t p = s.find(NameValueSeparator_);
  return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::ValueFromIndex(int index) const {
  const String& s = Get(index);
  size_t p = s.find(NameValueSeparator_);
  return p == String::npos ? String() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int index, const String& value) {
  String name = Names(index);
  if (name.empty() && Get(index).find(NameValueSeparator_) == String::npos) name = Get(index);
  Put(index, name + NameValueSeparator_ + value);
}

int TStrings::IndexOfName(const String& name) const {
  for (int i = 0; i < Count(); ++i) {
    const String& s = Get(i);
    size_t p = s.find(NameValueSeparator_);
    if (p != String::npos && CompareStrings(s.substr(0, p), name) == 0) return i;
  }
  return -1;
}

String TStrings::Values(const String& name) const {
  int i = IndexOfName(name);
  return i < 0 ? String() : ValueFromIndex(i);
}

void TStrings::SetValues(const String& name, const String& value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i < 0)
    Add(name + NameValueSeparator_ + value);
  else
    Put(i, name + NameValueSeparator_ + value);
}

String TStrings::Text() const {
  String out;
  for (int i = 0; i < Count(); ++i) {
    out += Get(i);
    out += LineBreak_;
  }
  return out;
}

void TStrings::SetText(const String& text) {
  BeginUpdate();
  Clear();
  size_t start = 0, i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      Add(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) Add(text.substr(start));
  EndUpdate();
}

String TStrings::DelimitedText() const {
  // A single empty line must survive a round trip, so it is written as a quoted empty value.
  if (Count() == 1 && Get(0).empty()) return String(2, QuoteChar_);
  String out;
  for (int i = 0; i < Count(); ++i) {
    const String& s = Get(i);
    bool quote = false;
    for (char c : s)
      if (c == QuoteChar_ || c == Delimiter_ || c == '\r' || c == '\n' || c == '\0' ||
          (!StrictDelimiter_ && static_cast<unsigned char>(c) <= ' '))
        quote = true;
    if (i > 0) out += Delimiter_;
    if (quote) {
      out += QuoteChar_;
      for (char c : s) {
        if (c == QuoteChar_) out += QuoteChar_;
        out += c;
      }
      out += QuoteChar_;
    } else {
      out += s;
    }
  }
  return out;
}

void TStrings::SetDelimitedText(const String& text) {
  BeginUpdate();
  Clear();
  size_t i = 0, n = text.size();
  auto isBreak = [&](char c) { return c == Delimiter_ || (!StrictDelimiter_ && static_cast<unsigned char>(c) <= ' '); };
  if (!StrictDelimiter_)
    while (i < n && static_cast<unsigned char>(text[i]) <= ' ' && text[i] != Delimiter_) ++i;
  while (i < n) {
    String value;
    if (text[i] == QuoteChar_) {
      ++i;
      while (i < n) {
        if (text[i] == QuoteChar_) {
          if (i + 1 < n && text[i + 1] == QuoteChar_) {
            value += QuoteChar_;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += text[i++];
      }
      // Text after a closing quote up to the next break belongs to the same value.
      while (i < n && !isBreak(text[i])) value += text[i++];
    } else {
      while (i < n && !isBreak(text[i])) value += text[i++];
    }
    Add(value);
    if (!StrictDelimiter_)
      while (i < n && static_cast<unsigned char>(text[i]) <= ' ' && text[i] != Delimiter_) ++i;
    if (i < n && text[i] == Delimiter_) {
      ++i;
      if (!StrictDelimiter_)
        while (i < n && static_cast<unsigned char>(text[i]) <= ' ' && text[i] != Delimiter_) ++i;
      if (i >= n) Add(String());  // a trailing delimiter ends with an empty value
    }
  }
  EndUpdate();
}

String TStrings::CommaText() const {
  struct Save {
    TStrings& s;
    char d, q;
    bool strict;
    ~Save() {
      s.Delimiter_ = d;
      s.QuoteChar_ = q;
      s.StrictDelimiter_ = strict;
    }
  } save{const_cast<TStrings&>(*this), Delimiter_, QuoteChar_, StrictDelimiter_};
  save.s.Delimiter_ = ',';
  save.s.QuoteChar_ = '"';
  save.s.StrictDelimiter_ = false;
  return DelimitedText();
}

void TStrings::SetCommaText(const String& text) {
  char d = Delimiter_, q = QuoteChar_;
  bool strict = StrictDelimiter_;
  Delimiter_ = ',';
  QuoteChar_ = '"';
  StrictDelimiter_ = false;
  try {
    SetDelimitedText(text);
  } catch (...) {
    Delimiter_ = d, QuoteChar_ = q, StrictDelimiter_ = strict;
    throw;
  }
  Delimiter_ = d, QuoteChar_ = q, StrictDelimiter_ = strict;
}

void TStrings::LoadFromFile(const String& fileName) {
  TFileStream stream(fileName, TFileMode::fmOpenRead);
  LoadFromStream(stream);
}

void TStrings::SaveToFile(const String& fileName) const {
  TFileStream stream(fileName, TFileMode::fmCreate);
  SaveToStream(stream);
}

void TStrings::LoadFromStream(TStream& stream) {
  std::int64_t size = stream.Size() - stream.Position();
  String data(static_cast<size_t>(std::max<std::int64_t>(size, 0)), '\0');
  if (!data.empty()) stream.ReadBuffer(data.data(), static_cast<std::int64_t>(data.size()));
  SetText(StripBom(std::move(data)));
}

void TStrings::SaveToStream(TStream& stream) const {
  String text = Text();
  if (!text.empty()) stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

void TStrings::BeginUpdate() {
  if (updateCount_++ == 0 && OnChanging) OnChanging(this);
}

void TStrings::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0 && changedWhileUpdating_) {
    changedWhileUpdating_ = false;
    if (OnChange) OnChange(this);
  }
}

void TStrings::Changing() {
  if (updateCount_ == 0 && OnChanging) OnChanging(this);
}

void TStrings::Changed() {
  if (updateCount_ > 0) {
    changedWhileUpdating_ = true;
    return;
  }
  if (OnChange) OnChange(this);
}

// ---- TStringList ----

TStringList::~TStringList() {
  if (OwnsObjects_)
    for (auto& item : items_) delete item.Object;
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
}

const String& TStringList::Get(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].Text;
}

void TStringList::Put(int index, const String& s) {
  if (Sorted_) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(index);
  Changing();
  items_[static_cast<size_t>(index)].Text = s;
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].Object;
}

void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index);
  Changing();
  auto& slot = items_[static_cast<size_t>(index)].Object;
  if (OwnsObjects_ && slot != object) delete slot;
  slot = object;
  Changed();
}

int TStringList::Add(const String& s) {
  if (!Sorted_) {
    InsertItem(Count(), s, nullptr);
    return Count() - 1;
  }
  int index;
  if (Find(s, index)) {
    if (Duplicates_ == TDuplicates::dupIgnore) return index;
    if (Duplicates_ == TDuplicates::dupError) throw EStringListError("String list does not allow duplicates");
  }
  InsertItem(index, s, nullptr);
  return index;
}

void TStringList::Insert(int index, const String& s) {
  if (Sorted_) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count()) IndexError(index);
  InsertItem(index, s, nullptr);
}

void TStringList::InsertItem(int index, const String& s, TObject* object) {
  Changing();
  items_.insert(items_.begin() + index, Item{s, object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  if (OwnsObjects_) delete items_[static_cast<size_t>(index)].Object;
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  if (OwnsObjects_)
    for (auto& item : items_) delete item.Object;
  items_.clear();
  Changed();
}

void TStringList::Exchange(int a, int b) {
  CheckIndex(a);
  CheckIndex(b);
  Changing();
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
  Changed();
}

int TStringList::IndexOf(const String& s) const {
  if (!Sorted_) return TStrings::IndexOf(s);
  int index;
  return Find(s, index) ? index : -1;
}

bool TStringList::Find(const String& s, int& index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = CompareStrings(items_[static_cast<size_t>(mid)].Text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  index = lo;
  return found;
}

void TStringList::Sort() {
  CustomSort([](const TStringList& list, int a, int b) { return list.CompareStrings(list.Get(a), list.Get(b)); });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
  if (Count() < 2) return;
  Changing();
  // Sort a permutation so the comparison sees the lines at their original indexes.
  std::vector<int> order(items_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(std::move(items_[static_cast<size_t>(i)]));
  items_ = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == Sorted_) return;
  if (sorted) Sort();
  Sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool b) {
  if (b == CaseSensitive()) return;
  TStrings::SetCaseSensitive(b);
  if (Sorted_) Sort();
}

}  // namespace ox

// The embedded resource table: sorted upper-case names, looked up without case.
#include "orvex/i18n/EmbeddedResources.h"

#include <algorithm>

namespace ox {

namespace {

// Only the letters a to z change; other bytes pass through, so the length stays the same and the
// result does not depend on the locale.
String Upper(std::string_view s) {
  String out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

void TEmbeddedResourcesOx::Add(const TEmbeddedResourceOx* entries, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    Add(entries[i].Name, std::string_view(reinterpret_cast<const char*>(entries[i].Data), entries[i].Size));
}

// The binary search finds either the equal name, whose entry is replaced, or the place that keeps
// entries_ sorted, which Find relies on. Only the name is copied; the data stays a view of the
// caller's bytes.
void TEmbeddedResourcesOx::Add(const String& name, std::string_view data) {
  Entry entry{Upper(name), data};
  auto it = std::lower_bound(entries_.begin(), entries_.end(), entry.Name,
                             [](const Entry& e, const String& n) { return e.Name < n; });
  if (it != entries_.end() && it->Name == entry.Name)
    *it = std::move(entry);
  else
    entries_.insert(it, std::move(entry));
}

// The result points to the one found_ slot, which the next successful Find overwrites, and its
// Name points into entries_. Use it before calling Find, Add or Clear again.
const TEmbeddedResourceOx* TEmbeddedResourcesOx::Find(std::string_view name) const {
  String key = Upper(name);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& e, const String& n) { return e.Name < n; });
  if (it == entries_.end() || it->Name != key) return nullptr;
  found_ = {it->Name.c_str(), reinterpret_cast<const unsigned char*>(it->Data.data()), it->Data.size()};
  return &found_;
}

std::vector<String> TEmbeddedResourcesOx::Names() const {
  std::vector<String> names;
  names.reserve(entries_.size());
  for (const Entry& e : entries_) names.push_back(e.Name);
  return names;
}

}  // namespace ox

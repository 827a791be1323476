// The language resources compiled into the program: name -> bytes, names kept in upper case
// and listed in sorted order. Each library or program adds its own table (generated at build
// time from the translation files of its source tree) through one call at start.
#pragma once
#include <string_view>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

struct TEmbeddedResourceOx {
  const char* Name;  // "TORVEXLANGUAGECONSTS_RUS"
  const unsigned char* Data;
  std::size_t Size;
};

class TEmbeddedResourcesOx {
 public:
  // Adds (or replaces, by name without case) each entry; the data must outlive the program.
  void Add(const TEmbeddedResourceOx* entries, std::size_t count);
  void Add(const String& name, std::string_view data);
  void Clear() { entries_.clear(); }
  // Looked up without case; nullptr when absent.
  const TEmbeddedResourceOx* Find(std::string_view name) const;
  // Upper-case names in sorted order.
  std::vector<String> Names() const;

 private:
  struct Entry {
    String Name;  // upper case
    std::string_view Data;
  };
  std::vector<Entry> entries_;  // sorted by Name
  mutable TEmbeddedResourceOx found_{};
};

// The library's own translations (TOrvexLanguageConsts_XXX); the manager adds them when it is
// created.
const TEmbeddedResourceOx* OrvexLanguageResources(std::size_t& count);

}  // namespace ox

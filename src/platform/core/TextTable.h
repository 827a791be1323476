// ITextTable: the keyed texts of a text component (the library's and an application's), seen by
// index with each key's English default, so a translation reader can check a text against the
// English one and apply a whole translation only after checking every key of it.
#pragma once
#include <string_view>

#include "orvex/platform/core/Types.h"

namespace ox {

class ITextTable {
 public:
  virtual ~ITextTable() = default;
  virtual int TextCount() const = 0;
  virtual const char* TextKeyName(int index) const = 0;
  virtual const char* TextEnglish(int index) const = 0;
  // Key names compare without ASCII case; -1 for a name that is not a key.
  virtual int IndexOfTextKey(std::string_view key) const = 0;
  virtual const String& TextValue(int index) const = 0;
  virtual void SetTextValue(int index, const String& value) = 0;
};

}  // namespace ox

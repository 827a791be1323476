/*
 * Creates typed fields in code on the table passed in; a text field's display width is its size
 * capped at 40, so 20 stays 20 and 200 becomes 40.
 */
#include "DemoFields.h"

#include <algorithm>

#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/NumericFields.h"
#include "orvex/platform/db/StringFields.h"

namespace ox::demo {

void AddWideStringField(TMemTableOx& table, const char* name, int size) {
  auto* f = new TWideStringField(&table);
  f->SetFieldName(name);
  f->SetSize(size);
  f->SetDisplayWidth(std::min(size, 40));
}

void AddFloatField(TMemTableOx& table, const char* name, const char* format) {
  auto* f = new TFloatField(&table);
  f->SetFieldName(name);
  f->SetDisplayFormat(format);
}

}  // namespace ox::demo

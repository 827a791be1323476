// Fields of the tables the pages build in code (the stored tables of the countries pages).
#pragma once

namespace ox {
class TMemTableOx;
}

namespace ox::demo {

// A wide-string field of `size` characters, displayed at most 40 wide.
void AddWideStringField(TMemTableOx& table, const char* name, int size);
// A float field shown with `format` ("#,##0").
void AddFloatField(TMemTableOx& table, const char* name, const char* format);

}  // namespace ox::demo

// The list of distinct cell styles a writer has been given, index 0 being the default. Not
// installed: private to the workbook writers. Both formats share styles by equality; each
// derives its own records (fonts, fills, borders, number formats) from this list at the end.
#pragma once
#include <unordered_map>
#include <vector>

#include "orvex/impexp/workbook/WorkbookTypesOx.h"

namespace ox::wbxml {

class TWbStyleList {
 public:
  TWbStyleList();
  // Equal styles, after normalising what cannot show (the colour of a line not drawn), get
  // the same index.
  int Add(const TWbCellStyle& style);
  const std::vector<TWbCellStyle>& Styles() const { return styles_; }
  int Count() const { return static_cast<int>(styles_.size()); }

 private:
  std::vector<TWbCellStyle> styles_;
  std::unordered_map<String, int> index_;
};

// A text key equal for equal values, for the dedupe maps of the writers.
String FontKey(const TWbFont& font);

}  // namespace ox::wbxml

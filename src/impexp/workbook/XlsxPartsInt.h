// The package parts of the workbook other than the sheet: the fixed ones, the document
// properties and styles.xml. Not installed: private to the XLSX writer (XlsxParts.cpp).
#pragma once
#include <string_view>

#include "orvex/impexp/workbook/WorkbookStylesInt.h"

namespace ox::wbxml {

struct TXlsxPart {
  const char* Name;
  std::string_view Text;
};

inline constexpr std::string_view kXmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// The parts written before the sheet, in the order they enter the archive, except
// docProps/core.xml, which carries the creation time (CoreProperties). It goes fourth.
const TXlsxPart* FixedParts(std::size_t& count);
String CoreProperties(TDateTime createdUtc);
String StylesXml(const TWbStyleList& styles);

}  // namespace ox::wbxml

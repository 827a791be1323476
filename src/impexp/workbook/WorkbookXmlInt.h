// Text and number forms the workbook writers put into XML. Not installed: private to the
// workbook writers (WorkbookXml.cpp holds the implementation).
#pragma once
#include <cstdint>
#include <string_view>

#include "orvex/impexp/workbook/WorkbookTypesOx.h"

namespace ox::wbxml {

// Element text of a sheet cell. & < > become entities, CR a character reference (so it
// survives line-end normalisation), and every character XML cannot hold (C0 controls other
// than tab and LF, U+FFFE, U+FFFF) the spreadsheet escape _xHHHH_; a literal "_xHHHH_" in the
// text gets its underscore escaped (_x005F_) so that readers do not decode it. Invalid UTF-8
// becomes U+FFFD.
void AppendCellText(String& out, std::string_view text);

// Element text where the spreadsheet escape means nothing (XML Spreadsheet): characters XML
// cannot hold become U+FFFD; CR and LF become character references.
void AppendPlainText(String& out, std::string_view text);

// An attribute value between double quotes: & < > " and tab, CR, LF escaped, characters XML
// cannot hold become U+FFFD.
void AppendAttr(String& out, std::string_view text);

// The shortest text that reads back as the same double, with "." whatever the locale.
// The value must be finite.
void AppendNumber(String& out, double value);
void AppendInt(String& out, std::int64_t value);

// "RRGGBB" in upper case.
void AppendHexColor(String& out, TWbColor color);

// Whether the text starts or ends with white space a reader would trim.
bool HasEdgeSpace(std::string_view text);

}  // namespace ox::wbxml

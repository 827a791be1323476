// The clipboard: plain text plus any number of formats named by MIME type. A name without "/"
// (such as "VCLDBIF") stands for the private type "application/x-ox-NAME", so grids can name
// their own formats briefly. Between Open and Close every Set call adds a format, and the whole
// set is placed at Close in one step.
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

inline constexpr const char* CF_TEXT = "text/plain";
inline constexpr const char* CF_HTML = "text/html";
inline constexpr const char* CF_RTF = "text/rtf";
inline constexpr const char* CF_CSV = "text/csv";

class TClipboard {
 public:
  static String FormatMimeType(const String& format);

  // Text is UTF-8; empty when the clipboard holds no text.
  String AsText();
  void SetAsText(const String& text);
  bool HasFormat(const String& format);
  std::vector<String> Formats();
  // The bytes of a format; nullopt when absent.
  std::optional<TBytes> GetData(const String& format);
  void SetData(const String& format, const TBytes& data);
  void Clear();

  // Nested opens count; the data goes out when the outermost Close runs.
  void Open();
  void Close();
  bool IsOpen() const { return openCount_ > 0; }

 private:
  void Put(const String& mime, TBytes data);
  int openCount_ = 0;
  std::vector<std::pair<String, TBytes>> pending_;
};

TClipboard& Clipboard();

}  // namespace ox

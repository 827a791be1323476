// TClipboard over the platform's clipboard service.
#include "orvex/platform/gui/Clipboard.h"

#include "orvex/platform/gui/Platform.h"

namespace ox {

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}

// Full MIME types pass through unchanged and a short name gets the private prefix, so "VCLDBIF"
// becomes "application/x-ox-VCLDBIF". HasFormat, GetData and SetData go through here, so both
// spellings reach the same entry.
String TClipboard::FormatMimeType(const String& format) {
  if (format.find('/') != String::npos) return format;
  return "application/x-ox-" + format;
}

String TClipboard::AsText() {
  auto data = GetData(CF_TEXT);
  return data ? String(data->begin(), data->end()) : String();
}

void TClipboard::SetAsText(const String& text) { SetData(CF_TEXT, TBytes(text.begin(), text.end())); }

bool TClipboard::HasFormat(const String& format) {
  String mime = FormatMimeType(format);
  for (auto& f : Platform().ClipboardFormats())
    if (f == mime) return true;
  return false;
}

std::vector<String> TClipboard::Formats() { return Platform().ClipboardFormats(); }

std::optional<TBytes> TClipboard::GetData(const String& format) {
  return Platform().ClipboardData(FormatMimeType(format));
}

void TClipboard::SetData(const String& format, const TBytes& data) { Put(FormatMimeType(format), data); }

// Inside Open/Close the data waits in pending_, where a repeated type replaces the earlier bytes
// and so stays unique. Outside, it goes out at once as a set of one.
void TClipboard::Put(const String& mime, TBytes data) {
  if (openCount_ > 0) {
    for (auto& [m, d] : pending_) {
      if (m == mime) {
        d = std::move(data);
        return;
      }
    }
    pending_.emplace_back(mime, std::move(data));
    return;
  }
  Platform().SetClipboardData({{mime, std::move(data)}});
}

// Takes effect at once, even while open; formats collected so far are dropped.
void TClipboard::Clear() {
  pending_.clear();
  Platform().SetClipboardData({});
}

void TClipboard::Open() {
  if (openCount_++ == 0) pending_.clear();
}

void TClipboard::Close() {
  if (openCount_ == 0) return;
  if (--openCount_ > 0) return;
  auto formats = std::move(pending_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  pending_.clear();
  if (!formats.empty()) Platform().SetClipboardData(formats);
}

}  // namespace ox

// Form detection and the conversion from the binary form to the text form, which goes through
// the TStreamObject tree; the text-to-binary conversion streams (StreamText.cpp).
#include "orvex/platform/core/ComponentStream.h"

#include <cstring>

#include "orvex/platform/core/ComponentStreamInt.h"

namespace ox {

bool IsStreamIdent(std::string_view name, bool dotted) {
  if (name.empty()) return false;
  bool atStart = true;
  for (char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (c == '.' && dotted && !atStart) {
      atStart = true;
      continue;
    }
    if (!(letter || (digit && !atStart))) return false;
    atStart = false;
  }
  return !atStart;
}

TStreamOriginalFormat TestStreamFormat(TStream& stream) {
  constexpr std::int64_t kProbe = 4096;  // blanks before the keyword beyond this are not text form
  const std::int64_t start = stream.Position();
  Byte buf[kProbe];
  std::int64_t n = 0;
  try {
    n = stream.Read(buf, kProbe);
  } catch (...) {
    stream.SetPosition(start);
    throw;
  }
  stream.SetPosition(start);
  if (n <= 0) return TStreamOriginalFormat::sofUnknown;
  const std::string_view head(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
  if (head.substr(0, sizeof streamformat::kSignature) ==
      std::string_view(streamformat::kSignature, sizeof streamformat::kSignature))
    return TStreamOriginalFormat::sofBinary;
  std::size_t p = head.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (p < head.size() && (head[p] == ' ' || head[p] == '\t' || head[p] == '\r' || head[p] == '\n')) ++p;
  for (std::string_view word : {std::string_view("object"), std::string_view("inherited"), std::string_view("inline")}) {
    if (head.size() - p < word.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size() && same; ++i) {
      char c = head[p + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == word[i];
    }
    if (!same) continue;
    const std::size_t after = p + word.size();
    const char next = after < head.size() ? head[after] : ' ';
    if (next == ' ' || next == '\t' || next == '\r' || next == '\n') return TStreamOriginalFormat::sofText;
  }
  return TStreamOriginalFormat::sofUnknown;
}

TStreamObject ParseObjectTree(TStream& binary) {
  TReader reader(binary);
  return reader.ReadObjectTree();
}

void WriteObjectTree(TStream& binary, const TStreamObject& tree) {
  TWriter writer(binary);
  writer.WriteObjectTree(tree);
}

void ObjectBinaryToText(TStream& input, TStream& output) { WriteObjectText(output, ParseObjectTree(input)); }


}  // namespace ox

// The checked translation reader: a translation is applied key by key only after every key of
// it was checked, so a bad key keeps its text, the good ones all apply, and the one error the
// user sees names the source, the line and the key.
#include <cctype>
#include <map>

#include "orvex/i18n/LanguageResourceManagerOx.h"
#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/core/TextTable.h"

namespace ox {

namespace {

String Lower(std::string_view s) {
  String out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Line of the first "Key =" of each key in a text-form stream (folded name -> 1-based line);
// the tree the parser builds keeps no positions.
std::map<String, int> KeyLines(std::string_view text) {
  std::map<String, int> lines;
  int line = 1;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(pos, end - pos);
    std::size_t i = 0;
    while (i < l.size() && (l[i] == ' ' || l[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < l.size() && (std::isalnum(static_cast<unsigned char>(l[i])) || l[i] == '_' || l[i] == '.')) ++i;
    std::size_t nameEnd = i;
    while (i < l.size() && (l[i] == ' ' || l[i] == '\t')) ++i;
    if (nameEnd > start && i < l.size() && l[i] == '=') lines.emplace(Lower(l.substr(start, nameEnd - start)), line);
    ++line;
    pos = end + 1;
  }
  return lines;
}

}  // namespace

String ApplyTranslation(ITextTable& table, std::string_view streamBytes, const String& sourceName) {
  TMemoryStream stream(streamBytes);
  TStreamOriginalFormat format = TestStreamFormat(stream);
  if (format == TStreamOriginalFormat::sofUnknown) return sourceName + ": Invalid stream format.";
  TStreamObject tree;
  try {
    tree = format == TStreamOriginalFormat::sofText ? ParseObjectText(streamBytes) : ParseObjectTree(stream);
  } catch (const Exception& e) {
    return sourceName + ": " + e.what();
  }
  std::map<String, int> lines;
  if (format == TStreamOriginalFormat::sofText) lines = KeyLines(streamBytes);
  auto where = [&](const String& key) {
    auto it = lines.find(Lower(key));
    return it == lines.end() ? sourceName : sourceName + ", line " + std::to_string(it->second);
  };

  String firstError;
  int errors = 0;
  auto fail = [&](const String& message) {
    if (errors++ == 0) firstError = message;
  };
  std::vector<std::pair<int, String>> good;
  for (const auto& [key, value] : tree.Properties) {
    int index = table.IndexOfTextKey(key);
    if (index < 0) {
      fail(where(key) + ": unknown key '" + key + "'");
      continue;
    }
    if (!value.IsText()) {
      fail(where(key) + ": the value of '" + key + "' is not a text");
      continue;
    }
    if (PlaceholderSignature(value.Text) != PlaceholderSignature(table.TextEnglish(index))) {
      fail(where(key) + ": the placeholders of '" + key + "' differ from the English text \"" +
           table.TextEnglish(index) + "\"");
      continue;
    }
    good.emplace_back(index, value.Text);
  }
  if (!tree.Children.empty()) fail(sourceName + ": a translation holds one object, not nested objects");
  for (const auto& [index, text] : good) table.SetTextValue(index, text);
  if (errors > 1) firstError += " (and " + std::to_string(errors - 1) + " more)";
  return firstError;
}

}  // namespace ox

// Helpers of the workbook tests: reading a written package back entry by entry (minizip's
// reader, in central-directory order) and small text queries on the XML.
#pragma once
#include <minizip/unzip.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ox::wbtest {

struct ZipEntry {
  std::string Name;
  std::string Text;
};

inline std::vector<ZipEntry> ReadZip(const std::string& path) {
  unzFile z = unzOpen64(path.c_str());
  if (!z) throw std::runtime_error("not a zip archive: " + path);
  std::vector<ZipEntry> out;
  for (int rc = unzGoToFirstFile(z); rc == UNZ_OK; rc = unzGoToNextFile(z)) {
    char name[512];
    unz_file_info64 info;
    unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    if (unzOpenCurrentFile(z) != UNZ_OK) throw std::runtime_error("cannot open entry");
    std::string text;
    char buf[1 << 16];
    int n;
    while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    if (n < 0 || unzCloseCurrentFile(z) != UNZ_OK) throw std::runtime_error("bad entry (CRC or data)");
    out.push_back({name, text});
  }
  unzClose(z);
  return out;
}

inline std::string Entry(const std::vector<ZipEntry>& zip, const std::string& name) {
  for (const ZipEntry& e : zip)
    if (e.Name == name) return e.Text;
  throw std::runtime_error("no entry " + name);
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

// The text between the first `open` and the next `close`, both excluded.
inline std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t a = text.find(open);
  if (a == std::string::npos) return {};
  const std::size_t b = text.find(close, a + open.size());
  return b == std::string::npos ? std::string() : text.substr(a + open.size(), b - a - open.size());
}

// Whether the text holds a character XML 1.0 cannot hold (a C0 control other than tab, LF,
// CR; U+FFFE; U+FFFF) or invalid UTF-8.
inline bool HasXmlIllegal(const std::string& t) {
  for (std::size_t i = 0; i < t.size();) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (c < 0x20 && c != 9 && c != 10 && c != 13) return true;
    if (c < 0x80) { ++i; continue; }
    const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > t.size()) return true;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return true;
    if (len == 3 && c == 0xEF && static_cast<unsigned char>(t[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(t[i + 2]) == 0xBE || static_cast<unsigned char>(t[i + 2]) == 0xBF))
      return true;
    if (len == 3 && c == 0xED && static_cast<unsigned char>(t[i + 1]) >= 0xA0) return true;  // surrogate
    i += static_cast<std::size_t>(len);
  }
  return false;
}

// The names of the direct children of the first `parent` element, in document order.
inline std::vector<std::string> ChildNames(const std::string& xml, const std::string& parent) {
  std::vector<std::string> names;
  std::size_t at = xml.find("<" + parent);
  if (at == std::string::npos) return names;
  at = xml.find('>', at);
  if (xml[at - 1] == '/') return names;
  int depth = 0;
  for (std::size_t i = at + 1; i < xml.size(); ++i) {
    if (xml[i] != '<') continue;
    const bool closing = xml[i + 1] == '/';
    std::size_t end = xml.find('>', i);
    const bool selfClosing = xml[end - 1] == '/';
    if (closing) {
      if (depth == 0) break;
      --depth;
      continue;
    }
    if (depth == 0) {
      std::size_t n = i + 1;
      while (n < end && xml[n] != ' ' && xml[n] != '/' && xml[n] != '>') ++n;
      names.push_back(xml.substr(i + 1, n - i - 1));
    }
    if (!selfClosing) ++depth;
    i = end;
  }
  return names;
}

}  // namespace ox::wbtest

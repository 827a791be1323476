/*
 * Parses an ini file into an ordered list of sections and lines, answers look-ups and edits from
 * that list, and writes the whole list back. The constructor reads the disk and UpdateFile writes
 * it, so edits stay in memory until UpdateFile runs. Lines that are not entries are kept raw and
 * in their place. sections_ starts with a nameless section for what stands before the first
 * header, and look-ups by name pass over it.
 */
#include "DemoIniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "orvex/platform/core/Exception.h"

namespace ox::demo {

namespace {

// Folds only A to Z, byte by byte, so the result does not depend on the C locale and other UTF-8
// letters must match exactly.
bool SameNoCase(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

String Trim(const String& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == String::npos) return String();
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool HasLineBreak(const String& s) { return s.find_first_of("\r\n") != String::npos; }

// The length test keeps a lone quote character from counting as both ends of a pair.
bool QuotedPair(const String& v) {
  return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

}  // namespace

TDemoIniFile::TDemoIniFile(String fileName) : fileName_(std::move(fileName)) {
  // With this section in place sections_.back() is valid before any header has been read.
  sections_.push_back(TSection{});
  std::error_code ec;
  if (!std::filesystem::exists(fileName_, ec)) return;
  std::ifstream in(fileName_, std::ios::binary);
  if (!in) throw EFOpenError("Cannot open file \"" + fileName_ + "\". " + std::strerror(errno));
  String line;
  bool first = true;
  while (std::getline(in, line)) {
    if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    first = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    String t = Trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      sections_.push_back(TSection{Trim(t.substr(1, t.size() - 2)), {}});
      continue;
    }
    std::size_t eq = t.find('=');
    if (t.empty() || t.front() == ';' || t.front() == '#' || eq == String::npos || eq == 0) {
      // The untrimmed line is stored, so its indentation survives a rewrite.
      sections_.back().Lines.push_back(TLine{line, String(), false});
      continue;
    }
    // Blanks around both parts are dropped: " Size = 10 " is kept as "Size" and "10" and written
    // back as "Size=10".
    sections_.back().Lines.push_back(TLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)), true});
  }
}

const TDemoIniFile::TSection* TDemoIniFile::FindSection(const String& name) const {
  for (const TSection& s : sections_)
    if (!s.Name.empty() && SameNoCase(s.Name, name)) return &s;
  return nullptr;
}

TDemoIniFile::TSection* TDemoIniFile::FindSection(const String& name) {
  return const_cast<TSection*>(static_cast<const TDemoIniFile*>(this)->FindSection(name));
}

// The first match wins when a key occurs twice. Values are stored with their quotes, and the outer
// pair comes off only here.
String TDemoIniFile::ReadString(const String& section, const String& key, const String& defaultValue) const {
  if (const TSection* s = FindSection(section))
    for (const TLine& l : s->Lines)
      if (l.IsEntry && SameNoCase(l.Text, key)) return QuotedPair(l.Value) ? l.Value.substr(1, l.Value.size() - 2) : l.Value;
  return defaultValue;
}

bool TDemoIniFile::ValueExists(const String& section, const String& key) const {
  if (const TSection* s = FindSection(section))
    for (const TLine& l : s->Lines)
      if (l.IsEntry && SameNoCase(l.Text, key)) return true;
  return false;
}

void TDemoIniFile::WriteString(const String& section, const String& key, const String& value) {
  String k = Trim(key);
  // The checks come before any change, so a refused call leaves the sections as they were.
  if (k.empty() || k.find('=') != String::npos || k.front() == '[' || k.front() == ';' || HasLineBreak(k))
    throw EInvalidArgument("Invalid ini key \"" + key + "\"");
  if (Trim(section).empty() || HasLineBreak(section) || section.find(']') != String::npos)
    throw EInvalidArgument("Invalid ini section \"" + section + "\"");
  if (HasLineBreak(value)) throw EInvalidArgument("An ini value cannot hold a line break (key \"" + key + "\")");
  // A value that is itself quoted gets one more pair, since reading takes one pair off.
  String stored = QuotedPair(value) ? "\"" + value + "\"" : value;
  TSection* s = FindSection(section);
  if (!s) {
    sections_.push_back(TSection{Trim(section), {}});
    // Taken after push_back, which may move the sections and leave older pointers dangling.
    s = &sections_.back();
  }
  for (TLine& l : s->Lines)
    if (l.IsEntry && SameNoCase(l.Text, k)) {
      // Changes the first match, the one ReadString returns, and keeps the key's spelling.
      l.Value = stored;
      return;
    }
  // New entries go after the section's last entry, ahead of trailing blank lines.
  auto at = s->Lines.end();
  while (at != s->Lines.begin() && !(at - 1)->IsEntry && Trim((at - 1)->Text).empty()) --at;
  s->Lines.insert(at, TLine{k, stored, true});
}

// Removes duplicates of the key too, so an older value cannot show up in its place.
void TDemoIniFile::DeleteKey(const String& section, const String& key) {
  if (TSection* s = FindSection(section))
    std::erase_if(s->Lines, [&](const TLine& l) { return l.IsEntry && SameNoCase(l.Text, key); });
}

void TDemoIniFile::UpdateFile() const {
  std::ostringstream out;
  for (const TSection& s : sections_) {
    if (!s.Name.empty()) out << '[' << s.Name << "]\n";
    for (const TLine& l : s.Lines) {
      if (l.IsEntry)
        out << l.Text << '=' << l.Value << '\n';
      else
        out << l.Text << '\n';
    }
  }
  const String text = out.str();
  namespace fs = std::filesystem;
  fs::path target(fileName_);
  fs::path temp = target;
  // A name in the target's folder keeps the rename within one file system, and the process number
  // keeps two running programs apart.
  temp += ".tmp" + std::to_string(::getpid());
  // Always raises, so no caller goes on after it. The message text is made before the removal can
  // change errno.
  auto fail = [&](const String& why) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw EFCreateError("Cannot write file \"" + fileName_ + "\". " + why);
  };
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail(std::strerror(errno));
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text; the loop goes on from `done`.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      int e = errno;
      ::close(fd);
      fail(std::strerror(e));
    }
    done += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so the target's name does not pass to content that is still
  // unwritten. The descriptor is closed even when fsync fails.
  int syncError = ::fsync(fd) == 0 ? 0 : errno;
  int closeError = ::close(fd) == 0 ? 0 : errno;
  if (syncError || closeError) fail(std::strerror(syncError ? syncError : closeError));
  if (std::rename(temp.c_str(), target.c_str()) != 0) fail(std::strerror(errno));
}

}  // namespace ox::demo

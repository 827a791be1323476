// TDemoIniFile: the demonstration's small settings file ("[Section]" lines and "Key=Value"
// entries). Section and key names compare without ASCII case and keep the case they were written
// with; comments and unknown entries survive a rewrite. Saving writes a temporary file beside
// the target and renames it over the target, so a failed write (a full disk, a read-only
// folder) leaves the previous file as it was.
#pragma once
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox::demo {

class TDemoIniFile {
 public:
  // Reads the file when it exists; a missing file is an empty one. EFOpenError when it exists
  // but cannot be read.
  explicit TDemoIniFile(String fileName);

  const String& FileName() const { return fileName_; }
  // Matching outer quotes (" or ') are taken off the value.
  String ReadString(const String& section, const String& key, const String& defaultValue = String()) const;
  bool ValueExists(const String& section, const String& key) const;
  // Changes the entry in memory; UpdateFile writes it out. A key that is empty or holds "=",
  // "[" at its start, or a line break, and a section or value with a line break, raise
  // EInvalidArgument: written out they would change other entries.
  void WriteString(const String& section, const String& key, const String& value);
  void DeleteKey(const String& section, const String& key);
  // Writes the whole file atomically; EFCreateError naming the file when it cannot, and the file
  // on disk is then the one before the call.
  void UpdateFile() const;

 private:
  struct TLine {
    String Text;  // the raw line for comments and blank lines; the key otherwise
    String Value;
    bool IsEntry = false;
  };
  struct TSection {
    String Name;  // empty for lines before the first section header
    std::vector<TLine> Lines;
  };
  const TSection* FindSection(const String& name) const;
  TSection* FindSection(const String& name);

  String fileName_;
  std::vector<TSection> sections_;
};

}  // namespace ox::demo

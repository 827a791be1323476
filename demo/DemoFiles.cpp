/*
 * Finds the program's folder through Linux's /proc/self/exe, and works out from a given folder
 * where data and settings files belong.
 */
#include "DemoFiles.h"

#include <unistd.h>

#include <cstdlib>

namespace ox::demo {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // If the link can't be read, the current folder stands in.
  if (ec || exe.empty()) return fs::current_path(ec);
  return exe.parent_path();
}

String ProgramFileName() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? String("ox_demo") : exe.filename().string();
}

std::vector<fs::path> DataSearchFolders(const fs::path& programFolder, const fs::path& dataDir) {
  // A given data folder replaces the built-in ones. Otherwise, for /a/b/c/bin, the search covers
  // that folder, /a/b/c/Data and /a/Data.
  if (!dataDir.empty()) return {dataDir};
  return {programFolder, (programFolder / ".." / "Data").lexically_normal(),
          (programFolder / ".." / ".." / ".." / "Data").lexically_normal()};
}

fs::path FindDataFile(const String& fileName, const std::vector<fs::path>& folders) {
  String searched;
  for (const fs::path& folder : folders) {
    fs::path candidate = folder / fileName;
    std::error_code ec;
    // The first folder with a regular file wins; a lookup error counts as not found.
    if (fs::is_regular_file(candidate, ec)) return candidate;
    if (!searched.empty()) searched += ", ";
    searched += folder.string();
  }
  throw EDataFileNotFound("Data file \"" + fileName + "\" not found (searched: " + searched + ")");
}

fs::path DefaultIniFileName(const fs::path& programFolder, const String& programName) {
  const String name = programName + ".Ini";
  fs::path beside = programFolder / name;
  std::error_code ec;
  // An existing file beside the program is used even in a read-only folder; the per-user location
  // serves only when neither condition holds.
  if (fs::exists(beside, ec) || ::access(programFolder.c_str(), W_OK) == 0) return beside;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  fs::path base = xdg && *xdg ? fs::path(xdg) : home && *home ? fs::path(home) / ".config" : fs::temp_directory_path();
  return base / "orvex-demo" / name;
}

}  // namespace ox::demo

// Where the demonstration finds its files: the program's folder, the sample data searched in the
// program's folder, then "../Data/" and "../../../Data/" beside it, and the settings file named
// after the program.
#pragma once
#include <filesystem>
#include <vector>

#include "orvex/platform/core/Exception.h"

namespace ox::demo {

// A sample data file that is in none of the folders searched.
OX_DECLARE_EXCEPTION(EDataFileNotFound, Exception);

// The folder of the running program (from /proc/self/exe; the current folder when that cannot
// be read).
std::filesystem::path ProgramFolder();
// The program file's name without its folder ("ox_demo").
String ProgramFileName();

// The folders a data file is looked for in, in order: `programFolder`, programFolder/../Data and
// programFolder/../../../Data. With `dataDir` set, that folder alone.
std::vector<std::filesystem::path> DataSearchFolders(const std::filesystem::path& programFolder,
                                                     const std::filesystem::path& dataDir = {});
// The first of the folders holding a regular file `fileName`. EDataFileNotFound
// `Data file "NAME" not found (searched: A, B, C)` otherwise: a database is never opened at a
// path that does not exist, where SQLite would make an empty file.
std::filesystem::path FindDataFile(const String& fileName, const std::vector<std::filesystem::path>& folders);

// The settings file: "<program>.Ini" in the program's folder when it is there or the folder can
// be written, else in $XDG_CONFIG_HOME/orvex-demo/ (~/.config/orvex-demo/), since an installed
// program's folder is usually read-only.
std::filesystem::path DefaultIniFileName(const std::filesystem::path& programFolder, const String& programName);

}  // namespace ox::demo

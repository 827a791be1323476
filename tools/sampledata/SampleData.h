// The sample-data generator: the demonstration's SQLite databases and its planner file, written
// from a seed so that the same seed always gives the same bytes. ox_sampledata (main.cpp) is a
// thin command line over GenerateSampleData; the tests call it directly.
// The tables and their value domains are described in the writers (DBTestWriter.cpp, ...).
#pragma once
#include <cstdint>
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox::sampledata {

inline constexpr const char* kDBTestFileName = "DBTest.sqlite";
inline constexpr const char* kBioLifeFileName = "BioLife.sqlite";
inline constexpr const char* kLettersFileName = "Letters.sqlite";
inline constexpr const char* kCitiesFileName = "cities10000.sqlite";
inline constexpr const char* kPlannerFileName = "mtPlannerData.dfm";

// Every file GenerateSampleData writes, in the order it writes them.
const std::vector<String>& SampleDataFileNames();

inline constexpr std::uint64_t kDefaultSeed = 20150114;
inline constexpr int kDefaultCities = 150000;
inline constexpr int kDefaultCitiesSmall = 1000;
// Bounds of the two size options: the big table stays a size SQLite fills in seconds.
inline constexpr int kMaxCities = 5000000;

struct TSampleDataOptions {
  String OutDir;
  std::uint64_t Seed = kDefaultSeed;
  int Cities = kDefaultCities;            // rows of Cities1000
  int CitiesSmall = kDefaultCitiesSmall;  // rows of Cities1000Small
};

// The command line "--out DIR [--seed N] [--cities N] [--cities-small N]" (also "--opt=value").
// `help` is set for "--help" or "-h", and the rest is then not checked. EInvalidArgument names
// the offending option: an unknown option, a missing value, a number that is not a whole number
// in range (seed: 0..2^64-1, decimal or 0x hex; cities: 1..kMaxCities), a missing --out.
TSampleDataOptions ParseSampleDataArgs(const std::vector<String>& args, bool& help);
String SampleDataUsage();

// Writes every file of SampleDataFileNames() into OutDir (made when missing). Each file is
// written under a temporary name in OutDir and renamed into place once complete, so a file of
// that name is always whole: either the old one or the new one. Sizes out of range and an
// OutDir that cannot be made or written raise EInvalidArgument or EFCreateError; database
// failures raise EDatabaseError. A failure removes the temporary file and leaves the files
// already in place alone.
void GenerateSampleData(const TSampleDataOptions& options);

// The planner file's item count; the test checks the file against it.
inline constexpr int kPlannerItemCount = 60;

}  // namespace ox::sampledata

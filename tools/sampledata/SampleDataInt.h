// Shared by the writers of the sample-data generator; not part of its interface. It declares one
// writer per file (each in its own .cpp), the insert helper they all use, the word lists of
// Vocabulary.cpp and the fish drawing of FishPicture.cpp.
#pragma once
#include <cstdint>
#include <vector>

#include "Png.h"
#include "SampleRandom.h"
#include "orvex/platform/core/Types.h"
#include "orvex/platform/db/Params.h"
#include "orvex/platform/db/SQLCommand.h"

namespace ox {
class TSQLConnection;
}

namespace ox::sampledata {

// Stream numbers of TSampleRandom::Stream: one per file, so each file depends only on the seed
// and its own options.
enum TStreamId : std::uint64_t {
  kStreamDBTest = 1,
  kStreamBioLife = 2,
  kStreamLetters = 3,
  kStreamCitiesBig = 4,
  kStreamCitiesSmall = 5,
  kStreamPlanner = 6,
};

// Each writer fills an open, empty database (or writes the planner file) from its generator.
void WriteDBTest(TSQLConnection& db, TSampleRandom rnd);
void WriteBioLife(TSQLConnection& db, TSampleRandom rnd);
void WriteLetters(TSQLConnection& db, TSampleRandom rnd);
void WriteCities(TSQLConnection& db, std::uint64_t seed, int cities, int citiesSmall);
void WritePlanner(const String& fileName, TSampleRandom rnd);

// One prepared INSERT into `table` with a parameter per column, run once per row inside one
// transaction. Columns not given a value in a row are stored as NULL: Post clears every value.
class TInsertWriter {
 public:
  TInsertWriter(TSQLConnection& db, const String& table, const std::vector<String>& columns);
  ~TInsertWriter();
  TInsertWriter(const TInsertWriter&) = delete;
  TInsertWriter& operator=(const TInsertWriter&) = delete;

  // By column position, as given to the constructor.
  TParam& operator[](int column) { return *command_.Params().Items(column); }
  // Checks that every text fits its declared size in characters: EInvalidArgument otherwise,
  // since a longer value would be cut or refused by the tables that load it.
  void SetText(int column, const String& text, int size);
  void Post();
  // Commits the rows posted so far.
  void Finish();

 private:
  TSQLConnection& db_;
  TSQLCommand command_;
  String table_;
  std::vector<String> columns_;
  bool finished_ = false;
};

// --- Vocabulary.cpp ---------------------------------------------------------------------------

// A word in its own script and in ASCII letters (for e-mail addresses and ASCII names).
struct TWord {
  const char* Native;
  const char* Ascii;
};

struct TPlace {
  const char* City;   // in the country's script
  const char* State;  // nullptr where the country has no states in addresses
  const char* Zip;    // pattern: '9' a digit, 'A' a capital letter, others as written
};

// A country as customers, vendors and letters meet it.
struct TCountryProfile {
  const char* Country;      // English name, as the address column holds it
  const char* Domain;       // top-level domain for e-mail addresses
  const char* PhonePrefix;  // "+49"
  bool FamilyNameFirst;     // contacts written "family given" (East Asian order)
  const char* NameSeparator; // between the two names: " ", or "" where the script writes none
  std::vector<TPlace> Places;
  std::vector<TWord> GivenNames;
  std::vector<TWord> FamilyNames;
  std::vector<const char*> Streets;  // '#' stands for the house number
  std::vector<const char*> Shops;    // dive shops: customers
  std::vector<const char*> Makers;   // suppliers: vendors
  std::vector<const char*> Subjects; // mail subjects in the country's language
  const char* Greeting;              // the opening line; "%s" stands for the contact's name
};

const std::vector<TCountryProfile>& CountryProfiles();

// "+49 30 1234567": the prefix and random digit groups.
String PhoneNumber(TSampleRandom& rnd, const TCountryProfile& country);
// The pattern with its '9' and 'A' filled.
String FillPattern(TSampleRandom& rnd, const char* pattern);
// A street pattern with a house number.
String StreetAddress(TSampleRandom& rnd, const TCountryProfile& country);
// "Given Family" or "Family Given"; `ascii` gives the ASCII form.
String PersonName(const TCountryProfile& country, const TWord& given, const TWord& family, bool ascii);

// A country of the cities database: names are built from its syllables, a capitalised first
// one, then middle ones and sometimes an ending, each in the country's script and in ASCII.
struct TCityRegion {
  const char* CountryCode;  // ISO 3166 alpha-2
  int Weight;               // share of the rows
  int LatMin, LatMax;       // in hundred-thousandths of a degree
  int LonMin, LonMax;
  std::vector<const char*> TimeZones;  // west to east
  std::vector<TWord> Starts;
  std::vector<TWord> Middles;
  std::vector<TWord> Endings;  // may be empty
};

const std::vector<TCityRegion>& CityRegions();

// --- FishPicture.cpp --------------------------------------------------------------------------

// A side view of a fish, about 200x100, in colours chosen by `rnd`; `slender` from 0 (round)
// to 100 (eel-like) shapes the body.
TRgbImage DrawFish(TSampleRandom& rnd, int slender);

}  // namespace ox::sampledata

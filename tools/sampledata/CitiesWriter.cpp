// cities10000.sqlite: populated places in the layout of a public gazetteer, for the page that
// opens and sorts a big table. Cities1000 is the big table, Cities1000Small the small one with
// the same columns. Names are built from each country's syllables, in its script (name) and in
// ASCII (asciiname); sizes follow the heavy tail of real towns; elevation is often missing and
// a few places have no admin code, as in the real lists.
#include "SampleDataInt.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/db/SQLConnection.h"

namespace ox::sampledata {

namespace {

constexpr const char* kColumns = R"((
  geonameid INTEGER PRIMARY KEY, name VARCHAR(200) NOT NULL, asciiname VARCHAR(200) NOT NULL,
  latitude FLOAT NOT NULL, longitude FLOAT NOT NULL, feature_class VARCHAR(1) NOT NULL,
  feature_code VARCHAR(10) NOT NULL, country_code VARCHAR(2) NOT NULL, admin1_code VARCHAR(20),
  population INTEGER NOT NULL, elevation INTEGER, timezone VARCHAR(40) NOT NULL, modification_date DATE NOT NULL))";

const char* const kFeatureCodes[] = {"PPL", "PPL", "PPL", "PPL", "PPL", "PPL", "PPL", "PPLA3", "PPLA2", "PPLX"};

struct TCityName {
  String Native;
  String Ascii;
};

TCityName CityName(TSampleRandom& rnd, const TCityRegion& r) {
  const TWord& start = rnd.Pick(r.Starts);
  TCityName n{start.Native, start.Ascii};
  for (int i = 0, count = rnd.Range(0, 2); i < count; ++i) {
    const TWord& middle = rnd.Pick(r.Middles);
    n.Native += middle.Native;
    n.Ascii += middle.Ascii;
  }
  if (!r.Endings.empty() && rnd.Chance(60)) {
    const TWord& ending = rnd.Pick(r.Endings);
    n.Native += ending.Native;
    n.Ascii += ending.Ascii;
  }
  return n;
}

void WriteTable(TSQLConnection& db, TSampleRandom rnd, const String& table, int rows, std::int64_t firstId) {
  db.ExecuteDirect("CREATE TABLE " + db.QuoteIdentifier(table) + kColumns);
  const std::vector<TCityRegion>& regions = CityRegions();
  int totalWeight = 0;
  for (const TCityRegion& r : regions) totalWeight += r.Weight;
  std::vector<bool> capitalDone(regions.size(), false);
  const TDateTime firstChange = EncodeDate(2012, 1, 1);
  const TDateTime lastChange = EncodeDate(2024, 11, 30);

  TInsertWriter w(db, table,
                  {"geonameid", "name", "asciiname", "latitude", "longitude", "feature_class", "feature_code",
                   "country_code", "admin1_code", "population", "elevation", "timezone", "modification_date"});
  std::int64_t id = firstId;
  for (int row = 0; row < rows; ++row) {
    int pick = rnd.Range(1, totalWeight);
    std::size_t ri = 0;
    while (pick > regions[ri].Weight) pick -= regions[ri++].Weight;
    const TCityRegion& r = regions[ri];

    const TCityName name = CityName(rnd, r);
    const int lat = rnd.Range(r.LatMin, r.LatMax);
    const int lon = rnd.Range(r.LonMin, r.LonMax);
    // Each country's first place is its capital, and capitals are big.
    const bool capital = !capitalDone[ri];
    capitalDone[ri] = true;
    const int magnitude = rnd.Geometric(10);
    const std::int64_t scale = rnd.Range(0, 999);
    const std::int64_t units = rnd.Range(0, 999);
    std::int64_t population = 1000 + (scale << magnitude) + units;
    if (capital) population = population * 50 + 500000;
    const String code = capital ? String("PPLC") : (population > 200000 ? String("PPLA") : String(rnd.Pick(kFeatureCodes)));
    // The time zone follows the longitude: zones are listed west to east.
    const std::size_t zones = r.TimeZones.size();
    std::size_t zone = static_cast<std::size_t>(static_cast<std::int64_t>(lon - r.LonMin) * static_cast<std::int64_t>(zones) /
                                                (static_cast<std::int64_t>(r.LonMax - r.LonMin) + 1));

    w[0].SetAsLargeInt(id);
    id += rnd.Range(1, 40);
    w.SetText(1, name.Native, 200);
    w.SetText(2, name.Ascii, 200);
    // Five decimals, as the gazetteer gives them; the division is exact in IEEE arithmetic
    // on every machine.
    w[3].SetAsFloat(lat / 100000.0);
    w[4].SetAsFloat(lon / 100000.0);
    w.SetText(5, "P", 1);
    w.SetText(6, code, 10);
    w.SetText(7, r.CountryCode, 2);
    if (!rnd.Chance(3)) w.SetText(8, FillPattern(rnd, "99"), 20);
    w[9].SetAsLargeInt(population);
    if (rnd.Chance(35)) w[10].SetAsInteger(rnd.Chance(80) ? rnd.Range(0, 600) : rnd.Range(601, 3200));
    w.SetText(11, r.TimeZones[zone], 40);
    w[12].SetAsDate(firstChange + rnd.Range(0, static_cast<int>(lastChange - firstChange)));
    w.Post();
  }
  w.Finish();
  db.ExecuteDirect("CREATE INDEX " + db.QuoteIdentifier(table + "ByCountry") + " ON " + db.QuoteIdentifier(table) +
                   " (country_code)");
}

}  // namespace

void WriteCities(TSQLConnection& db, std::uint64_t seed, int cities, int citiesSmall) {
  WriteTable(db, TSampleRandom::Stream(seed, kStreamCitiesBig), "Cities1000", cities, 1000);
  WriteTable(db, TSampleRandom::Stream(seed, kStreamCitiesSmall), "Cities1000Small", citiesSmall, 1000);
}

}  // namespace ox::sampledata

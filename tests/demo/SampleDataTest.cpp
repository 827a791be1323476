// Focus: the sample-data generator. The same seed gives the same bytes, the seed and the size
// options change only the files they govern, bad options and unwritable targets fail clearly
// without leaving half files; the databases hold consistent, varied data in the declared types
// the access layer reads, and the planner file loads as a saved record store.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "SampleDataKit.h"
#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {
namespace {

using namespace ox::testing;
using namespace ox::sampledata;
namespace fs = std::filesystem;

// Opens in binary mode so that line ends are not translated and comparisons are byte for byte. A
// file that cannot be opened reads as an empty string, so two missing files would compare equal
// unless the caller checks the size too.
String ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes the direct entries only, files and folders alike. That is why a folder standing in a
// file's place counts as a name, and why a leftover temporary file would show up as an extra one.
std::set<String> FilesIn(const fs::path& dir) {
  std::set<String> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TSampleDataOptions Options(const testkit::TempDir& dir, std::uint64_t seed, int cities, int small) {
  TSampleDataOptions o;
  o.OutDir = dir.Path().string();
  o.Seed = seed;
  o.Cities = cities;
  o.CitiesSmall = small;
  return o;
}

// --- the generator --------------------------------------------------------------------------

TEST(SampleDataGenerator, SameSeedGivesByteIdenticalFilesAndNothingElse) {
  const TSampleDataDir& first = GeneratedSampleData();
  testkit::TempDir second;
  GenerateSampleData(Options(second, kDefaultSeed, kDefaultCities, kDefaultCitiesSmall));

  // Comparing whole sets catches an extra file as well as a missing one.
  const std::set<String> expected(SampleDataFileNames().begin(), SampleDataFileNames().end());
  EXPECT_EQ(FilesIn(first.Path()), expected);
  EXPECT_EQ(FilesIn(second.Path()), expected);
  for (const String& name : SampleDataFileNames()) {
    const String a = ReadAll(first.Path() / name);
    const String b = ReadAll(second.Path() / name);
    // Without the size check two empty reads would pass as identical.
    EXPECT_GT(a.size(), 1000u) << name;
    // The comparison is made inside EXPECT_TRUE because EXPECT_EQ would print both files in full
    // when they differ.
    EXPECT_TRUE(a == b) << name << " differs between two runs with the same seed";
  }
}

TEST(SampleDataGenerator, SeedChangesEveryFileAndCitySizesOnlyTheCities) {
  const TSampleDataDir& defaults = GeneratedSampleData();
  testkit::TempDir fewerCities, otherSeed;
  // Each pair of runs differs in one thing: this run and the defaults share the seed but not the
  // city counts, this run and the next share the counts but not the seed.
  GenerateSampleData(Options(fewerCities, kDefaultSeed, 300, 40));
  GenerateSampleData(Options(otherSeed, kDefaultSeed + 1, 300, 40));

  for (const String& name : SampleDataFileNames()) {
    const bool cities = name == kCitiesFileName;
    // Equality is compared with !cities, so one line holds both rules: the cities file has to
    // differ and every other file has to be identical.
    EXPECT_EQ(ReadAll(defaults.Path() / name) == ReadAll(fewerCities.Path() / name), !cities)
        << name << (cities ? " must follow the city counts" : " must not depend on the city counts");
    EXPECT_NE(ReadAll(fewerCities.Path() / name), ReadAll(otherSeed.Path() / name))
        << name << " does not depend on the seed";
  }
  auto db = std::make_unique<TSQLConnection>();
  // OpenSample reads only from the shared folder, so the connection to this run's own folder is
  // put together here.
  db->SetConnectionString("sqlite:" + fewerCities.File(kCitiesFileName) + "?readonly=1");
  EXPECT_EQ(Count(*db, "select count(*) from Cities1000"), 300);
  EXPECT_EQ(Count(*db, "select count(*) from Cities1000Small"), 40);
}

TEST(SampleDataGenerator, ParsesItsCommandLineAndNamesTheBadOption) {
  bool help = false;
  // Covers both ways to give a value, as the next argument and after an equals sign, and a
  // hexadecimal seed: 0x10 is read as 16.
  TSampleDataOptions o =
      ParseSampleDataArgs({"--out", "data", "--seed", "0x10", "--cities=5", "--cities-small", "7"}, help);
  EXPECT_FALSE(help);
  EXPECT_EQ(o.OutDir, "data");
  EXPECT_EQ(o.Seed, 16u);
  EXPECT_EQ(o.Cities, 5);
  EXPECT_EQ(o.CitiesSmall, 7);
  // The unknown --colour after --help raises nothing here, while the same option without --help is
  // an error in the cases below.
  ParseSampleDataArgs({"--out", "d", "--help", "--colour"}, help);
  EXPECT_TRUE(help);

  struct TCase {
    std::vector<String> Args;
    // Only has to occur somewhere in the exception's text, so a case may give just the part that
    // matters to it.
    const char* Message;
  };
  // The numeric cases sit just outside the limits: 0 is one below the smallest city count, 5000001
  // one above the largest, and 18446744073709551616 is 2^64, one more than a 64-bit seed can hold.
  const TCase cases[] = {
      {{}, "No output folder given"},
      {{"--out"}, "Option --out needs a value"},
      {{"--out="}, "Option --out needs a folder name"},
      {{"--out", "d", "--cities", "0"}, "Option --cities expects a whole number from 1 to 5000000, not \"0\""},
      {{"--out", "d", "--cities-small=5000001"}, "Option --cities-small expects"},
      {{"--out", "d", "--cities", "12abc"}, "not \"12abc\""},
      {{"--out", "d", "--seed", "-1"}, "Option --seed expects a whole number from 0 to 18446744073709551615"},
      {{"--out", "d", "--seed", "18446744073709551616"}, "Option --seed expects"},
      {{"--out", "d", "--colour", "red"}, "Unknown option \"--colour\""},
  };
  for (const TCase& c : cases) {
    // The failure line is reached only when the parser accepts the arguments. An exception of
    // another type is not caught here and fails the test as well.
    try {
      ParseSampleDataArgs(c.Args, help);
      ADD_FAILURE() << "accepted: " << (c.Args.empty() ? String("(nothing)") : c.Args.back());
    } catch (const EInvalidArgument& e) {
      EXPECT_NE(String(e.what()).find(c.Message), String::npos) << e.what();
    }
  }
}

TEST(SampleDataGenerator, UnwritableTargetsFailWithoutHalfFiles) {
  testkit::TempDir dir;
  // The output folder is a file.
  std::ofstream(dir.File("plain")) << "x";
  TSampleDataOptions o = Options(dir, kDefaultSeed, 50, 10);
  o.OutDir = dir.File("plain");
  EXPECT_THROW(GenerateSampleData(o), EFCreateError);
  // The file that was in the way must survive the failed run with its content.
  EXPECT_EQ(ReadAll(dir.Path() / "plain"), "x");

  // A folder stands where the third file goes: the first two are whole, no temporary remains.
  const fs::path out = dir.Path() / "out";
  // The inner folder makes the obstacle non-empty, so a plain remove cannot clear it away; the
  // check after the run proves that it is still there.
  fs::create_directories(out / kLettersFileName / "keep");
  o.OutDir = out.string();
  try {
    GenerateSampleData(o);
    ADD_FAILURE() << "a folder in the way of " << kLettersFileName << " was not reported";
  } catch (const EFCreateError& e) {
    // The message has to name the file that could not be written, not just report a failure.
    EXPECT_NE(String(e.what()).find(kLettersFileName), String::npos) << e.what();
  }
  // The third name is the obstructing folder itself. The files that would come later are absent
  // too, so the run stops at the first target it cannot write.
  EXPECT_EQ(FilesIn(out), (std::set<String>{kDBTestFileName, kBioLifeFileName, kLettersFileName}));
  // This run asked for 50 and 10 cities and the shared one used the defaults, yet the bytes must
  // match: the seed is the same and the city counts govern only the cities file.
  EXPECT_EQ(ReadAll(out / kDBTestFileName), ReadAll(GeneratedSampleData().Path() / kDBTestFileName));
  EXPECT_TRUE(fs::is_directory(out / kLettersFileName / "keep"));

  // The connection strings here put their parameters after a question mark, as in ?readonly=1. A
  // folder name holding one is rejected as a bad argument rather than as a file that could not be
  // created.
  o.OutDir = "with?mark";
  EXPECT_THROW(GenerateSampleData(o), EInvalidArgument);
}

// --- what the databases hold ------------------------------------------------------------------

struct TCountCase {
  const char* File;
  const char* Sql;
  // Both ends are allowed, and equal ends demand an exact count, as 200 to 200 does for Orders.
  std::int64_t Min, Max;
};

TEST(SampleDataContent, TablesHaveTheSizesAUserMeets) {
  const TCountCase cases[] = {
      {kCitiesFileName, "select count(*) from Cities1000", 150000, 150000},
      {kCitiesFileName, "select count(*) from Cities1000Small", 1000, 1000},
      {kDBTestFileName, "select count(*) from Vendors", 20, 40},
      {kDBTestFileName, "select count(*) from Parts", 50, 80},
      {kDBTestFileName, "select count(*) from Customer", 40, 60},
      {kDBTestFileName, "select count(*) from Employee", 30, 50},
      {kDBTestFileName, "select count(*) from Orders", 200, 200},
      {kDBTestFileName, "select count(*) from Items", 800, 1200},
      {kBioLifeFileName, "select count(*) from Biolife", 28, 28},
      {kLettersFileName, "select count(*) from Letters", 200, 250},
      // Customers that never ordered, and orders spread over several years for the pivot.
      {kDBTestFileName, "select count(*) from Customer where CustNo not in (select CustNo from Orders)", 1, 15},
      {kDBTestFileName, "select count(distinct substr(SaleDate, 1, 4)) from Orders", 4, 4},
      {kDBTestFileName, "select count(distinct PaymentMethod) from Orders", 7, 7},
      {kDBTestFileName, "select count(distinct ShipVIA) from Orders", 5, 5},
      {kLettersFileName, "select count(*) from Letters where post_read = 0", 5, 60},
      {kLettersFileName, "select count(distinct post_folder) from Letters", 3, 3},
  };
  for (const TCountCase& c : cases) {
    auto db = OpenSample(c.File);
    const std::int64_t n = Count(*db, c.Sql);
    EXPECT_GE(n, c.Min) << c.Sql;
    EXPECT_LE(n, c.Max) << c.Sql;
  }
}

// The items total is recomputed line by line: a list price of 10.00, quantity 3 and discount 10
// give 10 * 3 * 90 / 100 = 27.00. Rounding may cost a cent per line, so an order of three items
// may be off by up to 0.03.
TEST(SampleDataContent, KeysResolveAndTotalsAgreeWithTheItems) {
  auto db = OpenSample(kDBTestFileName);
  // Each query counts the rows that break one rule, so the right answer is always 0. Nulls matter:
  // an order without a ShipDate makes the date comparison null and is not counted, while "is not"
  // compares nulls as values, so a customer without orders must have a null LastInvoiceDate. With
  // "<>" that customer would slip through.
  const char* const orphans[] = {
      "select count(*) from Parts where VendorNo not in (select VendorNo from Vendors)",
      "select count(*) from Orders where CustNo not in (select CustNo from Customer)",
      "select count(*) from Orders where EmpNo not in (select EmpNo from Employee)",
      "select count(*) from Items where OrderNo not in (select OrderNo from Orders)",
      "select count(*) from Items where PartNo not in (select PartNo from Parts)",
      "select count(*) from Orders where OrderNo not in (select OrderNo from Items)",
      // A part appears once per order, numbered 1, 2, 3 ...
      "select count(*) from (select OrderNo, PartNo from Items group by 1, 2 having count(*) > 1)",
      "select count(*) from (select OrderNo from Items group by 1 having max(ItemNo) <> count(*))",
      // Items total: list price times quantity less the discount, to the cent.
      "select count(*) from Orders o where abs(o.ItemsTotal - (select sum(p.ListPrice * i.Qty * (100 - i.Discount) / 100)"
      " from Items i join Parts p on p.PartNo = i.PartNo where i.OrderNo = o.OrderNo)) > 0.01 * "
      "(select count(*) from Items i where i.OrderNo = o.OrderNo)",
      "select count(*) from Orders where AmountPaid > ItemsTotal * (1 + TaxRate / 100) + Freight + 0.01",
      "select count(*) from Orders where ShipDate < SaleDate",
      "select count(*) from Customer c where LastInvoiceDate is not "
      "(select max(SaleDate) from Orders o where o.CustNo = c.CustNo)",
      "select count(*) from Parts where ListPrice <= Cost",
  };
  for (const char* sql : orphans) EXPECT_EQ(Count(*db, sql), 0) << sql;
}

TEST(SampleDataContent, NullsStandWhereRealDataHasGaps) {
  struct TGap {
    const char* File;
    const char* Table;
    const char* Column;
  };
  const TGap gaps[] = {
      {kDBTestFileName, "Orders", "ShipDate"},       {kDBTestFileName, "Orders", "PO"},
      {kDBTestFileName, "Customer", "Addr2"},        {kDBTestFileName, "Customer", "FAX"},
      {kDBTestFileName, "Customer", "State"},        {kDBTestFileName, "Customer", "LastInvoiceDate"},
      {kDBTestFileName, "Vendors", "FAX"},           {kBioLifeFileName, "Biolife", "LengthIn"},
      {kBioLifeFileName, "Biolife", "Notes"},        {kLettersFileName, "Letters", "post_subject"},
      {kCitiesFileName, "Cities1000", "elevation"},  {kCitiesFileName, "Cities1000", "admin1_code"},
  };
  for (const TGap& g : gaps) {
    auto db = OpenSample(g.File);
    // The leading space lets this piece be appended directly to "select count(*)".
    const String from = String(" from ") + g.Table;
    const std::int64_t all = Count(*db, "select count(*)" + from);
    const std::int64_t nulls = Count(*db, "select count(*)" + from + " where " + g.Column + " is null");
    // The two bounds together ask for a mix: some rows without a value and some with one. An empty
    // table fails the first of them.
    EXPECT_GT(nulls, 0) << g.Table << "." << g.Column;
    EXPECT_LT(nulls, all) << g.Table << "." << g.Column;
  }
}

// Which writing systems a text uses, by code-point blocks.
enum TScript { scLatinAccented, scGreek, scCyrillic, scKana, scHan, scHangul };

// Works on UTF-16 units, which is enough because every range tested lies where one unit is one
// code point; surrogates match no range. Plain ASCII adds nothing. For example U+00E9 adds
// scLatinAccented and U+0416 adds scCyrillic. The set is only added to, so a caller can gather
// scripts over many rows.
void AddScripts(const String& text, std::set<int>& scripts) {
  for (char16_t c : Utf8ToUtf16(text)) {
    if (c >= 0x00C0 && c <= 0x024F) scripts.insert(scLatinAccented);
    else if (c >= 0x0370 && c <= 0x03FF) scripts.insert(scGreek);
    else if (c >= 0x0400 && c <= 0x04FF) scripts.insert(scCyrillic);
    else if (c >= 0x3040 && c <= 0x30FF) scripts.insert(scKana);
    else if (c >= 0x4E00 && c <= 0x9FFF) scripts.insert(scHan);
    else if (c >= 0xAC00 && c <= 0xD7A3) scripts.insert(scHangul);
  }
}

TEST(SampleDataContent, TextsComeInSeveralScripts) {
  struct TTextColumn {
    const char* File;
    const char* Sql;
  };
  // In SQL, joining a null to a text gives null. Some letters have no subject, and without
  // coalesce their sender and body would be lost from the check as well.
  const TTextColumn columns[] = {
      {kDBTestFileName, "select Company || City || Contact from Customer"},
      {kLettersFileName, "select post_from || coalesce(post_subject, '') || post_body from Letters"},
      {kCitiesFileName, "select name from Cities1000Small"},
  };
  for (const TTextColumn& c : columns) {
    auto db = OpenSample(c.File);
    // Gathered over all rows of one query, so no single text has to mix scripts.
    std::set<int> scripts;
    auto cursor = db->OpenCursor(c.Sql);
    while (cursor->Next()) AddScripts(cursor->Value(0).AsString(), scripts);
    // Latin with accents, Greek, Cyrillic and at least two East Asian scripts.
    EXPECT_GE(scripts.size(), 5u) << c.Sql;
    // With these three required, the minimum of five leaves at least two to come from kana, Han
    // and Hangul.
    EXPECT_TRUE(scripts.count(scLatinAccented) && scripts.count(scGreek) && scripts.count(scCyrillic)) << c.Sql;
  }
  // The ASCII name is what the huge-data page sorts by: plain ASCII letters only.
  auto cities = OpenSample(kCitiesFileName);
  // The pattern matches a name with a character outside the range from space to tilde, so digits,
  // spaces and punctuation pass along with letters. An empty name matches no such pattern and
  // needs its own condition.
  EXPECT_EQ(Count(*cities, "select count(*) from Cities1000 where asciiname glob '*[^ -~]*' or asciiname = ''"), 0);
  EXPECT_EQ(Count(*cities, "select count(*) from Cities1000 where latitude not between -90 and 90 "
                           "or longitude not between -180 and 180"),
            0);
}

TEST(SampleDataContent, ColumnsReadInTheirDeclaredTypes) {
  struct TTypeCase {
    const char* File;
    const char* Table;
    const char* Column;
    TFieldType Type;
    // 0 means that the size is not compared.
    int Size;
  };
  using enum TFieldType;
  const TTypeCase cases[] = {
      {kDBTestFileName, "Vendors", "Preferred", ftBoolean, 0},
      {kDBTestFileName, "Vendors", "VendorName", ftWideString, 30},
      {kDBTestFileName, "Parts", "Cost", ftCurrency, 0},
      {kDBTestFileName, "Items", "Qty", ftInteger, 0},
      {kDBTestFileName, "Orders", "SaleDate", ftDateTime, 0},
      {kDBTestFileName, "Orders", "AmountPaid", ftCurrency, 0},
      {kDBTestFileName, "Orders", "PaymentMethod", ftWideString, 7},
      {kDBTestFileName, "Customer", "TaxRate", ftFloat, 0},
      {kBioLifeFileName, "Biolife", "Notes", ftWideMemo, 0},
      {kBioLifeFileName, "Biolife", "Graphic", ftGraphic, 0},
      {kLettersFileName, "Letters", "post_read", ftInteger, 0},
      {kLettersFileName, "Letters", "post_date", ftDateTime, 0},
      {kCitiesFileName, "Cities1000", "asciiname", ftWideString, 200},
      {kCitiesFileName, "Cities1000Small", "modification_date", ftDate, 0},
  };
  for (const TTypeCase& c : cases) {
    auto db = OpenSample(c.File);
    // Without this flag a column missing from the table would run through the loop unchecked and
    // the case would pass.
    bool found = false;
    for (const TSQLColumnInfo& col : db->GetColumns(c.Table))
      if (col.Name == c.Column) {
        found = true;
        EXPECT_EQ(col.DataType, c.Type) << c.Table << "." << c.Column;
        if (c.Size) {
          EXPECT_EQ(col.Size, c.Size) << c.Table << "." << c.Column;
        }
      }
    EXPECT_TRUE(found) << c.Table << "." << c.Column;
  }

  // Every stored value converts to its column's kind: dates parse, amounts are currency.
  auto db = OpenSample(kDBTestFileName);
  // The order of the columns here fixes the indexes 0 to 3 used below.
  auto cursor = db->OpenCursor("select SaleDate, ShipDate, AmountPaid, ItemsTotal from Orders");
  int rows = 0;
  while (cursor->Next()) {
    ++rows;
    EXPECT_EQ(cursor->Value(0).VarType(), TVarType::varDate);
    const TVariant ship = cursor->Value(1);
    EXPECT_TRUE(ship.IsNull() || ship.VarType() == TVarType::varDate);
    EXPECT_EQ(cursor->Value(2).VarType(), TVarType::varCurrency);
    EXPECT_EQ(cursor->Value(3).VarType(), TVarType::varCurrency);
  }
  // Shows that the loop really ran; an empty result would otherwise satisfy every check in it.
  EXPECT_EQ(rows, 200);
}

// Reads four bytes, highest first: 00 00 00 C8 gives 200. Each goes through unsigned char because
// a signed char of 0x80 or more would widen with its upper bits set and spoil the other bytes. The
// caller must make sure that at + 3 is inside the string.
std::uint32_t BigEndian32(const String& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// Every fish picture is a PNG whose pixel data zlib inflates to exactly the rows its header
// announces, and no two pictures are the same.
TEST(SampleDataContent, FishPicturesArePngsZlibCanRead) {
  auto db = OpenSample(kBioLifeFileName);
  auto cursor = db->OpenCursor("select Graphic from Biolife");
  std::set<String> seen;
  while (cursor->Next()) {
    const TBytes bytes = cursor->Value(0).AsBytes();
    const String png(bytes.begin(), bytes.end());
    // Stops the test before the fixed offsets below, which reach byte 40, could run past a short
    // value.
    ASSERT_GT(png.size(), 60u);
    EXPECT_EQ(png.substr(0, 8), String("\x89PNG\r\n\x1a\n", 8));
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    // The chunk's length and type take bytes 8 to 15, so its data starts at 16 with the width,
    // followed by the height.
    const std::uint32_t w = BigEndian32(png, 16), h = BigEndian32(png, 20);
    EXPECT_EQ(w, 200u);
    EXPECT_EQ(h, 100u);
    // The sum is 33, where the next chunk's length stands; its type follows at 37 and its data at
    // 41.
    const std::size_t idat = 8 + 12 + 13;  // signature, then IHDR's length, type, data and CRC
    ASSERT_EQ(png.substr(idat + 4, 4), "IDAT");
    const std::uint32_t packed = BigEndian32(png, idat);
    // The length comes from the file itself, so it is checked against the real size before zlib is
    // given that many bytes to read.
    ASSERT_LE(idat + 8 + packed + 12, png.size());
    // Three bytes per pixel and one filter byte in front of each row: (200 * 3 + 1) * 100 = 60100.
    const uLongf expected = (w * 3 + 1) * h;
    // The 16 spare bytes let slightly too long data inflate fully and show up as a wrong size;
    // anything longer makes uncompress fail.
    std::vector<Bytef> raw(expected + 16);
    // Goes in as the room in the buffer and comes back as the number of bytes written.
    uLongf rawSize = static_cast<uLongf>(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(png.data() + idat + 8), packed), Z_OK);
    EXPECT_EQ(rawSize, expected);
    // The closing chunk has no data, only length, type and checksum of four bytes each, so its
    // type begins 8 bytes before the end.
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    // A chunk's checksum covers its type and data but not its length: 4 + 13 = 17 bytes from
    // offset 12, with the stored value right after them at 29.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    EXPECT_EQ(BigEndian32(png, 29), static_cast<std::uint32_t>(crc)) << "IHDR checksum";
    seen.insert(png);
  }
  // The table has 28 rows, so a repeated picture would leave the set smaller.
  EXPECT_EQ(seen.size(), 28u);
}

// --- the planner file -------------------------------------------------------------------------

TEST(SampleDataPlanner, LoadsAsASavedStoreOfOneDayItems) {
  TMemTableDataOx store(nullptr);
  {
    TFileStream file(GeneratedSampleData().File(kPlannerFileName), TFileMode::fmOpenRead);
    // The load follows without a seek, so it starts wherever this format test leaves the stream.
    EXPECT_EQ(TestStreamFormat(file), TStreamOriginalFormat::sofText);
    store.LoadFromStream(file);
  }
  TMTDataStructOx& st = *store.DataStruct();
  // The order counts as much as the names: the record checks below read values by these positions,
  // 0 for Id up to 7 for InPlanner.
  const char* const names[] = {"Id", "StartTime", "EndTime", "Title", "Body", "AllDay", "ResourceID", "InPlanner"};
  ASSERT_EQ(st.Count(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(st.DataFields(i)->FieldName(), names[i]);
  EXPECT_EQ(st.FieldByName("Id")->DataType(), TFieldType::ftAutoInc);
  EXPECT_EQ(st.FieldByName("StartTime")->DataType(), TFieldType::ftDateTime);
  EXPECT_EQ(st.FieldByName("AllDay")->DataType(), TFieldType::ftBoolean);

  TRecordsListOx& list = *store.RecordsList();
  ASSERT_EQ(list.Count(), kPlannerItemCount);
  // Three whole weeks, Monday to Sunday, with both end days included.
  const TDateTime first = EncodeDate(2015, 1, 5), last = EncodeDate(2015, 1, 25);
  std::set<std::int64_t> ids;
  int inPlanner = 0, allDay = 0;
  TDateTime previous = 0;
  for (int r = 0; r < list.Count(); ++r) {
    SCOPED_TRACE(r);
    ids.insert(list.GetValue(r, 0).AsInt64());
    const TDateTime start = list.GetValue(r, 1).AsDateTime();
    const TDateTime end = list.GetValue(r, 2).AsDateTime();
    EXPECT_FALSE(list.GetValue(r, 3).AsString().empty());
    const bool whole = list.GetValue(r, 5).AsBoolean();
    const int resource = list.GetValue(r, 6).AsInteger();
    // Items are stored in order of their start, and equal starts are allowed.
    EXPECT_GE(start, previous);
    previous = start;
    EXPECT_GE(DateOf(start), first);
    EXPECT_LE(DateOf(start), last);
    EXPECT_LT(start, end);
    // Inside one day: the same date, or exactly the midnight that ends the start's day.
    EXPECT_TRUE(DateOf(end) == DateOf(start) || end == DateOf(start) + 1);
    // One day is 1 in a TDateTime, so an all-day item runs from midnight to the next midnight. The
    // reverse is not demanded of items without the flag.
    if (whole) {
      EXPECT_TRUE(start == DateOf(start) && end == start + 1);
    }
    EXPECT_GE(resource, 0);
    EXPECT_LE(resource, 4);
    inPlanner += list.GetValue(r, 7).AsBoolean() ? 1 : 0;
    allDay += whole ? 1 : 0;
  }
  // As many distinct ids as items, with 1 the smallest and the item count the largest, leaves no
  // room for a gap or a duplicate.
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kPlannerItemCount));
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), kPlannerItemCount);
  // Most items are in the planner but not all, so both values of the flag occur.
  EXPECT_GT(inPlanner, kPlannerItemCount * 3 / 4);
  EXPECT_LT(inPlanner, kPlannerItemCount);
  EXPECT_GT(allDay, 0);

  // A new item continues the numbering.
  TMemoryRecordOx* added = list.NewRecord();
  // Id is not set here; the auto-increment field has to supply it, going on from the highest
  // number loaded.
  added->SetDataValues("Title", TDataValueVersionOx::dvvValueOx, TVariant("New"));
  added->Post();
  EXPECT_EQ(list.GetValue(list.Count() - 1, 0).AsInt64(), kPlannerItemCount + 1);
}

// The page's own way in: the memory table loads the file, finds an item by Id, and saves it
// again in the text form byte for byte as the generator wrote it.
TEST(SampleDataPlanner, MemoryTableLoadsItAndSavesTheSameText) {
  const String fileName = GeneratedSampleData().File(kPlannerFileName);
  TMemTableOx table(nullptr);
  table.LoadFromFile(fileName);
  table.Open();
  EXPECT_EQ(table.RecordCount(), kPlannerItemCount);
  // Ids run from 1 without gaps, so 17 exists as long as the file has at least 17 items.
  ASSERT_TRUE(table.Locate("Id", TVariant(17), {}));
  EXPECT_FALSE(table.FieldByName("Title")->AsString().empty());
  EXPECT_EQ(table.FieldByName("Id")->AsInteger(), 17);

  testkit::TempDir dir;
  // The table is saved while closed, so its records have to outlive Close.
  table.Close();
  table.SaveToFile(dir.File("again.dfm"), TDfmStreamFormatOx::dfmTextOx);
  EXPECT_TRUE(ReadAll(dir.File("again.dfm")) == ReadAll(fileName));
}

}  // namespace
}  // namespace ox

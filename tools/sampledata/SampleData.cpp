// The generator's driver: options, the temporary-name-then-rename writing of each file, and the
// insert helper the database writers share. The contents of each file come from its writer.
#include "SampleData.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "SampleDataInt.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/SQLConnection.h"

namespace ox::sampledata {

namespace fs = std::filesystem;

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order has to be kept in step with the calls in GenerateSampleData by hand.
const std::vector<String>& SampleDataFileNames() {
  static const std::vector<String> names = {kDBTestFileName, kBioLifeFileName, kLettersFileName, kCitiesFileName,
                                            kPlannerFileName};
  return names;
}

// --- TInsertWriter ------------------------------------------------------------------------------

TInsertWriter::TInsertWriter(TSQLConnection& db, const String& table, const std::vector<String>& columns)
    : db_(db), table_(table), columns_(columns) {
  // Parameters are named by position, not after their columns, so a column name never has to be a
  // valid parameter name. Two columns give the markers ":p0, :p1", matching the index that
  // operator[] and SetText take.
  String names, markers;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    names += (i ? ", " : "") + db.QuoteIdentifier(columns[i]);
    markers += (i ? ", :p" : ":p") + std::to_string(i);
  }
  command_.SetConnection(&db);
  command_.SetCommandText("INSERT INTO " + db.QuoteIdentifier(table) + " (" + names + ") VALUES (" + markers + ")");
  // Started last: a constructor that throws gets no destructor call, so a failure in the steps
  // above must not leave a transaction open.
  db_.StartTransaction();
}

TInsertWriter::~TInsertWriter() {
  // Reached with finished_ still false when Finish was never called or its commit threw. An
  // exception leaving a destructor would end the program, hence the catch-all.
  if (!finished_ && db_.InTransaction()) {
    try {
      db_.Rollback();
    } catch (...) {
      // The file is thrown away after a failure anyway.
    }
  }
}

void TInsertWriter::SetText(int column, const String& text, int size) {
  // The limit is inclusive and counted in characters, not bytes: "Müller" fits a size of 6
  // although it takes 7 bytes in UTF-8.
  if (static_cast<int>(Utf8Length(text)) > size)
    throw EInvalidArgument(Format("Sample value \"%s\" is longer than %d characters (column %s.%s)",
                                  {text, size, table_, columns_[static_cast<std::size_t>(column)]}));
  (*this)[column].SetAsString(text);
}

void TInsertWriter::Post() {
  command_.Execute();
  TParams& params = command_.Params();
  for (int i = 0; i < params.Count(); ++i) params.Items(i)->Clear();
}

void TInsertWriter::Finish() {
  db_.Commit();
  // Set only after Commit has returned, so a failed commit still leads to the rollback in the
  // destructor.
  finished_ = true;
}

// --- options ------------------------------------------------------------------------------------

String SampleDataUsage() {
  return Format(
      "usage: ox_sampledata --out DIR [--seed N] [--cities N] [--cities-small N]\n"
      "Writes the demonstration's sample databases and planner file into DIR.\n"
      "  --seed N          seed of the generated values (default %d)\n"
      "  --cities N        rows of the table Cities1000 (default %d)\n"
      "  --cities-small N  rows of the table Cities1000Small (default %d)\n",
      {static_cast<long long>(kDefaultSeed), kDefaultCities, kDefaultCitiesSmall});
}

namespace {

// from_chars does not accept a "0x" prefix, so it is skipped by hand: "0x10" gives 16. A bare "0x"
// is too short to count as hex, and the decimal parse then stops at the 'x' and is refused, as is
// any text with characters left over.
std::uint64_t ParseSeed(const String& option, const String& text) {
  std::uint64_t value = 0;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
  if (text.empty() || ec != std::errc() || end != last)
    throw EInvalidArgument(
        Format("Option %s expects a whole number from 0 to 18446744073709551615, not \"%s\"", {option, text}));
  return value;
}

// Parsing into a long long lets a value such as 3000000000 arrive whole and fail the range test;
// anything larger than that type is reported through ec. The cast at the end cannot lose digits,
// since value is at most max, an int.
int ParseCount(const String& option, const String& text, int max) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1 || value > max)
    throw EInvalidArgument(Format("Option %s expects a whole number from 1 to %d, not \"%s\"", {option, max, text}));
  return static_cast<int>(value);
}

// Repeats the range checks of the parser because GenerateSampleData can also be called with
// options that never went through a command line.
void CheckOptions(const TSampleDataOptions& o) {
  if (o.OutDir.empty()) throw EInvalidArgument("No output folder given: use --out DIR");
  // The folder travels inside an SQLite connection string, where '?' starts the options.
  if (o.OutDir.find('?') != String::npos)
    throw EInvalidArgument(Format("The output folder \"%s\" must not contain '?'", {o.OutDir}));
  if (o.Cities < 1 || o.Cities > kMaxCities)
    throw EInvalidArgument(Format("The city count %d is outside 1..%d", {o.Cities, kMaxCities}));
  if (o.CitiesSmall < 1 || o.CitiesSmall > kMaxCities)
    throw EInvalidArgument(Format("The small city count %d is outside 1..%d", {o.CitiesSmall, kMaxCities}));
}

}  // namespace

// Arguments are handled from left to right, so an error before "--help" still throws, and a
// repeated option keeps its last value.
TSampleDataOptions ParseSampleDataArgs(const std::vector<String>& args, bool& help) {
  help = false;
  TSampleDataOptions o;
  bool haveOut = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    String option = args[i];
    if (option == "--help" || option == "-h") {
      help = true;
      return o;
    }
    String value;
    bool inlineValue = false;
    // Only the first '=' separates, so "--out=a=b" names the folder "a=b". An argument without the
    // leading dashes is not split and ends as an unknown option.
    if (std::size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != String::npos) {
      value = option.substr(eq + 1);
      option.erase(eq);
      inlineValue = true;
    }
    if (option != "--out" && option != "--seed" && option != "--cities" && option != "--cities-small")
      throw EInvalidArgument(Format("Unknown option \"%s\"", {args[i]}));
    if (!inlineValue) {
      if (i + 1 >= args.size()) throw EInvalidArgument(Format("Option %s needs a value", {option}));
      // Advancing i here consumes the value, so the loop does not read it as an option. It is
      // taken as written, even when it begins with dashes.
      value = args[++i];
    }
    if (option == "--out") {
      if (value.empty()) throw EInvalidArgument("Option --out needs a folder name");
      o.OutDir = value;
      haveOut = true;
    } else if (option == "--seed") {
      o.Seed = ParseSeed(option, value);
    } else if (option == "--cities") {
      o.Cities = ParseCount(option, value, kMaxCities);
    } else {
      o.CitiesSmall = ParseCount(option, value, kMaxCities);
    }
  }
  if (!haveOut) throw EInvalidArgument("No output folder given: use --out DIR");
  return o;
}

// --- writing ------------------------------------------------------------------------------------

namespace {

// The temporary name sits in the target folder, so the final rename stays on one file system
// and replaces the old file in one step.
fs::path TempPathFor(const fs::path& target) { return target.parent_path() / ("." + target.filename().string() + ".tmp"); }

// The error_code overload reports failures without throwing. That matters inside the catch blocks
// below, where a second exception would replace the one being passed on.
void RemoveQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// SQLite names a rollback journal after its database file, so both names are cleared. For the
// planner file the second removal simply finds nothing.
void RemoveTemp(const fs::path& temp) {
  RemoveQuietly(temp);
  RemoveQuietly(fs::path(temp.string() + "-journal"));
}

void Publish(const fs::path& temp, const fs::path& target) {
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    // RemoveTemp uses error codes of its own, so ec still holds the reason for the failed rename
    // when the message is built.
    RemoveTemp(temp);
    throw EFCreateError(Format("Cannot create file \"%s\". %s", {target.string(), ec.message()}));
  }
}

// Runs `fill` on a new database under the temporary name and publishes the result. A leftover from
// an interrupted run is removed first, otherwise its tables would still be there. `db` lives
// inside the try block, so it is destroyed before the handler deletes the file.
template <class Fill>
void WriteDatabase(const fs::path& target, Fill fill) {
  const fs::path temp = TempPathFor(target);
  RemoveTemp(temp);
  try {
    TSQLConnection db;
    db.SetConnectionString("sqlite:" + temp.string() + "?create=1");
    db.Open();
    // The layout settings are fixed, not left to the library's compile-time defaults, so the
    // same rows give the same pages. The file is private until the rename, so it needs neither
    // a journal nor syncing.
    db.ExecuteDirect(
        "PRAGMA page_size = 4096; PRAGMA auto_vacuum = NONE; PRAGMA encoding = 'UTF-8';"
        " PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    fill(db);
    // Closed before Publish, since some platforms refuse to rename a file that is still open.
    db.Close();
  } catch (...) {
    RemoveTemp(temp);
    throw;
  }
  Publish(temp, target);
}

}  // namespace

// Files are published one at a time, so a failure in the third leaves the first two new and the
// later ones as they were. Options are checked before anything on disk is touched.
void GenerateSampleData(const TSampleDataOptions& options) {
  CheckOptions(options);
  const fs::path dir(options.OutDir);
  std::error_code ec;
  // The return value is no use here, being false for a folder that already exists; the error code
  // and the is_directory test decide instead.
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir))
    throw EFCreateError(Format("Cannot create folder \"%s\". %s",
                               {options.OutDir, ec ? ec.message() : String("A file of that name is in the way")}));

  const std::uint64_t seed = options.Seed;
  WriteDatabase(dir / kDBTestFileName,
                [&](TSQLConnection& db) { WriteDBTest(db, TSampleRandom::Stream(seed, kStreamDBTest)); });
  WriteDatabase(dir / kBioLifeFileName,
                [&](TSQLConnection& db) { WriteBioLife(db, TSampleRandom::Stream(seed, kStreamBioLife)); });
  WriteDatabase(dir / kLettersFileName,
                [&](TSQLConnection& db) { WriteLetters(db, TSampleRandom::Stream(seed, kStreamLetters)); });
  // Cities gets the bare seed instead of a ready generator, as TStreamId lists two stream numbers
  // for it, one for each table size.
  WriteDatabase(dir / kCitiesFileName,
                [&](TSQLConnection& db) { WriteCities(db, seed, options.Cities, options.CitiesSmall); });

  // The planner file is no database, so the steps of WriteDatabase are repeated here without the
  // connection. WritePlanner's file stream is a local of that function and is gone by the time the
  // file is renamed.
  const fs::path planner = dir / kPlannerFileName;
  const fs::path temp = TempPathFor(planner);
  RemoveTemp(temp);
  try {
    WritePlanner(temp.string(), TSampleRandom::Stream(seed, kStreamPlanner));
  } catch (...) {
    RemoveTemp(temp);
    throw;
  }
  Publish(temp, planner);
}

}  // namespace ox::sampledata

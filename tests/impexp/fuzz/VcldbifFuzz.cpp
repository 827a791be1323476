// Bounded random-mutation fuzzing of the VCLDBIF reader, the grid's paste format: blocks that
// our writer made from a grid of every kind of field are mutated (bit flips, cuts, splices,
// forged counts and lengths) and pasted into the same grid. The format errors are expected;
// any other exception, a crash, a sanitizer report, or a paste that leaves the dataset in edit
// state or with fewer records fails the run.
// Usage: ox_vcldbif_fuzz [--seconds N] [--seed S] [--iterations N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "kit/FakePlatform.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/impexp/grid/DBGridOxExportBinary.h"
#include "orvex/impexp/grid/DBGridOxImport.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/db/DataSource.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/gui/Control.h"

namespace {

using namespace ox;

// Applied once after the last mutation step, so a block can grow past it while the steps are still
// running.
constexpr std::size_t kMaxInput = 16 * 1024;
constexpr int kRecords = 6;

void Fill(TMemTableOx& t, std::mt19937_64& rng) {
  t.EmptyTable();
  for (int i = 0; i < kRecords; ++i) {
    t.Append();
    t.FieldByName("I")->SetAsInteger(static_cast<int>(rng() % 1000) - 500);
    // Records 0 and 3 leave S unset, which puts an unassigned field in the block. Records 2 and 4
    // get a character outside the BMP, which takes two code units in UTF-16.
    if (i % 3) t.FieldByName("S")->SetAsString(i % 2 ? "Zo\xC3\xAB" : "\xD0\x96 \xF0\x9F\x98\x80");
    t.FieldByName("F")->SetAsFloat(i * 1.25);
    t.FieldByName("B")->SetAsBoolean(i % 2 == 0);
    t.FieldByName("W")->SetAsString(i % 2 ? "wide" : "");
    t.FieldByName("D")->SetAsFloat(45000 + i);
    // From record 3 on (3000000000) the value no longer fits a signed 32-bit integer.
    t.FieldByName("L")->SetAsString(std::to_string(i * 1000000000LL));
    t.Post();
  }
  t.First();
}

// Works on a copy, so the corpus stays intact. One to four steps run in turn, each on the result
// of the one before; a step that finds too few bytes does nothing, so once a cut has emptied the
// block the remaining steps leave it empty.
TBytes Mutate(const TBytes& base, const std::vector<TBytes>& corpus, std::mt19937_64& rng) {
  TBytes out = base;
  const int steps = 1 + static_cast<int>(rng() % 4);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 6) {
      case 0:  // bit flip
        if (!out.empty()) out[rng() % out.size()] ^= static_cast<Byte>(1u << (rng() % 8));
        break;
      case 1:  // cut
        if (!out.empty()) out.resize(rng() % out.size());
        break;
      case 2: {  // splice from another block
        const TBytes& other = corpus[rng() % corpus.size()];
        if (other.empty() || out.empty()) break;
        // The +1 lets the run reach the end of the other block: with 10 bytes and from = 7, n is 0
        // to 3. It also keeps the divisor above zero.
        std::size_t at = rng() % out.size(), from = rng() % other.size(), n = rng() % (other.size() - from + 1);
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
                   other.begin() + static_cast<std::ptrdiff_t>(from + n));
        break;
      }
      case 3: {  // a forged 32-bit count or length
        if (out.size() < 4) break;
        static const std::uint32_t forged[] = {0, 1, 2, 7, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0x40000000u, 255, 65536};
        const std::uint32_t v = forged[rng() % std::size(forged)];
        // The last valid offset is size - 4, hence the modulus of size - 3; a 4-byte block gives
        // offset 0 only. memcpy is used because the offset need not be aligned.
        std::memcpy(out.data() + rng() % (out.size() - 3), &v, 4);
        break;
      }
      case 4:  // a type byte
        if (!out.empty()) out[rng() % out.size()] = static_cast<Byte>(rng() % 10);
        break;
      case 5:  // duplicate a run
        if (out.size() > 2 && out.size() < kMaxInput / 2) {
          std::size_t from = rng() % out.size(), n = rng() % (out.size() - from);
          // The run is copied out first, because a vector must not be given iterators into itself
          // as the range to insert.
          TBytes run(out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(from + n));
          out.insert(out.end(), run.begin(), run.end());
        }
        break;
    }
  }
  if (out.size() > kMaxInput) out.resize(kMaxInput);
  return out;
}

// The first message must match in full. The second is compared over its 51 fixed characters, since
// the offending type number follows them. Both must follow the reader's wording letter for letter,
// including "Unixpected".
bool Expected(const char* message) {
  return std::strcmp(message, "TDBGridOxImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format") == 0 ||
         std::strncmp(message, "ReadValueFromVCLDBIFStream: Unixpected value type: ", 51) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  std::uint64_t seed = 20270104;
  // Negative means that the time limit ends the run; a count of zero or more switches the clock
  // off.
  long long iterations = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--seconds")
      seconds = std::atof(argv[i + 1]);
    else if (opt == "--seed")
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (opt == "--iterations")
      iterations = std::atoll(argv[i + 1]);
    else {
      std::fprintf(stderr, "usage: %s [--seconds N] [--seed S] [--iterations N]\n", argv[0]);
      return 2;
    }
  }
  // This one generator feeds the fills, the choice of base block and the mutations, so an extra
  // draw anywhere changes all later inputs for a given seed.
  std::mt19937_64 rng(seed);
  long long done = 0, accepted = 0;
  try {
    testkit::FakePlatformScope fake;
    std::optional<TForm> form;
    form.emplace();
    TMemTableOx table;
    table.FieldDefs().Add("I", TFieldType::ftInteger);
    table.FieldDefs().Add("S", TFieldType::ftString, 30);
    table.FieldDefs().Add("F", TFieldType::ftFloat);
    table.FieldDefs().Add("B", TFieldType::ftBoolean);
    table.FieldDefs().Add("W", TFieldType::ftWideString, 10);
    table.FieldDefs().Add("D", TFieldType::ftDateTime);
    table.FieldDefs().Add("L", TFieldType::ftLargeint);
    table.CreateDataSet();
    TDataSource source;
    source.SetDataSet(&table);
    auto* grid = new TDBGridOx(&*form);
    grid->SetParent(&*form);
    grid->SetDataSource(&source);
    form->Show();

    std::vector<TBytes> corpus;
    for (int v = 0; v < 4; ++v) {
      Fill(table, rng);
      TBytesStream out;
      TDBGridOxExportAsVCLDBIF writer;
      WriteGridToExportStream(writer, *grid, out, true);
      corpus.push_back(out.Bytes());
    }
    const auto start = std::chrono::steady_clock::now();
    while (iterations < 0 || done < iterations) {
      if (iterations < 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
        break;
      // Between refills the pastes pile up in the same table, so an input may depend on up to 63
      // earlier ones.
      if (done % 64 == 0) Fill(table, rng);
      const int before = table.RecordCount();
      // The first four inputs are the writer's blocks unchanged; mutation starts with the fifth.
      const TBytes input = done < static_cast<long long>(corpus.size()) ? corpus[static_cast<std::size_t>(done)]
                                                                         : Mutate(corpus[rng() % corpus.size()], corpus, rng);
      // Values a field refuses go through the Ignore dialog: answer All.
      fake->Dialogs().Reset();
      fake->Dialogs().Answer(TModalResult::mrAll);
      TBytesStream in(input);
      TDBGridOxImportAsVCLDBIF reader;
      try {
        ReadGridFromImportStream(reader, *grid, in, true);
        ++accepted;
      } catch (const Exception& e) {
        // An expected format error falls through to the dataset check below, so a refused block
        // must leave the table in order too.
        if (!Expected(e.what())) {
          std::fprintf(stderr, "input %lld: unexpected error: %s\n", done, e.what());
          return 1;
        }
      }
      // More records than before are fine, since a paste may append.
      if (table.State() != TDataSetState::dsBrowse || table.RecordCount() < before) {
        std::fprintf(stderr, "input %lld: the dataset was left in state %d with %d of %d records\n", done,
                     static_cast<int>(table.State()), table.RecordCount(), before);
        return 1;
      }
      ++done;
    }
    // The source and the table are declared after the form and so destroyed before it; the grid
    // must let go of them first.
    grid->SetDataSource(nullptr);
  } catch (const std::exception& e) {
    // Catches setup failures and standard exceptions such as std::bad_alloc that the inner handler
    // does not take. The count is also the zero-based number of the input being pasted, as it goes
    // up only after the checks.
    std::fprintf(stderr, "unexpected exception after %lld inputs: %s\n", done, e.what());
    return 1;
  }
  std::printf("%lld inputs (%lld pasted whole), seed %llu, no failures\n", done, accepted,
              static_cast<unsigned long long>(seed));
  return 0;
}

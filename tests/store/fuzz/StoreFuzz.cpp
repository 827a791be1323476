// Bounded random-mutation fuzzing of the table-file reader: saved stores of every field class
// in both forms are mutated (bit flips, cuts, splices, layout tokens) and loaded into a fresh
// store and into a memory table that holds a loaded table, open or closed, with pending changes.
// ox::Exception is expected; anything else, a crash, a sanitizer report, a store that loads but
// does not save and load again, or a refused input that changed the table it was loaded into
// fails the run.
// Usage: ox_store_fuzz [--seconds N] [--seed S] [--iterations N]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "orvex/data/MemTableDataOx.h"
#include "orvex/data/MemTableOx.h"
#include "orvex/platform/db/Field.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"

namespace {

using namespace ox;

constexpr std::size_t kMaxInput = 64 * 1024;
long long gAccepted = 0;  // inputs that loaded, for the summary

template <class T>
T* Make(TMTDataStructOx& ds, const char* name, TFieldType type) {
  auto* f = ds.CreateField<T>();
  f->SetFieldName(name);
  f->AssignDataType(type);
  return f;
}

// A store with one field of every class and a few records of varied values.
std::unique_ptr<TMemTableDataOx> SampleStore(int variant) {
  auto store = std::make_unique<TMemTableDataOx>(nullptr);
  store->SetName("MemTableData");
  TMTDataStructOx& ds = *store->DataStruct();
  Make<TMTStringDataFieldOx>(ds, "Name", TFieldType::ftWideString)->SetSize(12);
  Make<TMTNumericDataFieldOx>(ds, "ID", TFieldType::ftAutoInc);
  Make<TMTNumericDataFieldOx>(ds, "Big", TFieldType::ftLargeint);
  Make<TMTNumericDataFieldOx>(ds, "Real", TFieldType::ftFloat);
  Make<TMTNumericDataFieldOx>(ds, "Money", TFieldType::ftBCD)->SetScale(2);
  Make<TMTNumericDataFieldOx>(ds, "Exact", TFieldType::ftFMTBcd);
  Make<TMTDateTimeDataFieldOx>(ds, "Day", TFieldType::ftDateTime);
  Make<TMTBlobDataFieldOx>(ds, "Blob", variant % 2 ? TFieldType::ftOraBlob : TFieldType::ftBlob);
  Make<TMTBlobDataFieldOx>(ds, "Memo", TFieldType::ftWideMemo);
  Make<TMTBooleanDataFieldOx>(ds, "Flag", TFieldType::ftBoolean);
  Make<TMTVariantDataFieldOx>(ds, "Any", TFieldType::ftVariant);
  Make<TMTVariantDataFieldOx>(ds, "Raw", TFieldType::ftBytes);
  Make<TMTSQLTimeStampDataFieldOx>(ds, "Stamp", TFieldType::ftTimeStamp);
  Make<TMTSQLTimeStampDataFieldOx>(ds, "Zoned", TFieldType::ftTimeStampOffset);
  Make<TMTInterfaceDataFieldOx>(ds, "Link", TFieldType::ftInterface);
  Make<TMTRefObjectFieldOx>(ds, "Ref", TFieldType::ftUnknown);
  TRecordsListOx& list = *store->RecordsList();
  const int records = 1 + variant % 4;
  for (int i = 0; i < records; ++i) {
    TMemoryRecordOx* r = list.NewRecord();
    auto set = [&](const char* name, const TVariant& v) { r->SetDataValues(name, TDataValueVersionOx::dvvValueOx, v); };
    set("Name", i % 2 ? TVariant("") : TVariant("Grüße " + std::to_string(i)));
    set("Big", TVariant(static_cast<long long>(i) * 1234567890123LL - 5));
    set("Real", TVariant(i * 0.25 - 1e10));
    set("Money", TVariant(TCurrency::FromRaw(i * 12345)));
    set("Exact", TVariant(TDecimal::Parse(i % 2 ? "-0.001" : "98765432109876543210.5")));
    set("Day", TVariant::FromDateTime(EncodeDateTime(2000 + i, 1 + i, 3, 4, 5, 6, 7 * i)));
    set("Blob", TVariant::FromBytes(TBytes(static_cast<std::size_t>(i * 3), static_cast<Byte>(i))));
    set("Memo", TVariant("memo\n" + std::to_string(i)));
    set("Flag", TVariant(i % 2 == 0));
    set("Any", i % 3 == 0 ? TVariant::FromArray({TVariant(i), TVariant("x")}) : TVariant(static_cast<std::uint16_t>(i)));
    set("Raw", TVariant::FromBytes({0, static_cast<Byte>(i)}));
    set("Stamp", TVariant(DateTimeToSQLTimeStamp(EncodeDateTime(2020, 2, 29, 23, 59, 59, 999))));
    set("Zoned", TVariant(DateTimeToSQLTimeStampOffset(EncodeDateTime(2021, 6, 1, 0, 0, 0, 1), -5, -30)));
    set("Link", TVariant::FromObject(store.get()));
    r->Post();
  }
  return store;
}

TBytes Save(TMemTableDataOx& store, bool text) {
  TMemoryStream out;
  store.SaveToStream(out, text);
  return out.Bytes();
}

const char* const kTokens[] = {
    "object ", "end\n", "TMTStringDataFieldOx", "TMTNumericDataFieldOx", "TMTBlobDataFieldOx",
    "TMTSQLTimeStampDataFieldOx", "TMTVariantDataFieldOx", "TMemTableDataOx", "TRecordsListOx",
    "TMTDataStructOx", "DataStruct", "RecordsList", "Data = (", "(", ")", "{", "}", "'", "''",
    "Null", "True", "Size = ", "Size = -1", "Size = 2147483647", "NumericDataType = fdtFMTBcdOx",
    "BlobType = ftWideMemo", "StringDataType = fdtGuidOx", "AutoIncCurValue = ", "9223372036854775807",
    "-9223372036854775808", "1e308", "'2015-01-01T00:00:00.000+14:00'", "'2015-02-30T00:00:00'",
    "'0000-00-00T00:00:00'", "'99999999999999999999999999999999999999.9'", "( Word 7 )", "( FMTBcd '1' )",
    "#0", "#65535", "+",
};

const Byte kInteresting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE, 0x20, 0x28, 0x29, 0x27};

TBytes Mutate(const TBytes& input, const std::vector<TBytes>& corpus, std::mt19937_64& rng) {
  TBytes b = input;
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const int rounds = 1 + static_cast<int>(pick(6));
  for (int k = 0; k < rounds; ++k) {
    switch (pick(9)) {
      case 0:
        if (!b.empty()) b[pick(b.size())] ^= static_cast<Byte>(1u << pick(8));
        break;
      case 1:
        if (!b.empty()) b[pick(b.size())] = kInteresting[pick(sizeof kInteresting)];
        break;
      case 2:
        if (!b.empty()) b.erase(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size())));
        break;
      case 3:
        if (!b.empty()) b.resize(pick(b.size()));
        break;
      case 4: {  // a token of the saved layout
        const char* t = kTokens[pick(std::size(kTokens))];
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), t, t + std::strlen(t));
        break;
      }
      case 5: {  // duplicate a chunk
        if (b.empty()) break;
        const std::size_t at = pick(b.size());
        const std::size_t len = std::min<std::size_t>(pick(64) + 1, b.size() - at);
        TBytes chunk(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + len));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), chunk.begin(), chunk.end());
        break;
      }
      case 6: {  // splice with another sample
        const TBytes& other = corpus[pick(corpus.size())];
        if (b.empty() || other.empty()) break;
        const std::size_t cut = pick(b.size());
        const std::size_t from = pick(other.size());
        b.resize(cut);
        b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        break;
      }
      case 7:  // a 32-bit little-endian length, as binary items and texts carry
        if (b.size() >= 4) {
          const std::uint32_t values[] = {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu, static_cast<std::uint32_t>(b.size())};
          const std::uint32_t v = values[pick(std::size(values))];
          std::memcpy(&b[pick(b.size() - 3)], &v, 4);
        }
        break;
      default:  // a digit changed, so numbers, sizes and stamps move
        for (int tries = 0; tries < 16 && !b.empty(); ++tries) {
          const std::size_t at = pick(b.size());
          if (b[at] >= '0' && b[at] <= '9') {
            b[at] = static_cast<Byte>('0' + pick(10));
            break;
          }
        }
        break;
    }
  }
  if (b.size() > kMaxInput) b.resize(kMaxInput);
  return b;
}

// What a refused load must leave of a table: open or closed, its structure and records (as the
// store saves them), each record's status and the change log.
String TableState(TMemTableOx& table) {
  String out = table.Active() ? "open " : "closed ";
  if (table.Active()) out += std::to_string(table.RecNo()) + " ";
  TRecordsListOx* list = table.MemTableData()->RecordsList();
  for (int i = 0; i < list->Count(); ++i) out += std::to_string(static_cast<int>(list->GetRec(i)->UpdateStatus()));
  int logged = 0;
  for (TMemoryRecordOx* r : list->DeltaList()) logged += r != nullptr;
  out += " log " + std::to_string(logged) + "\n";
  TMemoryStream saved;
  table.MemTableData()->SaveToStream(saved, false);
  out.append(reinterpret_cast<const char*>(saved.Bytes().data()), saved.Bytes().size());
  return out;
}

// A table loaded from a good sample, with a change pending under cached updates; every other
// one is closed again.
struct TLoadedTable {
  TMemTableOx Table;
  String State;
  void Reset(const TBytes& sample, bool open) {
    TMemoryStream in(sample);
    Table.LoadFromStream(in);
    Table.Open();
    Table.SetCachedUpdates(true);
    Table.Last();
    Table.Edit();
    Table.FieldByName("Big")->SetAsLargeInt(42);
    Table.Post();
    if (!open) Table.Close();
    State = TableState(Table);
  }
};

// Loads the input into the table; a refusal must leave the table as it was. An accepted input
// replaces it, so a good table is loaded again for the next input.
void RunOnTable(const TBytes& input, TLoadedTable& loaded, const TBytes& sample, bool open) {
  try {
    TMemoryStream in(input);
    loaded.Table.LoadFromStream(in);
  } catch (const Exception& e) {
    const String after = TableState(loaded.Table);
    if (after != loaded.State) {
      std::fprintf(stderr, "a refused input (%s) changed the %s table it was loaded into\n", e.Message().c_str(),
                   open ? "open" : "closed");
      std::exit(1);
    }
    return;
  }
  loaded.Reset(sample, open);
}

// Loads the input; an accepted store must survive a save and load in both forms.
void RunOne(const TBytes& input) {
  TMemTableDataOx store(nullptr);
  try {
    TMemoryStream in(input);
    store.LoadFromStream(in);
  } catch (const Exception&) {
    return;
  }
  ++gAccepted;
  for (bool text : {false, true}) {
    TBytes saved;
    try {
      saved = Save(store, text);
    } catch (const Exception& e) {
      std::fprintf(stderr, "accepted input cannot be saved (%s form): %s\n", text ? "text" : "binary",
                   e.Message().c_str());
      std::exit(1);
    }
    TMemoryStream again(saved);
    TMemTableDataOx reloaded(nullptr);
    try {
      reloaded.LoadFromStream(again);
    } catch (const Exception& e) {
      std::fprintf(stderr, "accepted input does not read back (%s form): %s\n", text ? "text" : "binary",
                   e.Message().c_str());
      std::exit(1);
    }
    if (reloaded.RecordsList()->Count() != store.RecordsList()->Count() ||
        reloaded.DataStruct()->Count() != store.DataStruct()->Count()) {
      std::fprintf(stderr, "accepted input reads back different (%s form)\n", text ? "text" : "binary");
      std::exit(1);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  std::uint64_t seed = 20240501;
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

  std::vector<TBytes> corpus;
  try {
    for (int v = 0; v < 6; ++v) {
      auto store = SampleStore(v);
      corpus.push_back(Save(*store, false));
      corpus.push_back(Save(*store, true));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "building the samples failed: %s\n", e.what());
    return 1;
  }

  std::mt19937_64 rng(seed);
  const auto start = std::chrono::steady_clock::now();
  long long done = 0;
  try {
    TLoadedTable tables[2];
    for (int open = 0; open < 2; ++open) tables[open].Reset(corpus[static_cast<std::size_t>(open)], open != 0);
    for (const TBytes& sample : corpus) RunOne(sample);
    while (iterations < 0 || done < iterations) {
      if (iterations < 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
        break;
      const TBytes& base = corpus[std::uniform_int_distribution<std::size_t>(0, corpus.size() - 1)(rng)];
      const TBytes input = Mutate(base, corpus, rng);
      RunOne(input);
      const int open = static_cast<int>(done % 2);
      RunOnTable(input, tables[open], corpus[static_cast<std::size_t>(open)], open != 0);
      ++done;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unexpected exception after %lld inputs: %s\n", done, e.what());
    return 1;
  }
  std::printf("%lld inputs (%lld loaded), seed %llu, no failures\n", done, gAccepted,
              static_cast<unsigned long long>(seed));
  return 0;
}

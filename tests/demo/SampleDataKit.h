// The sample data the demo tests read, generated once with the default options, and a read-only
// connection to one of its files.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "SampleData.h"
#include "kit/TempDir.h"
#include "orvex/platform/db/SQLConnection.h"

namespace ox::testing {

// The folder of the generated files. Under ctest a set-up test has written them with the
// command-line tool and OX_SAMPLE_DATA names its folder, so the test processes share one run;
// a test binary started by hand generates into a temporary folder of its own.
class TSampleDataDir {
 public:
  TSampleDataDir() {
    const char* shared = std::getenv("OX_SAMPLE_DATA");
    if (shared && *shared) {
      path_ = shared;
      return;
    }
    owned_ = std::make_unique<testkit::TempDir>();
    path_ = owned_->Path();
    sampledata::TSampleDataOptions o;
    o.OutDir = path_.string();
    sampledata::GenerateSampleData(o);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::unique_ptr<testkit::TempDir> owned_;
  std::filesystem::path path_;
};

inline const TSampleDataDir& GeneratedSampleData() {
  static const TSampleDataDir dir;
  return dir;
}

inline std::unique_ptr<TSQLConnection> OpenSample(const String& fileName) {
  auto db = std::make_unique<TSQLConnection>();
  db->SetConnectionString("sqlite:" + GeneratedSampleData().File(fileName) + "?readonly=1");
  db->Open();
  return db;
}

// The first column of the first row of `sql`; fails the test when there is no row.
inline TVariant Scalar(TSQLConnection& db, const String& sql) {
  auto cursor = db.OpenCursor(sql);
  if (!cursor->Next()) {
    ADD_FAILURE() << "no row from " << sql;
    return TVariant::Null();
  }
  return cursor->Value(0);
}

inline std::int64_t Count(TSQLConnection& db, const String& sql) { return Scalar(db, sql).AsInt64(); }

}  // namespace ox::testing

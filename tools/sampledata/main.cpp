// ox_sampledata: writes the demonstration's sample databases and planner file into a folder.
#include <chrono>
#include <cstdio>
#include <vector>

#include "SampleData.h"
#include "orvex/platform/core/Exception.h"

// Turns the arguments into options, generates the data, then prints the elapsed time and the file
// names. Exit codes are 0 for success or help, 2 for an invalid argument and 1 for other standard
// exceptions.
int main(int argc, char** argv) {
  using namespace ox;
  using namespace ox::sampledata;
  std::vector<String> args(argv + 1, argv + argc);
  try {
    bool help = false;
    const TSampleDataOptions options = ParseSampleDataArgs(args, help);
    // Checked before anything is generated, so asking for help writes no files.
    if (help) {
      std::fputs(SampleDataUsage().c_str(), stdout);
      return 0;
    }
    // The steady clock keeps the figure right even if the system time changes during the run.
    const auto start = std::chrono::steady_clock::now();
    GenerateSampleData(options);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("Sample data written to %s in %lld ms:", options.OutDir.c_str(), static_cast<long long>(ms));
    for (const String& name : SampleDataFileNames()) std::printf(" %s", name.c_str());
    std::printf("\n");
    return 0;
  } catch (const EInvalidArgument& e) {
    std::fprintf(stderr, "ox_sampledata: %s\n%s", e.what(), SampleDataUsage().c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ox_sampledata: %s\n", e.what());
    return 1;
  }
}

// The demonstration's command line:
//   ox_demo [--page N] [--lang ABBR] [--style NAME] [--ini FILE] [--data-dir DIR] [--screenshot FILE]
//           [--non-interactive]
// --page opens on menu row N (1 .. 25), --lang uses a language for this run without changing
// the settings file, --style starts with a visual style of the chooser, --ini and --data-dir name the settings file and the sample data's folder,
// --screenshot writes a picture of the window to FILE (PNG) and quits, and --non-interactive
// (implied by --screenshot) sends errors to stderr instead of message boxes.
#pragma once
#include "orvex/platform/core/Types.h"

namespace ox::demo {

struct TDemoCommandLine {
  int Page = 0;  // 0: the first row
  String Screenshot;
  String Language;
  String Style;
  String IniFile;
  String DataDir;
  bool NonInteractive = false;
  bool Help = false;
};

// EInvalidArgument with a message naming the problem for anything it does not take.
TDemoCommandLine ParseDemoCommandLine(int argc, const char* const* argv);
const char* DemoUsage();

}  // namespace ox::demo

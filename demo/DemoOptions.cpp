/*
 * Turns the arguments after the program name into a TDemoCommandLine in one pass. An option with a
 * value takes the next argument through a local function that also moves the loop index past it.
 * The first problem raises, so no partial result is returned, and a repeated option keeps its last
 * value.
 */
#include "DemoOptions.h"

#include <cstring>

#include "MainForm.h"
#include "orvex/platform/core/Exception.h"

namespace ox::demo {

const char* DemoUsage() {
  return "usage: ox_demo [--page N] [--lang ABBR] [--style NAME] [--ini FILE] [--data-dir DIR] [--screenshot FILE]"
         " [--non-interactive]\n";
}

TDemoCommandLine ParseDemoCommandLine(int argc, const char* const* argv) {
  TDemoCommandLine cl;
  for (int i = 1; i < argc; ++i) {
    const String arg = argv[i];
    auto value = [&]() -> String {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') throw EInvalidArgument("Option " + arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--page") {
      String v = value();
      // Any decimal spelling of a row: leading zeros ("0003") and a plus sign are fine.
      String digits = !v.empty() && v[0] == '+' ? v.substr(1) : v;
      bool decimal = !digits.empty() && digits.find_first_not_of("0123456789") == String::npos;
      size_t first = decimal ? digits.find_first_not_of('0') : String::npos;
      String significant = first == String::npos ? String("0") : digits.substr(first);
      // "+0003" arrives here as "3", while "000" becomes "0" and fails the range test. The length
      // limit keeps std::stoi from overflowing: "1000" gives page 0 and is refused.
      int page = decimal && significant.size() <= 3 ? std::stoi(significant) : 0;
      if (!decimal || page < 1 || page > kMenuRowCount)
        throw EInvalidArgument("--page takes a menu row from 1 to " + std::to_string(kMenuRowCount) + ", not \"" + v + "\"");
      cl.Page = page;
    } else if (arg == "--screenshot") {
      cl.Screenshot = value();
      cl.NonInteractive = true;
    } else if (arg == "--lang") {
      cl.Language = value();
    } else if (arg == "--style") {
      cl.Style = value();
    } else if (arg == "--ini") {
      cl.IniFile = value();
    } else if (arg == "--data-dir") {
      cl.DataDir = value();
    } else if (arg == "--non-interactive") {
      cl.NonInteractive = true;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on, so an unknown option after --help still raises.
      cl.Help = true;
    } else {
      throw EInvalidArgument("Unknown option \"" + arg + "\"");
    }
  }
  return cl;
}

}  // namespace ox::demo

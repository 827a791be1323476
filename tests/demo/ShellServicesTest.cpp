// Focus: the services under the demonstration's window: the settings file (case-blind names,
// comments kept, quoted values, atomic saving that leaves the old file on failure), the search
// for data files and its not-found message, the open-with-default-handler service's checks, the
// automatic language choice and the command line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DemoFiles.h"
#include "DemoIniFile.h"
#include "orvex/i18n/LanguageResourceManagerOx.h"
#include "orvex/i18n/LocaleTable.h"
#include "DemoOptions.h"
#include "ShellOpen.h"
#include "kit/TempDir.h"

namespace ox::demo {
namespace {

using testkit::TempDir;
namespace fs = std::filesystem;

// Binary mode keeps line endings exactly as stored, so the comparisons below check the bytes on
// disk. A file that cannot be opened yields an empty string, not an error.
String ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ShellIniFile, ReadsAndRewritesWithoutLosingWhatItDoesNotKnow) {
  TempDir dir;
  const fs::path file = dir.Path() / "demo.Ini";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // settings object is built. CRLF endings and the blanks around RUS are part of the input.
  std::ofstream(file) << "; settings\r\n[LanguageResources]\r\nActiveLanguage = RUS \r\n\r\n[Grid]\r\nQ=\"'x'\"\r\n";
  TDemoIniFile ini(file.string());
  EXPECT_EQ(ini.ReadString("languageresources", "ACTIVELANGUAGE"), "RUS");
  // One outer pair of double quotes is taken off; the single quotes inside belong to the value.
  EXPECT_EQ(ini.ReadString("Grid", "Q"), "'x'");
  EXPECT_EQ(ini.ReadString("Grid", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Nowhere", "Q", "dflt"), "dflt");

  // Names in another case must hit the existing entry, not add a second one.
  ini.WriteString("LANGUAGERESOURCES", "activelanguage", "DEU");
  ini.WriteString("Grid", "Quoted", "\"abc\"");
  ini.WriteString("New", "Length (cm)", "10");
  ini.UpdateFile();
  // The changed entry keeps its spelling from the file but loses the blanks around "=", and CRLF
  // becomes LF. A new key goes to the end of its section, a new section to the end of the file.
  // The value "abc", itself quoted, gets a second pair of quotes, because reading strips one pair.
  EXPECT_EQ(ReadAll(file),
            "; settings\n[LanguageResources]\nActiveLanguage=DEU\n\n[Grid]\nQ=\"'x'\"\nQuoted=\"\"abc\"\"\n"
            "[New]\nLength (cm)=10\n");
  // A second object has to read from disk, so this checks the saved form and not values still in
  // memory.
  TDemoIniFile back(file.string());
  EXPECT_EQ(back.ReadString("Grid", "Quoted"), "\"abc\"");
  EXPECT_EQ(back.ReadString("New", "Length (cm)"), "10");
}

TEST(ShellIniFile, RefusesEntriesThatWouldChangeOthers) {
  TDemoIniFile ini("/nonexistent/never-written.Ini");
  // Written as a line, such a key would read back as something else: "a=b" splits at the first
  // "=", "a\nb" makes two lines, "[x" resembles a section and ";c" a comment.
  for (const char* key : {"", "a=b", "a\nb", "[x", ";c"}) EXPECT_THROW(ini.WriteString("S", key, "v"), EInvalidArgument) << key;
  EXPECT_THROW(ini.WriteString("S", "k", "one\nActiveLanguage=XYZ"), EInvalidArgument);
  EXPECT_THROW(ini.WriteString("S]\n[T", "k", "v"), EInvalidArgument);
  // The refused write of the two-line value used this same section and key, so nothing of it may
  // stay in memory.
  EXPECT_FALSE(ini.ValueExists("S", "k"));
}

TEST(ShellIniFile, AFailedSaveLeavesTheFileOnDiskAsItWas) {
  TempDir dir;
  const fs::path good = dir.Path() / "ok.Ini";
  TDemoIniFile first(good.string());
  first.WriteString("A", "K", "1");
  first.UpdateFile();
  const String before = ReadAll(good);

  // A folder in the file's place: the new text is written, but cannot be renamed over it.
  const fs::path blocked = dir.Path() / "blocked.Ini";
  fs::create_directory(blocked);
  TDemoIniFile overFolder(blocked.string());
  overFolder.WriteString("A", "K", "3");
  try {
    overFolder.UpdateFile();
    FAIL() << "saved over a folder";
  } catch (const EFCreateError& e) {
    // rfind with position 0 is a prefix test; the text after the quoted path is not compared.
    EXPECT_EQ(String(e.what()).rfind("Cannot write file \"" + blocked.string() + "\". ", 0), 0u) << e.what();
  }
  EXPECT_TRUE(fs::is_directory(blocked));

  // A path through a plain file: not even the temporary file can be made.
  std::ofstream(dir.Path() / "plain") << "x";
  TDemoIniFile bad((dir.Path() / "plain" / "ok.Ini").string());
  bad.WriteString("A", "K", "2");
  EXPECT_THROW(bad.UpdateFile(), EFCreateError);

  EXPECT_EQ(ReadAll(good), before);
  // The failed rename happened in this folder, so its temporary file must have been removed again.
  for (const auto& e : fs::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), String::npos) << "left behind: " << e.path();
}

TEST(ShellDataFiles, SearchesTheProgramFolderThenTheDataFoldersAbove) {
  TempDir dir;
  const fs::path program = dir.Path() / "a" / "b" / "c" / "bin";
  fs::create_directories(program);
  const fs::path up1 = dir.Path() / "a" / "b" / "c" / "Data";
  const fs::path up3 = dir.Path() / "a" / "Data";
  fs::create_directories(up1);
  fs::create_directories(up3);
  // Data folders exist one and three levels above bin. The level between, a/b, has none and must
  // be left out of the list, which runs from nearest to farthest.
  auto folders = DataSearchFolders(program);
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0], program);
  EXPECT_EQ(folders[1], up1);
  EXPECT_EQ(folders[2], up3);

  auto put = [](const fs::path& p) { std::ofstream(p / "DBTest.sqlite") << "x"; };
  // Copies are added from the lowest priority to the highest, so each new one must win over those
  // already present.
  put(up3);
  EXPECT_EQ(FindDataFile("DBTest.sqlite", folders), up3 / "DBTest.sqlite");
  put(up1);
  EXPECT_EQ(FindDataFile("DBTest.sqlite", folders), up1 / "DBTest.sqlite");
  put(program);
  EXPECT_EQ(FindDataFile("DBTest.sqlite", folders), program / "DBTest.sqlite");
  // A folder of the name is not a data file.
  fs::create_directory(program / "BioLife.sqlite");
  try {
    FindDataFile("BioLife.sqlite", folders);
    FAIL();
  } catch (const EDataFileNotFound& e) {
    EXPECT_EQ(String(e.what()), "Data file \"BioLife.sqlite\" not found (searched: " + program.string() + ", " +
                                    up1.string() + ", " + up3.string() + ")");
  }
  // A failed search must not create the file it was looking for.
  EXPECT_FALSE(fs::exists(up1 / "BioLife.sqlite"));
  // An explicit data folder replaces the whole search list, the program's folder included.
  EXPECT_EQ(DataSearchFolders(program, up3), std::vector<fs::path>{up3});
}

TEST(ShellDataFiles, SettingsFileBesideTheProgramOrInTheUsersConfiguration) {
  TempDir dir;
  EXPECT_EQ(DefaultIniFileName(dir.Path(), "ox_demo"), dir.Path() / "ox_demo.Ini");
  // A folder that does not exist cannot be written: the user's configuration folder is used.
  setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
  EXPECT_EQ(DefaultIniFileName(dir.Path() / "missing", "ox_demo"), dir.Path() / "config" / "orvex-demo" / "ox_demo.Ini");
  // The environment belongs to the whole process, so the setting must not reach later tests.
  unsetenv("XDG_CONFIG_HOME");
}

TEST(ShellOpenService, OpensWebAddressesAndExistingFilesOnly) {
  TempDir dir;
  std::ofstream(dir.Path() / "-rf") << "x";
  std::vector<String> opened;
  // The recording handler stands in for the real one, so nothing is launched. It refers to the
  // local vector and must be replaced before the test returns.
  TShellOpenHandler previous = SetShellOpenHandler([&](const String& t) { opened.push_back(t); });
  struct Case {
    String Target;
    String Opened;  // "" when refused
  } cases[] = {
      {"https://example.org/wiki/Oslo", "https://example.org/wiki/Oslo"},
      {"HTTP://example.org", "HTTP://example.org"},
      {"mailto:support@example.org", "mailto:support@example.org"},
      {(dir.Path() / "-rf").string(), (dir.Path() / "-rf").string()},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"https://example.org/a\nb", ""},
      {"https://example.org/a b", ""},
      {"https://", ""},
      {(dir.Path() / "missing.txt").string(), ""},
      {"", ""},
  };
  // Accepted targets arrive unchanged, even the upper-case scheme. A file: address is refused
  // although plain paths to existing files are allowed.
  for (const Case& c : cases) {
    opened.clear();
    if (c.Opened.empty()) {
      EXPECT_THROW(ShellOpen(c.Target), EInvalidArgument) << c.Target;
      // The refusal has to come before the handler is called.
      EXPECT_TRUE(opened.empty()) << c.Target;
    } else {
      ShellOpen(c.Target);
      EXPECT_EQ(opened, std::vector<String>{c.Opened}) << c.Target;
    }
  }
  // A relative name becomes absolute, so that it can never pass for an option.
  fs::path cwd = fs::current_path();
  fs::current_path(dir.Path());
  opened.clear();
  ShellOpen("-rf");
  // The current folder is process-wide, so it is restored before the ASSERT, which can leave the
  // test early.
  fs::current_path(cwd);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (dir.Path() / "-rf").string());
  SetShellOpenHandler(previous);
}

// The shell's language choice runs on the library's manager; these are the cases it relies on.
TEST(ShellLanguages, AutomaticChoiceAndSwitching) {
  TLanguageResourceManagerOx l;
  l.SetResourcePlacement(TLanguageResourcePlacementOx::lrpEmbeddedOx);
  l.EmbeddedResources().Clear();
  const String body = "object X: TComponent\nend\n";
  for (const char* name : {"TOrvexLanguageConsts_enu", "TOrvexLanguageConsts_DEU", "TOrvexLanguageConsts_PTB",
                           "TOrvexLanguageConsts_CHS"})
    l.EmbeddedResources().Add(name, body);
  // The list is built from the resource names, whose suffixes may be in either case; automatic
  // choice depends on it.
  l.LoadListOfAvailableLanguages("TOrvexLanguageConsts");
  ASSERT_EQ(l.LanguageList().Count(), 4);
  struct Case {
    const char* Locale;
    const char* Abbr;
  } cases[] = {{"de_DE.UTF-8", "DEU"}, {"de_CH.UTF-8", "DEU"}, {"pt_PT", "PTB"}, {"zh_TW.UTF-8", "CHS"},
               {"sw_KE", "ENU"},      {"C", "ENU"},           {"", "ENU"},      {"en_GB@euro", "ENU"}};
  // Without an exact match the same language in another region is taken: de_CH gives DEU, zh_TW
  // gives CHS. Anything else falls back to ENU.
  for (const Case& c : cases) EXPECT_EQ(l.AutoselectLanguage(LocaleIdFromPosix(c.Locale)), c.Abbr) << c.Locale;
  TLanguageResourceManagerOx noEnglish;
  noEnglish.SetResourcePlacement(TLanguageResourcePlacementOx::lrpEmbeddedOx);
  noEnglish.EmbeddedResources().Clear();
  noEnglish.EmbeddedResources().Add("TOrvexLanguageConsts_RUS", body);
  noEnglish.LoadListOfAvailableLanguages("TOrvexLanguageConsts");
  // The English fallback holds only if English is in the list; otherwise the result is empty.
  EXPECT_EQ(noEnglish.AutoselectLanguage(LocaleIdFromPosix("sw_KE")), "");
  EXPECT_EQ(noEnglish.AutoselectLanguage(LocaleIdFromPosix("ru_RU.UTF-8")), "RUS");

  l.SetActiveLanguageAbbr("deu");
  EXPECT_EQ(l.ActiveLanguageAbbr(), "DEU");
  try {
    l.SetActiveLanguageAbbr("XYZ");
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Language \"XYZ\" is not supported");
  }
  // The refused switch leaves the former language active.
  EXPECT_EQ(l.ActiveLanguageAbbr(), "DEU");
  EXPECT_EQ(TLanguageResourceManagerOx::GetNativeLanguageName("DEU"), "Deutsch");
  EXPECT_EQ(TLanguageResourceManagerOx::GetNativeLanguageName("XYZ"), "");
}

TEST(ShellCommandLine, TakesTheAutomationOptions) {
  auto parse = [](std::vector<const char*> args) {
    // The program name takes index 0, as in main. No null pointer follows the arguments, so the
    // parser must stop at the count.
    args.insert(args.begin(), "ox_demo");
    return ParseDemoCommandLine(static_cast<int>(args.size()), args.data());
  };
  TDemoCommandLine cl = parse({"--page", "17", "--screenshot", "p.png", "--lang", "DEU", "--data-dir", "d"});
  EXPECT_EQ(cl.Page, 17);
  EXPECT_EQ(cl.Screenshot, "p.png");
  EXPECT_EQ(cl.Language, "DEU");
  EXPECT_EQ(cl.DataDir, "d");
  EXPECT_TRUE(cl.NonInteractive) << "a screenshot run has nobody to answer a message box";
  EXPECT_FALSE(parse({}).NonInteractive);
  // Issue 15, item 8: any decimal spelling of a valid row.
  for (auto [text, row] : std::vector<std::pair<const char*, int>>{
           {"3", 3}, {"0003", 3}, {"007", 7}, {"25", 25}, {"00000000000025", 25}, {"+4", 4}})
    EXPECT_EQ(parse({"--page", text}).Page, row) << text;
  // Valid rows run from 1 to 25, with leading zeros ignored: "0026" is still 26. The 22-digit
  // number must be refused, not wrapped into range, and an option lacking its value is an error.
  for (std::vector<const char*> bad : std::vector<std::vector<const char*>>{
           {"--page", "0"}, {"--page", "000"}, {"--page", "26"}, {"--page", "0026"}, {"--page", "1x"},
           {"--page", "-1"}, {"--page", "+"}, {"--page", "1000000000000000000003"}, {"--page", " 3"}, {"--page"},
           {"--screenshot"}, {"--lang", ""}, {"--bogus"}})
    EXPECT_THROW(parse(bad), EInvalidArgument) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
}

}  // namespace
}  // namespace ox::demo

// Focus: the language manager. Listing from embedded resources and from a folder, the
// automatic choice from a locale id and from the environment, switching (an unknown
// abbreviation, the same one again, back to English), late registration and consumers, the
// settings-changed broadcast along ownership, the checked translation reader's failures, and
// the language names.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "orvex/i18n/LanguageResourceManagerOx.h"
#include "orvex/i18n/LocaleTable.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/core/Stream.h"

namespace ox {
namespace {

namespace fs = std::filesystem;

std::vector<String> List(const TLanguageResourceManagerOx& m) {
  std::vector<String> out;
  for (int i = 0; i < m.LanguageList().Count(); ++i) out.push_back(m.LanguageList().Get(i));
  return out;
}

const std::vector<String> kSixteen = {"BGR", "CHS", "CSY", "DEU", "ENU", "ESP", "FAR", "FRA",
                                      "JPN", "KOR", "PLK", "PTB", "RUS", "SKY", "TRK", "UKR"};

// A small text component that records what happens to it.
class TRecordingTexts : public TComponent,
                        public ITextTable,
                        public ILanguageResourceLoadNotificationConsumer,
                        public ISettingsChangedListenerOx {
 public:
  OX_CLASS_NAME(TRecordingTexts)
  TRecordingTexts(TComponent* owner, std::vector<String>* log, String tag)
      : TComponent(owner), log_(log), tag_(std::move(tag)) {}
  int TextCount() const override { return 3; }
  const char* TextKeyName(int i) const override { return kNames[i]; }
  const char* TextEnglish(int i) const override { return kEnglish[i]; }
  int IndexOfTextKey(std::string_view key) const override {
    auto fold = [](std::string_view k) {
      String out(k);
      for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return out;
    };
    for (int i = 0; i < 3; ++i)
      if (fold(key) == fold(kNames[i])) return i;
    return -1;
  }
  const String& TextValue(int i) const override { return texts_[i]; }
  void SetTextValue(int i, const String& v) override {
    texts_[i] = v;
    ++writes;
  }
  void ResourceLanguageChanged() override {
    if (log_) log_->push_back("changed " + tag_);
  }
  void SettingsChanged() override {
    if (log_) log_->push_back("settings " + tag_);
  }
  int writes = 0;

 private:
  static constexpr const char* kNames[3] = {"Greeting", "Count", "Farewell"};
  static constexpr const char* kEnglish[3] = {"Hello", "%d items", "Bye"};
  std::array<String, 3> texts_{"Hello", "%d items", "Bye"};
  std::vector<String>* log_;
  String tag_;
};

// A manager over embedded resources for TRecordingTexts in three languages.
struct TFixture {
  TLanguageResourceManagerOx m;
  std::vector<String> errors;
  const String ru = "object X: TRecordingTexts_RUS\n  Greeting = 'Привет'\n  Count = '%d шт.'\n  Farewell = 'Пока'\nend\n";
  const String en = "object X: TRecordingTexts_ENU\n  Greeting = 'Hello'\n  Count = '%d items'\n  Farewell = 'Bye'\nend\n";
  const String de = "object X: TRecordingTexts_DEU\n  Greeting = 'Hallo'\nend\n";
  TFixture() {
    m.SetResourcePlacement(TLanguageResourcePlacementOx::lrpEmbeddedOx);
    m.EmbeddedResources().Clear();
    m.EmbeddedResources().Add("TRecordingTexts_RUS", ru);
    m.EmbeddedResources().Add("TRecordingTexts_ENU", en);
    m.EmbeddedResources().Add("TRecordingTexts_DEU", de);
    m.OnError = [this](const String& e) { errors.push_back(e); };
    m.LoadListOfAvailableLanguages("TRecordingTexts");
  }
};

TEST(LanguageListing, EmbeddedResourcesGiveTheSixteenLanguagesInOrder) {
  TLanguageResourceManagerOx m;
  m.SetResourcePlacement(TLanguageResourcePlacementOx::lrpEmbeddedOx);
  m.LoadListOfAvailableLanguages("TOrvexLanguageConsts");
  EXPECT_EQ(List(m), kSixteen);
  // Only names that begin with the prefix and carry three characters after it.
  m.EmbeddedResources().Clear();
  const String body = "object X: TComponent\nend\n";
  for (const char* name : {"TOrvexLanguageConsts", "TOrvexLanguageConsts_DE", "TOrvexLanguageConsts_DEUX",
                           "XTOrvexLanguageConsts_RUS", "TApplicationLanguageConsts_FRA", "torvexlanguageconsts_jpn"})
    m.EmbeddedResources().Add(name, body);
  m.LoadListOfAvailableLanguages("TOrvexLanguageConsts");
  EXPECT_EQ(List(m), std::vector<String>{"JPN"});
  m.LoadListOfAvailableLanguages("TApplicationLanguageConsts");
  EXPECT_EQ(List(m), std::vector<String>{"FRA"});
}

TEST(LanguageListing, ExternalFilesInAFolder) {
  fs::path dir = fs::temp_directory_path() / ("ox_i18n_list_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Res");
  struct Case {
    const char* Name;
    bool Directory;
  } entries[] = {{"OrvexLangConsts.RUS.dfm", false}, {"OrvexLangConsts.ukr.dfm", false},
                 {"OrvexLangConsts.XYZ.dfm", false},  // not a language of the table
                 {"OrvexLangConsts.DEU.dfm", true},   // a folder
                 {"OrvexLangConsts.EN.dfm", false},  {"OrvexLangConsts.FRA.txt", false},
                 {"AppLangConsts.JPN.dfm", false}};
  for (const Case& c : entries) {
    if (c.Directory)
      fs::create_directory(dir / "Res" / c.Name);
    else
      std::ofstream(dir / "Res" / c.Name) << "object X: T\nend\n";
  }
  TLanguageResourceManagerOx m;
  m.SetResourceFolderPath((dir / "Res").string());
  m.LoadListOfAvailableLanguages("OrvexLangConsts");
  EXPECT_EQ(List(m), (std::vector<String>{"RUS", "UKR"}));
  // An empty folder path is <current directory>/Res.
  fs::path cwd = fs::current_path();
  fs::current_path(dir);
  TLanguageResourceManagerOx here;
  here.LoadListOfAvailableLanguages("AppLangConsts");
  fs::current_path(cwd);
  EXPECT_EQ(List(here), std::vector<String>{"JPN"});
  fs::remove_all(dir);
}

TEST(LanguageAutoselect, FromLocaleIdsAndTheEnvironment) {
  TLanguageResourceManagerOx m;
  m.SetResourcePlacement(TLanguageResourcePlacementOx::lrpEmbeddedOx);
  m.LoadListOfAvailableLanguages("TOrvexLanguageConsts");
  struct Case {
    const char* Posix;
    std::uint32_t Id;
    const char* Abbr;
  } cases[] = {
      {"de_CH.UTF-8", 0x0807, "DEU"},  // no DES translation: the primary language
      {"pt_PT", 0x0816, "PTB"},        {"es_ES@euro", 0x0C0A, "ESP"}, {"zh_CN.GB2312", 0x0804, "CHS"},
      {"zh_TW", 0x0404, "CHS"},        {"ru_RU.UTF-8", 0x0419, "RUS"}, {"sw_KE", 0x0441, "ENU"},
      {"C", 0x0409, "ENU"},            {"", 0x0409, "ENU"},            {"xx_YY", 0, "ENU"},
      {"de_XX", 0x0007, "DEU"},  // a known language in an unknown region: its neutral entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Posix);
    EXPECT_EQ(LocaleIdFromPosix(c.Posix), c.Id);
    EXPECT_EQ(m.AutoselectLanguage(c.Id), c.Abbr);
  }
  // Neither form activates a language.
  EXPECT_EQ(m.ActiveLanguageAbbr(), "");

  // The environment: LC_ALL before LC_MESSAGES before LANG; the handler has the last word.
  const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
  String keep[3];
  for (int i = 0; i < 3; ++i) keep[i] = saved[i] ? saved[i] : "";
  ::setenv("LC_ALL", "", 1);
  ::setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
  ::setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(m.AutoselectLanguage(), "JPN");
  ::setenv("LC_ALL", "fa_IR", 1);
  EXPECT_EQ(m.AutoselectLanguage(), "FAR");
  m.OnAutoselectLanguage = [](TObject*, String& abbr) {
    if (abbr == "FAR") abbr = "ENU";
  };
  EXPECT_EQ(m.AutoselectLanguage(), "ENU");
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 3; ++i) {
    if (saved[i])
      ::setenv(names[i], keep[i].c_str(), 1);
    else
      ::unsetenv(names[i]);
  }

  // Without English in the list, an unknown locale chooses nothing.
  TFixture f;
  f.m.EmbeddedResources().Clear();
  f.m.EmbeddedResources().Add("TRecordingTexts_RUS", f.ru);
  f.m.LoadListOfAvailableLanguages("TRecordingTexts");
  EXPECT_EQ(f.m.AutoselectLanguage(0x0441), "");
  EXPECT_EQ(f.m.AutoselectLanguage(0x0419), "RUS");
}

TEST(LanguageSwitch, UnknownSameAndBack) {
  TFixture f;
  std::vector<String> log;
  TRecordingTexts first(nullptr, &log, "first"), second(nullptr, &log, "second");
  f.m.AddLocalizableObject(&first, "TRecordingTexts", "ENU", "Recording");
  f.m.AddLocalizableObject(&second, "TRecordingTexts", "ENU", "Recording");
  TRecordingTexts form(nullptr, &log, "form");
  f.m.OnEnumerateForms = [&] { return std::vector<TComponent*>{&form}; };

  try {
    f.m.SetActiveLanguageAbbr("XYZ");
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Language \"XYZ\" is not supported");
  }
  EXPECT_EQ(f.m.ActiveLanguageAbbr(), "");
  EXPECT_TRUE(log.empty());

  // Without case; the listed spelling becomes active; objects read in registration order.
  f.m.SetActiveLanguageAbbr("rus");
  EXPECT_EQ(f.m.ActiveLanguageAbbr(), "RUS");
  EXPECT_EQ(log, (std::vector<String>{"changed first", "changed second", "settings form"}));
  EXPECT_EQ(first.TextValue(0), "Привет");
  EXPECT_EQ(second.TextValue(1), "%d шт.");

  // The same language again reloads nothing and tells nobody.
  log.clear();
  int writes = first.writes;
  f.m.SetActiveLanguageAbbr("RUS");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(first.writes, writes);

  // DEU lists one key; back to ENU restores every English text.
  f.m.SetActiveLanguageAbbr("DEU");
  EXPECT_EQ(first.TextValue(0), "Hallo");
  EXPECT_EQ(first.TextValue(2), "Пока");  // a key a translation leaves out keeps its text
  f.m.SetActiveLanguageAbbr("ENU");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(first.TextValue(i), first.TextEnglish(i));
  EXPECT_TRUE(f.errors.empty());
}

TEST(LanguageSwitch, TheLibraryTextsFromRussianBackToEnglish) {
  TLanguageResourceManagerOx m;
  m.SetResourcePlacement(TLanguageResourcePlacementOx::lrpEmbeddedOx);
  m.LoadListOfAvailableLanguages("TOrvexLanguageConsts");
  TOrvexLanguageConsts consts;
  m.AddLocalizableObject(&consts, "TOrvexLanguageConsts", "ENU", "OrvexLangConsts");
  m.SetActiveLanguageAbbr("RUS");
  EXPECT_EQ(consts.PageOfPages(), "Страница %d из %d");
  EXPECT_EQ(consts.Language(), "Russian");
  EXPECT_EQ(consts.MemoEditWin_Caption(), "Memo");
  m.SetActiveLanguageAbbr("ENU");
  for (int i = 0; i < TOrvexLanguageConsts::KeyCount; ++i)
    EXPECT_EQ(consts.TextAt(i), TOrvexLanguageConsts::EnglishDefault(i)) << TOrvexLanguageConsts::KeyName(i);
}

TEST(LanguageRegistration, LateObjectsAndConsumers) {
  TFixture f;
  std::vector<String> log;
  f.m.SetActiveLanguageAbbr("RUS");
  // Registered with English texts while Russian is active: read at once.
  TRecordingTexts late(nullptr, &log, "late");
  f.m.AddLocalizableObject(&late, "TRecordingTexts", "ENU", "Recording");
  EXPECT_EQ(late.TextValue(0), "Привет");
  // Registered already holding Russian: not read.
  TRecordingTexts russian(nullptr, &log, "russian");
  f.m.AddLocalizableObject(&russian, "TRecordingTexts", "rus", "Recording");
  EXPECT_EQ(russian.writes, 0);
  EXPECT_EQ(f.m.ResObjectCount(), 2);
  EXPECT_EQ(f.m.GetResObject(1).RefResObject(), &russian);
  EXPECT_EQ(f.m.GetResObject(1).ExtResourceFileName(), "Recording");

  log.clear();
  TRecordingTexts c1(nullptr, &log, "c1"), c2(nullptr, &log, "c2");
  f.m.AddChangeNotifyConsumer(&c1, "ENU");  // told at once
  f.m.AddChangeNotifyConsumer(&c2, "RUS");  // not
  EXPECT_EQ(log, std::vector<String>{"changed c1"});

  // Consumers in order, then the broadcast: each form, then depth first what it owns.
  log.clear();
  TRecordingTexts form(nullptr, &log, "form");
  auto* a = new TRecordingTexts(&form, &log, "a");
  new TRecordingTexts(a, &log, "a1");
  auto* plain = new TComponent(a);  // not a listener: passed through
  new TRecordingTexts(plain, &log, "a2");
  new TRecordingTexts(&form, &log, "b");
  f.m.OnEnumerateForms = [&] { return std::vector<TComponent*>{&form}; };
  f.m.NotifyAllConsumersChange();
  EXPECT_EQ(log, (std::vector<String>{"changed c1", "changed c2", "settings form", "settings a", "settings a1",
                                      "settings a2", "settings b"}));

  // Unregistered, and freed without unregistering: neither is read nor told again.
  f.m.DeleteLocalizableObject(&late);
  EXPECT_EQ(f.m.ResObjectCount(), 1);
  {
    TRecordingTexts gone(nullptr, &log, "gone");
    f.m.AddChangeNotifyConsumer(&gone, "RUS");
  }
  f.m.DeleteChangeNotifyConsumer(&c2);
  log.clear();
  f.m.OnEnumerateForms = nullptr;
  f.m.NotifyAllConsumersChange();
  EXPECT_EQ(log, std::vector<String>{"changed c1"});
}

class ExternalReading : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ox_i18n_ext_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    m.SetResourceFolderPath(dir.string());
    m.OnError = [this](const String& e) { errors.push_back(e); };
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const String& name, const String& text) { std::ofstream(dir / name, std::ios::binary) << text; }
  fs::path dir;
  TLanguageResourceManagerOx m;
  std::vector<String> errors;
};

TEST_F(ExternalReading, Failures) {
  TRecordingTexts texts(nullptr, nullptr, "t");
  // No active language.
  try {
    m.ReadComponentExternalResource(&texts, "Recording");
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "ActiveLanguage is not defined");
  }
  // Not a component stream.
  TMemoryStream junk(std::string_view("just some words"));
  try {
    m.ReadComponentFromStream(&texts, junk);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Invalid stream format.");
  }

  Write("Recording.RUS.dfm", "x");
  Write("Recording.DEU.dfm", "x");
  m.LoadListOfAvailableLanguages("Recording");
  struct Case {
    const char* Text;
    const char* Greeting;  // what each key holds afterwards
    const char* Count;
    const char* Farewell;
    const char* Error;  // a piece of the one error, or "" for none
  } cases[] = {
      // The second key is unknown: the others apply, one error names file, line and key.
      {"object X: T\n  Greeting = 'A'\n  Bogus = 'B'\n  Farewell = 'C'\nend\n", "A", "%d items", "C",
       "Recording.DEU.dfm, line 3: unknown key 'Bogus'"},
      // Placeholders that differ from the English text: that key keeps its text.
      {"object X: T\n  Greeting = 'A'\n  Count = '%s Stück'\nend\n", "A", "%d items", "Bye",
       "line 3: the placeholders of 'Count' differ"},
      {"object X: T\n  Count = 'Stück'\n  Greeting = 5\nend\n", "Hello", "%d items", "Bye",
       "line 2: the placeholders of 'Count' differ from the English text \"%d items\" (and 1 more)"},
      // A malformed stream applies nothing.
      {"object X: T\n  Greeting = 'A'\n  Farewell = 'unterminated\nend\n", "Hello", "%d items", "Bye",
       "Recording.DEU.dfm: Line 3"},
      // The object and class lines are not checked; keys ignore case.
      {"object Anything: TWhatever\n  greeting = 'A'\n  COUNT = '%d Stück'\nend\n", "A", "%d Stück", "Bye", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TRecordingTexts t(nullptr, nullptr, "t");
    errors.clear();
    Write("Recording.DEU.dfm", c.Text);
    m.SetActiveLanguageAbbr("RUS");  // its file is no stream: one error, nothing read
    errors.clear();
    m.SetActiveLanguageAbbr("DEU");
    m.ReadComponentExternalResource(&t, "Recording");
    EXPECT_EQ(t.TextValue(0), c.Greeting);
    EXPECT_EQ(t.TextValue(1), c.Count);
    EXPECT_EQ(t.TextValue(2), c.Farewell);
    if (*c.Error) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.Error), String::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty()) << errors[0];
    }
  }
  // A missing file changes nothing and says nothing; a file spelled in other case is found.
  TRecordingTexts t(nullptr, nullptr, "t");
  errors.clear();
  fs::remove(dir / "Recording.DEU.dfm");
  m.ReadComponentExternalResource(&t, "Recording");
  EXPECT_EQ(t.writes, 0);
  EXPECT_TRUE(errors.empty());
  Write("recording.deu.DFM", "object X: T\n  Farewell = 'Tschüss'\nend\n");
  m.ReadComponentExternalResource(&t, "Recording");
  EXPECT_EQ(t.TextValue(2), "Tschüss");
  // Without an error display the error is raised, after the good keys applied.
  m.OnError = nullptr;
  Write("recording.deu.DFM", "object X: T\n  Farewell = 'Ciao'\n  Nope = 'x'\nend\n");
  EXPECT_THROW(m.ReadComponentExternalResource(&t, "Recording"), EReadError);
  EXPECT_EQ(t.TextValue(2), "Ciao");
}

TEST(LanguageNames, NativeNamesSuffixesAndIndexes) {
  struct Case {
    const char* Abbr;
    const char* Native;
  } cases[] = {{"DEU", "Deutsch"}, {"deu", ""}, {"RUS", "русский"}, {"JPN", "日本語"},
               {"FAR", "فارسی"},   {"XYZ", ""}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(TLanguageResourceManagerOx::GetNativeLanguageName(c.Abbr), c.Native) << c.Abbr;
  EXPECT_EQ(TLanguageResourceManagerOx::GetSuffixForLocale(0x0419), "RUS");
  EXPECT_EQ(TLanguageResourceManagerOx::GetSuffixForLocale(0x0007), "DEU");
  EXPECT_EQ(TLanguageResourceManagerOx::GetSuffixForLocale(0x0807), "DES");
  EXPECT_EQ(TLanguageResourceManagerOx::GetSuffixForLocale(0), "");
  EXPECT_EQ(TLanguageResourceManagerOx::GetSuffixForLocale(0x7777), "");
  TLanguageResourceManagerOx m;
  m.SetResourcePlacement(TLanguageResourcePlacementOx::lrpEmbeddedOx);
  m.LoadListOfAvailableLanguages("TOrvexLanguageConsts");
  EXPECT_EQ(m.IndexOfLanguage("RUS"), 12);
  EXPECT_EQ(m.IndexOfLanguage("rus"), -1);  // exact, unlike the list's own look-up
  EXPECT_EQ(m.LanguageList().IndexOf("rus"), 12);
  EXPECT_TRUE(IsRightToLeftLanguage("FAR"));
  EXPECT_FALSE(IsRightToLeftLanguage("RUS"));
}

// A translation whose placeholders do not match never reaches the formatter as a format it
// could misread; and the formatter itself shows a placeholder without its argument as it is.
TEST(LanguageFormatting, AMismatchedTextShowsRawNeverCrashes) {
  EXPECT_EQ(Format("Страница %d из %d", {3}), "Страница 3 из %d");
  EXPECT_EQ(Format("%s %s %s", {String("a")}), "a %s %s");
  EXPECT_EQ(Format("% normal size", {}), "% normal size");
}

}  // namespace
}  // namespace ox

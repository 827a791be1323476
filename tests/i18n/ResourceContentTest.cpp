// Focus: the translation files of the source tree, all 32 (the library's texts and the
// demonstration's, sixteen languages each): every file parses, names its class and language,
// lists every key (save MemoEditWin_Caption, which only the base resource holds), keeps the
// English placeholder signature in every text, and leaves a text English only where the
// language uses the same word (the exceptions are listed here). The English files are the
// English defaults, key for key, and the embedded tables hold exactly these files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "AppLanguageConsts.h"
#include "orvex/i18n/EmbeddedResources.h"
#include "orvex/i18n/LanguageResourceManagerOx.h"
#include "orvex/i18n/LocaleTable.h"
#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/LanguageConsts.h"

namespace ox {
namespace {

namespace fs = std::filesystem;

const char* const kLanguages[] = {"BGR", "CHS", "CSY", "DEU", "ENU", "ESP", "FAR", "FRA",
                                  "JPN", "KOR", "PLK", "PTB", "RUS", "SKY", "TRK", "UKR"};

struct TComponentTexts {
  const char* Folder;
  const char* Base;
  const char* Class;
  std::vector<std::pair<String, String>> Keys;  // name, English
};

std::vector<std::pair<String, String>> LibraryKeys() {
  std::vector<std::pair<String, String>> keys;
  for (int i = 0; i < TOrvexLanguageConsts::KeyCount; ++i)
    keys.emplace_back(TOrvexLanguageConsts::KeyName(i), TOrvexLanguageConsts::EnglishDefault(i));
  return keys;
}

std::vector<std::pair<String, String>> ApplicationKeys() {
  std::vector<std::pair<String, String>> keys;
#define OX_TEST_APP_KEY(name, text) keys.emplace_back(#name, text);
  OX_APPLICATION_LANGUAGE_CONSTS(OX_TEST_APP_KEY)
#undef OX_TEST_APP_KEY
  return keys;
}

const std::vector<TComponentTexts>& Components() {
  static const std::vector<TComponentTexts> components = {
      {OX_LIB_RES_DIR, "OrvexLangConsts", "TOrvexLanguageConsts", LibraryKeys()},
      {OX_APP_RES_DIR, "AppLangConsts", "TApplicationLanguageConsts", ApplicationKeys()},
  };
  return components;
}

// Texts that are the same word in the language as in English: abbreviations and signs of the
// page set-up, names of components, and words the language borrowed.
const std::set<String> kSameEverywhere = {
    "PrintPageSetupDialog_FontAbr", "PrintPageSetupDialog_InsertPageNo_Abr", "PrintPageSetupDialog_InsertPages_Abr",
    "VertMenuMemTableOx", "VertMenuDataSet"};
const std::map<String, std::set<String>> kSameInLanguage = {
    {"CSY", {"PivotSliceMinDisplayNameOx", "OKButtonOx", "GridSelectionInfo_Min", "GridSelectionInfo_Max",
             "PrintPageSetupDialog_InsertDate_Abr", "AboutWin_EMail"}},
    {"DEU", {"OKButtonOx", "PrintPageSetupDialog_InsertDate_Abr", "PrintPageSetupDialog_InsertLongDate_Abr",
             "VertMenuImportExport", "AboutWin_Forum"}},
    {"ESP", {"TotalOx", "PivotSliceMinDisplayNameOx", "Calculator_Error", "SearchPageNo"}},
    {"FRA", {"TotalOx", "PivotSliceMinDisplayNameOx", "OKButtonOx", "GridSelectionInfo_Min", "GridSelectionInfo_Max",
             "PrintPageSetupDialog_Page", "PrintPageSetupDialog_Orientation", "PrintPageSetupDialog_Portrait",
             "PrintPageSetupDialog_InsertDate_Abr", "AboutWin_Forum"}},
    {"JPN", {"OKButtonOx"}},
    {"PLK", {"PivotSliceMinDisplayNameOx", "OKButtonOx", "GridSelectionInfo_Min",
             "PrintPageSetupDialog_InsertDate_Abr", "AboutWin_EMail", "AboutWin_Forum"}},
    {"PTB", {"TotalOx", "PivotSliceMinDisplayNameOx", "OKButtonOx", "PrintPageSetupDialog_InsertDate_Abr",
             "AboutWin_EMail"}},
    {"SKY", {"PivotSliceMinDisplayNameOx", "OKButtonOx", "GridSelectionInfo_Min", "GridSelectionInfo_Max",
             "PrintPageSetupDialog_InsertDate_Abr", "AboutWin_EMail"}},
    {"TRK", {"AboutWin_Forum"}},
};

String ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TranslationFiles, EveryFileIsACompleteFaithfulTranslation) {
  for (const TComponentTexts& component : Components()) {
    for (const char* abbr : kLanguages) {
      const fs::path path = fs::path(component.Folder) / (String(component.Base) + "." + abbr + ".dfm");
      SCOPED_TRACE(path.string());
      ASSERT_TRUE(fs::is_regular_file(path));
      TStreamObject tree;
      ASSERT_NO_THROW(tree = ParseObjectText(ReadFile(path)));
      EXPECT_EQ(tree.ClassName, String(component.Class) + "_" + abbr);
      EXPECT_TRUE(tree.Children.empty());

      std::map<String, String> texts;
      for (const auto& [key, value] : tree.Properties) {
        EXPECT_TRUE(value.IsText()) << key;
        EXPECT_TRUE(texts.emplace(key, value.Text).second) << "twice: " << key;
      }
      std::set<String> same;
      for (const auto& [key, english] : component.Keys) {
        if (key == "MemoEditWin_Caption") {
          EXPECT_EQ(texts.count(key), 0u) << "only the base resource holds " << key;
          continue;
        }
        auto it = texts.find(key);
        if (it == texts.end()) {
          ADD_FAILURE() << "missing key " << key;
          continue;
        }
        const String& text = it->second;
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_EQ(PlaceholderSignature(text), PlaceholderSignature(english)) << key << ": " << text;
        if (key == "Language") {
          EXPECT_EQ(text, FindLocaleByAbbr(abbr)->EnglishName);
        } else if (String(abbr) == "ENU") {
          EXPECT_EQ(text, english) << key;
        } else if (text == english) {
          same.insert(key);
        }
        texts.erase(it);
      }
      for (const auto& [key, text] : texts) ADD_FAILURE() << "unknown key " << key;
      if (String(abbr) == "ENU") continue;
      auto extra = kSameInLanguage.find(abbr);
      for (const String& key : same)
        EXPECT_TRUE(kSameEverywhere.count(key) || (extra != kSameInLanguage.end() && extra->second.count(key)))
            << key << " is left in English";
    }
  }
}

TEST(TranslationFiles, TheEmbeddedTablesHoldExactlyTheseFiles) {
  std::size_t count = 0;
  const TEmbeddedResourceOx* entries = OrvexLanguageResources(count);
  TEmbeddedResourcesOx table;
  table.Add(entries, count);
  // Sixteen translations and the base resource, which holds the English texts.
  ASSERT_EQ(table.Names().size(), 17u);
  ASSERT_NE(table.Find("TOrvexLanguageConsts"), nullptr);
  for (const char* abbr : kLanguages) {
    const TEmbeddedResourceOx* res = table.Find(String("torvexlanguageconsts_") + abbr);
    ASSERT_NE(res, nullptr) << abbr;
    String file = ReadFile(fs::path(OX_LIB_RES_DIR) / (String("OrvexLangConsts.") + abbr + ".dfm"));
    EXPECT_TRUE(String(reinterpret_cast<const char*>(res->Data), res->Size) == file) << abbr;
  }
}

// Every translation read into the library's component through the checked reader: no error, and
// the placeholders still format with the English arguments.
TEST(TranslationFiles, EveryTranslationReadsCleanlyAndFormats) {
  for (const char* abbr : kLanguages) {
    TOrvexLanguageConsts consts;
    String file = ReadFile(fs::path(OX_LIB_RES_DIR) / (String("OrvexLangConsts.") + abbr + ".dfm"));
    EXPECT_EQ(ApplyTranslation(consts, file, abbr), "") << abbr;
    String page = Format(consts.PageOfPages(), {3, 7});
    EXPECT_NE(page.find('3'), String::npos) << abbr << ": " << page;
    EXPECT_NE(page.find('7'), String::npos) << abbr << ": " << page;
    EXPECT_EQ(page.find('%'), String::npos) << abbr << ": " << page;
    EXPECT_EQ(consts.MemoEditWin_Caption(), "Memo");
  }
}

}  // namespace
}  // namespace ox

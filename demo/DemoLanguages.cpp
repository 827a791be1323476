/*
 * Switches the active language among a list of upper-case abbreviations and picks a language for a
 * locale name. A fixed table links abbreviations to locales and native names, while list_ says
 * which languages are offered, so the automatic choice takes a table entry only when
 * IndexOfLanguage finds it in list_. AutoselectLanguage only returns an abbreviation;
 * SetActiveLanguageAbbr is what puts one into effect.
 */
#include "DemoLanguages.h"

#include <cstdlib>

#include "orvex/platform/core/Exception.h"

namespace ox::demo {

namespace {

String Upper(String s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

String Lower(String s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The main entry of each language comes first, so a look-up by language code alone finds it.
const std::vector<TDemoLanguageInfo> kLanguages = {
    {"BGR", "bg_BG", "Bulgarian", "български"},
    {"CHS", "zh_CN", "Chinese (Simplified)", "中文(简体)"},
    {"CHT", "zh_TW", "Chinese (Traditional)", "中文(繁體)"},
    {"CSY", "cs_CZ", "Czech", "čeština"},
    {"DEU", "de_DE", "German", "Deutsch"},
    {"DES", "de_CH", "German (Switzerland)", "Deutsch (Schweiz)"},
    {"DEA", "de_AT", "German (Austria)", "Deutsch (Österreich)"},
    {"ENU", "en_US", "English", "English"},
    {"ENG", "en_GB", "English (United Kingdom)", "English (United Kingdom)"},
    {"ESP", "es_ES", "Spanish", "español"},
    {"ESM", "es_MX", "Spanish (Mexico)", "español (México)"},
    {"FAR", "fa_IR", "Persian", "فارسی"},
    {"FRA", "fr_FR", "French", "français"},
    {"FRC", "fr_CA", "French (Canada)", "français (Canada)"},
    {"JPN", "ja_JP", "Japanese", "日本語"},
    {"KOR", "ko_KR", "Korean", "한국어"},
    {"PLK", "pl_PL", "Polish", "polski"},
    {"PTB", "pt_BR", "Portuguese", "português"},
    {"PTG", "pt_PT", "Portuguese (Portugal)", "português (Portugal)"},
    {"RUS", "ru_RU", "Russian", "русский"},
    {"SKY", "sk_SK", "Slovak", "slovenčina"},
    {"TRK", "tr_TR", "Turkish", "Türkçe"},
    {"UKR", "uk_UA", "Ukrainian", "українська"},
};

// The main language of a language code: "de" -> DEU. Chinese without a region is Simplified.
const TDemoLanguageInfo* PrimaryOf(const String& language) {
  // The first entry wins: "pt" gives PTB, and PTG is reached only by its full locale name.
  for (const TDemoLanguageInfo& l : kLanguages)
    if (String(l.Locale).compare(0, 2, language) == 0 && language.size() == 2) return &l;
  return nullptr;
}

}  // namespace

// active_ starts empty, so the first successful SetActiveLanguageAbbr runs OnLanguageChanged even
// for "ENU".
TDemoLanguages::TDemoLanguages() : list_{"ENU"} {}

// Leaves active_ alone, even when the new list lacks it.
void TDemoLanguages::SetLanguageList(const std::vector<String>& abbrs) {
  list_.clear();
  for (const String& a : abbrs) list_.push_back(Upper(a));
}

int TDemoLanguages::IndexOfLanguage(const String& abbr) const {
  String u = Upper(abbr);
  for (std::size_t i = 0; i < list_.size(); ++i)
    if (list_[i] == u) return static_cast<int>(i);
  return -1;
}

void TDemoLanguages::SetActiveLanguageAbbr(const String& abbr) {
  if (abbr == active_) return;
  int index = IndexOfLanguage(abbr);
  if (index < 0) throw EInvalidOperation("Language \"" + abbr + "\" is not supported");
  // Catches a difference in case alone: "enu" while "ENU" is active gets past the first test.
  if (list_[index] == active_) return;
  active_ = list_[index];
  // Runs after active_ is set, so the handler already reads the new language.
  if (OnLanguageChanged) OnLanguageChanged();
}

String TDemoLanguages::AutoselectLanguage(const String& posixLocale) const {
  String name = posixLocale;
  // Cuts off encoding and modifier: "de_CH.UTF-8" becomes "de_CH". Without either, the whole name
  // stays.
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") name = "en_US";
  // Case is brought to the table's form, so "DE_ch" still matches "de_CH".
  String language = Lower(name.substr(0, name.find('_')));
  String region = name.find('_') == String::npos ? String() : Upper(name.substr(name.find('_') + 1));
  String full = region.empty() ? language : language + "_" + region;
  for (const TDemoLanguageInfo& l : kLanguages)
    if (full == l.Locale && IndexOfLanguage(l.Abbr) >= 0) return l.Abbr;
  // With only ENU and DEU listed, "de_CH" matches DES in the table but not in the list, and ends
  // here as DEU.
  if (const TDemoLanguageInfo* primary = PrimaryOf(language); primary && IndexOfLanguage(primary->Abbr) >= 0)
    return primary->Abbr;
  if (IndexOfLanguage("ENU") >= 0) return "ENU";
  return String();
}

String TDemoLanguages::AutoselectLanguage() const {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // An empty variable counts as unset. The first filled one decides, even when its language is
    // not offered.
    if (v && *v) return AutoselectLanguage(v);
  }
  return AutoselectLanguage(String());
}

String TDemoLanguages::GetNativeLanguageName(const String& abbr) {
  for (const TDemoLanguageInfo& l : kLanguages)
    if (abbr == l.Abbr) return l.NativeName;
  return String();
}

const std::vector<TDemoLanguageInfo>& TDemoLanguages::KnownLanguages() { return kLanguages; }

}  // namespace ox::demo

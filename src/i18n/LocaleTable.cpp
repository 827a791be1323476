// The language table and the POSIX locale parsing behind automatic language choice.
#include "orvex/i18n/LocaleTable.h"

#include <cstdlib>

namespace ox {

namespace {

const std::vector<TLocaleInfoOx> kLocales = {
    {"BGR", 0x0402, "bg_BG", "Bulgarian", "български"},
    {"CHS", 0x0804, "zh_CN", "Chinese (Simplified)", "中文(简体)"},
    {"CSY", 0x0405, "cs_CZ", "Czech", "čeština"},
    {"DEU", 0x0407, "de_DE", "German", "Deutsch"},
    {"ENU", 0x0409, "en_US", "English", "English"},
    {"ESP", 0x040A, "es_ES_tradnl", "Spanish", "español"},
    {"FAR", 0x0429, "fa_IR", "Persian", "فارسی"},
    {"FRA", 0x040C, "fr_FR", "French", "français"},
    {"JPN", 0x0411, "ja_JP", "Japanese", "日本語"},
    {"KOR", 0x0412, "ko_KR", "Korean", "한국어"},
    {"PLK", 0x0415, "pl_PL", "Polish", "polski"},
    {"PTB", 0x0416, "pt_BR", "Portuguese", "português"},
    {"RUS", 0x0419, "ru_RU", "Russian", "русский"},
    {"SKY", 0x041B, "sk_SK", "Slovak", "slovenčina"},
    {"TRK", 0x041F, "tr_TR", "Turkish", "Türkçe"},
    {"UKR", 0x0422, "uk_UA", "Ukrainian", "українська"},
    // Regional variants.
    {"CHT", 0x0404, "zh_TW", "Chinese (Traditional)", "中文(繁體)"},
    {"ZHH", 0x0C04, "zh_HK", "Chinese (Hong Kong)", "中文(香港)"},
    {"ZHI", 0x1004, "zh_SG", "Chinese (Singapore)", "中文(新加坡)"},
    {"DES", 0x0807, "de_CH", "German (Switzerland)", "Deutsch (Schweiz)"},
    {"DEA", 0x0C07, "de_AT", "German (Austria)", "Deutsch (Österreich)"},
    {"DEL", 0x1007, "de_LU", "German (Luxembourg)", "Deutsch (Luxemburg)"},
    {"ENG", 0x0809, "en_GB", "English (United Kingdom)", "English (United Kingdom)"},
    {"ENA", 0x0C09, "en_AU", "English (Australia)", "English (Australia)"},
    {"ENC", 0x1009, "en_CA", "English (Canada)", "English (Canada)"},
    {"ENZ", 0x1409, "en_NZ", "English (New Zealand)", "English (New Zealand)"},
    {"ENI", 0x1809, "en_IE", "English (Ireland)", "English (Ireland)"},
    {"ENN", 0x4009, "en_IN", "English (India)", "English (India)"},
    {"ESN", 0x0C0A, "es_ES", "Spanish (Spain)", "español (España)"},
    {"ESM", 0x080A, "es_MX", "Spanish (Mexico)", "español (México)"},
    {"ESS", 0x2C0A, "es_AR", "Spanish (Argentina)", "español (Argentina)"},
    {"ESO", 0x240A, "es_CO", "Spanish (Colombia)", "español (Colombia)"},
    {"FRB", 0x080C, "fr_BE", "French (Belgium)", "français (Belgique)"},
    {"FRC", 0x0C0C, "fr_CA", "French (Canada)", "français (Canada)"},
    {"FRS", 0x100C, "fr_CH", "French (Switzerland)", "français (Suisse)"},
    {"PTG", 0x0816, "pt_PT", "Portuguese (Portugal)", "português (Portugal)"},
    {"ITA", 0x0410, "it_IT", "Italian", "italiano"},
    {"NLD", 0x0413, "nl_NL", "Dutch", "Nederlands"},
    {"SWE", 0x041D, "sv_SE", "Swedish", "svenska"},
    {"FIN", 0x040B, "fi_FI", "Finnish", "suomi"},
    {"HUN", 0x040E, "hu_HU", "Hungarian", "magyar"},
    {"ELL", 0x0408, "el_GR", "Greek", "Ελληνικά"},
    {"ARA", 0x0401, "ar_SA", "Arabic", "العربية"},
    {"HEB", 0x040D, "he_IL", "Hebrew", "עברית"},
    {"SWK", 0x0441, "sw_KE", "Swahili", "Kiswahili"},
    // Neutral entries: the primary language alone, for the fallback from a regional locale.
    {"BGR", 0x0002, "bg", "Bulgarian", "български"},
    {"CHS", 0x0004, "zh", "Chinese (Simplified)", "中文(简体)"},
    {"CSY", 0x0005, "cs", "Czech", "čeština"},
    {"DEU", 0x0007, "de", "German", "Deutsch"},
    {"ENU", 0x0009, "en", "English", "English"},
    {"ESP", 0x000A, "es", "Spanish", "español"},
    {"FAR", 0x0029, "fa", "Persian", "فارسی"},
    {"FRA", 0x000C, "fr", "French", "français"},
    {"JPN", 0x0011, "ja", "Japanese", "日本語"},
    {"KOR", 0x0012, "ko", "Korean", "한국어"},
    {"PLK", 0x0015, "pl", "Polish", "polski"},
    {"PTB", 0x0016, "pt", "Portuguese", "português"},
    {"RUS", 0x0019, "ru", "Russian", "русский"},
    {"SKY", 0x001B, "sk", "Slovak", "slovenčina"},
    {"TRK", 0x001F, "tr", "Turkish", "Türkçe"},
    {"UKR", 0x0022, "uk", "Ukrainian", "українська"},
};

}  // namespace

const std::vector<TLocaleInfoOx>& LocaleTable() { return kLocales; }

const TLocaleInfoOx* FindLocaleByAbbr(const String& abbr) {
  for (const TLocaleInfoOx& l : kLocales)
    if (abbr == l.Abbr) return &l;
  return nullptr;
}

const TLocaleInfoOx* FindLocaleById(std::uint32_t localeId) {
  for (const TLocaleInfoOx& l : kLocales)
    if (l.LocaleId == localeId) return &l;
  return nullptr;
}

std::uint32_t LocaleIdFromPosix(const String& posixName) {
  String name = posixName.substr(0, posixName.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return 0x0409;
  for (const TLocaleInfoOx& l : kLocales)
    if (name == l.PosixName) return l.LocaleId;
  String language = name.substr(0, name.find('_'));
  for (const TLocaleInfoOx& l : kLocales)
    if (l.LocaleId <= 0x3FF && language == l.PosixName) return l.LocaleId;
  return 0;
}

bool IsRightToLeftLanguage(const String& abbr) { return abbr == "FAR" || abbr == "ARA" || abbr == "HEB"; }

String UserPosixLocale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  return String();
}

}  // namespace ox

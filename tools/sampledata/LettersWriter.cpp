// Letters.sqlite: the mail box of the dive-equipment business. Letters from customers and
// suppliers in their own languages arrive in the inbox over the last months of the year; the
// oldest are read, the newest mostly not; a few are important, marked or carry an attachment.
// The flag columns are integers 0/1, as the mail-box page flips them by a click.
#include <algorithm>

#include "SampleDataInt.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/db/SQLConnection.h"

namespace ox::sampledata {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE Letters (
  post_id INTEGER PRIMARY KEY, post_folder VARCHAR(20) NOT NULL, post_from VARCHAR(60) NOT NULL,
  post_to VARCHAR(60) NOT NULL, post_subject VARCHAR(120), post_date DATETIME NOT NULL, post_size INTEGER NOT NULL,
  post_importance INTEGER NOT NULL DEFAULT 0, post_mark INTEGER NOT NULL DEFAULT 0,
  post_read INTEGER NOT NULL DEFAULT 0, post_attachment INTEGER NOT NULL DEFAULT 0, post_body MEMO);
CREATE INDEX LettersByDate ON Letters(post_date);
)";

constexpr int kLetters = 220;
constexpr const char* kOwnName = "Divegear Supply";
constexpr const char* kOwnAddress = "Sales <sales@divegear-supply.com>";

const char* const kBodyLines[] = {
    "Please find the details below.",
    "Thank you for the quick delivery last time.",
    "Could you confirm the dates as soon as possible?",
    "The invoice is attached to this message.",
    "We would like to order the same items again.",
    "Two of the regulators came back from service with a leak.",
    "Our season starts next month, so this is urgent.",
    "Let me know if you need anything else from us.",
};

const char* const kClosings[] = {"Best regards,", "Kind regards,", "Thanks,", "Cheers,"};

// `pattern` with its one "%s" replaced; greetings are data, never format strings.
String Fill(const char* pattern, const String& value) {
  String out = pattern;
  const std::size_t at = out.find("%s");
  if (at != String::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace

void WriteLetters(TSQLConnection& db, TSampleRandom rnd) {
  db.ExecuteDirect(kSchema);
  const std::vector<TCountryProfile>& countries = CountryProfiles();

  // Arrival times over four months, oldest first, so post_id follows the date as in a real box.
  const TDateTime first = EncodeDate(2024, 9, 2);
  const TDateTime last = EncodeDate(2024, 12, 20);
  std::vector<TDateTime> dates;
  for (int i = 0; i < kLetters; ++i) {
    const int day = rnd.Range(0, static_cast<int>(last - first));
    const int hour = rnd.Range(6, 22);
    const int minute = rnd.Range(0, 59);
    const int second = rnd.Range(0, 59);
    dates.push_back(first + day + EncodeTime(hour, minute, second, 0));
  }
  std::sort(dates.begin(), dates.end());

  TInsertWriter w(db, "Letters",
                  {"post_id", "post_folder", "post_from", "post_to", "post_subject", "post_date", "post_size",
                   "post_importance", "post_mark", "post_read", "post_attachment", "post_body"});
  for (int i = 0; i < kLetters; ++i) {
    const TCountryProfile& c = rnd.Pick(countries);
    const TWord& given = rnd.Pick(c.GivenNames);
    const TWord& family = rnd.Pick(c.FamilyNames);
    const String person = PersonName(c, given, family, false);
    const String address = String(given.Ascii).substr(0, 1) + "." + family.Ascii + "@mail." + c.Domain;
    const bool sent = rnd.Chance(12);
    // Regular correspondents: a few people write most of the letters.
    w[0].SetAsInteger(i + 1);
    w.SetText(1, sent ? "Sent" : (rnd.Chance(15) ? "Archive" : "Inbox"), 20);
    w.SetText(2, sent ? String(kOwnAddress) : person + " <" + address + ">", 60);
    w.SetText(3, sent ? person + " <" + address + ">" : String(kOwnAddress), 60);
    // Now and then a letter without a subject, as real mail has them.
    if (!rnd.Chance(4)) {
      const bool reply = rnd.Chance(20);
      w.SetText(4, (reply ? "Re: " : "") + String(rnd.Pick(c.Subjects)), 120);
    }
    w[5].SetAsDateTime(dates[static_cast<std::size_t>(i)]);

    // Letters in are signed by their writer and greet the shop; letters out the other way round.
    String body = Fill(c.Greeting, sent ? person : String(kOwnName)) + "\n\n";
    for (int k = 0, n = rnd.Range(1, 4); k < n; ++k) body += String(rnd.Pick(kBodyLines)) + (k + 1 < n ? " " : "\n\n");
    body += String(rnd.Pick(kClosings)) + "\n" + (sent ? String(kOwnName) : person);
    const bool attachment = rnd.Chance(20);
    // The size of the whole message: headers, body and attachment.
    int size = static_cast<int>(body.size()) + rnd.Range(900, 2400);
    if (attachment) {
      const int kb = rnd.Range(20, 400);
      size += (kb * 1024) << rnd.Geometric(3);
    }
    w[6].SetAsInteger(size);
    w[7].SetAsInteger(rnd.Chance(10) ? 1 : 0);
    w[8].SetAsInteger(rnd.Chance(8) ? 1 : 0);
    // Sent letters are read; of the rest the older ones mostly, the newest mostly not.
    const bool recent = i >= kLetters * 85 / 100;
    w[9].SetAsInteger(sent || rnd.Chance(recent ? 30 : 95) ? 1 : 0);
    w[10].SetAsInteger(attachment ? 1 : 0);
    w[11].SetAsString(body);
    w.Post();
  }
  w.Finish();
}

}  // namespace ox::sampledata

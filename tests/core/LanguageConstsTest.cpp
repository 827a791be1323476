// Focus: the library text component. The key table's shape (count, uniqueness, groups), that the
// generated accessors, the name look-up and the index access reach the same text, the English
// texts other code formats or compares against, and reading translations back from a stream.
#include "orvex/platform/core/LanguageConsts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Stream.h"

namespace ox {
namespace {

using Key = TOrvexLanguageConsts::Key;

String Lower(String s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(LanguageConsts, KeyTableHasDistinctNonEmptyKeys) {
  std::set<String> exact, folded;
  for (int i = 0; i < TOrvexLanguageConsts::KeyCount; ++i) {
    String name = TOrvexLanguageConsts::KeyName(i);
    EXPECT_FALSE(name.empty()) << i;
    EXPECT_FALSE(String(TOrvexLanguageConsts::EnglishDefault(i)).empty()) << name;
    exact.insert(name);
    folded.insert(Lower(name));
  }
  EXPECT_GT(TOrvexLanguageConsts::KeyCount, 250);
  EXPECT_EQ(exact.size(), static_cast<std::size_t>(TOrvexLanguageConsts::KeyCount));
  EXPECT_EQ(folded.size(), exact.size()) << "two keys differ only in case; the case-blind look-up would hide one";

  for (int bad : {-1, TOrvexLanguageConsts::KeyCount}) {
    EXPECT_THROW(TOrvexLanguageConsts::KeyName(bad), EListError);
    EXPECT_THROW(TOrvexLanguageConsts::EnglishDefault(bad), EListError);
    TOrvexLanguageConsts consts;
    EXPECT_THROW(consts.TextAt(bad), EListError);
  }
}

// Ungrouped keys first, then each group's keys together, the groups in this order (a new group
// takes its place here; new keys of a group go into its run).
TEST(LanguageConsts, KeysComeUngroupedFirstThenByGroupPrefix) {
  const std::vector<String> groups = {"",
                                      "STFilterListItem_",
                                      "SimpFilter_",
                                      "GridSelectionInfo_",
                                      "PreviewForm_",
                                      "PrnDBGridOxSetupDialog_",
                                      "PlannerItemForm_",
                                      "PictureEditorDialog_",
                                      "EditPivotField_",
                                      "DBGridOxSimpleFilterDialog_",
                                      "DBGridOxFindDlg_",
                                      "PrintPageSetupDialog_",
                                      "Accessible_",
                                      "MemoEditWin_"};
  std::vector<String> runs;
  std::vector<int> sizes;
  for (int index = 0; index < TOrvexLanguageConsts::KeyCount; ++index) {
    const String name = TOrvexLanguageConsts::KeyName(index);
    const std::size_t cut = name.find('_');
    const String prefix = cut == String::npos ? String() : name.substr(0, cut + 1);
    EXPECT_GT(name.size(), prefix.size()) << name;
    if (runs.empty() || runs.back() != prefix) {
      runs.push_back(prefix);
      sizes.push_back(0);
    }
    ++sizes.back();
  }
  EXPECT_EQ(runs, groups) << "a group's keys apart from each other, or a group out of order";
  EXPECT_GE(sizes.front(), 100) << "the ungrouped keys";
}

// The generated accessors, the enumerators, the look-up by name and the index all have to reach
// the same slot; a list edited out of step would show one key's text under another's name.
TEST(LanguageConsts, AccessorsNamesAndIndexesReachTheSameText) {
  struct Row {
    const char* name;
    Key key;
    const String& (TOrvexLanguageConsts::*get)() const;
    void (TOrvexLanguageConsts::*set)(const String&);
  };
#define ROW(name, text) {#name, Key::name, &TOrvexLanguageConsts::name, &TOrvexLanguageConsts::Set##name},
  const Row rows[] = {OX_ORVEX_LANGUAGE_CONSTS(ROW)};
#undef ROW
  ASSERT_EQ(std::size(rows), static_cast<std::size_t>(TOrvexLanguageConsts::KeyCount));

  TOrvexLanguageConsts consts;
  for (int index = 0; index < TOrvexLanguageConsts::KeyCount; ++index) {
    const Row& row = rows[index];
    const String value = String("value of ") + row.name;
    (consts.*row.set)(value);
    const String& text = (consts.*row.get)();
    EXPECT_EQ(text, value) << row.name;
    EXPECT_EQ(consts.FindText(row.name), &text) << row.name;
    EXPECT_EQ(&consts.Text(row.key), &text) << row.name;
    EXPECT_EQ(static_cast<int>(row.key), index) << row.name;
    EXPECT_EQ(&consts.TextAt(index), &text) << row.name;
    EXPECT_STREQ(TOrvexLanguageConsts::KeyName(index), row.name);
  }
}

// Texts that other code uses as format strings, parses around or shows verbatim; a changed
// placeholder or a "corrected" spelling here breaks callers and translations alike.
TEST(LanguageConsts, EnglishTextsReadBackExactly) {
  TOrvexLanguageConsts c;
  const std::vector<std::pair<String, const char*>> cases = {
      {c.Language(), "English"},
      {c.PageOfPages(), "Page %d of %d"},
      {c.DeleteMultipleRecordsQuestionOx(), "Delete %d selected records?"},
      {c.FieldNameNotFound(), "Field name '%s' not found"},
      {c.DuplicateVarNameOx(), "A Variable named '%s' already exists in the Collection"},
      {c.UnsupportedFieldTypeOx(), "Unsupported field type (%s) in field %s"},
      {c.FindDialogStringNotFoundMessage(), "String \"%s\" not found."},
      {c.DBGridOxSimpleFilterDialog_SeveralCharsWildcardInfo(), "Use \"%\" to represent any series of characters"},
      {c.DBGridOxSimpleFilterDialog_OneCharWildcardInfo(), "Use \"_\" to represent any single character"},
      {c.PrintPageSetupDialog_PrNormalSize(), "% normal size"},
      {c.MemoEditWin_Caption(), "Memo"},
      // Parser messages are followed directly by the condition text.
      {c.QuoteIsAbsentOx(), "Quote is absent: "},
      {c.LeftBracketExpectedOx(), "'(' expected: "},
      {c.UnexpectedANDorOROx(), "Unexpected AND or OR: "},
      // Operator names as users have always seen them, misspellings included.
      {c.SimpFilter_is_greate_than(), "is greate than"},
      {c.SimpFilter_is_less_than_or_equall_to(), "is less than or equall to"},
      {c.DBGridOxFindDlg_FromBeging(), "From beging of field"},
      // Accelerator markers stay where the dialogs expect them.
      {c.DBGridOxFindDlg_FindWhat(), "Fi&nd What:"},
      {c.DBGridOxFindDlg_MatchFormat(), "Match F&ormat"},
      {c.DBGridOxSimpleFilterDialog_And_Caption(), "&And"},
      {c.PivotSumFunctiontAvg(), "Avg"},
      {c.FindItemNameAllOx(), "<All>"},
      {c.RefreshRecordOx(), "Refresh data"},
      {c.GroupingPanelText(), "Drag a column header here to group by that column"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(LanguageConsts, FindTextIgnoresCaseAndMissesCleanly) {
  TOrvexLanguageConsts consts;
  for (const char* spelling : {"PageOfPages", "pageofpages", "PAGEOFPAGES", "pAgEoFpAgEs"}) {
    const String* text = consts.FindText(spelling);
    ASSERT_NE(text, nullptr) << spelling;
    EXPECT_EQ(text, &consts.PageOfPages()) << spelling;
  }
  EXPECT_EQ(consts.FindText("simpfilter_IS_BLANK"), &consts.SimpFilter_is_blank());
  // Every key in both foldings: "_" sorts between the upper- and the lower-case letters, so a
  // look-up whose ordering disagrees with its comparison loses some keys but not others.
  for (int i = 0; i < consts.KeyCount; ++i) {
    String lower = Lower(consts.KeyName(i)), upper = consts.KeyName(i);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(consts.FindText(lower), &consts.TextAt(i)) << lower;
    EXPECT_EQ(consts.FindText(upper), &consts.TextAt(i)) << upper;
  }

  for (const char* miss : {"", "PageOfPage", "PageOfPagesX", "Page Of Pages", " PageOfPages", "SimpFilter_",
                           "P\xC3\xA4geOfPages", "Caption", "Name"}) {
    EXPECT_EQ(consts.FindText(miss), nullptr) << miss;
  }
  // A key name with an embedded NUL is a different, unknown name.
  EXPECT_EQ(consts.FindText(std::string_view("Language\0x", 10)), nullptr);
}

TEST(LanguageConsts, SetTextAndRestoreDefaults) {
  TOrvexLanguageConsts consts;
  EXPECT_TRUE(consts.SetText("pageofpages", "Seite %d von %d"));
  EXPECT_EQ(consts.PageOfPages(), "Seite %d von %d");
  EXPECT_TRUE(consts.SetText("TodayOx", ""));
  EXPECT_EQ(consts.TodayOx(), "");
  consts.SetSimpFilter_equals("ist gleich");

  std::vector<String> before(consts.KeyCount);
  for (int i = 0; i < consts.KeyCount; ++i) before[i] = consts.TextAt(i);
  EXPECT_FALSE(consts.SetText("NoSuchKey", "x"));
  EXPECT_FALSE(consts.SetText("", "x"));
  for (int i = 0; i < consts.KeyCount; ++i) EXPECT_EQ(consts.TextAt(i), before[i]) << consts.KeyName(i);

  consts.RestoreDefaults();
  for (int i = 0; i < consts.KeyCount; ++i) EXPECT_EQ(consts.TextAt(i), consts.EnglishDefault(i)) << consts.KeyName(i);
  EXPECT_EQ(consts.PageOfPages(), "Page %d of %d");
}

TEST(LanguageConsts, ProgramWideInstance) {
  TOrvexLanguageConsts& global = OrvexLanguageConsts();
  EXPECT_EQ(&global, &OrvexLanguageConsts());
  EXPECT_EQ(global.Name(), "OrvexLanguageConsts");
  EXPECT_STREQ(global.ClassName(), "TOrvexLanguageConsts");
  EXPECT_EQ(global.Owner(), nullptr);

  // Readers go through the instance every time, so a change shows at the next read.
  String saved = global.TodayOx();
  global.SetTodayOx("Heute");
  EXPECT_EQ(OrvexLanguageConsts().TodayOx(), "Heute");
  global.SetTodayOx(saved);
}

// ---------------------------------------------------------------------------------------------
// Streaming: how translations reach the component.
// ---------------------------------------------------------------------------------------------

TBytes WriteBinary(const TOrvexLanguageConsts& consts) {
  TMemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteRootComponent(consts);
  }
  return stream.Bytes();
}

TBytes TextToBinary(std::string_view text) {
  TMemoryStream input(text), binary;
  ObjectTextToBinary(input, binary);
  return binary.Bytes();
}

void ReadInto(TOrvexLanguageConsts& consts, TMemoryStream& stream) {
  TReader reader(stream);
  reader.ReadRootComponent(consts);
}

TEST(LanguageConsts, StreamRoundTripRestoresEveryText) {
  TOrvexLanguageConsts source;
  source.SetName("OrvexLanguageConsts");
  source.SetLanguage("German");
  source.SetPageOfPages("Seite %d von %d");
  source.SetFieldNameNotFound("Feld '%s' nicht gefunden");
  source.SetTodayOx("");                                        // empty stays empty, not "default"
  source.SetSimpFilter_equals("\xD0\xB2\xD1\x96\xD0\xBD");  // non-ASCII survives the trip
  source.SetGroupingPanelText("quote ' and \"double\"");

  const TBytes bytes = WriteBinary(source);
  // Every key is written, defaults included: a written component is a complete translation.
  TMemoryStream forTree(bytes);
  TStreamObject tree = ParseObjectTree(forTree);
  ASSERT_EQ(tree.Properties.size(), static_cast<std::size_t>(TOrvexLanguageConsts::KeyCount));
  for (int i = 0; i < TOrvexLanguageConsts::KeyCount; ++i) {
    const TStreamValue* value = tree.FindProperty(TOrvexLanguageConsts::KeyName(i));
    ASSERT_NE(value, nullptr) << TOrvexLanguageConsts::KeyName(i);
    EXPECT_TRUE(value->IsText()) << TOrvexLanguageConsts::KeyName(i);
  }

  TOrvexLanguageConsts target;
  for (int i = 0; i < target.KeyCount; ++i) target.SetText(target.KeyName(i), "scrambled");
  TMemoryStream stream(bytes);
  ReadInto(target, stream);
  for (int i = 0; i < target.KeyCount; ++i) EXPECT_EQ(target.TextAt(i), source.TextAt(i)) << target.KeyName(i);
}

TEST(LanguageConsts, TextTranslationChangesOnlyTheKeysItLists) {
  // Key names in a translation may differ in case from ours.
  TMemoryStream stream(TextToBinary(
      "object OrvexLanguageConsts: TOrvexLanguageConsts_DEU\n"
      "  Language = 'German'\n"
      "  pageofpages = 'Seite %d von %d'\n"
      "  SIMPFILTER_EQUALS = 'ist gleich'\n"
      "end\n"));
  TOrvexLanguageConsts consts;
  consts.SetTodayOx("kept");
  ReadInto(consts, stream);
  EXPECT_EQ(consts.Language(), "German");
  EXPECT_EQ(consts.PageOfPages(), "Seite %d von %d");
  EXPECT_EQ(consts.SimpFilter_equals(), "ist gleich");
  EXPECT_EQ(consts.TodayOx(), "kept");
  EXPECT_EQ(consts.MemoEditWin_Caption(), "Memo");
}

TEST(LanguageConsts, UnknownKeyInStreamIsRejectedUnlessTheReaderSkipsIt) {
  const char* text =
      "object OrvexLanguageConsts: TOrvexLanguageConsts_DEU\n"
      "  Language = 'German'\n"
      "  NoSuchKey = 'x'\n"
      "  TodayOx = 'Heute'\n"
      "end\n";
  {
    TMemoryStream stream(TextToBinary(text));
    TOrvexLanguageConsts consts;
    try {
      ReadInto(consts, stream);
      ADD_FAILURE() << "an unknown key was accepted";
    } catch (const EReadError& e) {
      EXPECT_NE(String(e.what()).find("NoSuchKey"), String::npos) << e.what();
    }
    // What was read before the bad key stays; nothing after it is applied.
    EXPECT_EQ(consts.Language(), "German");
    EXPECT_EQ(consts.TodayOx(), "Today");
  }
  {
    TMemoryStream stream(TextToBinary(text));
    TOrvexLanguageConsts consts;
    std::vector<String> errors;
    TReader reader(stream);
    reader.OnError = [&](const String& message) {
      errors.push_back(message);
      return true;
    };
    reader.ReadRootComponent(consts);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NoSuchKey"), String::npos) << errors[0];
    EXPECT_EQ(consts.TodayOx(), "Heute");
  }
  {
    // A key holding something other than text is a bad value, not a silent conversion.
    TMemoryStream stream(TextToBinary(
        "object OrvexLanguageConsts: TOrvexLanguageConsts_DEU\n"
        "  TodayOx = 12\n"
        "end\n"));
    TOrvexLanguageConsts consts;
    EXPECT_THROW(ReadInto(consts, stream), EReadError);
    EXPECT_EQ(consts.TodayOx(), "Today");
  }
}

}  // namespace
}  // namespace ox

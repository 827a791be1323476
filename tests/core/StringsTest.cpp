// String lists: name=value lines, delimited text round trips, sorted lookup without case.
#include "orvex/platform/core/Strings.h"

#include <gtest/gtest.h>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Stream.h"

namespace ox {
namespace {

// Checks string lists through literal texts and the lines expected from them. Text enters a list
// whole, as delimited text, line by line or from a stream, and is read back by index, by name or
// as one string. Sorting, duplicate handling, case sensitivity, delimiters and object ownership
// are settings of the list, so each test sets what it needs before the calls that depend on it.
TEST(Strings, NameValueLines) {
  TStringList list;
  // Both line endings are accepted, and the final one starts no fourth line. Only the first "="
  // separates name from value, so Caption keeps "Name = first".
  list.SetText("Width=120\r\nCaption=Name = first\nflag\n");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Values("width"), "120");  // names compare without case
  EXPECT_EQ(list.Values("Caption"), "Name = first");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.Values("flag"), "");
  // An existing name has its line replaced in place, here at index 0; an unknown name such as
  // Visible is appended.
  list.SetValues("Width", "80");
  list.SetValues("Visible", "True");
  EXPECT_EQ(list.Get(0), "Width=80");
  EXPECT_EQ(list.Get(3), "Visible=True");
  list.SetValues("Caption", "");  // an empty value removes the line
  EXPECT_EQ(list.IndexOfName("Caption"), -1);
  EXPECT_EQ(list.Text(), "Width=80\nflag\nVisible=True\n");
}

TEST(Strings, DelimitedTextRoundTrips) {
  struct Case {
    std::vector<String> lines;
    char delimiter;
    bool strict;
    String expected;
  };
  // Without strict mode a blank also forces quotes; with it "a b" stays bare and only the
  // delimiter splits. Inner quotes are doubled, so d"e becomes "d""e". A lone empty line is
  // written as a pair of quotes and reads back as one line.
  const Case cases[] = {
      {{"a", "b c", "d\"e", ""}, ',', false, "a,\"b c\",\"d\"\"e\","},
      {{"one;two", "x"}, ';', true, "\"one;two\";x"},
      {{"a b", "c"}, ';', true, "a b;c"},
      {{""}, ',', false, "\"\""},
      {{"line\nbreak", "tab\there"}, ',', false, "\"line\nbreak\",\"tab\there\""},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetDelimiter(c.delimiter);
    list.SetStrictDelimiter(c.strict);
    list.AddStrings(c.lines);
    EXPECT_EQ(list.DelimitedText(), c.expected);
    TStringList back;
    // The reading list needs the same settings before it parses: without strict mode, "a b;c"
    // would also split at the blank.
    back.SetDelimiter(c.delimiter);
    back.SetStrictDelimiter(c.strict);
    back.SetDelimitedText(c.expected);
    EXPECT_EQ(back.ToVector(), c.lines) << c.expected;
  }
}

TEST(Strings, CommaTextSplitsOnBlanksUnlessQuoted) {
  TStringList list;
  list.SetCommaText(" alpha beta,\"gamma delta\" , epsilon");
  EXPECT_EQ(list.ToVector(), (std::vector<String>{"alpha", "beta", "gamma delta", "epsilon"}));
}

TEST(Strings, SortedListFindsWithoutCaseAndHandlesDuplicates) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"pear", "Apple", "banana", "apple", "Cherry"}) list.Add(s);
  // dupIgnore: "apple" equals "Apple" without case and is not added again.
  EXPECT_EQ(list.ToVector(), (std::vector<String>{"Apple", "banana", "Cherry", "pear"}));
  int index = -1;
  EXPECT_TRUE(list.Find("CHERRY", index));
  EXPECT_EQ(index, 2);
  // A failed search still sets index: "blueberry" belongs after "banana" at 1, so it would go in
  // at 2.
  EXPECT_FALSE(list.Find("blueberry", index));
  EXPECT_EQ(index, 2);  // insertion place
  EXPECT_EQ(list.IndexOf("PEAR"), 3);
  // A sorted list decides places itself, so inserting at a given index is refused.
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  list.SetDuplicates(TDuplicates::dupError);
  EXPECT_THROW(list.Add("BANANA"), EStringListError);
  list.SetDuplicates(TDuplicates::dupAccept);
  list.Add("BANANA");
  EXPECT_EQ(list.Count(), 5);
  // The list holds "Apple" but no "apple", so the lookup that ignored case before now fails.
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("apple"), -1);
}

TEST(Strings, OneChangeNotificationPerBatchAndIndexErrors) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TStrings*) { ++changes; };
  list.Add("a");
  EXPECT_EQ(changes, 1);
  // Three changes inside the batch raise one notification at EndUpdate, taking the count from 1 to
  // 2.
  list.BeginUpdate();
  list.Add("b");
  list.Add("c");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changes, 2);
  try {
    list.Get(5);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (5)");
  }
}

TEST(Strings, OwnedObjectsDieWithTheList) {
  // The weak reference is declared outside the block so that it outlives the list and can show
  // that the object is gone.
  TWeakRef ref;
  {
    TStringList list(true);
    auto* obj = new TObject();
    ref = TWeakRef(obj);
    list.AddObject("x", obj);
    EXPECT_FALSE(ref.IsNull());
  }
  EXPECT_TRUE(ref.IsNull());
}

TEST(Strings, StreamsDropABomAndKeepUtf8) {
  TMemoryStream stream;
  const String text = "\xEF\xBB\xBFЗначение=1\nkey=v\n";
  stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
  stream.SetPosition(0);
  TStringList list;
  list.LoadFromStream(stream);
  EXPECT_EQ(list.Values("значение"), "1");  // locale comparison folds Cyrillic case too
  TMemoryStream out;
  list.SaveToStream(out);
  // The three bytes of the mark were dropped on loading and are not written back, so the output is
  // shorter by exactly 3.
  EXPECT_EQ(out.Size(), static_cast<std::int64_t>(text.size() - 3));
}

}  // namespace
}  // namespace ox

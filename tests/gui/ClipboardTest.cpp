// The clipboard against both the fake platform and Qt's clipboard: text round trips, custom
// formats by name with binary contents, several formats placed at once, and clearing.
#include <gtest/gtest.h>

#include <memory>

#include "kit/FakePlatform.h"
#include "orvex/platform/gui/Clipboard.h"

namespace ox {
namespace {

// The scope is a member, so the fake platform lives exactly as long as the fixture that holds the
// backend.
struct FakeBackend {
  testkit::FakePlatformScope scope;
};
// Nothing is installed here, so the same tests run against the Qt platform.
struct QtBackend {};

template <typename B>
class ClipboardContract : public ::testing::Test {
 protected:
  // Built before SetUp runs, so the Clear there already goes to the chosen backend's clipboard and
  // each test starts with it empty.
  B backend;
  void SetUp() override { Clipboard().Clear(); }
};

using Backends = ::testing::Types<FakeBackend, QtBackend>;
class BackendNames {
 public:
  // GoogleTest calls this for each type in the list and uses the result in the test names, where a
  // bare index would otherwise stand.
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, FakeBackend> ? "Fake" : "Qt";
  }
};
TYPED_TEST_SUITE(ClipboardContract, Backends, BackendNames);

TYPED_TEST(ClipboardContract, TextRoundTripsIncludingNonAscii) {
  // The literal is split after \x9F because a hex escape swallows every hex digit that follows,
  // and the next letter, e, is one. The text mixes UTF-8 sequences of two, three and four bytes
  // with a tab and a line feed.
  const String text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 12,50\tnext\nline \xF0\x9F\x98\x80";
  Clipboard().SetAsText(text);
  EXPECT_EQ(Clipboard().AsText(), text);
  EXPECT_TRUE(Clipboard().HasFormat(CF_TEXT));
}

TYPED_TEST(ClipboardContract, CustomFormatByNameHoldsBytes) {
  // The zero bytes in the middle would cut the data short if it were handled as a terminated
  // string.
  const TBytes data = {0x56, 0x43, 0x00, 0xFF, 0x00, 0x01, 0x80};
  Clipboard().SetData("VCLDBIF", data);
  EXPECT_TRUE(Clipboard().HasFormat("VCLDBIF"));
  // The short name and its MIME form must find the same entry.
  EXPECT_TRUE(Clipboard().HasFormat("application/x-ox-VCLDBIF"));
  EXPECT_FALSE(Clipboard().HasFormat(CF_TEXT));
  EXPECT_FALSE(Clipboard().HasFormat("OTHER"));
  auto back = Clipboard().GetData("VCLDBIF");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, data);
  // With no text on the clipboard, AsText gives an empty string and does not throw.
  EXPECT_EQ(Clipboard().AsText(), "");

  // Putting text replaces the custom format.
  Clipboard().SetAsText("plain");
  EXPECT_FALSE(Clipboard().HasFormat("VCLDBIF"));
  EXPECT_FALSE(Clipboard().GetData("VCLDBIF").has_value());
}

TYPED_TEST(ClipboardContract, OpenCloseSetsAllFormatsAtOnce) {
  Clipboard().Open();
  Clipboard().SetAsText("a\tb");
  Clipboard().SetData("VCLDBIF", {1, 2, 3});
  Clipboard().SetData(CF_HTML, {'<', 'b', '>'});
  Clipboard().Open();  // nested
  Clipboard().Close();
  EXPECT_FALSE(Clipboard().HasFormat("VCLDBIF"));  // nothing placed until the outer Close
  Clipboard().Close();
  // All three formats survive because they were collected between Open and Close. Outside such a
  // pair, placing text drops a custom format, as the previous test shows.
  EXPECT_EQ(Clipboard().AsText(), "a\tb");
  EXPECT_EQ(*Clipboard().GetData("VCLDBIF"), (TBytes{1, 2, 3}));
  EXPECT_EQ(*Clipboard().GetData(CF_HTML), (TBytes{'<', 'b', '>'}));
  Clipboard().Clear();
  EXPECT_FALSE(Clipboard().HasFormat(CF_TEXT));
  EXPECT_FALSE(Clipboard().HasFormat("VCLDBIF"));
}

TEST(ClipboardNames, PrivateFormatsGetAMimeType) {
  EXPECT_EQ(TClipboard::FormatMimeType("VCLDBIF"), "application/x-ox-VCLDBIF");
  // A name that is already a MIME type passes through without the prefix.
  EXPECT_EQ(TClipboard::FormatMimeType("text/csv"), "text/csv");
}

}  // namespace
}  // namespace ox

// The text parser's shortcuts for what table files are made of: integers read digit by digit,
// the words Null, True, False and nil streamed without a value object, blank runs skipped eight
// at a time. Each is checked against an independent answer: the C library's integer
// conversion, the bytes of the parsed tree, the line a one-by-one count gives.
#include <gtest/gtest.h>

#include <string>

#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Stream.h"

namespace ox {
namespace {

TBytes Streamed(const String& text) {
  TStringStream in(text);
  TMemoryStream out;
  ObjectTextToBinary(in, out);
  return out.Bytes();
}

TBytes ViaTree(const String& text) {
  TMemoryStream out;
  WriteObjectTree(out, ParseObjectText(text));
  return out.Bytes();
}

String ErrorOf(const String& text) {
  try {
    Streamed(text);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST(StreamTextScan, IntegersAgreeWithTheCLibrary) {
  for (const char* digits : {"0", "-0", "007", "-42", "127", "128", "-129", "32768", "2147483648", "-2147483649",
                             "999999999999999999", "-999999999999999999", "100000000000000000",
                             "1000000000000000000", "9223372036854775807", "-9223372036854775808"}) {
    const String text = String("object A: TA\n  N = ") + digits + "\nend\n";
    const TStreamObject tree = ParseObjectText(text);
    ASSERT_EQ(tree.Properties.size(), 1u) << digits;
    const TStreamValue& v = tree.Properties[0].second;
    EXPECT_EQ(v.Integer, std::stoll(digits)) << digits;
    EXPECT_EQ(v.Type, SmallestIntType(std::stoll(digits))) << digits;
    EXPECT_EQ(Streamed(text), ViaTree(text)) << digits;
  }
  EXPECT_EQ(ErrorOf("object A: TA\n  N = -9223372036854775809\nend\n"),
            "Line 2: Number out of range -9223372036854775809");
}

TEST(StreamTextScan, WordsInListsStreamAsTheTreeWritesThem) {
  const String text =
      "object A: TA\n  L = (Null True False nil NULL true FALSE Nil Nullable Truest nilly Ident.Dotted (Null))\n"
      "  W = Null\n  T = True\nend\n";
  EXPECT_EQ(Streamed(text), ViaTree(text));
  const TStreamObject tree = ParseObjectText(text);
  const TStreamValue& list = tree.Properties[0].second;
  ASSERT_EQ(list.List.size(), 13u);
  EXPECT_EQ(list.List[0].Type, TValueType::vaNull);
  EXPECT_EQ(list.List[5].Type, TValueType::vaTrue);
  EXPECT_EQ(list.List[7].Type, TValueType::vaNil);
  EXPECT_EQ(list.List[8].Type, TValueType::vaIdent);
  EXPECT_EQ(list.List[8].Text, "Nullable");
}

TEST(StreamTextScan, BlankRunsKeepLineNumbers) {
  const String eight(8, ' ');
  struct Case {
    String Text;
    const char* Error;
  };
  const Case cases[] = {
      {"object A: TA\n" + eight + eight + " \t" + eight + "\r\n" + eight + "\r" + eight + "N = 12x\nend\n",
       "Line 4: Invalid number 12x"},
      {"object A: TA\n" + eight + eight + eight, "Line 2: 'end' expected"},
      {"object A: TA\n" + eight + "\n\n" + eight + "   ", "Line 4: 'end' expected"},
      {"object A: TA\n  L = (" + eight + "1" + eight + "\n" + eight + "2\n", "Line 4: ')' expected"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.Text), c.Error) << c.Text;
  const String spaced = "object A: TA" + eight + eight + "\n" + eight + eight + "X = (" + eight + "1" + eight + ")" +
                        eight + "\n" + eight + "end" + eight + eight;
  EXPECT_EQ(Streamed(spaced), ViaTree(spaced));
}

}  // namespace
}  // namespace ox

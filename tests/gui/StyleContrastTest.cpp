// Contrast of colours (WCAG 2): the ratio against the standard's reference pairs, and the
// readable-colour choice that cells rely on: for every registered style and any background, the
// colour it picks reaches the asked ratio, and a colour that already reads is kept.
#include <gtest/gtest.h>

#include "orvex/platform/gui/Styles.h"

namespace ox {
namespace {

class StyleContrast : public ::testing::Test {
 protected:
  void TearDown() override { TStyleManager::SetStyle(TStyleManager::SystemStyleName()); }
};

TEST_F(StyleContrast, RatiosOfReferencePairs) {
  struct Case {
    TColor a, b;
    double ratio;
  };
  // Values as WCAG contrast checkers give them.
  const Case cases[] = {
      {clBlack, clWhite, 21.0},
      {clWhite, clWhite, 1.0},
      {RGBColor(0x77, 0x77, 0x77), clWhite, 4.48},
      {RGBColor(0x76, 0x76, 0x76), clWhite, 4.54},
      {RGBColor(0xFF, 0x00, 0x00), clWhite, 4.00},
      {RGBColor(0x00, 0x00, 0xFF), clBlack, 2.44},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
    EXPECT_NEAR(ContrastRatio(c.b, c.a), c.ratio, 0.01) << "the order does not matter";
  }
}

TEST_F(StyleContrast, ReadableColorReachesTheRatioOnAnyBackgroundInEveryStyle) {
  for (const String& style : TStyleManager::StyleNames()) {
    SCOPED_TRACE(style);
    TStyleManager::SetStyle(style);
    // A readable system colour stays as it is (system colours resolve through the style).
    EXPECT_EQ(ReadableColor(clWindowText, clWindow), clWindowText);
    for (int grey = 0; grey < 256; grey += 5)
      for (TColor tint : {RGBColor(grey, grey, grey), RGBColor(grey, 255 - grey, 128), RGBColor(255, grey, 0)})
        for (double ratio : {3.0, 4.5}) {
          for (TColor wanted : {clHighlightText, clWindowText, tint}) {
            TColor got = ReadableColor(wanted, tint, ratio);
            EXPECT_GE(ContrastRatio(got, tint), ratio) << std::hex << tint;
            if (ContrastRatio(wanted, tint) >= ratio) {
              EXPECT_EQ(got, wanted);
            }
          }
        }
  }
}

}  // namespace
}  // namespace ox

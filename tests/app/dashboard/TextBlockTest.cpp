#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "dashboard/TextBlock.hpp"
#include "support/QtApp.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"

// A line break in an explanation starts a new line, at any width.
TEST(TextBlock, LineBreaksStartNewLines) {
  TextBlock one(QStringLiteral("Calibrating takes a few days. What helps, in order:"), Fonts::body, Palette::text);
  TextBlock broken(QStringLiteral("Calibrating takes a few days.\nWhat helps, in order:\n1. Leave it plugged in."),
                   Fonts::body, Palette::text);
  EXPECT_EQ(one.lineCount(2000), 1);
  EXPECT_EQ(broken.lineCount(2000), 3);
  // Its natural width is its longest line's, not the lines' put together.
  const QFontMetricsF m(BundledFonts::font(Fonts::body));
  EXPECT_LT(broken.naturalWidth(), m.horizontalAdvance(QStringLiteral("Calibrating takes a few days. What helps")));
  EXPECT_GE(broken.naturalWidth(), std::floor(m.horizontalAdvance(QStringLiteral("Calibrating takes a few days."))));
}

// A layout may make the block narrow, but it is never held taller than its text at its
// natural width: the height it takes comes from its width.
TEST(TextBlock, MinimumHeightIsThatOfItsNaturalWidth) {
  TextBlock block(QStringLiteral("Your battery spent nine hours above eighty percent this week, most of it at night "
                                 "while the laptop was plugged in and asleep."),
                  Fonts::body, Palette::text);
  EXPECT_EQ(block.minimumSizeHint().height(), block.heightForWidth(block.naturalWidth()));
  EXPECT_EQ(block.lineCount(block.naturalWidth()), 1);
  EXPECT_LE(block.minimumSizeHint().width(), 60);
  EXPECT_GT(block.heightForWidth(300), block.minimumSizeHint().height());
}

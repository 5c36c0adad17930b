/*
 * Checks the bundled fonts, the icons and the small controls through real Qt objects, with text
 * drawn into images and mouse events sent straight to widgets. Font checks ask what was actually
 * loaded and measure drawn pixels. Control checks follow a press or click from the event to the
 * state, look or position that results. Widgets tested outside a layout are given a size first,
 * since the click points are derived from it.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QRawFont>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "support/QtApp.hpp"
#include "visual/Symbols.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/GlassCard.hpp"
#include "visual/views/GlowSwitch.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/PillButton.hpp"

namespace {

TEST(BundledFonts, TokensUseTheBundledFamiliesAtPixelSizes) {
  const struct {
    FontToken token;
    const char* family;
  } cases[] = {{Fonts::body, "Inter"}, {Fonts::section, "Inter"}, {Fonts::hero, "Quicksand"}, {Fonts::stat, "Quicksand"}};
  for (const auto& c : cases) {
    const QFont font = BundledFonts::font(c.token);
    // QFontInfo reports the font that was matched, while QFont would only repeat the request, so a
    // bundled family that failed to load shows up here.
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), c.family) << c.token.size;
    EXPECT_EQ(info.pixelSize(), int(c.token.size)) << c.token.size;
    EXPECT_EQ(font.hintingPreference(), QFont::PreferNoHinting);
    // Without merging, Qt does not quietly take a missing character from another font.
    EXPECT_TRUE(font.styleStrategy() & QFont::NoFontMerging);
  }
  EXPECT_EQ(QFontInfo(BundledFonts::font(Fonts::label)).weight(), QFont::DemiBold);
  EXPECT_EQ(QFontInfo(BundledFonts::mono(12)).family(), "DejaVu Sans Mono");
  // Digits sit in cells of one width: "11" takes as much room as "88" and "44".
  const QFont section = BundledFonts::font(Fonts::section);
  EXPECT_DOUBLE_EQ(BundledFonts::figuresWidth(section, "11"), BundledFonts::figuresWidth(section, "88"));
  EXPECT_DOUBLE_EQ(BundledFonts::figuresWidth(section, "44"), BundledFonts::figuresWidth(section, "88"));
}

/// The blank columns between the first two marks of `text` drawn in `font` by `draw`.
template <class Draw>
int gapAfterFirstMark(const QFont& font, const QString& text, Draw draw) {
  // Four times the font size in width leaves room for the short texts used here, drawn in the
  // middle.
  QImage image(int(font.pixelSize()) * 4, int(font.pixelSize()) * 2, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The painter lives in its own block so that drawing has ended before the pixels are read.
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(Qt::white);
    draw(p, QRectF(image.rect()), text);
  }
  // A column counts as inked from an alpha above 96, so the faint fringe of smoothed edges is
  // treated as blank.
  const auto inked = [&](int x) {
    for (int y = 0; y < image.height(); ++y)
      if (qAlpha(image.pixel(x, y)) > 96) return true;
    return false;
  };
  // Skips the blank left side, then the first mark, and counts blank columns up to the next one.
  // In "62%" that is the space between 6 and 2. With nothing drawn the scan reaches the right edge
  // and the gap is 0.
  int x = 0;
  while (x < image.width() && !inked(x)) ++x;
  while (x < image.width() && inked(x)) ++x;
  int gap = 0;
  while (x < image.width() && !inked(x)) ++x, ++gap;
  return gap;
}

// Figures of one width keep the spacing of the face: two digits of the rounded face (the
// device tile's large percentage) stand no further apart than the font sets them plus a tenth
// of the size, where cells of its widest digit (its wide 4) put a space between them ("6 2%").
TEST(BundledFonts, FiguresOfOneWidthLeaveNoGapBetweenDigits) {
  for (const FontToken& token : {Fonts::figure, Fonts::stat}) {
    QFont font = BundledFonts::font(token);
    font.setPixelSize(96);  // large, so that a fraction of the size is many pixels
    for (const QString text : {"62%", "41%", "85%"}) {
      // The same text set by the font's own spacing is the yardstick. The whole-number division
      // below allows 9 more pixels at size 96.
      const int own = gapAfterFirstMark(font, text, [](QPainter& p, const QRectF& frame, const QString& t) {
        p.drawText(frame, Qt::AlignCenter, t);
      });
      const int figures = gapAfterFirstMark(font, text, BundledFonts::drawFigures);
      EXPECT_LE(figures, own + 96 / 10) << text.toStdString() << " at " << token.size;
    }
  }
}

TEST(Icons, EverySymbolHasAGlyphInTheBundledFont) {
  // Loading the file as a raw font bypasses font matching and fallback, so a character found here
  // is truly in this file.
  const QRawFont font(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"), 24);
  ASSERT_TRUE(font.isValid());
  for (const auto& e : Symbols::all()) EXPECT_TRUE(font.supportsCharacter(e.codePoint)) << e.name;
}

TEST(Icons, UnknownNameDrawsAPlaceholderLoggedOnce) {
  // The count may already have been raised by other tests in the same process, so the checks
  // compare with this starting value and not with 0.
  const int before = Icons::loggedUnknownNames();
  const QImage blank = [] {
    QImage i(24, 24, QImage::Format_ARGB32_Premultiplied);
    i.fill(Qt::transparent);
    return i;
  }();
  const QImage unknown = Icons::pixmap("no.such.symbol", 24, Qt::white).toImage();
  Icons::pixmap("no.such.symbol", 24, Qt::white);
  EXPECT_EQ(Icons::loggedUnknownNames(), before + 1);
  // Both images need the same size and format, as a difference in either would make them unequal
  // even if nothing had been drawn.
  EXPECT_NE(unknown.convertToFormat(blank.format()), blank);  // something visible
  Icons::pixmap("bolt.fill", 24, Qt::white);
  EXPECT_EQ(Icons::loggedUnknownNames(), before + 1);
}

TEST(PillButton, StatesFollowEnabledAndPressed) {
  PillButton quiet("Details", false);
  PillButton prominent("Charge to full", true);
  for (auto* b : {&quiet, &prominent}) {
    // No layout sizes these buttons, and the capsule's centre, where the presses land, depends on
    // their size.
    b->resize(b->sizeHint());
    EXPECT_EQ(b->look().opacity, 1);
    QTest::mousePress(b, Qt::LeftButton, {}, b->capsule().center().toPoint());
    EXPECT_TRUE(b->isDown());
    EXPECT_EQ(b->look().opacity, 0.85);
    QTest::mouseRelease(b, Qt::LeftButton, {}, b->capsule().center().toPoint());
    // Disabling comes after the release, so the 0.4 is the look of a disabled button that is not
    // held down.
    b->setEnabled(false);
    EXPECT_EQ(b->look().opacity, 0.4);
    EXPECT_EQ(b->look().shadow.opacity, 0);
  }
  // The glow's margin takes no clicks; the capsule does.
  PillButton button("Go", true);
  button.resize(button.sizeHint());
  int clicks = 0;
  QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
  // This point lies inside the widget but in the margin around the capsule, so the button itself
  // has to turn the click away.
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(&button, Qt::LeftButton, {}, button.capsule().center().toPoint());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.capsule().height(), button.sizeHint().height() - 2 * PillButton::kGlowMargin);
}

TEST(GlowSwitch, AClickOnTheLabelOrTheSwitchFlipsOnce) {
  double now = 100;
  GlowSwitch row("Low Power Mode", Accent::holding, nullptr, [&] { return now; });
  row.resize(260, row.sizeHint().height());
  EXPECT_EQ(row.accessibleValue(), "Off");
  QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(10, row.height() / 2));
  EXPECT_TRUE(row.isChecked());
  EXPECT_EQ(row.accessibleValue(), "On");
  // The checked state changes at once, while the knob's position follows the clock. The clock has
  // not moved since the click, so the position is still 0.
  EXPECT_EQ(row.position(), 0);  // the knob starts its slide
  now += 0.1;
  EXPECT_GT(row.position(), 0.3);
  EXPECT_LT(row.position(), 1.0);
  now += 2;
  row.tick();
  EXPECT_EQ(row.position(), 1);
  // The first click hit the label and this one hits the switch. If both the row and the switch
  // handled it, the state would flip twice and stay on.
  QTest::mouseClick(&row, Qt::LeftButton, {}, row.switchFrame().center().toPoint());
  EXPECT_FALSE(row.isChecked());
  EXPECT_EQ(row.accessibleValue(), "Off");
}

TEST(GlassCard, TakesTheContentsSizeAndKeepsItsEdgeOnTop) {
  GlassCard card;
  auto* layout = new QVBoxLayout(&card);
  layout->setContentsMargins(12, 12, 12, 12);
  auto* button = new PillButton("Inside", false);
  layout->addWidget(button);
  card.adjustSize();
  card.show();
  // The 24 is the 12 of margin on both sides, so the edge widget adds nothing to the card's size.
  EXPECT_EQ(card.size(), button->sizeHint() + QSize(24, 24));
  auto* edge = card.findChild<QWidget*>("glassCardEdge");
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->geometry(), card.rect());
  // Qt paints later children over earlier ones. The button joined after the card was built, yet
  // the edge must still come last to be drawn above it.
  EXPECT_EQ(card.children().last(), edge);
  EXPECT_TRUE(edge->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace

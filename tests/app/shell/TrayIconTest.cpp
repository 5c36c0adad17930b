// What the tray shows in each of the user's styles: the style's text drawn into the one square
// icon a tray shows, not only its tooltip.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include "shell/StatusLabel.hpp"
#include "support/QtApp.hpp"

namespace {

MenuBarLabelView trayLabel(MenuBarStyle style, int percent, bool charging = false) {
  MenuBarLabelView label;
  label.style = style;
  label.snapshot = BatterySnapshot{};
  label.snapshot->percent = percent;
  label.snapshot->charging = charging;
  label.snapshot->pluggedIn = charging;
  label.snapshot->systemLoadMilliW = 12'400;
  label.snapshot->minutesToEmpty = 95;
  return label;
}

QImage pictureOf(const MenuBarLabelView& label, int size = 32) {
  return StatusLabel::trayIcon(label, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The opaque pixels' bounding box: what is drawn, wherever it lies.
QRect drawn(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 40) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

TEST(TrayIcon, ShowsTheChosenStylesTextAndOnlyTheSymbolForIconOnly) {
  const auto percent55 = pictureOf(trayLabel(MenuBarStyle::percent, 55));
  const auto percent56 = pictureOf(trayLabel(MenuBarStyle::percent, 56));
  const auto iconOnly = pictureOf(trayLabel(MenuBarStyle::icon, 55));
  // Icon only: the battery symbol as the desktop entry has it.
  EXPECT_EQ(iconOnly,
            StatusLabel::icon(trayLabel(MenuBarStyle::icon, 55)).toImage().convertToFormat(QImage::Format_ARGB32));
  // Percentage: the figure itself, so one point more is another picture (the symbol stays the
  // same from 38 to 62 %).
  EXPECT_EQ(trayLabel(MenuBarStyle::percent, 55).symbol(), trayLabel(MenuBarStyle::percent, 56).symbol());
  EXPECT_NE(percent55, iconOnly);
  EXPECT_NE(percent55, percent56);
  // The other styles draw their own text.
  const auto watts = pictureOf(trayLabel(MenuBarStyle::watts, 55));
  const auto timeLeft = pictureOf(trayLabel(MenuBarStyle::timeLeft, 55));
  EXPECT_NE(watts, percent55);
  EXPECT_NE(timeLeft, percent55);
  EXPECT_NE(watts, timeLeft);
  // Without a reading there is nothing to write: the symbol.
  MenuBarLabelView none;
  EXPECT_EQ(pictureOf(none), StatusLabel::icon(none).toImage().convertToFormat(QImage::Format_ARGB32));

  // Every text stays inside the square at the sizes trays ask for, and fills most of its width.
  for (int size : {16, 22, 24, 32, 48})
    for (const auto& label : {trayLabel(MenuBarStyle::percent, 100), trayLabel(MenuBarStyle::percent, 7),
                              trayLabel(MenuBarStyle::watts, 62), trayLabel(MenuBarStyle::timeLeft, 62)}) {
      const QImage image = pictureOf(label, size);
      ASSERT_EQ(image.size(), QSize(size, size));
      const QRect box = drawn(image);
      EXPECT_TRUE(QRect(0, 0, size, size).contains(box)) << size;
      EXPECT_GE(box.width(), size * 3 / 4) << size << " " << label.text().value_or("");
    }

  // Looked at as a row at the size of a common panel and enlarged.
  QWidget row;
  row.setStyleSheet("background: #202024;");
  auto* line = new QHBoxLayout(&row);
  for (const auto& label : {trayLabel(MenuBarStyle::percent, 62), trayLabel(MenuBarStyle::percent, 100, true),
                            trayLabel(MenuBarStyle::watts, 62), trayLabel(MenuBarStyle::timeLeft, 62),
                            trayLabel(MenuBarStyle::icon, 62)})
    for (int scale : {1, 4}) {
      // As a 22-pixel panel shows it, and the same pixels four times as large.
      auto* shown = new QLabel;
      const QPixmap picture = StatusLabel::trayIcon(label, 22);
      shown->setPixmap(picture.scaled(22 * scale, 22 * scale, Qt::KeepAspectRatio, Qt::FastTransformation));
      line->addWidget(shown);
    }
  row.resize(row.sizeHint());
  saveScreen(row, "tray-icons-by-style");
}

// What the tray shows in each of the user's styles: the style's text drawn into the one square
// icon a tray shows, not only its tooltip.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QPainter>
#include <QWidget>

#include "shell/StatusLabel.hpp"
#include "support/QtApp.hpp"
#include "support/ScreenCheck.hpp"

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

/// A label in the time-left style: on battery with the system's minutes, or resting on the
/// charger with a learned pace.
MenuBarLabelView timeLabel(std::optional<int> minutesToEmpty, std::optional<double> pace = std::nullopt) {
  MenuBarLabelView label = trayLabel(MenuBarStyle::timeLeft, 40);
  label.snapshot->minutesToEmpty = minutesToEmpty;
  label.snapshot->pluggedIn = !minutesToEmpty;
  label.pace = pace;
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
  // Percentage: the figure itself, so one point more is another picture (the symbol stays the
  // same from 38 to 62 %).
  EXPECT_EQ(trayLabel(MenuBarStyle::percent, 55).symbol(), trayLabel(MenuBarStyle::percent, 56).symbol());
  EXPECT_NE(percent55, iconOnly);
  EXPECT_NE(percent55, percent56);
  // Icon only follows the symbol: charging is another picture.
  EXPECT_NE(iconOnly, pictureOf(trayLabel(MenuBarStyle::icon, 55, true)));
  // The other styles draw their own text.
  const auto watts = pictureOf(trayLabel(MenuBarStyle::watts, 55));
  const auto timeLeft = pictureOf(trayLabel(MenuBarStyle::timeLeft, 55));
  EXPECT_NE(watts, percent55);
  EXPECT_NE(timeLeft, percent55);
  EXPECT_NE(watts, timeLeft);
  // Without a reading there is nothing to write: the empty battery's symbol, as "Icon only" draws it.
  MenuBarLabelView none;
  EXPECT_EQ(pictureOf(none), pictureOf(trayLabel(MenuBarStyle::icon, 5)));

  // Every picture is the square trays ask for.
  for (int size : {16, 22, 24, 32, 48})
    for (const auto& label : {trayLabel(MenuBarStyle::percent, 100), trayLabel(MenuBarStyle::percent, 7),
                              trayLabel(MenuBarStyle::watts, 62), trayLabel(MenuBarStyle::timeLeft, 62)}) {
      const QImage image = pictureOf(label, size);
      ASSERT_EQ(image.size(), QSize(size, size));
      EXPECT_TRUE(QRect(0, 0, size, size).contains(drawn(image))) << size;
    }
  // Looked at on a dark and on a light tray, at 16, 22 and 24 pixels and 22 enlarged four times.
  QWidget sheet;
  auto* rows = new QVBoxLayout(&sheet);
  for (const char* tray : {"#202024", "#f0f0f0"}) {
    auto* row = new QWidget;
    row->setStyleSheet(QStringLiteral("background: %1;").arg(tray));
    auto* line = new QHBoxLayout(row);
    for (const auto& label : {trayLabel(MenuBarStyle::percent, 62), trayLabel(MenuBarStyle::percent, 100, true),
                              trayLabel(MenuBarStyle::watts, 62), trayLabel(MenuBarStyle::timeLeft, 62),
                              timeLabel(45), timeLabel(std::nullopt, 1.5), timeLabel(std::nullopt),
                              trayLabel(MenuBarStyle::icon, 62)}) {
      for (int size : {16, 22, 24}) {
        auto* shown = new QLabel;
        shown->setPixmap(StatusLabel::trayIcon(label, size));
        line->addWidget(shown);
      }
      auto* large = new QLabel;
      large->setPixmap(StatusLabel::trayIcon(label, 22).scaled(88, 88, Qt::KeepAspectRatio, Qt::FastTransformation));
      line->addWidget(large);
    }
    rows->addWidget(row);
  }
  sheet.resize(sheet.sizeHint());
  saveScreen(sheet, "tray-icons-by-style");
}

TEST(TrayIcon, TheFigureIsTheStylesTextInAFewCharacters) {
  auto noLoad = trayLabel(MenuBarStyle::watts, 62, true);
  noLoad.snapshot->systemLoadMilliW.reset();
  auto chargingWithoutMinutes = trayLabel(MenuBarStyle::timeLeft, 62, true);
  chargingWithoutMinutes.pace = 2.0;
  const struct {
    MenuBarLabelView label;
    std::optional<QString> figure;
  } cases[] = {
      {trayLabel(MenuBarStyle::percent, 80), "80"},
      {trayLabel(MenuBarStyle::percent, 100), "100"},
      {trayLabel(MenuBarStyle::watts, 62), "12W"},
      // The load is not known while charging: the percentage, as the label's text has it, with
      // its sign so that it is not read as watts.
      {noLoad, "62%"},
      {timeLabel(125), "2h"},
      {timeLabel(155), "3h"},
      {timeLabel(45), "45m"},
      // Resting on the charger: the estimate from the learned pace (1.5 min per % at 40 %).
      {timeLabel(std::nullopt, 1.5), "~1h"},
      {timeLabel(std::nullopt, 0.5), "~20m"},
      {timeLabel(std::nullopt, 200.0), "~99h"},
      // No pace learned yet, or charging without the system's minutes: the percentage.
      {timeLabel(std::nullopt), "40%"},
      {chargingWithoutMinutes, "62%"},
      {trayLabel(MenuBarStyle::icon, 62), std::nullopt},
      {MenuBarLabelView{}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StatusLabel::figure(c.label), c.figure) << c.label.text().value_or("(none)");
}

namespace {

/// The picture as a tray of this colour shows it.
QImage overTray(const QImage& picture, const QColor& tray) {
  QImage out(picture.size(), QImage::Format_ARGB32);
  out.fill(tray);
  QPainter painter(&out);
  painter.drawImage(0, 0, picture);
  return out;
}

double luminanceOf(QRgb pixel) { return (0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel)) / 255; }

/// The first band of rows from the top that hold figure pixels (opaque and light), and the box
/// of the figure's pixels in it.
QRect figureBox(const QImage& image) {
  QRect box;
  bool started = false;
  for (int y = 0; y < image.height(); ++y) {
    bool any = false;
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 200 && luminanceOf(image.pixel(x, y)) > 0.5) {
        any = true;
        box |= QRect(x, y, 1, 1);
      }
    if (started && !any) break;
    started = started || any;
  }
  return box;
}

}  // namespace

TEST(TrayIcon, TheFigureIsTallAndReadsOnLightAndDarkTraysAtEveryTraySize) {
  const MenuBarLabelView labels[] = {
      trayLabel(MenuBarStyle::percent, 80), trayLabel(MenuBarStyle::percent, 100),
      trayLabel(MenuBarStyle::watts, 62),   timeLabel(125),
      timeLabel(45),                        timeLabel(std::nullopt, 1.5),
      timeLabel(std::nullopt, 200.0),       timeLabel(std::nullopt),
      trayLabel(MenuBarStyle::icon, 62),
      trayLabel(MenuBarStyle::icon, 62, true)};
  for (int size : {16, 22, 24})
    for (const auto& label : labels)
      for (const QColor tray : {QColor(Qt::white), QColor(235, 235, 235), QColor(40, 40, 40), QColor(Qt::black)}) {
        const QImage picture = pictureOf(label, size);
        const QImage image = overTray(picture, tray);
        const QRect figure = figureBox(picture);
        const std::string what = std::to_string(size) + " px, " +
                                 StatusLabel::figure(label).value_or("symbol").toStdString() + ", tray " +
                                 tray.name().toStdString();
        ASSERT_FALSE(figure.isEmpty()) << what;
        // At least two fifths of the square tall: a 22-pixel tray's figure is 9 pixels or more.
        EXPECT_GE(figure.height(), (size * 2 + 4) / 5) << what;
        // What lies around the figure's strokes is dark whatever the tray's colour: nearly every
        // pixel of its box either is the figure or stands 4.5:1 against it.
        int apart = 0, around = 0;
        const QColor ink(245, 245, 247);
        for (int y = figure.top(); y <= figure.bottom(); ++y)
          for (int x = figure.left(); x <= figure.right(); ++x) {
            // The figure's strokes and their soft edges are the picture's own light pixels.
            const QRgb own = picture.pixel(x, y);
            if (qAlpha(own) > 200 && luminanceOf(own) > 0.3) continue;
            const QRgb pixel = image.pixel(x, y);
            ++around;
            if (ScreenCheck::contrast(ink, QColor(pixel)) >= 4.5) ++apart;
          }
        ASSERT_GT(around, 0) << what;
        EXPECT_GE(apart * 10, around * 9) << what << ": " << apart << " of " << around;
      }
}

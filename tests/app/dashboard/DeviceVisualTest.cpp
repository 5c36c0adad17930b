/*
 * Checks the animated battery picture of a device: its intro, when it stops asking for frames, its
 * accent, and the caption and symbol it shows. Time is a plain number in the rig that the tests
 * move by hand, and the picture reads it through a clock function. A shown picture rises from 0 %,
 * runs frames until it settles, and then stands still until it is shown again. Frames and the
 * pending settle are separate: hiding the window stops the frames but leaves the settle due.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "DevicePictures.hpp"
#include "support/QtApp.hpp"
#include "dashboard/DeviceVisual.hpp"
#include "visual/Fonts.hpp"

namespace {

// The clock captures this rig's address and the pictures hold a pointer to its cache, so a rig
// must stay where it is and outlive its pictures. The tests declare it first, so it is destroyed
// last.
struct Rig {
  double now = 1000;
  DeviceArtCache cache{fixturePictures()};
  AnimationClock clock() {
    return [this] { return now; };
  }
  std::unique_ptr<DeviceVisual> visual(DeviceVisual::Reading reading, double side = 112) {
    return std::make_unique<DeviceVisual>(reading, side, Fonts::figure, nullptr, clock(), &cache);
  }
};

// This model code has a drawn phone in the fixture source, so these readings get art instead of a
// symbol. The last field, the age, is left out.
DeviceVisual::Reading phone(int percent, bool charging = false, bool stale = false) {
  return {"iPhone15,2", "iphone", percent, charging, stale, std::nullopt};
}

/// Whether every pixel of the image is grey.
bool allGrey(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      // Green is compared with both others and may differ by 2, which lets rounding in the
      // blending pass. Alpha is ignored.
      if (std::abs(qRed(c) - qGreen(c)) > 2 || std::abs(qGreen(c) - qBlue(c)) > 2) return false;
    }
  return true;
}

QImage renderAlone(DeviceVisual& v) {
  v.adjustSize();
  QImage image(v.size(), QImage::Format_ARGB32_Premultiplied);
  // Black is itself grey, so the background never decides what allGrey answers.
  image.fill(Qt::black);
  v.render(&image);
  return image;
}

}  // namespace

TEST(DeviceVisual, IntroRisesOverItsFramesAndSettles) {
  Rig rig;
  auto v = rig.visual(phone(80));
  ASSERT_NE(v->art(), nullptr);
  v->show();
  EXPECT_TRUE(v->framesRunning());
  EXPECT_TRUE(v->settlePending());
  EXPECT_EQ(v->caption(), "0%");
  rig.now += 0.7;  // half way: 80 % × (1 − 0.5³)
  // The caption follows the clock without a frame being drawn: 0.7 s is half of a 1.4 s rise, and
  // 80 × 0.875 = 70.
  EXPECT_EQ(v->caption(), "70%");
  EXPECT_FALSE(v->frame().motionless);
  rig.now += 0.9;  // 1.6 s: the next frame settles it
  // Passing the time does not settle the picture by itself; a frame has to notice it, and no event
  // loop runs here, so the frame is made by hand.
  v->advance();
  EXPECT_TRUE(v->settled());
  EXPECT_FALSE(v->framesRunning());
  EXPECT_FALSE(v->settlePending());
  EXPECT_EQ(v->caption(), "80%");
  EXPECT_TRUE(v->frame().motionless);

  // Shown again, the intro plays again.
  v->hide();
  // The rig's time has not moved since the settle, so the 0 % below comes from a new start and not
  // from the clock.
  v->show();
  EXPECT_FALSE(v->settled());
  EXPECT_TRUE(v->framesRunning());
  EXPECT_EQ(v->caption(), "0%");
}

TEST(DeviceVisual, HidingTheWindowStopsFramesAtOnceButTheIntroStillSettles) {
  Rig rig;
  auto v = rig.visual(phone(55));
  v->show();
  rig.now += 0.3;
  v->setLive(false);
  EXPECT_FALSE(v->framesRunning());
  EXPECT_TRUE(v->settlePending());
  v->settle();  // the settle timer fires 1.6 s after the show, whatever the window does
  EXPECT_TRUE(v->settled());
  // Coming back on screen resumes only an unfinished intro; a settled picture needs no more
  // frames.
  v->setLive(true);
  EXPECT_FALSE(v->framesRunning());
  EXPECT_EQ(v->caption(), "55%");
}

TEST(DeviceVisual, StillOrReduceMotionDrawsTheFinalLevelWithoutFrames) {
  Rig rig;
  // Round 0 uses reduce motion and round 1 still. Either is set before the show, so no intro
  // begins, even for a charging device.
  for (int still = 0; still < 2; ++still) {
    auto v = rig.visual(phone(37, true));
    if (still) v->setStill(true);
    else v->setReduceMotion(true);
    v->show();
    EXPECT_FALSE(v->framesRunning());
    EXPECT_EQ(v->caption(), "37%");
    EXPECT_EQ(v->frame().t, 0);
    EXPECT_TRUE(v->frame().motionless);
  }
}

TEST(DeviceVisual, SettledPicturesPaintNothingWhileTheClockMoves) {
  Rig rig;
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  std::vector<DeviceVisual*> visuals;
  for (int i = 0; i < 12; ++i) {
    // The window owns the pictures and is declared after the rig, so they are gone before the
    // clock and cache they use.
    auto* v = new DeviceVisual(phone(10 + 7 * i, i % 2 == 0), 112, Fonts::figure, &window, rig.clock(), &rig.cache);
    row->addWidget(v);
    visuals.push_back(v);
  }
  window.show();
  QApplication::processEvents();
  for (auto* v : visuals) v->settle();
  // Lets the repaints caused by settling happen now; otherwise they would be counted against the
  // still period below.
  QApplication::processEvents();
  std::vector<int> paints;
  for (auto* v : visuals) paints.push_back(v->paints());
  // 40 steps of 0.05 s move the clock by 2 s, longer than a whole intro.
  for (int step = 0; step < 40; ++step) {
    rig.now += 0.05;
    QApplication::processEvents();
  }
  for (std::size_t i = 0; i < visuals.size(); ++i) {
    EXPECT_EQ(visuals[i]->paints(), paints[i]) << i;
    EXPECT_FALSE(visuals[i]->framesRunning()) << i;
    EXPECT_FALSE(visuals[i]->settlePending()) << i;
  }
  // Hiding the window mid-intro stops every picture's frames at once.
  window.hide();
  // Showing the window restarts the intro of pictures that had already settled, which gives the
  // second hide running frames to stop.
  window.show();
  for (auto* v : visuals) EXPECT_TRUE(v->framesRunning());
  window.hide();
  for (auto* v : visuals) EXPECT_FALSE(v->framesRunning());
}

TEST(DeviceVisual, AccentAndStalePicture) {
  Rig rig;
  struct Case {
    int percent;
    bool charging, stale;
    Accent accent;
  };
  // 10 is still low, 11 is already a warning and 21 is normal. Charging overrides a low level, and
  // stale overrides charging.
  const Case cases[] = {{10, false, false, Accent::low},
                        {11, false, false, Accent::warning},
                        {21, false, false, Accent::battery},
                        {15, true, false, Accent::charging},
                        {50, true, true, Accent::battery}};
  for (const auto& c : cases) EXPECT_EQ(rig.visual(phone(c.percent, c.charging, c.stale))->accent(), c.accent);

  // Stale: the picture is grey, coloured liquid and glow included; a fresh one is not.
  auto stale = rig.visual(phone(60, true, true));
  stale->setStill(true);
  EXPECT_TRUE(allGrey(renderAlone(*stale)));
  auto fresh = rig.visual(phone(60, true, false));
  fresh->setStill(true);
  // The counterpart shows that allGrey can fail, so the stale result means something.
  EXPECT_FALSE(allGrey(renderAlone(*fresh)));
}

TEST(DeviceVisual, AccessoriesAndUnknownModelsDrawTheirSymbol) {
  Rig rig;
  EXPECT_EQ(rig.visual({"", "airpods", 40, false, false, std::nullopt})->art(), nullptr);
  // The source does have a picture for this model, but its transparent centre yields no art, so
  // the symbol is used as for an unknown model.
  EXPECT_EQ(rig.visual({"Ring1,1", "applewatch", 40, false, false, std::nullopt})->art(), nullptr);
  auto aged = rig.visual({"Watch6,1", "applewatch", 40, false, true, std::string("25 min")}, 54);
  aged->setStill(true);
  EXPECT_EQ(aged->caption(), "40% \u00B7 25 min");
}

TEST(DeviceVisual, Screens) {
  Rig rig;
  QWidget sheet;
  std::vector<DeviceVisual*> visuals;
  auto* grid = new QVBoxLayout(&sheet);
  // The number beside each reading is compared with the settle time and nothing else: 9 marks a
  // picture to settle, smaller ones stay in their intro. All share one clock, so it does not set
  // how far each has risen.
  const auto addRow = [&](const QString& title, const std::vector<std::pair<DeviceVisual::Reading, double>>& items) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(title);
    label->setStyleSheet("color: white");
    label->setFixedWidth(120);
    row->addWidget(label);
    for (const auto& [reading, since] : items) {
      auto* v = new DeviceVisual(reading, 112, Fonts::figure, &sheet, rig.clock(), &rig.cache);
      row->addWidget(v);
      v->setProperty("since", since);
      visuals.push_back(v);
    }
    row->addStretch();
    grid->addLayout(row);
  };
  addRow("settled", {{phone(0), 9}, {phone(10), 9}, {phone(11), 9}, {phone(21), 9}, {phone(100), 9}});
  addRow("charging, stale", {{phone(64, true), 9}, {phone(64, true, true), 9},
                             {{"", "airpodspro", 18, true, false, std::nullopt}, 9},
                             {{"Watch6,1", "applewatch", 72, false, true, std::string("25 min")}, 9}});
  addRow("mid-intro", {{phone(90, true), 0.5}, {phone(90), 1.0}, {{"", "keyboard.fill", 45, true, false, std::nullopt}, 0.7}});
  sheet.show();
  QApplication::processEvents();
  for (auto* v : visuals) {
    const double since = v->property("since").toDouble();
    if (since >= DeviceMotion::settleTime) v->settle();
  }
  rig.now += 0.5;  // the mid-intro pictures were shown at the same moment; they are drawn 0.5 s in
  const QImage image = saveScreen(sheet, "device-visuals");
  EXPECT_FALSE(image.isNull());
}

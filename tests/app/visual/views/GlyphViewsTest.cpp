/*
 * Drives the animated views with a clock that the tests move by hand, so a point in an animation
 * is reached by adding seconds and not by waiting. Views work out their state from the clock when
 * asked, and a call to tick after a long step lets a finished animation come to rest. The last
 * test draws the views in their various states and saves the pictures.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "support/QtApp.hpp"
#include "visual/views/BatteryGlyph.hpp"
#include "visual/views/GlassCard.hpp"
#include "visual/views/GlowSwitch.hpp"
#include "visual/views/PillButton.hpp"
#include "visual/views/PulsingBolt.hpp"

namespace {

// The clock function keeps a pointer to this object, so it must outlive the views that use it and
// must not be copied or moved once a clock is handed out. Declaring it before the views ensures
// that they are destroyed first.
struct ManualTime {
  double now = 1000;
  AnimationClock clock() {
    return [this] { return now; };
  }
};

TEST(BatteryGlyph, LevelMovesOnItsSpringAndSettles) {
  ManualTime time;
  BatteryGlyph glyph(nullptr, time.clock());
  // The first two numbers are the level and the limit mark, in percent.
  glyph.setState({80, 80, Accent::holding, false, std::nullopt});
  time.now += 5;
  glyph.tick();
  // One percent is 1.82 wide, so 80 gives 145.6 and the later 20 gives 36.4. The mark adds an
  // offset of 7: 7 + 80 × 1.82 = 152.6.
  EXPECT_DOUBLE_EQ(glyph.layout().level.width, 145.6);
  glyph.setState({20, 60, Accent::holding, false, std::nullopt});
  EXPECT_DOUBLE_EQ(glyph.layout().level.width, 145.6);  // the spring starts where the level stood
  EXPECT_DOUBLE_EQ(glyph.layout().mark->centreX(), 152.6);
  time.now += 0.2;
  const double midway = glyph.layout().level.width;
  EXPECT_LT(midway, 145.6);
  EXPECT_GT(midway, 36.4);
  time.now += 5;
  glyph.tick();
  EXPECT_DOUBLE_EQ(glyph.layout().level.width, 36.4);
  EXPECT_DOUBLE_EQ(glyph.layout().mark->centreX(), 7 + 60 * 1.82);
}

TEST(BatteryGlyph, BoltShowsWhileChargingAndRestsUnderReduceMotion) {
  ManualTime time;
  BatteryGlyph glyph(nullptr, time.clock());
  // A child counts as visible only when its parent is shown, so without this the bolt could not
  // pass the visibility check below.
  glyph.show();
  const auto* bolt = glyph.bolt();
  glyph.setState({50, std::nullopt, Accent::charging, false, std::nullopt});
  EXPECT_FALSE(bolt->isVisible());
  glyph.setState({50, std::nullopt, Accent::charging, true, std::nullopt});
  EXPECT_TRUE(bolt->isVisible());
  EXPECT_TRUE(bolt->pulse().running());
  EXPECT_TRUE(bolt->ticking());
  EXPECT_EQ(bolt->geometry(), QRect(0, int(GlyphLayout::kOverhang) + 22, 196, 44));
  // Clicks pass through the bolt to the glyph.
  EXPECT_EQ(glyph.childAt(bolt->geometry().center()), nullptr);
  glyph.setReduceMotion(true);
  EXPECT_FALSE(bolt->pulse().running());
  EXPECT_FALSE(bolt->ticking());
  EXPECT_EQ(bolt->pulse().opacity(time.now + 0.5), 1);
  // Running says that the pulse is wanted, ticking that it is being driven. Hiding the glyph
  // separates the two: turning motion back on restarts the pulse but no ticks.
  glyph.hide();
  glyph.setReduceMotion(false);
  EXPECT_TRUE(bolt->pulse().running());
  EXPECT_FALSE(bolt->ticking());  // hidden: nothing to animate
}

TEST(PulsingBolt, ApplyingTheSameStateKeepsThePulse) {
  ManualTime time;
  PulsingBolt bolt(34, nullptr, time.clock());
  bolt.setPulses(true);
  // One fixed moment is sampled before and after the repeated call. A pulse restarted at 0.2 s
  // would be only 0.1 s old at that moment instead of 0.3 s, and its scale would differ.
  const double at = time.now + 0.3;
  const double scale = bolt.pulse().scale(at);
  time.now += 0.2;
  bolt.setPulses(true);
  EXPECT_EQ(bolt.pulse().scale(at), scale);
  bolt.setPulses(false);
  EXPECT_EQ(bolt.pulse().scale(at), 1);
  EXPECT_EQ(bolt.pulse().opacity(at), 1);
}

// Screens of every state the glyph, the buttons, the switch and the card take.
TEST(Screens, KitStates) {
  ManualTime time;
  // The levels cover above the limit, at it, below it, empty, and 120, which lies beyond full.
  const struct {
    const char* name;
    BatteryGlyph::State state;
    bool reduceMotion;
  } glyphs[] = {
      {"glyph-charging-over-limit", {90, 80, Accent::charging, true, Accent::warning}, false},
      {"glyph-holding", {80, 80, Accent::holding, false, std::nullopt}, false},
      {"glyph-low-below-limit", {8, 80, Accent::low, false, Accent::warning}, false},
      {"glyph-empty-no-limit", {0, std::nullopt, Accent::battery, false, Accent::warning}, false},
      {"glyph-full-reduce-motion", {120, std::nullopt, Accent::calibrating, true, std::nullopt}, true},
  };
  for (const auto& g : glyphs) {
    QWidget frame;
    auto* layout = new QHBoxLayout(&frame);
    layout->setContentsMargins(24, 16, 24, 24);
    auto* glyph = new BatteryGlyph(&frame, time.clock());
    glyph->setReduceMotion(g.reduceMotion);
    glyph->setState(g.state);
    layout->addWidget(glyph);
    // Lets the level's spring run out before the picture is taken, so that the image shows the
    // final state and not a moment of the movement.
    time.now += 5;
    glyph->tick();
    const QImage image = saveScreen(frame, g.name);
    EXPECT_EQ(image.size(), frame.size()) << g.name;
  }

  QWidget controls;
  auto* column = new QVBoxLayout(&controls);
  column->setContentsMargins(16, 16, 16, 16);
  auto* card = new GlassCard;
  auto* inside = new QVBoxLayout(card);
  inside->setContentsMargins(12, 12, 12, 12);
  auto* row = new QHBoxLayout;
  auto* disabledProminent = new PillButton("Disabled", true);
  disabledProminent->setEnabled(false);
  auto* disabledQuiet = new PillButton("Disabled", false);
  disabledQuiet->setEnabled(false);
  // Every state the gallery shows: enabled, pressed and disabled, prominent and quiet.
  auto* pressed = new PillButton("Pressed", true);
  // Gives the pressed look without a mouse and without emitting a click.
  pressed->setDown(true);
  for (auto* b : {new PillButton("Charge to full", true), new PillButton("Details", false), pressed, disabledProminent,
                  disabledQuiet})
    row->addWidget(b);
  // The buttons have no parent until their row joins the card's layout. From then on the card owns
  // them, and they go when the controls do.
  inside->addLayout(row);
  auto* on = new GlowSwitch("Low Power Mode", Accent::holding, nullptr, time.clock());
  on->setChecked(true);
  time.now += 5;
  on->tick();
  inside->addWidget(on);
  inside->addWidget(new GlowSwitch("Keep the limit while asleep", Accent::holding, nullptr, time.clock()));
  column->addWidget(card);
  controls.show();
  // A disabled button is faded on purpose.
  saveScreen(controls, "kit-controls", {.lowContrast = {"Disabled"}});
  EXPECT_EQ(card->findChild<QWidget*>("glassCardEdge")->geometry(), card->rect());
}

}  // namespace

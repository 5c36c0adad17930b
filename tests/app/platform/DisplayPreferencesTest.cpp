// Reduce motion and reduce transparency from what the desktop's places say, and the two
// readers of their files and tool output.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/DisplayPreferences.hpp"

namespace {

TEST(DisplayPreferences, AnyPlaceThatAsksReducesAndNoAnswerReducesNothing) {
  struct Case {
    const char* what;
    DesktopAppearance said;
    // Reduced motion comes first, reduced transparency second: animations off gives {true, false},
    // high contrast {false, true}.
    DisplayPreferences wanted;
  };
  // Each place has its own value that asks for less motion: 1 from the portal, false for GNOME's
  // animations, 0 for KDE's factor. A factor of 2.5 only slows animations and so reduces nothing.
  const Case cases[] = {
      {"nothing answers", {}, {false, false}},
      {"the portal: reduced motion", {.reducedMotion = 1u}, {true, false}},
      {"the portal: no preference, values it does not know", {.reducedMotion = 2u, .contrast = 7u}, {false, false}},
      {"the portal: higher contrast", {.contrast = 1u}, {false, true}},
      {"GNOME: animations off", {.enableAnimations = false}, {true, false}},
      {"GNOME: animations on", {.enableAnimations = true, .highContrast = false}, {false, false}},
      {"GNOME: high contrast", {.highContrast = true}, {false, true}},
      {"KDE: instant", {.animationDurationFactor = 0.0}, {true, false}},
      {"KDE: slower", {.animationDurationFactor = 2.5}, {false, false}},
      // A choice made in one place is not undone by another place's default.
      {"the portal's no preference beside KDE's instant",
       {.reducedMotion = 0u, .enableAnimations = true, .animationDurationFactor = 0.0},
       {true, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.said.preferences(), c.wanted) << c.what;
}

TEST(DisplayPreferences, ReadsKdeglobalsAndGsettings) {
  using namespace DesktopAppearanceFiles;
  struct Case {
    const char* text;
    // No value must stay distinct from 0, which means instant and turns reduced motion on: reading
    // "fast" as 0 would reduce motion unasked.
    std::optional<double> factor;
  };
  // Spaces around the equals sign, carriage returns and a missing final line break are accepted. A
  // key that merely begins with the right name does not match, and a group opened twice goes on,
  // so 0.25 replaces 1.
  const Case cases[] = {
      {"[KDE]\nAnimationDurationFactor=0\n", 0.0},
      {"[General]\nAnimationDurationFactor=0\n[KDE]\nSingleClick=false\n", std::nullopt},  // another group's
      {"[KDE]\r\nAnimationDurationFactor = 0.5\r\n", 0.5},
      {"[KDE]\nAnimationDurationFactorX=0\nAnimationDurationFactor=fast\n", std::nullopt},
      {"[KDE]\nAnimationDurationFactor=1\n[Icons]\n[KDE]\nAnimationDurationFactor=0.25", 0.25},  // the last counts
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(animationFactor(c.text), c.factor) << c.text;
  // The result is an optional, so this holds only for a false that was really read. Error text
  // must give no value, since a false for GNOME's animations would reduce motion.
  EXPECT_EQ(gsettingsBoolean("false\n"), false);
  EXPECT_EQ(gsettingsBoolean("true\n"), true);
  EXPECT_EQ(gsettingsBoolean("No such schema “org.gnome.desktop.interface”\n"), std::nullopt);
}

}  // namespace

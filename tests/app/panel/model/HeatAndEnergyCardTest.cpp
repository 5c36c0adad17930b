/*
 * Checks how heat fixes are cut down to two buttons and a note, when buttons share one row, and
 * which texts the energy card shows. A table drives HeatButtons::of; the other tests pass small
 * literals straight to the helpers.
 */
#include <gtest/gtest.h>

#include "panel/model/EnergyCardText.hpp"
#include "panel/model/HeatButtons.hpp"
#include "texts/MeaningEnergy.hpp"

namespace {

using Button = HeatButtons::Button;

// Buttons keep the order of the fixes, and only the first is prominent. The energy button is the
// one with std::nullopt for a fix; it needs canOpen and fewer than two fixes.
TEST(HeatButtons, FixesAndTheEnergyButton) {
  const HeatFix quit = HeatFix::quit("org.example.editor", "Editor");
  const HeatFix browser = HeatFix::restartBrowser("org.example.browser", "Browser");
  const HeatFix low = HeatFix::lowPower();
  const struct {
    const char* name;
    std::vector<HeatFix> fixes;
    bool canOpen;
    std::vector<Button> buttons;
    bool note;
  } cases[] = {
      {"three fixes: two buttons, the first prominent; the third still brings the note",
       {quit, low, browser}, true, {{quit, true}, {low, false}}, true},
      {"one fix: it is prominent, the energy button plain", {low}, true, {{low, true}, {std::nullopt, false}}, false},
      {"no fixes: the energy button alone, prominent", {}, true, {{std::nullopt, true}}, false},
      {"no fixes and no way to open: nothing", {}, false, {}, false},
      {"two fixes: no energy button", {browser, quit}, true, {{browser, true}, {quit, false}}, true},
  };
  for (const auto& c : cases) {
    const HeatButtons b = HeatButtons::of(c.fixes, c.canOpen);
    EXPECT_EQ(b.buttons, c.buttons) << c.name;
    EXPECT_EQ(b.restartNote, c.note) << c.name;
  }
}

// The gap counts: 100 + 8 + 100 = 208 just fits, 207.5 does not. A lone button has no gap.
TEST(HeatButtons, RowOrStack) {
  EXPECT_TRUE(HeatButtons::fitInRow({100, 100}, 208));
  EXPECT_FALSE(HeatButtons::fitInRow({100, 100}, 207.5));
  EXPECT_TRUE(HeatButtons::fitInRow({300}, 300));
  EXPECT_TRUE(HeatButtons::fitInRow({}, 0));
}

TEST(EnergyCardText, StatusLine) {
  PanelEnergy empty;
  PanelEnergy one;
  one.apps.push_back({EnergyRanking::Row{"Editor", "org.example.editor", 4000, 0.3, false}, std::nullopt});
  // With false the measuring text wins although a row exists; with true only an empty list has a
  // status.
  EXPECT_EQ(EnergyCardText::status(false, one), Meaning::Energy::measuring());
  EXPECT_EQ(EnergyCardText::status(true, empty), Meaning::Energy::nothing());
  EXPECT_EQ(EnergyCardText::status(true, one), std::nullopt);
  EXPECT_EQ(EnergyCardText::rowLabel("Editor", "4%/h", std::nullopt), "Editor, 4%/h");
  EXPECT_EQ(EnergyCardText::rowLabel("Editor", "4%/h", "25 min more"), "Editor, 4%/h, 25 min more");
}

}  // namespace

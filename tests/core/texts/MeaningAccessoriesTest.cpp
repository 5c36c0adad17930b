/*
 * Checks the advice shown for an accessory's battery, which depends on the device, its percentage
 * and whether it is charging, and the title and detail of its low-battery alert. The last test
 * makes sure a device's name cannot act as a format string.
 */
#include <gtest/gtest.h>

#include "texts/MeaningAccessories.hpp"

namespace {

using Kind = AccessoryBattery::Part::Kind;

TEST(MeaningAccessories, AdviceByKindAndLevel) {
  const std::vector<AccessoryBattery::Part> budParts{{Kind::left, 15}, {Kind::right, 17}};
  struct Case {
    AccessoryBattery battery;
    const char* detail;
  };
  // The rows sit on the edges: buds change wording between 10 and 11 and between 20 and 21, the
  // mouse between 49 and 50. Charging replaces the advice even at 5%.
  const Case cases[] = {
      {{"b", "Buds", 20, false, budParts}, "Getting low. Put them in the case when you can."},
      {{"b", "Buds", 11, false, budParts}, "Getting low. Put them in the case when you can."},
      {{"b", "Buds", 10, false, budParts}, "Under an hour left. Put them in the case soon."},
      {{"b", "Buds", 10, true, budParts}, "Charging."},
      {{"b", "Buds", 21, false, budParts}, "Fine for now."},
      {{"m", "Mouse", 5, false, {}}, "A few days left. Plug it in overnight."},
      {{"m", "Mouse", 5, true, {}}, "Charging."},
      {{"m", "Mouse", 20, false, {}}, "Getting low. Charge it in the next few days."},
      {{"m", "Mouse", 49, false, {}}, "Fine for now."},
      {{"m", "Mouse", 50, false, {}}, "Plenty left."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Meaning::accessoryDetail(c.battery), c.detail) << c.battery.name << " " << c.battery.percent;

  const auto line = Meaning::accessoryLow({"m", "Keyboard “Office”", 9, false, {}});
  EXPECT_EQ(line.title, "Keyboard “Office” at 9%");
  EXPECT_EQ(line.detail, "A few days left. Plug it in overnight.");
}

}  // namespace

namespace {

// Any nearby device chooses its own name: it is inserted as data, never read as a format.
TEST(MeaningAccessories, NameFromOutsideStaysData) {
  // If the name were read as a format, %% would shrink to one percent sign and %@ would ask for an
  // argument.
  const char* name = "%@ %lld %1$@ %% <b>Buds</b>";
  EXPECT_EQ(Meaning::accessoryLow({"x", name, 9, false, {}}).title, std::string(name) + " at 9%");
}

}  // namespace

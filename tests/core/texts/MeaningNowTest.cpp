/*
 * Checks the text for the live view of the battery: charger, heat, readings, power flow and a
 * range of short labels. Most functions take plain values or a snapshot and return a title with a
 * detail, at a simple or technical level. Missing figures matter as much as present ones, since a
 * row or clause is then dropped or replaced by words. Some tests change one snapshot step by step,
 * so their checks depend on the order.
 */
#include <gtest/gtest.h>

#include "texts/MeaningNow.hpp"

namespace {

using DetailLevel::simple;
using DetailLevel::technical;

TEST(MeaningNow, ChargerLineByKindAndLevel) {
  // The connector is named at the technical level when the adapter's description mentions it. The
  // simple level leaves it out, and a description without it, or none at all, gives the bare
  // wattage.
  const Adapter pd(96, "96W USB-C PD Power Adapter", false, std::nullopt, std::nullopt);
  EXPECT_EQ(Meaning::charger(pd, technical), "96 W USB-C charger");
  EXPECT_EQ(Meaning::charger(pd, simple), "96 W charger");
  const Adapter plain(60, "60W MagSafe", false, std::nullopt, std::nullopt);
  EXPECT_EQ(Meaning::charger(plain, technical), "60 W charger");
  const Adapter none(30, std::nullopt, false, std::nullopt, std::nullopt);
  EXPECT_EQ(Meaning::charger(none, technical), "30 W charger");
  // The description contains "pd" on purpose: the wireless flag has to win over what the text
  // suggests, at both levels.
  const Adapter wireless(15, "pd pad", true, std::nullopt, std::nullopt);
  EXPECT_EQ(Meaning::charger(wireless, technical), "15 W wireless charger");
  EXPECT_EQ(Meaning::charger(wireless, simple), "15 W wireless charger");
  // The line names what the adapter can deliver, not what it reports.
  const Adapter menu(30, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, 65);
  EXPECT_EQ(Meaning::charger(menu, simple), "65 W charger");
}

TEST(MeaningNow, ThermalCardByStateAndLevel) {
  struct Case {
    ThermalLevel heat;
    bool pluggedIn;
    DetailLevel level;
    const char* title;
    const char* detail;
  };
  const char* hotCharging =
      "Your computer is running hot while charging. Heat ages a battery. Give it some air or pause the heavy work.";
  const char* hotUnplugged =
      "Your computer is running hot. Heat ages a battery, so ease off the heavy work when you can.";
  // Being plugged in changes the hot text, which then also mentions charging. The technical level
  // puts the state's name in front for the nominal and fair rows.
  const Case cases[] = {
      {ThermalLevel::nominal, true, technical, "Normal", "Thermal state nominal. Heat isn't wearing the battery."},
      {ThermalLevel::nominal, true, simple, "Comfortable", "Cool enough that heat isn't wearing the battery."},
      {ThermalLevel::fair, false, technical, "Warm", "Thermal state fair. Nothing to worry about."},
      {ThermalLevel::fair, false, simple, "Warm", "Warm, nothing to worry about."},
      {ThermalLevel::serious, true, simple, "Hot", hotCharging},
      {ThermalLevel::serious, false, simple, "Hot", hotUnplugged},
      {ThermalLevel::critical, false, technical, "Very hot", nullptr},
  };
  for (const auto& c : cases) {
    const auto line = Meaning::thermal(c.heat, c.pluggedIn, c.level);
    EXPECT_EQ(line.title, c.title);
    // The critical row has a null detail because its text is assembled from two parts and checked
    // after the loop. Comparing a std::string with a null pointer is undefined, so the check is
    // skipped for it.
    if (c.detail) {
      EXPECT_EQ(line.detail, c.detail);
    }
  }
  // Critical heat reuses the advice for serious heat and differs by the leading state sentence.
  EXPECT_EQ(Meaning::thermal(ThermalLevel::critical, false, technical).detail,
            std::string("Thermal state critical. ") + hotUnplugged);
}

// A Linux reading has no reason code (the kernel reports none): no row says "none" for it. The
// heat is the kind of trip point a thermal zone has passed, each level its own.
TEST(MeaningNow, Readings) {
  // Voltage and current are stored in thousandths and shown with two decimals: 12,345 mV is 12.345
  // V and prints as 12.35. The minus sign of the current is kept.
  BatterySnapshot s;
  s.voltageMilliV = 12'345;
  s.amperageMilliA = -1'500;
  s.thermal = ThermalLevel::serious;
  auto rows = Meaning::Now::readings(s);
  // A fatal check, because the lines after it index into the rows.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Meaning::Line{"Voltage", "12.35 V"}));
  EXPECT_EQ(rows[1], (Meaning::Line{"Current", "-1.50 A"}));
  EXPECT_EQ(rows[2], (Meaning::Line{"Thermal trip", "passive"}));
  const std::vector<std::pair<ThermalLevel, std::string>> trips{{ThermalLevel::nominal, "none"},
                                                                {ThermalLevel::fair, "active"},
                                                                {ThermalLevel::serious, "passive"},
                                                                {ThermalLevel::critical, "hot or critical"}};
  // The trip row comes last, so back() finds it however many rows stand before it.
  for (const auto& [level, trip] : trips) {
    s.thermal = level;
    EXPECT_EQ(Meaning::Now::readings(s).back().detail, trip) << rawValue(level);
  }
  // No zone read: the reading's nominal level names no trip.
  s.thermal = ThermalLevel::nominal;
  // The snapshot's level is nominal both when the computer is cool and when nothing was read, so
  // the second argument has to tell "none" from "No reading".
  EXPECT_EQ(Meaning::Now::readings(s, false).back(), (Meaning::Line{"Thermal trip", "No reading"}));

  // A reading that carries a code (one recorded elsewhere) shows it before the heat.
  s.pluggedIn = true;
  // The code adds a fourth row in third place and pushes the trip row down by one.
  s.notChargingReason = 128;
  rows = Meaning::Now::readings(s);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2], (Meaning::Line{"Reason code", "128"}));
  // Large voltages print without a thousands separator, unlike the cycle counts elsewhere in these
  // texts.
  s.voltageMilliV = 1'234'500;
  EXPECT_EQ(Meaning::Now::readings(s)[0].detail, "1234.50 V");
}

TEST(MeaningNow, SmallMembers) {
  EXPECT_EQ(Meaning::Now::history(62, 80), "From 62% to 80%");
  // A range needs both ends; with either one missing the text is empty rather than half a
  // sentence.
  EXPECT_EQ(Meaning::Now::history(std::nullopt, 80), "");
  EXPECT_EQ(Meaning::Now::history(62, std::nullopt), "");
  EXPECT_EQ(Meaning::Flow::battery(57), "Battery 57%");
  EXPECT_EQ(Meaning::Tabs::shortcutHint(3), "Ctrl+3");
  EXPECT_EQ(Meaning::Panel::open(), "Open Zerith");
  EXPECT_EQ(Meaning::Panel::keepingAwake("Zoomly"), "Zoomly is keeping your computer awake");
  EXPECT_EQ(Meaning::Panel::copyCode(technical), "Copy this code for support");
  EXPECT_EQ(Meaning::Panel::copyCode(simple), "Copy details for support");
  // The reason code keeps plain digits, so it can be copied and searched for as it is.
  EXPECT_EQ(Meaning::supportLine(16777216, "26.4"), "Zerith reason code 16777216 on 26.4");
  EXPECT_EQ(Meaning::ratedPowerTitle("45 W", 96), "45 W from a 96 W charger");
  EXPECT_EQ(Meaning::limitTurnedOn(80), (Meaning::Line{"Charge limit back on", "Your battery will rest at 80% again."}));
  EXPECT_EQ(Meaning::off(), "Off");
  EXPECT_EQ(Meaning::Flow::into(), "in");

  // A fresh snapshot is neither plugged in nor charging. Each flag set below moves the title on by
  // one state, and plugged in without charging reads as resting.
  BatterySnapshot s;
  EXPECT_EQ(Meaning::whyTitle(s), "Running on the battery");
  s.pluggedIn = true;
  EXPECT_EQ(Meaning::whyTitle(s), "Why the battery is resting");
  s.charging = true;
  EXPECT_EQ(Meaning::whyTitle(s), "Why it's charging");
}

// Joins separate parts into one spoken text. The summary brings its own full stop, and an empty
// one must not leave a space in front. A missing charger name means not plugged in, whereas a name
// without a figure means plugged in but not measured. In that last case the computer's clause
// disappears, since it has no figure either.
TEST(MeaningNow, FlowAccessibilityValue) {
  EXPECT_EQ(Meaning::Flow::accessibilityValue("A big gulp.", std::string("Charger"), "60 W", "20 W", "Battery 57%",
                                              "40 W", "in"),
            "A big gulp. Charger: 60 W in. Your computer: 20 W used. Battery 57%: 40 W in.");
  EXPECT_EQ(Meaning::Flow::accessibilityValue("", std::nullopt, "0 W", "12 W", "Battery 57%", "12 W", "out"),
            "Not plugged in. Your computer: 12 W used. Battery 57%: 12 W out.");
  // A charger that does not report its input: no figure for it or for the computer.
  EXPECT_EQ(Meaning::Flow::accessibilityValue("Charger input not reported; 29 W to the battery.", std::string("Charger"),
                                              std::nullopt, std::nullopt, "Battery 62%", "29 W", "in"),
            "Charger input not reported; 29 W to the battery. Charger: plugged in, input not reported. "
            "Battery 62%: 29 W in.");
}

}  // namespace

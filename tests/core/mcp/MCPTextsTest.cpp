/*
 * Pins the texts that the MCP functions hand to a client: battery status, health, rounded
 * decimals, set-up snippets, tool descriptions and the error object. Most tests start from
 * reading(), which builds a fresh snapshot per call, so one can clear or change fields without
 * touching another. Some expectations compare whole strings, which also fixes key order and
 * spacing; others parse the text and look at single values. Nothing is shared between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp/MCP.hpp"
#include "support/MacWords.hpp"

namespace {

// minutesToEmpty is left unset on purpose: the status text must then show it as null. The quarter
// second in the time must vanish from the text without rounding up.
BatterySnapshot reading() {
  BatterySnapshot s;
  s.at = Date(1778830245.75);  // 2026-05-15T07:30:45Z and a fraction
  s.percent = 76;
  s.pluggedIn = true;
  s.charging = true;
  s.fullyCharged = false;
  s.minutesToFull = 42;
  s.limit = LimitState::on(80);
  s.fullChargeCapacity = 4382;
  s.designCapacity = 4563;
  s.cycleCount = 213;
  s.designCycleCount = 1000;
  s.voltageMilliV = 12650;
  s.systemPowerInMilliW = 30125;  // 30.125 W: binary noise would show here
  // 9.999 W becomes 10.00 at two places and is written as 10.0.
  s.systemLoadMilliW = 9999;
  return s;
}

}  // namespace

TEST(MCPTexts, StatusCarriesTheReadingWithRoundedWatts) {
  EXPECT_EQ(MCP::status(reading()),
            R"({"at":"2026-05-15T07:30:45Z","charging":true,"fullyCharged":false,"minutesToEmpty":null,)"
            R"("minutesToFull":42,"percent":76,"pluggedIn":true,"tidecapPercent":80,"wattsIn":30.12,"wattsUsed":10.0})");

  // Optional figures that are missing stay in the object as null instead of losing their key, so a
  // client sees the same shape on battery and on power.
  BatterySnapshot off = reading();
  off.limit = LimitState::off(80);
  off.minutesToFull.reset();
  off.minutesToEmpty = 185;
  off.systemPowerInMilliW.reset();
  off.systemLoadMilliW.reset();
  const Json j = Json::parse(MCP::status(off));
  EXPECT_EQ(j["tidecapPercent"], nullptr);  // a stored limit that is off is no limit
  EXPECT_EQ(j["minutesToEmpty"], 185);
  EXPECT_EQ(j["minutesToFull"], nullptr);
  EXPECT_EQ(j["wattsIn"], nullptr);
  EXPECT_EQ(j["wattsUsed"], nullptr);

  // An unavailable limit carries a reason and no percent, so it reads as null too.
  off.limit = LimitState::unavailable("no threshold");
  EXPECT_EQ(Json::parse(MCP::status(off))["tidecapPercent"], nullptr);
}

TEST(MCPTexts, HealthTakesWordsFromTheWidgetAndFiguresFromTheReading) {
  // With no widget snapshot the two texts are null, while the four figures still come from the
  // reading.
  EXPECT_EQ(MCP::health(reading(), std::nullopt),
            R"({"cycles":213,"designCapacityMilliampHours":4563,"designCycles":1000,)"
            R"("fullChargeCapacityMilliampHours":4382,"health":null,"healthLine":null})");

  WidgetSnapshot widget;
  widget.health = "96%";
  widget.healthLine = "Health 96% · 213 cycles";
  widget.highCharge = "ignored";
  const Json j = Json::parse(MCP::health(reading(), widget));
  EXPECT_EQ(j["health"], "96%");
  EXPECT_EQ(j["healthLine"], "Health 96% · 213 cycles");
  // Four figures and two texts: the size shows that highCharge was not passed on.
  EXPECT_EQ(j.size(), 6u);

  // Each widget text is optional by itself; a missing line gives null even though health is still
  // set.
  widget.healthLine.reset();
  EXPECT_EQ(Json::parse(MCP::health(reading(), widget))["healthLine"], nullptr);
}

TEST(MCPTexts, DecimalRoundsLikePrintfAndWritesNoNoise) {
  struct Case {
    double value;
    int places;
    const char* text;
  };
  // Rounding works on the binary value: 2.675 and 1.005 are stored slightly below what is written,
  // so they go down to 2.67 and 1.0. A tiny negative value must lose its sign, and a whole number
  // keeps one decimal.
  const std::vector<Case> cases = {
      {30.125, 2, "30.12"},  // 30.125 is exact in binary: printf rounds half to even
      {0.1 + 0.2, 2, "0.3"},   {12.5, 1, "12.5"},  {12.34999, 1, "12.3"}, {2.675, 2, "2.67"},
      {1.005, 2, "1.0"},       {-0.001, 2, "0.0"}, {7.0, 2, "7.0"},       {1234.5678, 2, "1234.57"},
  };
  for (const auto& c : cases) EXPECT_EQ(MCP::decimal(c.value, c.places).dump(), c.text) << c.value;
}

TEST(MCPTexts, ClientSetUpTexts) {
  EXPECT_EQ(MCP::configJSON("/opt/Zerith/bin/Zerith"),
            "{\n"
            "  \"mcpServers\": {\n"
            "    \"zerith\": {\n"
            "      \"command\": \"/opt/Zerith/bin/Zerith\",\n"
            "      \"args\": [\"--mcp\"]\n"
            "    }\n"
            "  }\n"
            "}");
  // Quotes and backslashes are escaped as the serialiser does it; the block stays valid JSON.
  const std::string odd = R"(/home/ann "x"\y/Zerith)";
  // Parsing the block and reading the command back proves the escaping whatever form it takes.
  EXPECT_EQ(Json::parse(MCP::configJSON(odd))["mcpServers"]["zerith"]["command"], odd);

  // The path is in single quotes for the shell. An apostrophe can't be escaped inside them, so the
  // quote is closed, \' is written and a new quote is opened, as the next case shows.
  EXPECT_EQ(MCP::claudeCodeLine("/usr/bin/Zerith"), "claude mcp add --scope user zerith -- '/usr/bin/Zerith' --mcp");
  EXPECT_EQ(MCP::claudeCodeLine("/home/o'neil/Zerith"),
            R"(claude mcp add --scope user zerith -- '/home/o'\''neil/Zerith' --mcp)");
}

// The texts an agent reads before any call name this computer, not a Mac.
TEST(MCPTexts, InstructionsAndToolsNameThisComputer) {
  EXPECT_EQ(macWord(std::string(MCP::instructions)), std::nullopt);
  EXPECT_EQ(macWord(std::string(MCP::noBattery)), std::nullopt);
  for (const auto& tool : MCP::tools) EXPECT_EQ(macWord(std::string(tool.description)), std::nullopt) << tool.name;
  // The position matters here: the battery tool must stay first in the list.
  EXPECT_EQ(MCP::tools[0].description,
            "This computer's battery right now: percent, charging, the charge limit, time left, and watts in and out.");
}

TEST(MCPTexts, NoBatteryIsTheOneErrorObject) {
  EXPECT_EQ(Json::parse(MCP::noBattery), Json::parse(R"({"error":"This computer has no battery Zerith can read."})"));
  // The constant must also equal its own serialised form, byte for byte, so a change of spacing or
  // key order in it fails even though the parsed content is the same.
  EXPECT_EQ(MCP::serialize(Json::parse(MCP::noBattery)), MCP::noBattery);
}

/*
 * Computes positions, colours, dash speeds and texts for three nodes and their two connections
 * from a flow, a snapshot and a width. The battery's direction is classified once, and that result
 * steers the second connection, the battery's colour, its word and its figure, so these agree. The
 * figures drawn under the nodes are passed on unchanged to the spoken value at the fuller detail
 * levels. `stackOf` is separate because the height of the texts is known only to the caller.
 */
#include "dashboard/model/PowerFlowLayout.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/Formatting.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningPowerFlow.hpp"
#include "texts/MeaningCharger.hpp"
#include "visual/Palette.hpp"

double flowSpeed(double watts) {
  // Written as a negated comparison so that NaN also gives 0, as negative watts do.
  if (!(watts >= 0.1)) return 0;
  // 1 W gives 0.1 and is raised to 0.2, 15 W gives 1.5, and anything from 30 W up stays at 3.
  return std::clamp(watts / 10, 0.2, 3.0);
}

// The limits lie halfway between the quarters, rounded up, so the nearest symbol wins: 62 shows
// the half-full battery and 63 the three-quarter one.
std::string_view batterySymbol(int percent) {
  if (percent >= 88) return "battery.100percent";
  if (percent >= 63) return "battery.75percent";
  if (percent >= 38) return "battery.50percent";
  if (percent >= 13) return "battery.25percent";
  return "battery.0percent";
}

std::string speedKey(double cyclesPerSecond) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, cyclesPerSecond);
  // `to_chars` writes no terminating zero, so the string ends at the pointer it returns. The
  // shortest form of any double fits well within 32 characters.
  return std::string(buffer, result.ptr);
}

namespace {

/// The words and figure of the battery's flow.
struct BatteryFlow {
  bool charging = false;
  bool discharging = false;
};

BatteryFlow batteryFlow(const PowerFlow& flow) {
  // Both comparisons are strict, so exactly 0.5 W either way is resting, and the two flags can
  // never be true together.
  return {flow.batteryW > PowerFlowLayout::kRestingW, flow.batteryW < -PowerFlowLayout::kRestingW};
}

/// The charger's name: the adapter's, else the plain word while plugged in, else "not plugged in".
std::string chargerTitle(const BatterySnapshot& snapshot, DetailLevel level) {
  if (snapshot.adapter) return Meaning::charger(*snapshot.adapter, level);
  // Linux seldom tells what the adapter is: plugged in, it is still a charger.
  return snapshot.pluggedIn ? Meaning::Flow::charger() : Meaning::notPluggedIn();
}

}  // namespace

PowerFlowLayout::Stack PowerFlowLayout::stackOf(const Node& node, const TextHeights& heights) {
  // With a title 20 high and figures 16 high, the tallest stack is 60 + 6 + 20 + 6 + 16 = 108. The
  // tile then starts at 72 - 54 = 18, the title at 84 and the figures at 110. The stack ends at
  // 126 with a value and at 104 without one, while the tile stays in place.
  const double tallest = kTile + kStackSpacing + heights.title + kStackSpacing + heights.figures;
  Stack stack;
  stack.tileTop = kNodeY - tallest / 2;
  stack.titleTop = stack.tileTop + kTile + kStackSpacing;
  stack.figuresTop = stack.titleTop + heights.title + kStackSpacing;
  stack.bottom = node.value ? stack.figuresTop + heights.figures : stack.titleTop + heights.title;
  return stack;
}

PowerFlowLayout PowerFlowLayout::of(const PowerFlow& flow, const BatterySnapshot& snapshot, const Accent& accent,
                                    DetailLevel level, double width) {
  PowerFlowLayout layout;
  layout.width = width;
  // The centres are 0.36 of the width apart, the same share that caps a node's width, so narrow
  // nodes touch at most. At width 300 they stand at 42, 150 and 258, each 108 wide.
  const double chargerX = 0.14 * width, macX = 0.5 * width, batteryX = 0.86 * width;
  const double nodeWidth = std::min(kNodeWidth, kNodeShare * width);
  const BatteryFlow battery = batteryFlow(flow);

  // A charger that does not report what it gives moves at least what goes into the battery,
  // and never stands still while plugged in.
  const double chargerSpeed = !snapshot.pluggedIn ? 0
                              : flow.inputKnown   ? flowSpeed(flow.fromChargerW)
                                                  : std::max(flowSpeed(flow.batteryW), kUnreportedSpeed);
  layout.chargerToMac =
      Connection{chargerX + kConnectionInset, macX - kConnectionInset, accent.top, chargerSpeed};
  // The direction lies in the order of the ends: at width 500 a discharging battery runs from 390
  // to 290, which makes `pointsLeft` true. A resting battery keeps the left-to-right ends with
  // speed 0.
  if (battery.discharging)
    layout.macAndBattery = Connection{batteryX - kConnectionInset, macX + kConnectionInset, Accent::battery.top,
                                      flowSpeed(std::abs(flow.batteryW))};
  else
    layout.macAndBattery = Connection{macX + kConnectionInset, batteryX - kConnectionInset, Accent::charging.top,
                                      battery.charging ? flowSpeed(std::abs(flow.batteryW)) : 0};

  layout.charger = Node{"powerplug.portrait.fill", accent.top, chargerTitle(snapshot, level), std::nullopt,
                        std::nullopt, chargerX, nodeWidth, snapshot.pluggedIn ? 1.0 : 0.35};
  // Figures only where they are known: a charger that does not report its input, and a load
  // that follows from it, show none.
  std::optional<std::string> chargerWatts, macWatts;
  // Unplugged, the figure stays away even if the input counts as known. The node then has neither
  // value nor caption.
  if (snapshot.pluggedIn && flow.inputKnown) chargerWatts = Formatting::watts(flow.fromChargerW);
  if (flow.loadKnown) macWatts = Formatting::watts(flow.macUsesW);
  if (chargerWatts) {
    layout.charger.value = chargerWatts;
    layout.charger.caption = Meaning::Flow::into();
  }
  layout.mac = Node{"laptopcomputer", Palette::text, Meaning::Flow::yourMac(), macWatts,
                    macWatts ? std::optional(Meaning::Flow::used()) : std::nullopt, macX, nodeWidth, 1};
  const Colour batteryColour = battery.charging      ? Accent::charging.top
                               : battery.discharging ? Accent::battery.top
                                                     : Accent::holding.top;
  const std::string batteryWord = battery.charging      ? Meaning::Flow::into()
                                  : battery.discharging ? Meaning::Flow::out()
                                                        : Meaning::Flow::resting();
  // Resting shows the text for zero instead of the small measured figure, so 0.3 W does not appear
  // beside the word for resting.
  const std::string batteryWatts =
      battery.charging || battery.discharging ? Formatting::watts(flow.batteryW) : Formatting::watts(0);
  layout.battery = Node{std::string(batterySymbol(snapshot.percent)), batteryColour,
                        Meaning::Flow::battery(snapshot.percent), batteryWatts, batteryWord, batteryX, nodeWidth, 1};

  const Meaning::Line power = Meaning::power(flow, snapshot.minutesToEmpty, level);
  layout.accessibilityLabel = power.title;
  if (level == DetailLevel::simple) {
    layout.accessibilityValue = power.detail;
  } else {
    // Stays empty while unplugged, so no charger is named to the spoken text. The name is asked
    // for at the technical level here, whereas the drawn title follows `level`.
    std::optional<std::string> charger;
    if (snapshot.pluggedIn)
      charger = snapshot.adapter ? Meaning::charger(*snapshot.adapter, DetailLevel::technical) : Meaning::Flow::charger();
    layout.accessibilityValue = Meaning::Flow::accessibilityValue(
        power.detail, charger, chargerWatts, macWatts,
        Meaning::Flow::battery(snapshot.percent), batteryWatts, batteryWord);
  }
  return layout;
}

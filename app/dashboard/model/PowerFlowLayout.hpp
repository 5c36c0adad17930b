#pragma once
// Where the power goes, laid out: three nodes in a row (the charger, the machine, the
// battery) joined by two connections whose dashes run in the direction of the flow, faster
// for more watts. Pure: the view draws what this says.
#include <optional>
#include <string>
#include <string_view>

#include "model/BatterySnapshot.hpp"
#include "model/DetailLevel.hpp"
#include "model/PowerFlow.hpp"
#include "visual/Accent.hpp"

struct PowerFlowLayout {
  static constexpr double kHeight = 132;
  static constexpr double kNodeY = 72;
  static constexpr double kConnectionY = 46;
  static constexpr double kChevronY = 34;
  /// The widest a node is; narrower diagrams give each node 0.36 of the width, so nodes never overlap.
  static constexpr double kNodeWidth = 150;
  static constexpr double kNodeShare = 0.36;
  /// Connections stop this far from a node's centre.
  static constexpr double kConnectionInset = 40;
  /// Figures within this many watts of zero count as resting.
  static constexpr double kRestingW = 0.5;
  /// The least dash speed from a charger that does not report what it gives: the slowest a flow moves.
  static constexpr double kUnreportedSpeed = 0.2;
  /// A node's icon tile, and the spacing of its stack (tile, title, figures).
  static constexpr double kTile = 60;
  static constexpr double kStackSpacing = 6;

  struct Connection {
    double fromX = 0;
    double toX = 0;
    Colour colour;
    /// Dash cycles per second; 0 when nothing flows.
    double speed = 0;
    bool flowing() const { return speed > 0; }
    /// The direction mark points left (the flow runs right to left).
    bool pointsLeft() const { return toX < fromX; }
    bool operator==(const Connection&) const = default;
  };
  struct Node {
    std::string symbol;
    Colour colour;
    std::string title;
    /// The watts, with their caption; none for an unplugged charger, and none where the figure
    /// is not known.
    std::optional<std::string> value;
    std::optional<std::string> caption;
    double centreX = 0;
    double width = 0;
    double opacity = 1;
    bool operator==(const Node&) const = default;
  };

  double width = 0;
  Connection chargerToMac;
  Connection macAndBattery;
  Node charger;
  Node mac;
  Node battery;
  /// Spoken label and value of the whole diagram.
  std::string accessibilityLabel;
  std::string accessibilityValue;

  /// The heights of a node's texts as drawn: the title's line, and the row of its figures.
  struct TextHeights {
    double title = 0;
    double figures = 0;
  };
  /// Where a node's stack lies, top to bottom: its tile, its title and, when it has a value,
  /// its figures (`figuresTop` is where they would go otherwise).
  struct Stack {
    double tileTop = 0;
    double titleTop = 0;
    double figuresTop = 0;
    /// The bottom of its last text.
    double bottom = 0;
    bool operator==(const Stack&) const = default;
  };

  static PowerFlowLayout of(const PowerFlow& flow, const BatterySnapshot& snapshot, const Accent& accent,
                            DetailLevel level, double width);
  /// The stack of `node`. The nodes of the row share one line whatever is written under
  /// them: each stack is placed as the tallest one (with figures) is, centred on the node
  /// line, and one without figures simply ends below its title.
  static Stack stackOf(const Node& node, const TextHeights& heights);
  bool operator==(const PowerFlowLayout&) const = default;
};

/// Dash cycles per second for a flow of `watts`: none below 0.1 W, else a tenth of the watts
/// kept between 0.2 and 3.
double flowSpeed(double watts);
/// The battery symbol for a percent.
std::string_view batterySymbol(int percent);
/// The shortest decimal text of a speed; the dashes restart only when it changes.
std::string speedKey(double cyclesPerSecond);

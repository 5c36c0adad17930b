#pragma once
// The panel's plan: what its body shows for a set of inputs, worked out without drawing.
// The situation, the attention and its accents, the banners, the layout's flags, the
// sections of the main stack in order with their top paddings, the rows of the cards and
// the routes of every element. The widgets draw a plan; they decide nothing of this.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Attention.hpp"
#include "model/Calendar.hpp"
#include "model/ChargerReason.hpp"
#include "model/PanelLayout.hpp"
#include "model/PowerFlow.hpp"
#include "model/Route.hpp"
#include "model/Situation.hpp"
#include "panel/model/PanelInputs.hpp"
#include "texts/Catalog.hpp"
#include "visual/Accent.hpp"
#include "visual/Colour.hpp"

struct PanelPlan {
  static constexpr double kWidth = 340;
  /// Room kept below the scrolling content for the footer.
  static constexpr double kFooterRoom = 70;

  /// The sections of the main stack, top to bottom.
  enum class Section {
    header,
    hero,
    headline,
    supportCode,
    topBanner,
    limitCard,
    toast,
    devices,
    planRow,
    heatCard,
    insightCard,
    healthPower,
    energy,
    keepAwake,
    bottomBanner,
  };
  struct Placed {
    Section section = Section::header;
    double topPadding = 0;
    bool operator==(const Placed&) const = default;
  };

  /// A banner's one button: the battery settings (closing the panel first) or a route.
  struct BannerAction {
    std::string title;
    std::optional<Route> route;  // none: the battery settings
    bool operator==(const BannerAction&) const = default;
  };
  struct Banner {
    Meaning::Line line;
    Accent accent;
    std::optional<std::string> icon;  // none: the warning triangle
    std::optional<BannerAction> action;
    bool operator==(const Banner&) const = default;
  };

  /// One figure row (StatRow) of a card, without its action: `route` says where a click leads.
  struct Stat {
    std::string icon;
    Colour tint;
    std::string label;
    std::optional<std::string> value;
    std::string detail;
    std::string help;
    std::optional<Route> route;
    bool operator==(const Stat&) const = default;
  };

  /// The limit card while no full charge runs.
  struct LimitCard {
    bool switchable = false;
    bool on = false;
    std::string title;
    std::optional<std::string> caption;  // shown under the title
    std::string tooltip;                 // empty while the caption shows
    bool batterySettingsButton = false;  // the limit cannot be switched here
    bool offersFullCharge = false;       // the charge-to-full row below a divider
    int limit = 0;                       // the limit that comes back after a full charge
    bool operator==(const LimitCard&) const = default;
  };
  /// The limit card while a full charge runs.
  struct FullChargeCard {
    std::string title;
    std::string detail;
    bool stopButton = false;
    bool operator==(const FullChargeCard&) const = default;
  };

  /// Routes of the elements that open a place; each is none without `open`.
  struct Routes {
    std::optional<Route> devices;
    std::optional<Route> heat;
    std::optional<Route> insight;  // only for the smart top-up offer
    std::optional<Route> energy;
    std::optional<Route> footerOpen;
    bool operator==(const Routes&) const = default;
  };

  bool hasReading = false;
  Situation situation;
  ChargerReason reason;
  Attention attention;
  Accent accent = Accent::battery;
  std::optional<Accent> markerAccent;
  /// The status dot's accent: the marker's when there is one, else the attention's.
  Accent dotAccent = Accent::battery;
  bool calibrating = false;
  bool restoreAlertSent = false;
  bool bannerFlag = false;
  std::optional<Meaning::Line> bannerLine;
  PanelLayout layout;
  PowerFlow flow;
  std::optional<int> healthPercent;

  std::vector<Placed> sections;
  /// The scrolling limit of the main stack: never below 0.
  double scrollLimit = 0;

  std::optional<std::uint64_t> supportCode;
  std::optional<Banner> topBanner;
  std::optional<Banner> bottomBanner;
  std::optional<LimitCard> limitCard;
  std::optional<FullChargeCard> fullChargeCard;
  std::optional<Stat> planRow;
  /// The plan the row tells of; its colour is the plan's tint.
  std::optional<Plans::Feature> planFeature;
  std::optional<Stat> powerRow;
  std::optional<Stat> healthRow;
  bool keepAwakeRow = false;
  bool lowPowerRow = false;
  bool footer = false;
  bool debugRow = false;
  Routes routes;

  bool shows(Section section) const;
  double topPadding(Section section) const;

  /// The plan of `inputs`; days and plan lines in `calendar`.
  static PanelPlan of(const PanelInputs& inputs, const Calendar& calendar);

  /// The plan row's symbol.
  static std::string planIcon(Plans::Feature feature);
  /// The limit the scrolling content may take: `maxHeight` less the footer's room, at least 0.
  static double scrollLimitFor(double maxHeight);
};

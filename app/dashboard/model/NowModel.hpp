#pragma once
// Everything the Now page shows, derived from one `DashboardData`: the headline, the tip,
// the power flow and its sentences, the charger card, the plans, the status, the
// temperature, the recent history and, at the technical level, the raw readings.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledgers/Plans.hpp"
#include "model/ChargerReport.hpp"
#include "model/PowerFlow.hpp"
#include "model/Route.hpp"
#include "poller/DashboardData.hpp"
#include "rules/Insights.hpp"
#include "texts/Catalog.hpp"
#include "visual/Accent.hpp"

struct NowModel {
  /// A card of the plans block.
  struct PlanRow {
    /// None for the card that says nothing is planned.
    std::optional<Plans::Feature> feature;
    std::string icon;
    Colour tint;
    Meaning::Line line;
    Route route;
    bool operator==(const PlanRow&) const = default;
  };
  struct ChargerCard {
    Colour tint;
    Meaning::Line line;
    bool operator==(const ChargerCard&) const = default;
  };

  std::string headline;
  std::optional<Insight> insight;
  PowerFlow flow;
  /// The accent of the attention's tone (the flow's first connection, the strip's bars).
  Accent accent;
  /// Where the power goes, in a sentence; only while plugged in.
  std::optional<std::string> powerSentence;
  /// What watts are; only at the simple level. It sits 4 points under the power sentence,
  /// or 12 under the flow card when there is no sentence.
  std::optional<std::string> wattsExplainer;
  double explainerGap = 12;
  std::optional<ChargerCard> charger;
  std::vector<PlanRow> plans;
  /// The status dot (the data's accent, marker first), title and sentences.
  Colour statusDot;
  std::string whyTitle;
  std::string statusDetail;
  /// The sentences say the limit can't be switched from here: "How to allow it" follows them.
  bool limitUnavailable = false;
  Meaning::Line thermal;
  /// Serious or critical heat: the temperature title in the warning colour.
  bool thermalWarning = false;
  /// The limit to mark on the strip: only while the limit is on.
  std::optional<int> historyLimit;
  /// One sample or none: the strip says the history is still filling.
  bool historyFilling = false;
  /// The raw readings; empty at the simple level.
  std::vector<Meaning::Line> readings;

  static NowModel of(const DashboardData& data);
  bool operator==(const NowModel&) const = default;
};

/// The charger card's tint by its verdict.
Colour chargerTint(ChargerVerdict verdict);
/// The icon of a plan row.
std::string_view planSymbol(Plans::Feature feature);

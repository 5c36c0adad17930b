#pragma once
// Short tips shown one at a time: which one to show, at most one new tip a day,
// a shown tip kept up for a day and rested afterwards, and the user's answers.
// The ledger is stored in "insights.json".
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Date.hpp"
#include "model/Json.hpp"
#include "texts/Catalog.hpp"

/// The kinds of tip, in order of preference.
enum class InsightKind { chargerSlower, drainFast, nightDrain, smartOffer, devicesTip };
inline constexpr std::array<InsightKind, 5> kAllInsightKinds{InsightKind::chargerSlower, InsightKind::drainFast,
                                                             InsightKind::nightDrain, InsightKind::smartOffer,
                                                             InsightKind::devicesTip};
std::string_view rawValue(InsightKind kind);
std::optional<InsightKind> insightKindFromRaw(std::string_view raw);
/// One-time offers: once answered they never come back, and they are up for one day at most.
bool forGood(InsightKind kind);
void to_json(Json& j, const InsightKind& v);
void from_json(const Json& j, InsightKind& v);

/// A tip that applies now, with its sentences and the label of the button that acts on it.
struct Insight {
  InsightKind kind = InsightKind::chargerSlower;
  Meaning::Line line;
  std::string action;
  bool operator==(const Insight&) const = default;
};

/// What was shown and answered, per tip.
struct InsightLedger {
  struct Entry {
    std::optional<Date> shownAt;    // last put up as new
    std::optional<Date> restUntil;  // not shown before this time
    bool done = false;              // never comes back
    bool operator==(const Entry&) const = default;
  };

  /// By the kind's raw value; keys that are no kind are kept and never used.
  std::map<std::string, Entry> entries;
  /// When a tip was last put up as new.
  std::optional<Date> lastNewAt;

  bool operator==(const InsightLedger&) const = default;
};

// "done" is always written and required; times are left out when absent.
void to_json(Json& j, const InsightLedger::Entry& v);
void from_json(const Json& j, InsightLedger::Entry& v);
// "insights.json": "entries" and "lastNewAt" may be missing.
void to_json(Json& j, const InsightLedger& v);
void from_json(const Json& j, InsightLedger& v);

namespace Insights {

/// How long a tip shown as new stays up.
inline constexpr double up = 86400;
/// Rest after a tip was up, and after the user acted on it.
inline constexpr double rest = 604800;
/// Rest after the user dismissed a tip for now.
inline constexpr double notNowRest = 1209600;
/// Least time between two new tips.
inline constexpr double newEvery = 86400;

/// No tip while something urgent needs attention or a charge to full runs.
bool blocked(bool urgent, bool fullCharge);

struct Pick {
  std::optional<Insight> insight;
  InsightLedger ledger;
  bool isNew = false;
  bool operator==(const Pick&) const = default;
};

/// The tip to show now among `candidates` (at most one per kind), and the ledger after it.
Pick pick(const std::vector<Insight>& candidates, const InsightLedger& ledger, bool blocked, Date now);
/// The user dismissed the tip: a rest of 14 days, or done for a one-time offer.
InsightLedger notNow(InsightKind kind, InsightLedger ledger, Date now);
/// The user acted on the tip: a rest of 7 days, or done for a one-time offer.
InsightLedger acted(InsightKind kind, InsightLedger ledger, Date now);

}  // namespace Insights

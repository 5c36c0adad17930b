#pragma once
// What used the battery since the Mac was last unplugged: energy per application and
// per AI coding agent, turned into battery points on request. Stored as "usage.json".
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"
#include "rules/ProcessEnergy.hpp"

struct UsageLedger {
  /// Energy of one application or agent so far.
  struct Group {
    std::string name;
    std::optional<std::string> bundleId;
    bool agent = false;
    double joules = 0;
    bool operator==(const Group&) const = default;
  };

  /// A process as last seen, kept by the caller between steps (never stored).
  struct Seen {
    std::int64_t startedAt = 0;
    std::uint64_t nanojoules = 0;
    bool operator==(const Seen&) const = default;
  };

  /// The ledger as battery points (never stored).
  struct Summary {
    struct App {
      std::string name;
      std::optional<std::string> bundleId;
      bool agent = false;
      double points = 0;  // percentage points of a full battery
      bool operator==(const App&) const = default;
    };
    Date since;
    std::optional<Date> closedAt;
    int lost = 0;  // percentage points lost
    std::vector<App> apps;
    double rest = 0;  // points not attributed to any listed group
    bool operator==(const Summary&) const = default;
  };

  using Baselines = std::unordered_map<std::int32_t, Seen>;

  Date since;
  std::int64_t fromPercent = 0;
  std::optional<Date> closedAt;
  std::optional<Date> lastSampleAt;
  std::optional<std::int64_t> lastPercent;
  std::map<std::string, Group> groups;

  UsageLedger() = default;
  /// An open ledger: no closing, no step yet, no groups.
  UsageLedger(Date since, std::int64_t fromPercent) : since(since), fromPercent(fromPercent) {}

  /// True until the Mac is plugged in.
  bool isOpen() const { return !closedAt.has_value(); }

  /// One step with a new snapshot of every process: counts the growth of each counter while
  /// on battery, closes the ledger when plugged in. Returns the ledger and the new baselines.
  static std::pair<std::optional<UsageLedger>, Baselines> step(std::optional<UsageLedger> ledger,
                                                               const Baselines& last,
                                                               const std::vector<ProcessEnergy>& samples,
                                                               const BatterySnapshot& snapshot, Date now);

  /// The ledger in battery points, scaled never to add up to more than the points lost.
  static Summary summary(const UsageLedger& ledger, const BatterySnapshot& snapshot);

  bool operator==(const UsageLedger&) const = default;
};

void to_json(Json& j, const UsageLedger::Group& v);
void from_json(const Json& j, UsageLedger::Group& v);
void to_json(Json& j, const UsageLedger& v);
void from_json(const Json& j, UsageLedger& v);

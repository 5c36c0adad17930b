#pragma once
// Charging to 100 % shortly before the Mac usually leaves power: once a day, when
// the learned departure falls today and its window has opened, a full-charge
// session of origin smart begins. Kept in "smartTopUp.json".
#include <optional>
#include <string>
#include <vector>

#include "ledgers/DepartureLedger.hpp"
#include "ledgers/FullChargeSession.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"

struct BatterySnapshot;

struct SmartTopUp {
  struct Start {
    Date departure;
    FullChargeSession session;
    bool operator==(const Start&) const = default;
  };

  static constexpr int defaultLead = 90;  // minutes, while fewer than 3 top-ups are known
  static constexpr int minLead = 45;
  static constexpr int maxLead = 180;
  static constexpr int minWindow = 20;    // no top-up begins later than this before the departure
  static constexpr int grace = 60;        // the session's timer ends it this long after the departure
  static constexpr std::size_t keepTopUps = 10;

  std::optional<std::string> lastStartedDay;  // day key of the last day a top-up began
  std::optional<std::string> skippedDay;      // day key of a day without top-up
  std::vector<int> topUpMinutes;              // past top-ups' minutes to 100 %, oldest first

  bool operator==(const SmartTopUp&) const = default;

  /// Minutes before the departure a top-up may begin: the median of the recorded
  /// durations between `minLead` and `maxLead`, or `defaultLead` with fewer than 3.
  int lead() const;

  /// The top-up to begin now, if any. `canStart` is the limit a full charge may start
  /// with right now, or nothing when none may start.
  static std::optional<Start> decision(const SmartTopUp& state, const DepartureLedger& ledger,
                                       const BatterySnapshot& snapshot, std::optional<int> canStart, bool enabled,
                                       Date now, const Calendar& calendar);
  static SmartTopUp started(SmartTopUp state, const std::string& on);
  static SmartTopUp reachedFull(SmartTopUp state, int minutes);
  static SmartTopUp skip(SmartTopUp state, const std::string& day);
};

void to_json(Json& j, const SmartTopUp& v);
void from_json(const Json& j, SmartTopUp& v);

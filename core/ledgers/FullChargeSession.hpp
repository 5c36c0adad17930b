#pragma once
// One permission to charge past the limit to 100 %, and when the limit comes back.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <variant>
#include <vector>

#include "model/Date.hpp"
#include "model/Json.hpp"
#include "rules/BatteryAlert.hpp"

struct BatterySnapshot;
class Calendar;

struct FullChargeSession {
  struct Origin {
    struct User {
      bool operator==(const User&) const = default;
    };
    struct Calendar {
      std::string eventTitle;
      bool operator==(const Calendar&) const = default;
    };
    struct Shortcut {
      bool operator==(const Shortcut&) const = default;
    };
    struct Smart {
      Date departure;
      bool operator==(const Smart&) const = default;
    };
    std::variant<User, Calendar, Shortcut, Smart> value;

    static Origin user() { return {User{}}; }
    static Origin calendar(std::string eventTitle) { return {Calendar{std::move(eventTitle)}}; }
    static Origin shortcut() { return {Shortcut{}}; }
    static Origin smart(Date departure) { return {Smart{departure}}; }

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C* as() const { return std::get_if<C>(&value); }

    bool operator==(const Origin&) const = default;
  };

  enum class RestoreReason { unplugged, full, timer, userCancelled, limitBackOn };

  /// What a reading means for a running session.
  struct Outcome {
    struct Restore {
      RestoreReason _0 = RestoreReason::unplugged;
      bool operator==(const Restore&) const = default;
    };
    struct KeepGoing {
      bool operator==(const KeepGoing&) const = default;
    };
    std::variant<Restore, KeepGoing> value;

    static Outcome restore(RestoreReason reason) { return {Restore{reason}}; }
    static Outcome keepGoing() { return {KeepGoing{}}; }
    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C* as() const { return std::get_if<C>(&value); }
    bool operator==(const Outcome&) const = default;
  };

  /// The result of one reading: the session that goes on (none once it ended), why it
  /// ended, and the alerts of this reading ("charged to 100%" first, then "limit back on").
  struct Step;

  /// A limit that reads as on this soon after the start does not end the session.
  static constexpr double settle = 30;
  /// How long putting the limit back may keep failing before the one alert.
  static constexpr double restoreGrace = 120;

  Date startedAt;
  std::optional<Date> deadline;
  Origin origin = Origin::user();
  bool restoreOnUnplug = false;
  bool restoreWhenFull = false;
  std::int64_t limit = 0;
  bool reachedFull = false;
  std::optional<Date> restoreFailingSince;
  bool restoreAlertSent = false;

  bool operator==(const FullChargeSession&) const = default;

  /// A new session: not yet full, no restore failure.
  static FullChargeSession make(Date startedAt, std::optional<Date> deadline, Origin origin, bool restoreOnUnplug,
                                bool restoreWhenFull, std::int64_t limit);
  /// A session started by hand; nothing when it would have no way to end. The deadline
  /// is `now` plus the hours, rounded up to a whole five minutes of the 2001 reference.
  static std::optional<FullChargeSession> start(Date now, std::int64_t limit, bool untilUnplug, bool whenFull,
                                                std::optional<int> hours);
  /// Whether this reading ends the session, and why (the first rule that holds).
  static Outcome evaluate(const FullChargeSession& session, const BatterySnapshot& snapshot, Date now);
  /// One reading of a running session.
  static Step step(const FullChargeSession& session, const BatterySnapshot& snapshot, Date now,
                   const Calendar& calendar);
  /// The alerts of a session that stopped with the limit back on.
  static std::vector<BatteryAlert> stopped(const FullChargeSession& session, Date now);
  /// After a failed attempt to put the limit back: the first failure time is kept, and
  /// one alert is raised once the failures have lasted `restoreGrace`.
  static std::pair<FullChargeSession, std::optional<BatteryAlert>> restoreFailed(const FullChargeSession& session,
                                                                                 Date now);
};

struct FullChargeSession::Step {
  std::optional<FullChargeSession> session;
  std::optional<RestoreReason> ended;
  std::vector<BatteryAlert> alerts;
  bool operator==(const Step&) const = default;
};

std::string_view rawValue(FullChargeSession::RestoreReason reason);
std::optional<FullChargeSession::RestoreReason> restoreReasonFromRaw(std::string_view raw);

// The origin's one-key object ({"user":{}}, {"calendar":{"eventTitle":…}}, …).
void to_json(Json& j, const FullChargeSession::Origin& v);
void from_json(const Json& j, FullChargeSession::Origin& v);
void to_json(Json& j, const FullChargeSession::RestoreReason& v);
void from_json(const Json& j, FullChargeSession::RestoreReason& v);
// The content of "session.json": a smart origin is written as "user" plus "smartDeparture".
void to_json(Json& j, const FullChargeSession& v);
void from_json(const Json& j, FullChargeSession& v);

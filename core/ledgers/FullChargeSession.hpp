#pragma once
// One permission to charge past the limit to 100 %, and when the limit comes back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/Date.hpp"
#include "model/Json.hpp"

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

  static constexpr double settle = 30;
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

#pragma once
// Recognises the system re-learning the battery gauge.
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "model/Date.hpp"
#include "model/Json.hpp"

struct CalibrationDetector {
  struct Verdict {
    struct Normal {
      bool operator==(const Normal&) const = default;
    };
    struct Suspected {
      Date since;
      bool operator==(const Suspected&) const = default;
    };
    struct Confirmed {
      Date since;
      bool operator==(const Confirmed&) const = default;
    };
    struct Recovered {
      Date at;
      bool operator==(const Recovered&) const = default;
    };
    std::variant<Normal, Suspected, Confirmed, Recovered> value;

    static Verdict normal() { return {Normal{}}; }
    static Verdict suspected(Date since) { return {Suspected{since}}; }
    static Verdict confirmed(Date since) { return {Confirmed{since}}; }
    static Verdict recovered(Date at) { return {Recovered{at}}; }

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C* as() const { return std::get_if<C>(&value); }
    bool isConfirmed() const { return is<Confirmed>(); }

    bool operator==(const Verdict&) const = default;
  };

  Verdict state = Verdict::normal();
  std::set<std::string> fullWhileLimitedDays;
  std::optional<Date> lastAlertAt;
  std::optional<Date> restingSince;

  bool operator==(const CalibrationDetector&) const = default;
};

void to_json(Json& j, const CalibrationDetector::Verdict& v);
void from_json(const Json& j, CalibrationDetector::Verdict& v);

#pragma once
// One request of the limit toggle to the running application, and the names of that exchange.
// A request travels as a dictionary {"on": bool, "at": seconds since 1970} in the shared
// settings store; the application answers with the same values (plus "refusal" when refused).
#include <optional>
#include <string_view>

#include "model/Date.hpp"
#include "model/Json.hpp"

struct ControlRequest {
  bool on = false;  // true turns the charge limit on
  Date at;          // when the request was made

  static constexpr std::string_view requestKey = "control.request";
  static constexpr std::string_view appliedKey = "control.applied";
  static constexpr std::string_view refusalKey = "refusal";
  static constexpr std::string_view notification = "com.quorvane.tidecap.control";
  static constexpr std::string_view controlKind = "com.quorvane.tidecap.limit";
  /// Seconds within which a request counts as current, either way.
  static constexpr double freshFor = 3.0;

  /// The dictionary form: {"on": on, "at": seconds since 1970 as a double}.
  Json dictionary() const;
  /// (init(_:)) The request a stored dictionary holds: nothing when it is absent, not an object,
  /// or lacks a boolean "on" or a number "at". Other keys ("refusal") are ignored.
  static std::optional<ControlRequest> from(const std::optional<Json>& dictionary);

  /// At most `freshFor` seconds from now, in either direction.
  bool isFresh(Date now) const;
  /// The stored request still to be applied: fresh and not yet answered.
  static std::optional<ControlRequest> pending(const std::optional<Json>& request, const std::optional<Json>& applied,
                                               Date now);

  bool operator==(const ControlRequest&) const = default;
};

#pragma once
// The record the application publishes for the desktop widget ("snapshot.json" and "widget.snapshot").
#include <optional>
#include <string>
#include <string_view>

#include "model/Attention.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"

struct WidgetSnapshot {
  Date at;  // time of the reading described
  int percent = 0;
  std::optional<int> limit;  // while the charge limit is on
  bool charging = false;
  Attention::Tone mood = Attention::Tone::battery;
  std::string headline;
  std::optional<std::string> health;
  std::optional<std::string> healthLine;
  std::optional<std::string> highCharge;
  std::optional<std::string> highChargeLine;

  static constexpr std::string_view fileName = "snapshot.json";
  static constexpr std::string_view defaultsKey = "widget.snapshot";
  /// Least seconds between writes while mood and limit are unchanged.
  static constexpr double throttle = 300.0;
  /// After this many seconds since the last write, write even if nothing changed.
  static constexpr double heartbeat = 7200.0;
  /// A record older than this many seconds is stale.
  static constexpr double staleAfter = 10800.0;

  /// Whether to publish `next` now, given the record written last and when.
  static bool shouldWrite(const WidgetSnapshot& next, const std::optional<WidgetSnapshot>& previous,
                          std::optional<Date> lastWriteAt, Date now);
  /// Older than `staleAfter` (a record from the future never is).
  bool isStale(Date now) const;

  bool operator==(const WidgetSnapshot&) const = default;
};
void to_json(Json& j, const WidgetSnapshot& v);
void from_json(const Json& j, WidgetSnapshot& v);

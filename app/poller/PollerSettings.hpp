#pragma once
// The shared settings store as the poller uses it. The application's settings store
// implements it; tests use an in-memory one.
#include <optional>
#include <string>
#include <string_view>

#include "model/Json.hpp"
#include "rules/BatteryAlert.hpp"

class PollerSettings {
 public:
  virtual ~PollerSettings() = default;
  /// The stored value under `key`, of whatever kind; nothing when unset.
  virtual std::optional<Json> value(std::string_view key) const = 0;
  virtual void setValue(std::string_view key, const Json& value) = 0;
  virtual void removeValue(std::string_view key) = 0;
  /// Whether alerts of `kind` are switched on ("alert." plus the kind), with each kind's default.
  virtual bool alertEnabled(BatteryAlert::Kind kind) const = 0;
  /// The low-battery level the user chose ("alert.lowBattery.level").
  virtual int lowBatteryLevel() const = 0;

  /// The value under `key` when it is a number.
  std::optional<double> real(std::string_view key) const;
  /// The value under `key` when it is a Boolean.
  std::optional<bool> boolean(std::string_view key) const;
};

#pragma once
// One reading of the battery and power adapter, and the values it is made of.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/Date.hpp"
#include "model/Json.hpp"

struct ChargePhase;

/// The charge limit at the time of a reading.
struct LimitState {
  struct Unavailable {
    std::string reason;
    bool operator==(const Unavailable&) const = default;
  };
  struct Off {
    std::optional<int> stored;
    bool operator==(const Off&) const = default;
  };
  struct On {
    int percent = 0;  // JSON "_0"
    bool operator==(const On&) const = default;
  };
  std::variant<Unavailable, Off, On> value;

  static LimitState unavailable(std::string reason) { return {Unavailable{std::move(reason)}}; }
  static LimitState off(std::optional<int> stored = std::nullopt) { return {Off{stored}}; }
  static LimitState on(int percent) { return {On{percent}}; }

  template <class C> bool is() const { return std::holds_alternative<C>(value); }
  template <class C> const C* as() const { return std::get_if<C>(&value); }

  /// The percentage of `on`; nothing for the other cases.
  std::optional<int> active() const;
  /// False only for `unavailable`.
  bool isAvailable() const { return !is<Unavailable>(); }

  bool operator==(const LimitState&) const = default;
};
void to_json(Json& j, const LimitState& v);
void from_json(const Json& j, LimitState& v);

/// Whether the charge-limit control exists on this machine. No JSON form.
struct LimitAvailability {
  struct Unavailable {
    std::string reason;
    bool operator==(const Unavailable&) const = default;
  };
  struct Available {
    bool operator==(const Available&) const = default;
  };
  std::variant<Unavailable, Available> value{Available{}};

  static LimitAvailability available() { return {Available{}}; }
  static LimitAvailability unavailable(std::string reason) { return {Unavailable{std::move(reason)}}; }
  template <class C> bool is() const { return std::holds_alternative<C>(value); }
  template <class C> const C* as() const { return std::get_if<C>(&value); }
  bool operator==(const LimitAvailability&) const = default;
};

/// The system's thermal state; raw values 0...3.
enum class ThermalLevel : int { nominal = 0, fair = 1, serious = 2, critical = 3 };
std::optional<ThermalLevel> thermalLevelFromRaw(int raw);
inline int rawValue(ThermalLevel level) { return static_cast<int>(level); }
void to_json(Json& j, const ThermalLevel& v);
void from_json(const Json& j, ThermalLevel& v);

/// The connected power adapter.
struct Adapter {
  /// One entry of an adapter's USB-PD power menu.
  struct MenuEntry {
    int millivolts = 0;
    int milliamps = 0;
  };

  int watts = 0;
  std::optional<std::string> description;
  bool isWireless = false;
  std::optional<std::string> name;
  std::optional<std::string> model;
  std::string key;    // never empty after construction or decoding
  int bestWatts = 0;  // never below watts

  Adapter() = default;
  /// A missing key becomes `identity(watts, description)`; a missing bestWatts, or one below watts, becomes watts.
  Adapter(int watts, std::optional<std::string> description, bool isWireless, std::optional<std::string> name,
          std::optional<std::string> model, std::optional<std::string> key = std::nullopt,
          std::optional<int> bestWatts = std::nullopt);

  /// "61 W " + description (or nothing).
  static std::string identity(int watts, const std::optional<std::string>& description);
  /// (Named keyFor: C++ cannot share the name with the field.) Stable identity: 8 hex digits of the serial's SHA-256, else "name model", else identity().
  static std::string keyFor(const std::optional<std::string>& serial, const std::optional<std::string>& name,
                         const std::optional<std::string>& model, int watts,
                         const std::optional<std::string>& description);
  /// The largest rounded watts of the power menu, and never below `watts`.
  static int bestWattsFor(const std::vector<MenuEntry>& menu, int watts);

  bool operator==(const Adapter&) const = default;
};
void to_json(Json& j, const Adapter& v);
void from_json(const Json& j, Adapter& v);

/// One reading of the battery and adapter.
struct BatterySnapshot {
  Date at;
  int percent = 0;
  bool pluggedIn = false;
  bool charging = false;
  bool fullyCharged = false;
  std::optional<int> minutesToEmpty;
  std::optional<int> minutesToFull;
  LimitState limit = LimitState::off();
  std::uint64_t notChargingReason = 0;
  std::uint64_t slowChargingReason = 0;
  int thermallyLimitedSeconds = 0;
  ThermalLevel thermal = ThermalLevel::nominal;
  int fullChargeCapacity = 0;
  int nominalChargeCapacity = 0;
  int designCapacity = 0;
  int remainingCapacity = 0;
  int cycleCount = 0;
  int designCycleCount = 0;
  int voltageMilliV = 0;
  int amperageMilliA = 0;
  std::optional<int> systemPowerInMilliW;
  std::optional<int> systemLoadMilliW;
  std::optional<int> batteryPowerMilliW;
  std::optional<Adapter> adapter;

  /// What the battery does with respect to the limit.
  ChargePhase phase() const;

  bool operator==(const BatterySnapshot&) const = default;
};
void to_json(Json& j, const BatterySnapshot& v);
void from_json(const Json& j, BatterySnapshot& v);

/// A battery reader: one reading, or an exception when there is none.
class BatterySource {
 public:
  virtual ~BatterySource() = default;
  virtual BatterySnapshot read() = 0;
  /// Whether the last reading's thermal level was read from the machine; false where nothing
  /// told of its heat and the level stands at nominal for want of it.
  virtual bool thermalRead() const { return true; }
};

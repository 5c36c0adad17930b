#pragma once
// The battery reader: one reading of the machine's battery and adapter per call.
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "model/BatterySnapshot.hpp"
#include "model/Clock.hpp"
#include "model/Json.hpp"

/// Reads the battery through the kernel's power-supply class (see PowerSupplies) into the
/// property dictionary that `map` turns into a snapshot. Keeps no state between reads.
class IOKitBatterySource final : public BatterySource {
 public:
  /// The reader's only failure: no battery, or none that reports its charge. Carries no text.
  struct NoBattery : std::exception {
    const char* what() const noexcept override { return ""; }
  };

  /// Asked once per read; its answer becomes the snapshot's limit.
  std::function<LimitState()> limit;

  explicit IOKitBatterySource(std::function<LimitState()> limit);
  /// Reads under another sysfs root and with another clock (tests, the demo battery).
  IOKitBatterySource(std::function<LimitState()> limit, std::filesystem::path sysfsRoot,
                     std::shared_ptr<const Clock> clock);

  /// Throws NoBattery or returns the reading. The limit closure runs before the mapping, so it
  /// runs even when the mapping then finds no charge.
  BatterySnapshot read() override;
  /// False after a read that found no thermal zone whose temperature could be read.
  bool thermalRead() const override { return thermalRead_; }

  /// The property dictionary of one read as a snapshot. Top level: CurrentCapacity (required),
  /// MaxCapacity, ExternalConnected, IsCharging, FullyCharged, AvgTimeToEmpty, AvgTimeToFull,
  /// CycleCount, DesignCycleCount9C, Voltage, Amperage; nested: "BatteryData" (FullChargeCapacity,
  /// NominalChargeCapacity, DesignCapacity, RemainingCapacity), "ChargerData" (NotChargingReason,
  /// SlowChargingReason, TimeChargingThermallyLimited), "PowerTelemetryData" (SystemPowerIn,
  /// SystemLoad, BatteryPower) and "AdapterDetails". A nested dictionary that is missing or not a
  /// dictionary counts as empty; a value that is missing or of another kind counts as missing and
  /// takes its default. The percentage is kept within 0...100. `thermalState` 0...3 is
  /// nominal...critical, anything else nominal.
  static BatterySnapshot map(const Json& properties, Date at, LimitState limit, int thermalState);

 private:
  std::filesystem::path sysfsRoot_;
  std::shared_ptr<const Clock> clock_;
  bool thermalRead_ = true;
};

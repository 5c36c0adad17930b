#pragma once
// The charge limit as the poller uses it: read, switch, suspend for one full charge. The
// platform's `LimitSwitch` is the real one (`LimitSwitchControl`); tests use a fake.
#include <optional>
#include <string>

#include "model/BatterySnapshot.hpp"

class LimitSwitch;

class LimitControl {
 public:
  virtual ~LimitControl() = default;
  /// The limit as the service reports it; never fails.
  virtual LimitState state() = 0;
  /// The read-only fallback used while the service is unavailable; never fails.
  virtual LimitState pmsetState() = 0;
  /// Switches the limit on or off; throws an exception whose `what()` describes the failure.
  virtual void setEnabled(bool on) = 0;
  /// Lets the battery charge to full once: true when the limit was switched off outright.
  /// Throws like `setEnabled`.
  virtual bool beginTemporaryFullCharge() = 0;
  /// Whether the service can be used, asked once per process.
  virtual LimitAvailability launchAvailability() = 0;
  /// Whether the limit can be switched on this machine, asked once per process: true when the
  /// service works, false when the hardware lacks the limit or it may only be read here,
  /// nothing when unknown. The compatibility check's premise.
  virtual std::optional<bool> launchSupport() = 0;
  /// Whether the limit is there but may only be read by this process, asked once per process
  /// (as `launchSupport`).
  virtual bool launchReadOnly() { return false; }
};

/// The platform's charge-limit switch.
class LimitSwitchControl final : public LimitControl {
 public:
  explicit LimitSwitchControl(LimitSwitch& limitSwitch) : switch_(limitSwitch) {}
  LimitState state() override;
  LimitState pmsetState() override;
  void setEnabled(bool on) override;
  bool beginTemporaryFullCharge() override;
  LimitAvailability launchAvailability() override;
  std::optional<bool> launchSupport() override;
  bool launchReadOnly() override;

 private:
  LimitSwitch& switch_;
};

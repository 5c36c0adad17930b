#pragma once
// The single place that reads and switches the charge limit, over the charge-limit bridge,
// with a read-only fallback: on Linux the threshold file itself, read without switching (see
// ChargeThreshold::readOnlyState); else the power-management tool's report.
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "platform/TidecapBridge.hpp"

/// The error of a switch that did not happen; `what()` is the service's description.
struct LimitSwitchError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class LimitSwitch {
 public:
  /// Runs a tool: path, arguments, timeout in seconds; its output for exit status 0.
  using Runner =
      std::function<std::optional<std::string>(const std::string&, const std::vector<std::string>&, double)>;

  /// The text thrown when the service failed without saying why.
  static constexpr const char* kGenericFailure = "The charge limit could not be switched.";

  /// Reads the limit without switching anything; never fails.
  using ReadOnlyReader = std::function<LimitState()>;

  /// `pmsetState` runs the power-management tool through `runner`.
  explicit LimitSwitch(TidecapBridge& bridge, Runner runner);
  /// `pmsetState` answers `readOnly` and runs nothing.
  LimitSwitch(TidecapBridge& bridge, Runner runner, ReadOnlyReader readOnly);
  /// The switch of this process, over `TidecapBridge::shared()`, with the battery's threshold
  /// file as the read-only fallback.
  static LimitSwitch& shared();

  /// The limit as the service reports it; never fails: unavailable with a reason instead.
  /// A threshold that cannot be read is unavailable, never off.
  LimitState state();
  /// The read-only fallback; never fails. With a read-only reader (as on Linux), its answer;
  /// else the limit from "/usr/bin/pmset -g battlimit" (2 s).
  LimitState pmsetState();
  /// Switches the limit on or off; throws LimitSwitchError.
  void setEnabled(bool on);
  /// Lets the battery charge past the limit; true when the limit was switched off outright,
  /// false when the service suspended it for one charge. Throws LimitSwitchError.
  bool beginTemporaryFullCharge();

  /// Why the service cannot be used, asked of the bridge once; nothing when it works.
  std::optional<std::string> unavailableReason();
  /// True when the service works, false when the hardware lacks the limit, nothing when unknown.
  std::optional<bool> limitSupported();
  /// Whether this process can switch the limit: true when the service works; false when the
  /// hardware lacks the limit or this process may only read it; nothing when unknown.
  std::optional<bool> switchable();
  /// Whether the limit is there and may be read, but this process may not write it.
  bool readOnly();
  /// `available`, or `unavailable` with `unavailableReason()`.
  LimitAvailability launchAvailability();

 private:
  void evaluateOnce();

  TidecapBridge& bridge_;
  Runner runner_;
  ReadOnlyReader readOnly_;
  std::once_flag once_;
  std::optional<std::string> reason_;
  std::optional<bool> supported_;
  std::optional<bool> switchable_;
  bool mayOnlyRead_ = false;
};

#pragma once
// Whether the charge limit can be switched on this machine, and if not, the one sentence that
// says why; everything else works either way.
#include <optional>
#include <string>
#include <string_view>

#include "model/BatterySnapshot.hpp"

namespace Compatibility {

/// An operating-system version.
struct OSVersion {
  long long major = 0;
  long long minor = 0;
  long long patch = 0;
  bool operator==(const OSVersion&) const = default;
};

struct Report {
  bool appleSilicon = false;
  bool macOSAtLeast26_4 = false;
  /// The system says the limit works here (true), does not (false), or could not tell.
  std::optional<bool> limitSupported;
  /// The version as shown to the user.
  std::string osVersion;
  /// Why the limit cannot be switched; nothing when nothing stands in the way.
  std::optional<std::string> message;

  /// The machine can only be watched.
  bool watchOnly() const { return !appleSilicon; }

  bool operator==(const Report&) const = default;
};

/// The report for a processor architecture, a system version and what the limit service said.
/// The first obstacle decides the message: the processor, then the version, then a limit the
/// system says it lacks (an unknown answer is no obstacle).
Report check(std::string_view arch, OSVersion osVersion, std::optional<bool> limitSupported);

/// A limit that reads but that something (`message`, the report's) keeps from being switched:
/// there is a way to allow switching it, which a battery without a limit lacks.
bool limitReadOnly(const std::optional<std::string>& message, const LimitState& limit);

}  // namespace Compatibility

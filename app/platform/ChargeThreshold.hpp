#pragma once
// The charge limit on Linux: the batteries' "charge_control_end_threshold" attribute, behind
// the charge-limit client interface of TidecapBridge.
//
// - every system battery that has the attribute takes part, whatever its name; the first of
//   them (by name) is the one read;
// - supported when every such attribute may be written by this process; when one may only be
//   read, the limit can still be read (readOnlyState) and the client says why it cannot switch;
// - on when the attribute reads below 100 (and, where the battery offers the "Custom" charge
//   type, that type is active); switching off writes 100;
// - the kernel forgets the limit once it holds 100, so the last limit seen or set (50...99) is
//   kept in a small state file of our own and written back when the limit is switched on
//   (80 when none was ever seen);
// - no temporary suspension: a full charge switches the limit off outright.
//
// Start threshold and charge type (see docs/charge-limit-access.md), never a reason for a switch
// to fail:
// - switching off also lowers a start threshold above 0 to 0, so the battery charges now rather
//   than once it has fallen below the start, and moves the charge type from "Custom" to
//   "Standard" where both are offered; the start threshold it replaced is remembered;
// - switching on lowers a start threshold at or above the new limit to 0 before writing the
//   limit (drivers refuse an end below the start), puts a start threshold it lowered itself back
//   afterwards, and selects the "Custom" charge type where it is offered.
//
// Only whole numbers from 50 to 100 are ever written as the limit, only to a regular file that is
// not a symbolic link, and only under a battery name that is one path component.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "platform/TidecapBridge.hpp"

namespace ChargeThreshold {

/// The limit written when switching on with no limit remembered.
inline constexpr int kDefaultLimit = 80;
/// The only limit values ever written.
inline constexpr int kLowestWritable = 50;
inline constexpr int kHighestWritable = 100;

/// A name that stays one path component (no "/", not "." or "..", no control character).
bool isSafeBatteryName(std::string_view name);

/// One system battery with an end threshold.
struct Battery {
  std::string name;
  std::filesystem::path folder;
  std::filesystem::path end() const { return folder / "charge_control_end_threshold"; }
  std::filesystem::path start() const { return folder / "charge_control_start_threshold"; }
  std::filesystem::path types() const { return folder / "charge_types"; }
  bool operator==(const Battery&) const = default;
};

/// The system batteries with a safe name whose end threshold is a regular file, by name.
std::vector<Battery> batteries(const std::filesystem::path& sysfsRoot);
/// The end threshold of the first of them.
std::optional<std::filesystem::path> attribute(const std::filesystem::path& sysfsRoot);

/// The state file "chargeLimit.json" in the storage root.
std::filesystem::path defaultStateFile();

/// The remembered limit (50...99) in `stateFile`, if any.
std::optional<int> rememberedLimit(const std::filesystem::path& stateFile);
/// Writes the limit into the state file atomically, keeping what else it holds; false when it
/// could not be saved. Only 50...99 is kept.
bool remember(const std::filesystem::path& stateFile, int limit);

/// A start threshold lowered for a full charge: the value it had, and the value read after
/// lowering it (a driver may round 0 up).
struct LoweredStart {
  int was = 0;
  int lowered = 0;
  bool operator==(const LoweredStart&) const = default;
};
/// The lowered start thresholds in the state file, by battery name.
std::map<std::string, LoweredStart> loweredStarts(const std::filesystem::path& stateFile);

/// Writes `value` to `file`; refuses anything outside 50...100. Nothing on success, else why not.
std::optional<std::string> writeThreshold(const std::filesystem::path& file, int value);

/// The limit read from the first battery's threshold file without switching anything: the
/// read-only fallback. Never fails: unavailable with the reason instead.
LimitState readOnlyState(const std::filesystem::path& sysfsRoot, const std::filesystem::path& stateFile);

/// Whether this process may write a file: 0, else the error number that says why not.
using WriteAccess = std::function<int(const std::filesystem::path&)>;
/// The system's answer (access(2) with W_OK).
int writeAccess(const std::filesystem::path& file);

/// The client: every operation looks the batteries up afresh, so a battery that comes or goes is
/// seen.
class Client final : public ChargeLimitClient {
 public:
  /// `remembers` false: the state file is read and never written (a reader such as the MCP
  /// server, which must leave the storage root as it found it). `access` answers whether a
  /// threshold may be written (the system's answer when empty).
  Client(std::filesystem::path sysfsRoot, std::filesystem::path stateFile, bool remembers = true,
         WriteAccess access = {});

  bool isMCLSupported() override;
  std::uint64_t getMCLLimit() override;
  bool isMCLCurrentlyEnabled(ServiceError* error) override;
  bool enableMCL(ServiceError* error) override;
  bool disableMCL(ServiceError* error) override;
  /// A threshold this process may not write: names it and says why (the screens that show it
  /// offer the way to allow it).
  std::optional<std::string> readOnlyReason() override;
  /// No threshold: no battery at all, or the batteries (named) have no end threshold.
  std::optional<std::string> unsupportedReason() override;

 private:
  void rememberIfLimit(int value);

  std::filesystem::path sysfsRoot_;
  std::filesystem::path stateFile_;
  bool remembers_;
  WriteAccess access_;
};

/// The service: "loads" when the power-supply class can be read; its client offers the
/// required operations and none of the optional ones.
class Service final : public ChargeLimitService {
 public:
  /// `remembers` and `access` as for `Client`.
  Service(std::filesystem::path sysfsRoot, std::filesystem::path stateFile, bool remembers = true,
          WriteAccess access = {});

  bool load() override;
  bool hasClientClass() override { return true; }
  bool instancesRespondTo(std::string_view operation) override;
  std::shared_ptr<ChargeLimitClient> createClient(std::string_view clientName) override;

 private:
  std::filesystem::path sysfsRoot_;
  std::filesystem::path stateFile_;
  bool remembers_;
  WriteAccess access_;
};

}  // namespace ChargeThreshold

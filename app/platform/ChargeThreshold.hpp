#pragma once
// The charge limit on Linux: the battery's "charge_control_end_threshold" attribute, behind
// the charge-limit client interface of TidecapBridge.
//
// - supported when the attribute exists and this process may write it;
// - on when it reads below 100; switching off writes 100;
// - the kernel forgets the limit once it holds 100, so the last limit seen or set (50...99) is
//   kept in a small state file of our own and written back when the limit is switched on
//   (80 when none was ever seen);
// - no temporary suspension: a full charge switches the limit off outright.
//
// Only whole numbers from 50 to 100 are ever written, and only to the attribute of a supply
// whose name is "BAT" followed by letters and digits.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TidecapBridge.hpp"

namespace ChargeThreshold {

/// The limit written when switching on with no limit remembered.
inline constexpr int kDefaultLimit = 80;
/// The only values ever written.
inline constexpr int kLowestWritable = 50;
inline constexpr int kHighestWritable = 100;

/// "BAT" followed by one or more ASCII letters and digits, nothing else.
bool isSafeBatteryName(std::string_view name);

/// The threshold attribute of the machine's battery, when that battery's name is safe.
std::optional<std::filesystem::path> attribute(const std::filesystem::path& sysfsRoot);

/// The state file "chargeLimit.json" in the storage root.
std::filesystem::path defaultStateFile();

/// The remembered limit (50...99) in `stateFile`, if any.
std::optional<int> rememberedLimit(const std::filesystem::path& stateFile);
/// Writes {"stored": limit} atomically; false when it could not be saved. Only 50...99 is kept.
bool remember(const std::filesystem::path& stateFile, int limit);

/// Writes `value` to `file`; refuses anything outside 50...100. Nothing on success, else why not.
std::optional<std::string> writeThreshold(const std::filesystem::path& file, int value);

/// The client: every operation looks the battery up afresh, so a battery that comes or goes is seen.
class Client final : public ChargeLimitClient {
 public:
  Client(std::filesystem::path sysfsRoot, std::filesystem::path stateFile);

  bool isMCLSupported() override;
  std::uint64_t getMCLLimit() override;
  bool isMCLCurrentlyEnabled(ServiceError* error) override;
  bool enableMCL(ServiceError* error) override;
  bool disableMCL(ServiceError* error) override;

 private:
  /// The threshold 0...100, or why it could not be read.
  std::optional<int> read(std::string& whyNot);
  void rememberIfLimit(int value);

  std::filesystem::path sysfsRoot_;
  std::filesystem::path stateFile_;
};

/// The service: "loads" when the power-supply class can be read; its client offers the
/// required operations and none of the optional ones.
class Service final : public ChargeLimitService {
 public:
  Service(std::filesystem::path sysfsRoot, std::filesystem::path stateFile);

  bool load() override;
  bool hasClientClass() override { return true; }
  bool instancesRespondTo(std::string_view operation) override;
  std::shared_ptr<ChargeLimitClient> createClient(std::string_view clientName) override;

 private:
  std::filesystem::path sysfsRoot_;
  std::filesystem::path stateFile_;
};

}  // namespace ChargeThreshold

#pragma once
// The only contact with the system's charge-limit service. The service hands out a client
// object; the bridge turns the client's calls into a few operations with plain results, and a
// missing or changed service makes every operation answer "no" instead of failing.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "model/Json.hpp"

/// An error the service reports: its description is what the user is shown.
using ServiceError = std::optional<std::string>;

/// The charge-limit client of the system's service. Operations named as the service names them.
class ChargeLimitClient {
 public:
  virtual ~ChargeLimitClient() = default;

  virtual bool isMCLSupported() = 0;
  /// The configured limit, whether or not it is enabled.
  virtual std::uint64_t getMCLLimit() = 0;
  /// `error` may be null; when given, a failure to tell is described there.
  virtual bool isMCLCurrentlyEnabled(ServiceError* error) = 0;
  virtual bool enableMCL(ServiceError* error) = 0;
  virtual bool disableMCL(ServiceError* error) = 0;

  // Optional operations: nothing when the client does not offer the operation.
  /// Suspends the limit for one charge; its answer when offered.
  virtual std::optional<bool> temporarilyDisableMCL() { return std::nullopt; }
  /// Whether optimised charging is engaged.
  virtual std::optional<bool> isOBCEngaged() { return std::nullopt; }
  /// The service's smart-charging state code.
  virtual std::optional<std::uint64_t> smartChargingUIState() { return std::nullopt; }
  /// When the limit is there but this process may only read it (isMCLSupported answers false):
  /// why it cannot switch. Nothing when the hardware has no limit, or it may be switched.
  virtual std::optional<std::string> readOnlyReason() { return std::nullopt; }
  /// When the hardware has no limit (isMCLSupported answers false and there is no read-only
  /// reason): what this system lacks, in its own words. Nothing leaves the service's text.
  virtual std::optional<std::string> unsupportedReason() { return std::nullopt; }
};

/// Where the client comes from: the service, which may fail to load, lack the client type, or
/// offer a client type without some operation.
class ChargeLimitService {
 public:
  virtual ~ChargeLimitService() = default;
  virtual bool load() = 0;
  virtual bool hasClientClass() = 0;
  virtual bool instancesRespondTo(std::string_view operation) = 0;
  /// A new client for `clientName`; may be empty.
  virtual std::shared_ptr<ChargeLimitClient> createClient(std::string_view clientName) = 0;
};

class TidecapBridge {
 public:
  /// The operations a client must offer, in the order they are checked.
  static constexpr std::array<std::string_view, 5> requiredOperations{
      "isMCLSupported", "getMCLLimitWithError:", "isMCLCurrentlyEnabled:", "enableMCL:", "disableMCL:"};

  explicit TidecapBridge(std::shared_ptr<ChargeLimitService> service);

  /// The bridge of this process, over the battery's charge threshold (see ChargeThreshold).
  static TidecapBridge& shared();

  /// The text when the service says the limit is not supported.
  static constexpr const char* kNotSupported = "isMCLSupported returned false";

  /// The client exists and says the limit is supported.
  bool isSupported();
  /// Why the limit is not supported: the client's read-only or unsupported reason, else
  /// kNotSupported.
  std::string notSupportedReason();
  /// Nothing when charge-limit control works; otherwise why not, from the first failing check.
  /// `hardwareUnsupported` (may be null) is set false first, true only when the client says the
  /// limit is not supported and gives no read-only reason (then that reason is the answer).
  /// `readOnly` (may be null) is set true only when the client gives a read-only reason.
  std::optional<std::string> unavailableReason(bool* hardwareUnsupported, bool* readOnly = nullptr);
  /// The enabled limit when below 100, else 0.
  int activeLimit();
  /// As activeLimit, but a failure to read whether the limit is enabled is described in
  /// `readError` (and gives 0) instead of reading as "not enabled".
  int activeLimit(ServiceError* readError);
  /// The configured limit (0...255), enabled or not.
  int storedLimit();
  /// {"obcEngaged": bool, "smartChargingState": unsigned}; false and 0 where the client lacks them.
  Json debugInfo();
  /// Switches the limit on or off; the client's answer, its error in `error`.
  bool setEnabled(bool enabled, ServiceError* error);
  /// Lets the battery charge past the limit: the temporary suspension when the client offers it
  /// and it works (`usedTemporary` true), else the limit switched off outright.
  bool beginTemporaryFullCharge(bool* usedTemporary, ServiceError* error);

 private:
  std::shared_ptr<ChargeLimitClient> client();

  std::shared_ptr<ChargeLimitService> service_;
  std::once_flag once_;
  std::shared_ptr<ChargeLimitClient> client_;
};

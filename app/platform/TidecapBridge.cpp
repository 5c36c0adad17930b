#include "platform/TidecapBridge.hpp"

#include "model/AppInfo.hpp"
#include "platform/ChargeThreshold.hpp"
#include "platform/Roots.hpp"
#include "texts/PlatformWords.hpp"

TidecapBridge::TidecapBridge(std::shared_ptr<ChargeLimitService> service) : service_(std::move(service)) {}

TidecapBridge& TidecapBridge::shared() {
  static TidecapBridge bridge(
      std::make_shared<ChargeThreshold::Service>(Roots::sysfs(), ChargeThreshold::defaultStateFile()));
  return bridge;
}

std::shared_ptr<ChargeLimitClient> TidecapBridge::client() {
  std::call_once(once_, [this] {
    service_->load();  // a failed load shows in the checks below
    if (!service_->hasClientClass()) return;
    for (auto operation : requiredOperations)
      if (!service_->instancesRespondTo(operation)) return;
    client_ = service_->createClient(AppInfo::bundleId);
  });
  return client_;
}

bool TidecapBridge::isSupported() {
  auto c = client();
  return c && c->isMCLSupported();
}

std::string TidecapBridge::notSupportedReason() {
  auto c = client();
  if (!c) return kNotSupported;
  if (auto readOnly = c->readOnlyReason()) return *readOnly;
  return c->unsupportedReason().value_or(kNotSupported);
}

std::optional<std::string> TidecapBridge::unavailableReason(bool* hardwareUnsupported, bool* readOnly) {
  if (hardwareUnsupported) *hardwareUnsupported = false;
  if (readOnly) *readOnly = false;
  if (!service_->load()) return "PowerUI.framework did not load";
  if (!service_->hasClientClass()) return "PowerUISmartChargeClient is missing";
  for (auto operation : requiredOperations)
    if (!service_->instancesRespondTo(operation))
      return "PowerUISmartChargeClient does not respond to " + std::string(operation);
  auto c = client();
  if (!c) return "PowerUISmartChargeClient could not be created";
  if (!c->isMCLSupported()) {
    if (auto why = c->readOnlyReason()) {  // the limit is there: not the hardware
      if (readOnly) *readOnly = true;
      return why;
    }
    if (hardwareUnsupported) *hardwareUnsupported = true;
    return c->unsupportedReason().value_or(kNotSupported);
  }
  ServiceError error;
  c->isMCLCurrentlyEnabled(&error);
  if (error) return std::string(PlatformWords::limitReadFailed.onLinux) + *error;
  return std::nullopt;
}

int TidecapBridge::activeLimit() { return activeLimit(nullptr); }

int TidecapBridge::activeLimit(ServiceError* readError) {
  auto c = client();
  if (!c) return 0;
  ServiceError error;
  const bool enabled = c->isMCLCurrentlyEnabled(readError ? &error : nullptr);
  if (readError && error) {
    *readError = error;
    return 0;
  }
  if (!enabled) return 0;
  const int limit = static_cast<std::uint8_t>(c->getMCLLimit());
  return limit < 100 ? limit : 0;
}

int TidecapBridge::storedLimit() {
  auto c = client();
  return c ? static_cast<std::uint8_t>(c->getMCLLimit()) : 0;
}

Json TidecapBridge::debugInfo() {
  auto c = client();
  const bool obc = c ? c->isOBCEngaged().value_or(false) : false;
  const std::uint64_t state = c ? c->smartChargingUIState().value_or(0) : 0;
  return Json{{"obcEngaged", obc}, {"smartChargingState", state}};
}

bool TidecapBridge::setEnabled(bool enabled, ServiceError* error) {
  auto c = client();
  if (!c) return false;
  return enabled ? c->enableMCL(error) : c->disableMCL(error);
}

bool TidecapBridge::beginTemporaryFullCharge(bool* usedTemporary, ServiceError* error) {
  if (usedTemporary) *usedTemporary = false;
  auto c = client();
  if (!c) return false;
  if (auto suspended = c->temporarilyDisableMCL(); suspended && *suspended) {
    if (usedTemporary) *usedTemporary = true;
    return true;
  }
  return c->disableMCL(error);
}

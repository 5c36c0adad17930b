#include "platform/MobileDeviceBridge.hpp"

#include <fmt/format.h>

#include <thread>

#include "model/OutsideJson.hpp"
#include "platform/CommandRunner.hpp"
#include "platform/Log.hpp"
#include "platform/MobileDeviceLibrary.hpp"
#include "platform/OwnProgram.hpp"

namespace fs = std::filesystem;

namespace {

/// The reader's one JSON object; nothing when it said none.
std::optional<Json> answerOf(const std::optional<std::string>& output) {
  if (!output) return std::nullopt;
  const Json j = jsonc::parseOutside(*output);
  if (!j.is_object()) return std::nullopt;
  return j;
}

std::string seconds(double s) { return fmt::format("{:.6g}", s); }

}  // namespace

MobileDeviceBridge::MobileDeviceBridge(fs::path program) : program_(std::move(program)) {}

std::optional<std::vector<MobileDeviceLibrary::Listed>> MobileDeviceBridge::list(double wait, DeviceLink& link) {
  auto log = Log::category("devices");
  const auto answer = answerOf(runStoppableCommand(program_.string(), {"list"}, wait, stopped_));
  if (!answer) {
    log->warn("devices: the device reader gave no list");
    return std::nullopt;
  }
  const auto linkField = answer->find("link");
  const auto said = linkField != answer->end() && linkField->is_string()
                        ? deviceLinkFromRaw(linkField->get<std::string>())
                        : std::nullopt;
  link = said.value_or(DeviceLink::noLibrary);
  if (link != DeviceLink::ready) {
    // Said once while it lasts, and again after it was mended and went missing again.
    if (!saidMissing_.exchange(true))
      log->info("devices: none can be read: {}",
                link == DeviceLink::noUsbmuxd
                    ? std::string("usbmuxd does not answer")
                    : fmt::format("{} or {} is missing, or lacks a function", MobileDeviceLibrary::libraryName,
                                  MobileDeviceLibrary::plistName));
    return std::vector<MobileDeviceLibrary::Listed>{};
  }
  saidMissing_ = false;
  std::vector<MobileDeviceLibrary::Listed> devices;
  const auto listed = answer->find("devices");
  if (listed == answer->end() || !listed->is_array()) return devices;
  for (const auto& d : *listed) {
    if (!d.is_object()) continue;
    const auto udid = d.find("udid");
    const auto interface = d.find("interface");
    if (udid == d.end() || !udid->is_string() || udid->get<std::string>().empty()) continue;
    const int kind = interface != d.end() && interface->is_number_integer() && interface->get<int>() == MobileDeviceLibrary::network
                         ? MobileDeviceLibrary::network
                         : MobileDeviceLibrary::cable;
    devices.push_back({udid->get<std::string>(), kind});
  }
  return devices;
}

MobileDeviceBridge::DevicesRead MobileDeviceBridge::readDevicesWaiting(double wait) {
  DevicesRead result;
  if (stopped_) return result;
  auto log = Log::category("devices");
  auto devices = list(wait, result.link);
  if (!devices) {
    result.link = DeviceLink::noLibrary;
    return result;
  }
  // Every device at once, each in its own reader: one that stops answering holds no other.
  std::vector<std::optional<Json>> answers(devices->size());
  {
    std::vector<std::jthread> readers;
    for (std::size_t i = 0; i < devices->size(); ++i)
      readers.emplace_back([this, &answers, &devices, i, wait] {
        const auto& d = (*devices)[i];
        answers[i] = answerOf(runStoppableCommand(
            program_.string(), {"read", d.udid, std::to_string(d.interface), seconds(wait)}, wait, stopped_));
      });
  }
  bool trust = false;
  for (std::size_t i = 0; i < devices->size(); ++i) {
    const auto& answer = answers[i];
    const auto status = answer && answer->contains("status") && (*answer)["status"].is_string()
                            ? MobileDeviceLibrary::readStatusFromRaw((*answer)["status"].get<std::string>())
                            : std::nullopt;
    if (!status) {
      ++result.unanswered;
      log->warn("devices: a device did not answer within {} s", seconds(wait));
      continue;
    }
    if (*status == MobileDeviceLibrary::Read::Status::trust) trust = true;
    if (*status != MobileDeviceLibrary::Read::Status::read) continue;
    const auto reply = answer->find("reply");
    if (reply != answer->end() && reply->is_object()) result.replies.push_back(*reply);
  }
  if (trust && result.link == DeviceLink::ready) result.link = DeviceLink::trustWaits;
  return result;
}

bool MobileDeviceBridge::showOnWiFi(const std::string& udid, double wait) {
  if (stopped_) return false;
  DeviceLink link = DeviceLink::ready;
  const auto devices = list(wait, link);
  if (!devices) return false;
  bool onCable = false;
  for (const auto& d : *devices) onCable = onCable || (d.udid == udid && d.interface == MobileDeviceLibrary::cable);
  if (!onCable) return false;
  const auto answer = answerOf(runStoppableCommand(program_.string(), {"wifi", udid}, wait, stopped_));
  if (!answer) return false;
  const auto ok = answer->find("ok");
  return ok != answer->end() && ok->is_boolean() && ok->get<bool>();
}

fs::path deviceReaderProgram() { return OwnProgram::beside("ZerithDeviceReader"); }

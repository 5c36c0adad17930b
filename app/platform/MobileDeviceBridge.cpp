/*
 * Learns about attached devices by running a separate reader program and interpreting the JSON it
 * prints, so a crash or hang of the reader arrives here as an outcome to handle. list asks which
 * devices there are and expresses trouble as a DeviceLink; readDevicesWaiting then runs one reader
 * per listed device in parallel and folds the answers into one result; showOnWiFi lists first and
 * then sends one command. stopped_ is checked on entry and handed to each run, refusedLock_ guards
 * the refusals remembered between reads, and saidMissing_ holds back repeated log lines.
 */
#include "platform/MobileDeviceBridge.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <thread>

#include "model/OutsideJson.hpp"
#include "platform/CommandRunner.hpp"
#include "platform/Log.hpp"
#include "platform/MobileDeviceLibrary.hpp"
#include "platform/OwnProgram.hpp"
#include "platform/UsbmuxdInstall.hpp"

namespace fs = std::filesystem;

namespace {

/// The reader's one JSON object; nothing when it said none.
std::optional<Json> answerOf(const std::optional<std::string>& output) {
  if (!output) return std::nullopt;
  const Json j = jsonc::parseOutside(*output);
  if (!j.is_object()) return std::nullopt;
  return j;
}

std::optional<Json> answerOf(const CommandOutcome& outcome) {
  // Output counts only when the reader exited normally; what a crashed or timed-out one printed
  // may be cut short and is ignored.
  if (outcome.end != CommandOutcome::End::exited) return std::nullopt;
  return answerOf(std::optional<std::string>(outcome.output));
}

/// What a reader that gave no answer says of what stands in the way.
DeviceLink linkOfEnd(CommandOutcome::End end) {
  switch (end) {
    case CommandOutcome::End::notStarted: return DeviceLink::noReader;
    // The reader waits for usbmuxd's list: usbmuxd took the request and gave nothing.
    case CommandOutcome::End::timedOut: return DeviceLink::usbmuxdSilent;
    // Being stopped is this side's own doing and says nothing against the devices or the reader.
    case CommandOutcome::End::stopped: return DeviceLink::ready;
    case CommandOutcome::End::exited:
    case CommandOutcome::End::failed:
    case CommandOutcome::End::crashed: break;
  }
  return DeviceLink::readerCrashed;
}

std::string_view endName(CommandOutcome::End end) {
  switch (end) {
    // Callers ask for a name only after the answer proved unusable, so a normal exit here means
    // output that could not be used.
    case CommandOutcome::End::exited: return "said nothing readable";
    case CommandOutcome::End::notStarted: return "could not be started";
    case CommandOutcome::End::failed: return "failed";
    case CommandOutcome::End::crashed: return "crashed";
    case CommandOutcome::End::timedOut: return "timed out";
    case CommandOutcome::End::stopped: return "was stopped";
  }
  return "failed";
}

std::string seconds(double s) { return fmt::format("{:.6g}", s); }

}  // namespace

MobileDeviceBridge::MobileDeviceBridge(fs::path program, fs::path system)
    : program_(std::move(program)), system_(std::move(system)) {}

// Nothing is returned when the reader gave no usable answer, and an empty list when it answered
// but no device can be read or none is attached. link is set in either case, so callers must look
// at it before taking an empty list for "no devices".
std::optional<std::vector<MobileDeviceLibrary::Listed>> MobileDeviceBridge::list(double wait, DeviceLink& link) {
  auto log = Log::category("devices");
  const auto outcome = runCommandOutcome(program_.string(), {"list"}, wait, stopped_);
  const auto answer = answerOf(outcome);
  if (!answer) {
    link = linkOfEnd(outcome.end);
    log->warn("devices: the device reader's list {}", endName(outcome.end));
    return std::nullopt;
  }
  const auto linkField = answer->find("link");
  const auto said = linkField != answer->end() && linkField->is_string()
                        ? deviceLinkFromRaw(linkField->get<std::string>())
                        : std::nullopt;
  // An answer whose link is absent or not recognised is treated as a missing library, not as
  // ready.
  link = said.value_or(DeviceLink::noLibrary);
  // usbmuxd that is installed but not running starts when a device is plugged in; one that is
  // installed is not asked for with the library.
  if (link == DeviceLink::noUsbmuxd && UsbmuxdInstall::at(system_).installed) link = DeviceLink::usbmuxdIdle;
  if (link == DeviceLink::noLibrary && !UsbmuxdInstall::at(system_).installed) link = DeviceLink::noLibraryNorUsbmuxd;
  if (link != DeviceLink::ready) {
    // Said once while it lasts, and again after it was mended and went missing again.
    if (!saidMissing_.exchange(true))
      log->info("devices: none can be read: {}",
                link == DeviceLink::noUsbmuxd || link == DeviceLink::usbmuxdIdle
                    ? std::string("usbmuxd does not answer")
                    : fmt::format("{} or {} is missing, or lacks a function", MobileDeviceLibrary::libraryName,
                                  MobileDeviceLibrary::plistName));
    return std::vector<MobileDeviceLibrary::Listed>{};
  }
  saidMissing_ = false;
  std::vector<MobileDeviceLibrary::Listed> devices;
  const auto listed = answer->find("devices");
  // Ready without a list of devices counts as no devices, not as an error.
  if (listed == answer->end() || !listed->is_array()) return devices;
  for (const auto& d : *listed) {
    if (!d.is_object()) continue;
    const auto udid = d.find("udid");
    const auto interface = d.find("interface");
    // The udid is what later reads and the remembered refusals go by, so an entry without one is
    // useless and is skipped.
    if (udid == d.end() || !udid->is_string() || udid->get<std::string>().empty()) continue;
    // Anything that is not plainly the network value counts as a cable connection.
    const int kind = interface != d.end() && interface->is_number_integer() && interface->get<int>() == MobileDeviceLibrary::network
                         ? MobileDeviceLibrary::network
                         : MobileDeviceLibrary::cable;
    // The number of this attachment, compared with the one stored at a refusal. A missing one
    // becomes 0.
    const auto handle = d.find("handle");
    devices.push_back({udid->get<std::string>(), kind,
                       handle != d.end() && handle->is_number_integer() ? handle->get<long long>() : 0});
  }
  return devices;
}

// Lists the devices, reads them all at once, then sorts the outcomes. The full wait is given to
// the list and again to the readers, so a call can last about twice that long. askAgain forgets
// the remembered refusals first.
MobileDeviceBridge::DevicesRead MobileDeviceBridge::readDevicesWaiting(double wait, bool askAgain) {
  DevicesRead result;
  if (stopped_) return result;
  auto log = Log::category("devices");
  auto devices = list(wait, result.link);
  if (!devices) {
    // What usbmuxd can list is known from its installation even while it does not answer.
    result.listsNetwork = UsbmuxdInstall::at(system_).listsNetwork;
    return result;
  }
  const bool anyOnNetwork = std::any_of(devices->begin(), devices->end(), [](const auto& d) {
    return d.interface == MobileDeviceLibrary::network;
  });
  // A device seen on the network proves that usbmuxd lists such devices; otherwise its
  // installation has to tell.
  result.listsNetwork = anyOnNetwork ? std::optional<bool>(true) : UsbmuxdInstall::at(system_).listsNetwork;
  // A refusal holds while the device stays attached as it was when it refused: one that left the
  // list, or came back under a new number (plugged in again), may be asked again.
  std::map<std::string, long long> refused;
  {
    std::lock_guard guard(refusedLock_);
    if (askAgain) refused_.clear();
    // With a refusal stored under number 4, the entry stays while that device is listed as 4 and
    // goes once it is listed only as 7 or not at all.
    std::erase_if(refused_, [&](const auto& entry) {
      return std::none_of(devices->begin(), devices->end(),
                          [&](const auto& d) { return d.udid == entry.first && d.handle == entry.second; });
    });
    // The readers below work on this copy, so the lock is not held while they run.
    refused = refused_;
  }
  const auto stillRefused = [&](const MobileDeviceLibrary::Listed& d) {
    const auto it = refused.find(d.udid);
    return it != refused.end() && it->second == d.handle;
  };
  // Every device at once, each in its own reader: one that stops answering holds no other.
  std::vector<CommandOutcome> outcomes(devices->size());
  {
    // jthread joins when it is destroyed, so leaving this block waits for all readers. That makes
    // the captured references valid and outcomes complete before it is evaluated. No lock is
    // needed for outcomes: it has its final size already and each thread writes only its own slot.
    std::vector<std::jthread> readers;
    for (std::size_t i = 0; i < devices->size(); ++i)
      readers.emplace_back([this, &outcomes, &devices, &stillRefused, i, wait] {
        const auto& d = (*devices)[i];
        std::vector<std::string> arguments{"read", d.udid, std::to_string(d.interface), seconds(wait)};
        // A device that refused earlier is still read, but its reader is told so by this extra
        // argument.
        if (stillRefused(d)) arguments.push_back("unpaired");
        outcomes[i] = runCommandOutcome(program_.string(), arguments, wait, stopped_);
      });
  }
  using Status = MobileDeviceLibrary::Read::Status;
  std::optional<Json> trust, denied;
  std::optional<DeviceLink> wrong;
  std::vector<std::string> read, failed;
  // Goes by the order of the list, not by which reader finished first, so the first trust prompt,
  // refusal or reader fault kept below does not depend on timing.
  for (std::size_t i = 0; i < devices->size(); ++i) {
    const auto& device = (*devices)[i];
    const auto answer = answerOf(outcomes[i]);
    const auto status = answer && answer->contains("status") && (*answer)["status"].is_string()
                            ? MobileDeviceLibrary::readStatusFromRaw((*answer)["status"].get<std::string>())
                            : std::nullopt;
    // No usable status covers a reader that ended badly as well as one that printed something
    // unknown. Each is counted as unanswered; a cable device that timed out is also named as
    // silent, while a network device that timed out is merely counted. A stopped reader is not
    // held against the link.
    if (!status) {
      ++result.unanswered;
      const auto end = outcomes[i].end;
      log->warn("devices: a device's reader {} (bound {} s)", endName(end), seconds(wait));
      if (end == CommandOutcome::End::timedOut && device.interface == MobileDeviceLibrary::cable)
        result.silent.push_back(device.udid);
      else if (end != CommandOutcome::End::timedOut && end != CommandOutcome::End::stopped && !wrong)
        wrong = end == CommandOutcome::End::notStarted ? DeviceLink::noReader : DeviceLink::readerCrashed;
      continue;
    }
    const auto reply = answer->find("reply");
    const bool hasReply = reply != answer->end() && reply->is_object();
    // An empty object stands in when the reader sent no reply, so the optional still records that
    // a prompt is waiting.
    if (*status == Status::trust && !trust) trust = hasReply ? *reply : Json::object();
    if (*status == Status::denied && !denied) denied = hasReply ? *reply : Json::object();
    if (*status == Status::read && hasReply) {
      result.replies.push_back(*reply);
      read.push_back(device.udid);
    }
    if (*status == Status::failed) {
      log->warn("devices: a device could not be read (no session)");
      failed.push_back(device.udid);
    }
    // Any answer other than a refusal lifts the remembered one. A device that gave no usable
    // answer never gets here, so its refusal stays.
    std::lock_guard guard(refusedLock_);
    if (*status == Status::denied) refused_.emplace(device.udid, device.handle);
    else refused_.erase(device.udid);
  }
  // One device can be listed twice, by cable and by network. If the cable read worked and the
  // network read failed, it was read and is not reported as failed; if both failed, it is named
  // once.
  for (const auto& udid : failed)
    if (std::find(read.begin(), read.end(), udid) == read.end() &&
        std::find(result.failed.begin(), result.failed.end(), udid) == result.failed.end())
      result.failed.push_back(udid);
  if (result.link == DeviceLink::ready) {
    // A prompt that waits comes first: it is read again soon. Then a refusal, then a reader that failed.
    if (trust) result.link = DeviceLink::trustWaits;
    else if (denied) result.link = DeviceLink::trustDenied;
    else if (wrong) result.link = *wrong;
    // Carries the reply belonging to the chosen link state; for a reader fault or no trouble at
    // all it is an empty object.
    result.waiting = trust ? *trust : denied ? *denied : Json::object();
  }
  return result;
}

MobileDeviceBridge::WiFiAnswer MobileDeviceBridge::showOnWiFi(const std::string& udid, bool on, double wait) {
  WiFiAnswer result;
  if (stopped_) return result;
  // The list comes first because the command is sent only to a device that is on a cable now. wait
  // applies to the list and to the command separately.
  const auto devices = list(wait, result.link);
  if (!devices) return result;
  bool onCable = false;
  for (const auto& d : *devices) onCable = onCable || (d.udid == udid && d.interface == MobileDeviceLibrary::cable);
  // The link in the answer still tells what the list found, so a device that is merely not on a
  // cable can be told from trouble with the connection.
  if (!onCable) return result;
  const auto answer = answerOf(runStoppableCommand(program_.string(), {"wifi", udid, on ? "on" : "off"}, wait, stopped_));
  if (!answer) return result;
  const auto ok = answer->find("ok");
  // Only a literal true counts as success; a missing field or another type does not.
  result.ok = ok != answer->end() && ok->is_boolean() && ok->get<bool>();
  return result;
}

// Looks at the installation alone and runs no reader, so it can be asked without waiting for
// devices.
std::optional<bool> MobileDeviceBridge::installedListsNetwork() const { return UsbmuxdInstall::at(system_).listsNetwork; }

fs::path deviceReaderProgram() { return OwnProgram::beside("ZerithDeviceReader"); }

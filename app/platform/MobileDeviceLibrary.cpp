#include "platform/MobileDeviceLibrary.hpp"

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace {

// The few shapes of libimobiledevice and libplist this file uses, declared by hand: their
// handles are opaque pointers, their results plain ints (0 is success).
using Plist = void*;
using Device = void*;
using Lockdown = void*;
using PlistService = void*;
struct ServiceDescriptor;

struct DeviceInfo {
  char* udid;
  int connectionType;  // 1 usbmuxd (the cable), 2 network
  void* connectionData;
};

// idevice_options
constexpr int kLookupUsbmux = 1 << 1;
constexpr int kLookupNetwork = 1 << 2;

// lockdownd_error_t values that mean the device waits for the user's Trust: its prompt is on
// screen, or it is locked and shows it once unlocked. A user who chose Don't Trust
// (UserDeniedPairing, -18) is not asked again and again: that device counts as refused.
constexpr int kPasswordProtected = -17;
constexpr int kUserDeniedPairing = -18;
constexpr int kPairingDialogPending = -19;

// plist_type
enum PlistType { kBoolean, kUint, kReal, kString, kArray, kDict, kDate, kData, kKey, kUid, kNone };

constexpr const char* kLabel = "Zerith";

/// The functions looked up by name; `ready` only when every one was found.
struct Library {
  bool ready = false;
  int (*getDeviceListExtended)(DeviceInfo***, int*) = nullptr;
  int (*deviceListExtendedFree)(DeviceInfo**) = nullptr;
  int (*newWithOptions)(Device*, const char*, int) = nullptr;
  int (*deviceFree)(Device) = nullptr;
  int (*clientNewWithHandshake)(Device, Lockdown*, const char*) = nullptr;
  int (*clientFree)(Lockdown) = nullptr;
  int (*getValue)(Lockdown, const char*, const char*, Plist*) = nullptr;
  int (*startService)(Lockdown, const char*, ServiceDescriptor**) = nullptr;
  int (*descriptorFree)(ServiceDescriptor*) = nullptr;
  int (*serviceNew)(Device, ServiceDescriptor*, PlistService*) = nullptr;
  int (*serviceFree)(PlistService) = nullptr;
  int (*sendXml)(PlistService, Plist) = nullptr;
  int (*receiveWithTimeout)(PlistService, Plist*, unsigned int) = nullptr;
  // Only the Wi-Fi switch needs it: a library without it still reads devices.
  int (*setValue)(Lockdown, const char*, const char*, Plist) = nullptr;
  // Only the name of a device that has not trusted this computer needs it.
  int (*clientNew)(Device, Lockdown*, const char*) = nullptr;
  // Only telling a device plugged in again from one that stayed needs it.
  int (*getHandle)(Device, std::uint32_t*) = nullptr;

  Plist (*newDict)() = nullptr;
  Plist (*newString)(const char*) = nullptr;
  Plist (*newBool)(std::uint8_t) = nullptr;
  void (*dictSetItem)(Plist, const char*, Plist) = nullptr;
  void (*plistFree)(Plist) = nullptr;
  int (*nodeType)(Plist) = nullptr;
  void (*stringValue)(Plist, char**) = nullptr;
  void (*boolValue)(Plist, std::uint8_t*) = nullptr;
  void (*uintValue)(Plist, std::uint64_t*) = nullptr;
  void (*realValue)(Plist, double*) = nullptr;
  void (*dictNewIter)(Plist, void**) = nullptr;
  void (*dictNextItem)(Plist, void*, char**, Plist*) = nullptr;
  std::uint32_t (*arraySize)(Plist) = nullptr;
  Plist (*arrayItem)(Plist, std::uint32_t) = nullptr;
};

template <class F>
bool find(void* handle, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(handle, name));
  return function != nullptr;
}

Library open() {
  Library l;
  const char* moved = std::getenv("ZERITH_IMOBILEDEVICE_LIBRARY");
  void* device = ::dlopen(moved && *moved ? moved : MobileDeviceLibrary::libraryName, RTLD_NOW | RTLD_LOCAL);
  void* plist = device ? ::dlopen(MobileDeviceLibrary::plistName, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!device || !plist) return l;
  find(device, "lockdownd_set_value", l.setValue);
  find(device, "lockdownd_client_new", l.clientNew);
  find(device, "idevice_get_handle", l.getHandle);
  l.ready = find(device, "idevice_get_device_list_extended", l.getDeviceListExtended) &&
            find(device, "idevice_device_list_extended_free", l.deviceListExtendedFree) &&
            find(device, "idevice_new_with_options", l.newWithOptions) && find(device, "idevice_free", l.deviceFree) &&
            find(device, "lockdownd_client_new_with_handshake", l.clientNewWithHandshake) &&
            find(device, "lockdownd_client_free", l.clientFree) && find(device, "lockdownd_get_value", l.getValue) &&
            find(device, "lockdownd_start_service", l.startService) &&
            find(device, "lockdownd_service_descriptor_free", l.descriptorFree) &&
            find(device, "property_list_service_client_new", l.serviceNew) &&
            find(device, "property_list_service_client_free", l.serviceFree) &&
            find(device, "property_list_service_send_xml_plist", l.sendXml) &&
            find(device, "property_list_service_receive_plist_with_timeout", l.receiveWithTimeout) &&
            find(plist, "plist_new_dict", l.newDict) && find(plist, "plist_new_string", l.newString) &&
            find(plist, "plist_new_bool", l.newBool) && find(plist, "plist_dict_set_item", l.dictSetItem) &&
            find(plist, "plist_free", l.plistFree) && find(plist, "plist_get_node_type", l.nodeType) &&
            find(plist, "plist_get_string_val", l.stringValue) && find(plist, "plist_get_bool_val", l.boolValue) &&
            find(plist, "plist_get_uint_val", l.uintValue) && find(plist, "plist_get_real_val", l.realValue) &&
            find(plist, "plist_dict_new_iter", l.dictNewIter) && find(plist, "plist_dict_next_item", l.dictNextItem) &&
            find(plist, "plist_array_get_size", l.arraySize) && find(plist, "plist_array_get_item", l.arrayItem);
  return l;
}

const Library& library() {
  static const Library l = open();
  return l;
}

/// A plist node as JSON; nothing for the kinds the replies are not read for (dates, data), and
/// for what lies deeper than the deepest level walked, which sets `cut`.
std::optional<Json> toJson(const Library& l, Plist node, bool& cut, int depth = 0) {
  if (!node) return std::nullopt;
  if (depth > MobileDeviceLibrary::deepestLevel) {
    cut = true;
    return std::nullopt;
  }
  switch (l.nodeType(node)) {
    case kBoolean: {
      std::uint8_t value = 0;
      l.boolValue(node, &value);
      return Json(value != 0);
    }
    case kUint: {
      std::uint64_t value = 0;
      l.uintValue(node, &value);
      // The library keeps a negative number as its two's complement.
      return Json(static_cast<std::int64_t>(value));
    }
    case kReal: {
      double value = 0;
      l.realValue(node, &value);
      if (!std::isfinite(value)) return std::nullopt;
      return Json(value);
    }
    case kString: {
      char* value = nullptr;
      l.stringValue(node, &value);
      if (!value) return std::nullopt;
      Json j = std::string(value);
      std::free(value);
      return j;
    }
    case kArray: {
      Json j = Json::array();
      const std::uint32_t size = l.arraySize(node);
      for (std::uint32_t i = 0; i < size; ++i)
        if (auto item = toJson(l, l.arrayItem(node, i), cut, depth + 1)) j.push_back(std::move(*item));
      return j;
    }
    case kDict: {
      Json j = Json::object();
      void* iter = nullptr;
      l.dictNewIter(node, &iter);
      if (!iter) return j;
      for (;;) {
        char* key = nullptr;
        Plist value = nullptr;
        l.dictNextItem(node, iter, &key, &value);
        if (!key) break;
        if (auto item = toJson(l, value, cut, depth + 1)) j[std::string(key)] = std::move(*item);
        std::free(key);
        if (!value) break;
      }
      std::free(iter);
      return j;
    }
    default:
      return std::nullopt;
  }
}

struct PlistFree {
  const Library* l;
  void operator()(void* node) const {
    if (node) l->plistFree(node);
  }
};
using PlistHolder = std::unique_ptr<void, PlistFree>;

/// A reply as JSON, as far as it is walked. libplist frees a tree by recursion, as deep as the
/// tree: one nested deeper than the reader walks is left to the end of this process, which
/// comes right after its one job.
std::optional<Json> replyOf(const Library& l, Plist node) {
  PlistHolder held(node, PlistFree{&l});
  bool cut = false;
  auto json = toJson(l, node, cut);
  if (cut) (void)held.release();
  return json;
}

PlistHolder dictOf(const Library& l, std::initializer_list<std::pair<const char*, std::string>> entries) {
  PlistHolder dict(l.newDict(), PlistFree{&l});
  for (const auto& [key, value] : entries) l.dictSetItem(dict.get(), key, l.newString(value.c_str()));
  return dict;
}

/// One open device with a lockdown session.
struct Session {
  const Library& l;
  Device device = nullptr;
  Lockdown lockdown = nullptr;
  int status = -256;

  /// With `handshake` false, a connection without pairing or session, which answers only the
  /// few values a device tells any computer (its name and model).
  Session(const Library& library, const std::string& udid, int interface, bool handshake = true) : l(library) {
    const int options = interface == MobileDeviceLibrary::network ? kLookupNetwork : kLookupUsbmux;
    if (l.newWithOptions(&device, udid.c_str(), options) != 0 || !device) {
      device = nullptr;
      return;
    }
    if (!handshake && !l.clientNew) return;
    status = (handshake ? l.clientNewWithHandshake : l.clientNew)(device, &lockdown, kLabel);
    if (status != 0) lockdown = nullptr;
  }
  ~Session() {
    if (lockdown) l.clientFree(lockdown);
    if (device) l.deviceFree(device);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool open() const { return lockdown != nullptr; }

  std::optional<Json> value(const char* domain, const char* key) {
    Plist node = nullptr;
    if (l.getValue(lockdown, domain, key, &node) != 0 || !node) return std::nullopt;
    return replyOf(l, node);
  }

  /// Starts `service`, sends `message` and takes one reply, within `seconds` on the socket.
  std::optional<Json> roundTrip(const char* service, const PlistHolder& message, double seconds) {
    ServiceDescriptor* descriptor = nullptr;
    if (l.startService(lockdown, service, &descriptor) != 0 || !descriptor) return std::nullopt;
    PlistService client = nullptr;
    const int made = l.serviceNew(device, descriptor, &client);
    l.descriptorFree(descriptor);
    if (made != 0 || !client) return std::nullopt;
    std::optional<Json> reply;
    if (l.sendXml(client, message.get()) == 0) {
      Plist node = nullptr;
      const double ms = std::clamp(seconds * 1000, 1.0, 3'600'000.0);
      if (l.receiveWithTimeout(client, &node, static_cast<unsigned int>(ms)) == 0 && node) reply = replyOf(l, node);
    }
    l.serviceFree(client);
    return reply;
  }
};

/// usbmuxd's number for the device as it is attached now; 0 when it cannot be told.
long long handleOf(const Library& l, const MobileDeviceLibrary::Listed& listed) {
  if (!l.getHandle) return 0;
  Device device = nullptr;
  const int options = listed.interface == MobileDeviceLibrary::network ? kLookupNetwork : kLookupUsbmux;
  if (l.newWithOptions(&device, listed.udid.c_str(), options) != 0 || !device) return 0;
  std::uint32_t handle = 0;
  if (l.getHandle(device, &handle) != 0) handle = 0;
  l.deviceFree(device);
  return handle;
}

}  // namespace

namespace MobileDeviceLibrary {

Listing list() {
  const Library& l = library();
  Listing listing;
  if (!l.ready) return listing;
  DeviceInfo** devices = nullptr;
  int count = 0;
  // The list fails only when usbmuxd cannot be asked; with nothing attached it is empty.
  if (l.getDeviceListExtended(&devices, &count) != 0) {
    listing.link = DeviceLink::noUsbmuxd;
    return listing;
  }
  listing.link = DeviceLink::ready;
  for (int i = 0; devices && i < count; ++i) {
    const DeviceInfo* info = devices[i];
    if (!info || !info->udid) continue;
    listing.devices.push_back({info->udid, info->connectionType == 2 ? network : cable});
  }
  if (devices) l.deviceListExtendedFree(devices);
  for (auto& listed : listing.devices) listed.handle = handleOf(l, listed);
  return listing;
}

Read read(const std::string& udid, int interface, double seconds, bool pair) {
  const Library& l = library();
  Read result;
  if (!l.ready) return result;
  Json& reply = result.reply;
  // A device that refused is not opened with the handshake at all: that would ask it to pair.
  std::optional<Session> paired;
  if (pair) paired.emplace(l, udid, interface);
  if (!paired || !paired->open()) {
    const int s = paired ? paired->status : kUserDeniedPairing;
    if (s == kPairingDialogPending || s == kPasswordProtected) result.status = Read::Status::trust;
    else if (s == kUserDeniedPairing) result.status = Read::Status::denied;
    else return result;
    // Which device waits, or said no: it tells its name and model without a session.
    Session plain(l, udid, interface, false);
    reply["UDID"] = udid;
    if (!plain.open()) return result;
    if (auto name = plain.value(nullptr, "DeviceName")) reply["DeviceName"] = *name;
    if (auto type = plain.value(nullptr, "ProductType")) reply["ProductType"] = *type;
    return result;
  }
  Session& session = *paired;
  reply["UDID"] = udid;
  if (auto name = session.value(nullptr, "DeviceName")) reply["DeviceName"] = *name;
  if (auto type = session.value(nullptr, "ProductType")) reply["ProductType"] = *type;
  if (auto battery = session.value("com.apple.mobile.battery", nullptr)) reply["BatteryDomain"] = *battery;
  reply["InterfaceType"] = interface;
  if (auto wireless = session.value("com.apple.mobile.wireless_lockdown", nullptr)) reply["WirelessLockdown"] = *wireless;
  if (auto diagnostics = session.roundTrip("com.apple.mobile.diagnostics_relay",
                                           dictOf(l, {{"Request", "IORegistry"}, {"EntryName", "AppleSmartBattery"}}),
                                           seconds))
    reply["DiagnosticsReply"] = *diagnostics;
  Json watches = Json::array();
  const auto registry =
      session.roundTrip("com.apple.companion_proxy", dictOf(l, {{"Command", "GetDeviceRegistry"}}), seconds);
  if (registry && registry->is_object()) {
    const auto paired = registry->find("PairedDevicesArray");
    if (paired != registry->end() && paired->is_array()) {
      for (const auto& id : *paired) {
        if (!id.is_string()) continue;
        Json watch = Json::object();
        watch["UDID"] = id;
        for (const char* key : {"DeviceName", "ProductType", "BatteryCurrentCapacity", "BatteryIsCharging"}) {
          auto value = session.roundTrip("com.apple.companion_proxy",
                                         dictOf(l, {{"Command", "GetValueFromRegistry"},
                                                    {"GetValueGizmoUDIDKey", id.get<std::string>()},
                                                    {"GetValueKeyKey", key}}),
                                         seconds);
          if (value) watch[key] = *value;
        }
        watches.push_back(std::move(watch));
      }
    }
  }
  reply["Watches"] = std::move(watches);
  result.status = Read::Status::read;
  return result;
}

bool showOnWiFi(const std::string& udid, bool on) {
  const Library& l = library();
  if (!l.ready || !l.setValue) return false;
  Session session(l, udid, cable);
  if (!session.open()) return false;
  // The library keeps the value it is handed.
  if (l.setValue(session.lockdown, "com.apple.mobile.wireless_lockdown", "EnableWifiConnections", l.newBool(on ? 1 : 0)) != 0)
    return false;
  const auto back = session.value("com.apple.mobile.wireless_lockdown", "EnableWifiConnections");
  return back && back->is_boolean() && back->get<bool>() == on;
}

}  // namespace MobileDeviceLibrary

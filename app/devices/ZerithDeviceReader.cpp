// ZerithDeviceReader: does one mobile-device job for the application and says what came of it as
// one JSON object on its standard output. libimobiledevice waits on the device's sockets, some
// calls without a time-out, so a device that stops answering holds this program, never the
// application, which ends it at its bound (platform/MobileDeviceBridge.hpp).
//   ZerithDeviceReader list                         what usbmuxd lists
//   ZerithDeviceReader read UDID INTERFACE SECONDS [unpaired]
//                                                   one device's reply dictionary; "unpaired"
//                                                   for one that refused: nothing that pairs
//   ZerithDeviceReader wifi UDID on|off             shows the device on Wi-Fi, or stops it (only
//                                                   when asked)
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/MobileDeviceLibrary.hpp"

namespace {

int say(const Json& answer) {
  // A device's texts are outside input: bytes that are no UTF-8 are replaced, not fatal.
  const std::string text = answer.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

// libimobiledevice and libplist copy and free a reply's tree by recursion, as deep as a device
// nests it (up to what a message of the largest size holds): the job runs on a thread whose stack
// holds that. Only the pages it touches are ever used.
constexpr std::size_t kJobStack = std::size_t(1) << 30;

int doJob(int argc, char** argv) {
  using namespace MobileDeviceLibrary;
  const std::string_view job = argc > 1 ? argv[1] : "";
  if (job == "list" && argc == 2) {
    const Listing listing = list();
    Json devices = Json::array();
    for (const auto& device : listing.devices)
      devices.push_back({{"udid", device.udid}, {"interface", device.interface}, {"handle", device.handle}});
    return say({{"link", rawValue(listing.link)}, {"devices", devices}});
  }
  if (job == "read" && (argc == 5 || (argc == 6 && std::string_view(argv[5]) == "unpaired"))) {
    char* end = nullptr;
    const long interface = std::strtol(argv[3], &end, 10);
    const double seconds = std::strtod(argv[4], nullptr);
    if (*end != '\0' || (interface != cable && interface != network) || !(seconds > 0)) return 2;
    const Read result = read(argv[2], static_cast<int>(interface), seconds, argc == 5);
    return say({{"status", rawValue(result.status)}, {"reply", result.reply}});
  }
  if (job == "wifi" && argc == 4) {
    const std::string_view value = argv[3];
    if (value != "on" && value != "off") return 2;
    return say({{"ok", showOnWiFi(argv[2], value == "on")}});
  }
  std::fputs("usage: ZerithDeviceReader list | read UDID INTERFACE SECONDS [unpaired] | wifi UDID on|off\n", stderr);
  return 2;
}

struct Job {
  int argc;
  char** argv;
  int status = 2;
};

void* runJob(void* job) {
  auto* j = static_cast<Job*>(job);
  j->status = doJob(j->argc, j->argv);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Job work{argc, argv};
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return doJob(argc, argv);
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, kJobStack) == 0 &&
                       pthread_create(&thread, &attributes, runJob, &work) == 0;
  pthread_attr_destroy(&attributes);
  // Without a thread of that stack (no room for it), the job runs on this one: the usual
  // replies hold in the default stack, and a reply too deep for it ends this process alone.
  if (!started) return doJob(argc, argv);
  pthread_join(thread, nullptr);
  return work.status;
}

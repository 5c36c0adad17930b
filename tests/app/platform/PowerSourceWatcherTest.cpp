// Power-source changes from the kernel's device events.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/PowerSourceWatcher.hpp"

namespace {

using namespace std::string_literals;

// The s suffix is needed: it builds the string with its full length, whereas a plain literal would
// end at the first \0. A digit from 0 to 7 placed right after \0 would be read as part of the
// escape.
const std::string acOffline =
    "change@/devices/LNXSYSTM:00/LNXSYBUS:00/ACPI0003:00/power_supply/AC\0ACTION=change\0"
    "DEVPATH=/devices/LNXSYSTM:00/LNXSYBUS:00/ACPI0003:00/power_supply/AC\0SUBSYSTEM=power_supply\0"
    "POWER_SUPPLY_NAME=AC\0POWER_SUPPLY_TYPE=Mains\0POWER_SUPPLY_ONLINE=0\0SEQNUM=4242\0"s;
// Same shape as the event above but from another subsystem, so only the SUBSYSTEM line can tell
// that it doesn't matter here.
const std::string usbAdded =
    "add@/devices/pci0000:00/0000:00:14.0/usb1/1-2\0ACTION=add\0DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2\0"
    "SUBSYSTEM=usb\0DEVTYPE=usb_device\0SEQNUM=4243\0"s;
// udev's rebroadcast starts with its own header, not "ACTION@DEVPATH".
const std::string udevMessage = "libudev\0\xfe\xed\xca\xfe SUBSYSTEM=power_supply\0"s;

TEST(PowerSourceWatcherTest, RecognisesPowerSupplyEvents) {
  EXPECT_TRUE(PowerSourceWatcher::isPowerSupplyEvent(acOffline));
  EXPECT_FALSE(PowerSourceWatcher::isPowerSupplyEvent(usbAdded));
  EXPECT_FALSE(PowerSourceWatcher::isPowerSupplyEvent(udevMessage));
  EXPECT_FALSE(PowerSourceWatcher::isPowerSupplyEvent(""));
  // The subsystem must be a whole line.
  EXPECT_FALSE(PowerSourceWatcher::isPowerSupplyEvent("change@/x\0SUBSYSTEM=power_supply_x\0"s));
}

TEST(PowerSourceWatcherTest, FiresOnceForAllWaitingEvents) {
  int pair[2];
  // Datagram sockets keep message boundaries, so each send below arrives as one whole event, as
  // from the kernel's socket.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair), 0);
  int fired = 0;
  PowerSourceWatcher watcher(pair[0], [&] { ++fired; });
  EXPECT_FALSE(watcher.dispatch());  // nothing waiting: returns at once
  ::send(pair[1], usbAdded.data(), usbAdded.size(), 0);
  // An event was waiting this time, but of the wrong subsystem, so the result is still false and
  // the callback doesn't run.
  EXPECT_FALSE(watcher.dispatch());
  EXPECT_EQ(fired, 0);
  ::send(pair[1], acOffline.data(), acOffline.size(), 0);
  ::send(pair[1], usbAdded.data(), usbAdded.size(), 0);
  ::send(pair[1], acOffline.data(), acOffline.size(), 0);
  // Three events wait and two of them match, yet one dispatch makes one call: the callback says
  // that something changed, not how often.
  EXPECT_TRUE(watcher.dispatch());
  EXPECT_EQ(fired, 1);
  ::close(pair[1]);
}

TEST(PowerSourceWatcherTest, OpensTheKernelSocketOrStaysSilent) {
  int fired = 0;
  PowerSourceWatcher watcher([&] { ++fired; });
  watcher.dispatch();  // never blocks, whether or not the socket could be opened
  // With no socket no event can arrive, so the count has to be 0. With an open one, a real power
  // change during the test could fire the callback, so nothing is asserted.
  if (watcher.fd() < 0) {
    EXPECT_EQ(fired, 0);
  }
}

}  // namespace

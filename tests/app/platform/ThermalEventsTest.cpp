// The kernel's thermal events: the family's answer and the event messages, read from bytes.
#include <gtest/gtest.h>

#include <linux/thermal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ThermalEvents.hpp"
#include "support/NetlinkMessages.hpp"

namespace {

using namespace netlink_messages;

constexpr std::uint16_t thermalFamily = 0x1a;

std::string groupEntry(std::uint16_t index, std::uint32_t id, std::string_view name) {
  return attribute(index | NLA_F_NESTED,
                   attribute(CTRL_ATTR_MCAST_GRP_ID, u32(id)) + attribute(CTRL_ATTR_MCAST_GRP_NAME, text(name)));
}

/// The controller's answer for the thermal family, laid out as the kernel sends it, with the
/// given multicast groups.
std::string familyAnswer(std::string_view name, std::string_view groups) {
  const std::string operation =
      attribute(1 | NLA_F_NESTED,
                attribute(CTRL_ATTR_OP_ID, u32(THERMAL_GENL_CMD_TZ_GET_ID)) + attribute(CTRL_ATTR_OP_FLAGS, u32(0)));
  return genericMessage(
      GENL_ID_CTRL, CTRL_CMD_NEWFAMILY,
      attribute(CTRL_ATTR_FAMILY_NAME, text(name)) + attribute(CTRL_ATTR_FAMILY_ID, u16(thermalFamily)) +
          attribute(CTRL_ATTR_VERSION, u32(THERMAL_GENL_VERSION)) + attribute(CTRL_ATTR_HDRSIZE, u32(0)) +
          attribute(CTRL_ATTR_MAXATTR, u32(THERMAL_GENL_ATTR_MAX)) +
          attribute(CTRL_ATTR_OPS | NLA_F_NESTED, operation) +
          attribute(CTRL_ATTR_MCAST_GROUPS | NLA_F_NESTED, groups));
}

const std::string bothGroups =
    groupEntry(1, 7, THERMAL_GENL_SAMPLING_GROUP_NAME) + groupEntry(2, 8, THERMAL_GENL_EVENT_GROUP_NAME);

std::string event(std::uint8_t kind, std::uint16_t family = thermalFamily) {
  return genericMessage(family, kind,
                        attribute(THERMAL_GENL_ATTR_TZ_ID, u32(0)) + attribute(THERMAL_GENL_ATTR_TZ_TRIP_ID, u32(1)));
}

TEST(ThermalEvents, ReadsTheFamilyAndItsEventGroup) {
  const std::string answer = familyAnswer(THERMAL_GENL_FAMILY_NAME, bothGroups);
  EXPECT_EQ(ThermalEvents::parseFamily(answer), (ThermalEvents::Family{.id = thermalFamily, .eventGroup = 8}));

  // Every answer cut short of its end reads as nothing (each a copy of its own size, so a
  // read past it is one the sanitizers see).
  for (std::size_t size = 0; size < answer.size(); ++size)
    EXPECT_EQ(ThermalEvents::parseFamily(answer.substr(0, size)), std::nullopt) << size;

  // The family the kernel does not have: an error answer.
  std::string missing(NLMSG_HDRLEN, '\0');
  const nlmsghdr errorHeader{.nlmsg_len = NLMSG_HDRLEN + 4 + NLMSG_HDRLEN,
                             .nlmsg_type = NLMSG_ERROR,
                             .nlmsg_flags = 0,
                             .nlmsg_seq = 1,
                             .nlmsg_pid = 0};
  std::memcpy(missing.data(), &errorHeader, sizeof errorHeader);
  missing += u32(static_cast<std::uint32_t>(-ENOENT)) + std::string(NLMSG_HDRLEN, '\0');

  std::string longGroupName = familyAnswer(THERMAL_GENL_FAMILY_NAME, bothGroups);
  // The last group's name attribute claims four bytes more than its message holds.
  const auto name = longGroupName.rfind(std::string("event") + '\0') - NLA_HDRLEN;
  longGroupName[name] = static_cast<char>(longGroupName[name] + 4);
  std::string zeroLength = familyAnswer(THERMAL_GENL_FAMILY_NAME, bothGroups);
  zeroLength[NLMSG_HDRLEN + GENL_HDRLEN] = 0;  // the first attribute's length

  const struct {
    const char* what;
    std::string datagram;
  } unreadable[] = {
      {"an error answer", missing},
      {"no event group", familyAnswer(THERMAL_GENL_FAMILY_NAME, groupEntry(1, 7, THERMAL_GENL_SAMPLING_GROUP_NAME))},
      {"another family", familyAnswer("thermal_event", bothGroups)},
      {"a group's name past its message", longGroupName},
      {"an attribute of no length", zeroLength},
      {"a family id of one byte", genericMessage(GENL_ID_CTRL, CTRL_CMD_NEWFAMILY,
                                                 attribute(CTRL_ATTR_FAMILY_NAME, text(THERMAL_GENL_FAMILY_NAME)) +
                                                     attribute(CTRL_ATTR_FAMILY_ID, "\x1a") +
                                                     attribute(CTRL_ATTR_MCAST_GROUPS | NLA_F_NESTED, bothGroups))},
      {"an event, not an answer", event(THERMAL_GENL_EVENT_TZ_TRIP_UP, GENL_ID_CTRL)},
  };
  for (const auto& c : unreadable) EXPECT_EQ(ThermalEvents::parseFamily(c.datagram), std::nullopt) << c.what;
}

TEST(ThermalEvents, ZoneAndTripEventsAskForAReading) {
  for (std::uint8_t kind = THERMAL_GENL_EVENT_UNSPEC; kind <= THERMAL_GENL_EVENT_MAX; ++kind) {
    const bool zones = kind >= THERMAL_GENL_EVENT_TZ_CREATE && kind <= THERMAL_GENL_EVENT_TZ_TRIP_DELETE;
    EXPECT_EQ(ThermalEvents::hasZoneChange(event(kind), thermalFamily), zones) << int(kind);
  }
  const std::string tripUp = event(THERMAL_GENL_EVENT_TZ_TRIP_UP);
  const std::string cooling = event(THERMAL_GENL_EVENT_CDEV_STATE_UPDATE);
  // Another family's message with the same command number.
  EXPECT_FALSE(ThermalEvents::hasZoneChange(tripUp, thermalFamily + 1));
  // Several messages in one datagram: any one counts.
  EXPECT_TRUE(ThermalEvents::hasZoneChange(cooling + tripUp, thermalFamily));
  // A message cut short counts for nothing, nor does one too short for its command.
  EXPECT_FALSE(ThermalEvents::hasZoneChange(std::string_view(tripUp).substr(0, tripUp.size() - 1), thermalFamily));
  std::string headerOnly = tripUp.substr(0, NLMSG_HDRLEN + 1);
  headerOnly[0] = NLMSG_HDRLEN + 1;
  EXPECT_FALSE(ThermalEvents::hasZoneChange(headerOnly, thermalFamily));
}

TEST(ThermalEvents, DrainTakesEveryWaitingMessage) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair), 0);
  ThermalEvents events(pair[0], thermalFamily);
  EXPECT_FALSE(events.drain());  // nothing waiting: returns at once
  const std::string cooling = event(THERMAL_GENL_EVENT_CDEV_STATE_UPDATE);
  const std::string tripDown = event(THERMAL_GENL_EVENT_TZ_TRIP_DOWN);
  ::send(pair[1], cooling.data(), cooling.size(), 0);
  EXPECT_FALSE(events.drain());
  for (const std::string* message : {&cooling, &tripDown, &cooling})
    ::send(pair[1], message->data(), message->size(), 0);
  EXPECT_TRUE(events.drain());
  EXPECT_FALSE(events.drain());  // all taken
  ::close(pair[1]);
}

TEST(ThermalEvents, JoinsTheKernelOrSaysWhyNot) {
  ThermalEvents events;
  // Whether this kernel has the family is its own affair; either way nothing blocks.
  EXPECT_EQ(events.available(), events.fd() >= 0);
  EXPECT_EQ(events.failure().empty(), events.available());
  (void)events.drain();
}

}  // namespace

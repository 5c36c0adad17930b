#pragma once
// The rules on device readings: how fresh a reading is, which device has gone quiet,
// which deserve an offer to sync over Wi-Fi, how new readings merge into the roster kept
// in "devices.json", and when the next device read is due. Pure: "now" is passed in.
#include <optional>
#include <string>
#include <vector>

#include "model/Date.hpp"
#include "model/DeviceBattery.hpp"

namespace DeviceRoster {

/// Least time between two device reads.
inline constexpr double interval = 900;
/// How long one device read listens for connected devices.
inline constexpr double listen = 10;
/// A device not seen for this long leaves the roster (14 days).
inline constexpr double keep = 1209600;
/// A reading at least this old is no longer live (20 minutes).
inline constexpr double away = 1200;
/// A reading at least this old is old (6 hours).
inline constexpr double old = 21600;
/// A charging flag at least this old is no longer shown as charging.
inline constexpr double chargingFresh = 300;

enum class Freshness { live, past, old };

/// live below 1200 s of age, past below 21600 s, old after. A reading from the future is new.
Freshness freshness(const DeviceBattery& reading, Date now);
bool isAway(const DeviceBattery& reading, Date now);
/// Charging, and reported so less than 300 s ago.
bool isCharging(const DeviceBattery& reading, Date now);
/// The readings younger than 6 hours, in order.
std::vector<DeviceBattery> glanceable(const std::vector<DeviceBattery>& readings, Date now);
/// The live readings that could sync over Wi-Fi but do not, in order.
std::vector<DeviceBattery> wifiOffers(const std::vector<DeviceBattery>& readings, Date now);
/// The readings set to show on Wi-Fi that were read on the cable less than 20 minutes ago:
/// the devices whose setting can be turned off again, in the given order.
std::vector<DeviceBattery> wifiStops(const std::vector<DeviceBattery>& readings, Date now);
/// The phone or tablet that has gone quiet longest: at least 6 hours old, or at least
/// 20 minutes with Wi-Fi sync off. Watches and other devices never count.
std::optional<DeviceBattery> quiet(const std::vector<DeviceBattery>& readings, Date now);

/// The new roster: the fresh readings (first of each id, keeping known health and cycles
/// where they bring none), then the known readings not read now and younger than 14 days;
/// sorted by kind, then by name as a file browser orders names. Ties keep their order.
std::vector<DeviceBattery> merge(const std::vector<DeviceBattery>& known, const std::vector<DeviceBattery>& fresh,
                                 Date now);

/// Whether the setting "devices.asked" turns on at launch for this stored roster.
bool askedAtLaunch(bool asked, const std::vector<DeviceBattery>& known);
/// Whether the system may look for devices at all.
bool mayLook(bool asked, const std::vector<DeviceBattery>& known);
/// Whether a device read is due: allowed to look, and 900 s since the last read started.
bool shouldRead(bool asked, const std::vector<DeviceBattery>& known, std::optional<Date> lastRead, Date now);
/// With fewer than 2 tiles the tile for adding a device starts expanded.
bool addTileStartsOpen(int tiles);
/// Phones, then tablets, that a paired Bluetooth name suggests ("iphone", "ipad" in any case)
/// but that have no reading.
std::vector<DeviceBattery::Kind> pairedNotRead(const std::vector<std::string>& names,
                                               const std::vector<DeviceBattery>& devices);

}  // namespace DeviceRoster

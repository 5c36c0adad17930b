#pragma once
// What the installed system says of usbmuxd, read from its files under a root (`Roots::system`):
// whether it is installed at all (its program or its systemd unit is there), and whether its
// version can list devices on the network. Debian 12's usbmuxd 1.1.1 lists devices on the cable
// only; later versions list those usbmuxd finds on the network as well.
#include <filesystem>
#include <optional>
#include <string_view>

struct UsbmuxdInstall {
  bool installed = false;
  /// False for a version that lists devices on the cable only; nothing when no version is known.
  std::optional<bool> listsNetwork;
  bool operator==(const UsbmuxdInstall&) const = default;

  /// Read from the system under `root`: /usr/sbin/usbmuxd, its unit in /usr/lib/systemd/system
  /// or /lib/systemd/system, and its version in the package database (/var/lib/dpkg/status).
  static UsbmuxdInstall at(const std::filesystem::path& root);
  /// Whether a package version ("1.1.1-2+deb12u1", "1:1.1.2~git1-1") can list network devices:
  /// false up to 1.1.1, true above it, nothing when it cannot be read.
  static std::optional<bool> versionListsNetwork(std::string_view version);
};

#include "platform/UsbmuxdInstall.hpp"

#include <array>
#include <fstream>
#include <string>
#include <system_error>

namespace {

bool presentAt(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

/// The version of the installed package `name` in a dpkg status file; nothing when it is not
/// installed there or the file cannot be read.
std::optional<std::string> installedVersion(const std::filesystem::path& status, std::string_view name) {
  std::ifstream in(status);
  if (!in) return std::nullopt;
  std::string line, package, version, state;
  const auto stanzaEnds = [&]() -> std::optional<std::string> {
    if (package == name && state.ends_with(" installed") && !version.empty()) return version;
    package.clear();
    version.clear();
    state.clear();
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (auto found = stanzaEnds()) return found;
      continue;
    }
    if (line.starts_with("Package: ")) package = line.substr(9);
    else if (line.starts_with("Version: ")) version = line.substr(9);
    else if (line.starts_with("Status: ")) state = line.substr(8);
  }
  return stanzaEnds();
}

}  // namespace

std::optional<bool> UsbmuxdInstall::versionListsNetwork(std::string_view version) {
  // [epoch:]upstream[-revision]
  if (const auto colon = version.find(':'); colon != std::string_view::npos) version.remove_prefix(colon + 1);
  if (const auto dash = version.rfind('-'); dash != std::string_view::npos) version = version.substr(0, dash);
  std::array<long, 3> parts{0, 0, 0};
  std::size_t at = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::size_t digits = 0;
    long value = 0;
    while (at < version.size() && version[at] >= '0' && version[at] <= '9' && digits < 6) {
      value = value * 10 + (version[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0) {
      if (i == 0) return std::nullopt;
      break;
    }
    parts[i] = value;
    if (at < version.size() && version[at] == '.' && i + 1 < parts.size()) ++at;
    else break;
  }
  constexpr std::array<long, 3> lastCableOnly{1, 1, 1};
  if (parts != lastCableOnly) return parts > lastCableOnly;
  // 1.1.1 itself, or a snapshot before it ("~"), lists the cable only; one after it ("+git…")
  // may or may not list the network.
  const std::string_view rest = version.substr(at);
  if (rest.empty() || rest.front() == '~') return false;
  return std::nullopt;
}

UsbmuxdInstall UsbmuxdInstall::at(const std::filesystem::path& root) {
  UsbmuxdInstall install;
  install.installed = presentAt(root / "usr/sbin/usbmuxd") ||
                      presentAt(root / "usr/lib/systemd/system/usbmuxd.service") ||
                      presentAt(root / "lib/systemd/system/usbmuxd.service");
  if (auto version = installedVersion(root / "var/lib/dpkg/status", "usbmuxd"))
    install.listsNetwork = versionListsNetwork(*version);
  return install;
}

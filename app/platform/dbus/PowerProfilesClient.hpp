#pragma once
// The power-profiles daemon's "ActiveProfile" on the system bus: the current name
// "org.freedesktop.UPower.PowerProfiles" at "/org/freedesktop/UPower/PowerProfiles",
// else the older "net.hadess.PowerProfiles" at "/net/hadess/PowerProfiles". Plain C++
// header; the D-Bus work is Qt's.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/PowerSwitches.hpp"

class PowerProfilesClient : public PowerProfiles {
 public:
  PowerProfilesClient();
  explicit PowerProfilesClient(std::string busAddress);
  ~PowerProfilesClient() override;
  PowerProfilesClient(const PowerProfilesClient&) = delete;
  PowerProfilesClient& operator=(const PowerProfilesClient&) = delete;

  static constexpr int kTimeoutMilliseconds = 3000;

  State active() override;
  std::string setActive(const std::string& profile) override;
  void watch(std::function<void()> onChange) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

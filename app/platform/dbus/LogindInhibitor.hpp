#pragma once
// logind's inhibitor locks: "Inhibit" of "org.freedesktop.login1.Manager" at
// "/org/freedesktop/login1" on the system bus, which answers with the descriptor
// that holds the lock. Plain C++ header; the D-Bus work is Qt's.
#include <memory>
#include <optional>
#include <string>

#include "platform/PowerSwitches.hpp"

class QDBusConnection;

class LogindInhibitor : public SleepInhibitor {
 public:
  /// The system bus.
  LogindInhibitor();
  /// The bus at `busAddress`, as tests do with a private bus.
  explicit LogindInhibitor(std::string busAddress);
  ~LogindInhibitor() override;
  LogindInhibitor(const LogindInhibitor&) = delete;
  LogindInhibitor& operator=(const LogindInhibitor&) = delete;

  static constexpr int kTimeoutMilliseconds = 3000;

  Lock inhibit(const std::string& what, const std::string& who, const std::string& why,
               const std::string& mode) override;
  /// No system bus, or no "org.freedesktop.login1" on it, neither running nor startable.
  std::optional<std::string> missing() override;

 private:
  /// The system bus, or the one at the address given.
  QDBusConnection bus() const;

  std::optional<std::string> address_;
  std::string connectionName_;
};

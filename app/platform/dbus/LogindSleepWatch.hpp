#pragma once
// Sleep and wake from logind: "PrepareForSleep" of "org.freedesktop.login1.Manager" on the
// system bus. A "sleep" delay lock is held while awake, so the reaction to the coming sleep
// runs before the system goes down; the lock is released once it has run, and taken again
// at wake. Plain C++ header; the D-Bus work is Qt's. Signals arrive on the thread that runs
// the event loop.
#include <functional>
#include <memory>
#include <string>

class LogindSleepWatch {
 public:
  /// The system bus. Without one `watching()` is false and nothing is ever reported.
  LogindSleepWatch(std::function<void()> onSleep, std::function<void()> onWake);
  /// The bus at `busAddress`, as tests do with a private bus.
  LogindSleepWatch(std::string busAddress, std::function<void()> onSleep, std::function<void()> onWake);
  ~LogindSleepWatch();
  LogindSleepWatch(const LogindSleepWatch&) = delete;
  LogindSleepWatch& operator=(const LogindSleepWatch&) = delete;

  /// Whether the signal is subscribed to.
  bool watching() const;
  /// Whether the delay lock is held now.
  bool holdsDelay() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

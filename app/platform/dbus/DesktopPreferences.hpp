#pragma once
// This desktop's reduce-motion and reduce-transparency choices (see DisplayPreferences.hpp):
// read from the freedesktop settings portal on the session bus ("org.freedesktop.portal.Desktop"
// at "/org/freedesktop/portal/desktop", interface "org.freedesktop.portal.Settings"), from
// KDE's "kdeglobals" and, where no portal answers, from the gsettings tool; followed while the
// application runs through the portal's "SettingChanged" and by watching the two files. The
// first reading holds up nothing: the portal is asked without waiting and the tool runs on a
// worker; each answer is taken when it arrives, a change as any later one.
// Plain C++ header; the D-Bus and file watching are Qt's.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/DisplayPreferences.hpp"

class Executor;
class Scheduler;

class DesktopPreferences final : public DisplayPreferencesSource {
 public:
  /// Where to look.
  struct Places {
    /// The bus of the portal; nothing: the session bus.
    std::optional<std::string> busAddress;
    std::filesystem::path kdeglobals = DesktopAppearanceFiles::kdeglobals();
    std::filesystem::path dconfUser = DesktopAppearanceFiles::dconfUser();
    /// The gsettings tool; empty: never run.
    std::string gsettings = "/usr/bin/gsettings";
  };

  static constexpr int kPortalTimeoutMilliseconds = 1000;
  static constexpr double kToolTimeoutSeconds = 2;

  /// Starts reading every place and returns at once: the portal answers on the event loop, the
  /// tool runs on `executor` and hands its answer back through `scheduler`; until an answer
  /// arrives, `current()` reduces nothing on its account. Must be made on the main thread, with
  /// a Qt application object.
  DesktopPreferences(Places places, Executor& executor, Scheduler& scheduler);
  /// This session's portal and this user's files.
  DesktopPreferences(Executor& executor, Scheduler& scheduler);
  ~DesktopPreferences() override;
  DesktopPreferences(const DesktopPreferences&) = delete;
  DesktopPreferences& operator=(const DesktopPreferences&) = delete;

  DisplayPreferences current() const override;
  void watch(std::function<void()> onChange) override;
  /// What each place said.
  DesktopAppearance appearance() const;
  /// Whether the portal answered with its values.
  bool portalAnswered() const;

 private:
  struct Impl;
  // Shared only so that an answer that arrives after the end finds it gone.
  std::shared_ptr<Impl> impl_;
};

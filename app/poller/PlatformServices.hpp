#pragma once
// The platform's services behind the poller's interfaces: the shared settings suite as its
// settings, the desktop notifier as its alert notifier, and the calendar folder as its calendar.
#include <memory>

#include "platform/EventKitCalendar.hpp"
#include "platform/Notifier.hpp"
#include "platform/SettingsSuite.hpp"
#include "poller/AlertNotifier.hpp"
#include "poller/CalendarSource.hpp"
#include "poller/PollerSettings.hpp"

/// The poller's settings in a settings suite (in the application, `SharedDefaults::suite()`).
class SuitePollerSettings final : public PollerSettings {
 public:
  explicit SuitePollerSettings(SettingsSuite& suite) : suite_(suite) {}
  std::optional<Json> value(std::string_view key) const override { return suite_.value(key); }
  /// A write that fails is logged; the poller goes on without it.
  void setValue(std::string_view key, const Json& value) override;
  void removeValue(std::string_view key) override;
  bool alertEnabled(BatteryAlert::Kind kind) const override;
  int lowBatteryLevel() const override;

 private:
  SettingsSuite& suite_;
};

/// The poller's alerts as desktop notifications.
class NotifierAlerts final : public AlertNotifier {
 public:
  explicit NotifierAlerts(Notifier& notifier) : notifier_(notifier) {}
  void post(const BatteryAlert& alert, bool withActions) override { notifier_.post(alert, withActions); }
  void setOnAction(OnAction onAction) override;

 private:
  Notifier& notifier_;
};

/// The poller's calendar: the calendar folder, with the access answer kept in the storage root.
/// It owns both, so that a read under way on the executor keeps them.
class FolderCalendarSource final : public CalendarSource {
 public:
  /// `reader` is the calendar reader program; `bounds`, the processor time it gives a file's
  /// parse and each event.
  FolderCalendarSource(std::filesystem::path folder, const std::filesystem::path& storeRoot, Calendar calendar,
                       std::filesystem::path reader, CalendarReadBounds bounds = {})
      : access_(storeRoot),
        defaultFolder_(folder),
        calendar_(std::move(folder), access_, std::move(calendar), std::move(reader), EventKitCalendar::settledAfter, {},
                  CalendarGivenUp::defaultFile(), {}, bounds) {}
  CalendarAccess authorization() const override { return calendar_.authorization(); }
  void requestAccess() override { calendar_.requestAccess(); }
  Read read(Date from, Date to, CalendarAccess access) const override {
    auto read = calendar_.read(from, to, access);
    return {std::move(read.events), read.complete, std::move(read.calendars)};
  }
  void stop() override { calendar_.stop(); }
  /// A chosen folder counts when it is an absolute path; the default stands otherwise.
  void setFolder(const std::string& chosen) override {
    const std::filesystem::path path(chosen);
    calendar_.setFolder(path.is_absolute() ? path.lexically_normal() : defaultFolder_);
  }
  std::string folder() const override { return calendar_.folder().string(); }

 private:
  CalendarAccessFile access_;
  std::filesystem::path defaultFolder_;
  EventKitCalendar calendar_;
};

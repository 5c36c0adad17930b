#pragma once
// Publishes the widget's record: turns the dashboard data into a `WidgetSnapshot`, decides
// whether it is worth writing now, and if so writes "snapshot.json" in the storage root and
// "widget.snapshot" in the shared settings, then tells the widget and the toggle to reload.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <spdlog/logger.h>

#include "model/Clock.hpp"
#include "model/WidgetSnapshot.hpp"
#include "platform/JSONFileStore.hpp"
#include "poller/DashboardData.hpp"
#include "poller/PollerSettings.hpp"

class WidgetBridge {
 public:
  /// `postSignal` posts a cross-process signal by name (may be empty).
  WidgetBridge(const std::filesystem::path& storeRoot, const Clock& clock, PollerSettings& settings,
               std::function<void(std::string_view)> postSignal);

  /// Writes the snapshot of `data` when the throttle allows it at `now`. A file that cannot be
  /// saved changes nothing else (no settings copy, no reloads) and leaves `last` and
  /// `lastWriteAt` where they were, so the next evaluation tries again; it is logged once
  /// until a save succeeds. Never throws.
  void publish(const DashboardData& data, Date now);
  static WidgetSnapshot makeSnapshot(const DashboardData& data);

  const std::optional<WidgetSnapshot>& last() const { return last_; }
  std::optional<Date> lastWriteAt() const { return lastWriteAt_; }

 private:
  JSONFileStore<WidgetSnapshot> store_;
  PollerSettings& settings_;
  std::function<void(std::string_view)> postSignal_;
  std::optional<WidgetSnapshot> last_;
  std::optional<Date> lastWriteAt_;
  bool saveFailing_ = false;  // the last save failed (and was logged)
  std::shared_ptr<spdlog::logger> log_;
};

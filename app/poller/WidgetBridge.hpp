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
  /// saved changes nothing else: the settings copy, `last`, `lastWriteAt` and the reloads go
  /// on as the throttle says. Only the file's save is tried again, at every evaluation, with
  /// the record last written, until it succeeds (then the widgets reload, since they read the
  /// file first); its error is logged once until then. Never throws.
  void publish(const DashboardData& data, Date now);
  static WidgetSnapshot makeSnapshot(const DashboardData& data);

  const std::optional<WidgetSnapshot>& last() const { return last_; }
  std::optional<Date> lastWriteAt() const { return lastWriteAt_; }

 private:
  /// Saves "snapshot.json"; false (logged once) when it fails.
  bool save(const WidgetSnapshot& snapshot);
  void postReloads();

  JSONFileStore<WidgetSnapshot> store_;
  PollerSettings& settings_;
  std::function<void(std::string_view)> postSignal_;
  std::optional<WidgetSnapshot> last_;
  std::optional<Date> lastWriteAt_;
  bool saveFailing_ = false;  // the last save failed (and was logged)
  std::shared_ptr<spdlog::logger> log_;
};

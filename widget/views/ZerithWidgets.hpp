#pragma once
// The widget extension as `ZerithWidget` runs it: made first, it writes figures in the user's
// locale (`Formatting::locale()` becomes `Formatting::appLocale()`, as the application does),
// then builds the battery widget or the limit toggle over what the application publishes, each
// reloading when the application says so. Tests build the same widgets over a fixture storage
// root.
#include <filesystem>
#include <functional>
#include <memory>

#include "loop/QtSignalListener.hpp"
#include "model/Clock.hpp"
#include "platform/SettingsSuite.hpp"
#include "widget/views/AppLink.hpp"
#include "widget/views/BatteryWidgetView.hpp"
#include "widget/views/LimitToggleView.hpp"
#include "widget/views/WidgetHost.hpp"
#include "widget/views/WidgetServices.hpp"

class ZerithWidgets {
 public:
  /// Sets the figures' locale; needs no Qt application object. The references outlive it.
  ZerithWidgets(SettingsSuite& settings, std::filesystem::path storeRoot, const Clock& clock);
  ~ZerithWidgets();
  ZerithWidgets(const ZerithWidgets&) = delete;
  ZerithWidgets& operator=(const ZerithWidgets&) = delete;

  /// The battery widget of `family` (frameless, below other windows), showing the published
  /// snapshot or, in a `preview`, the sample; made once, in its family's place on the desktop
  /// (WidgetPlacement).
  BatteryWidgetView& battery(BatteryWidgetView::Family family, bool preview = false);
  /// The limit toggle as a window of its own, at the top right of the screen; made once.
  LimitToggleView& control();
  /// One switch without a window, waiting for the application's answer by `sleep`.
  ControlOutcome controlSet(bool on, const std::function<bool(double seconds)>& sleep);

  WidgetHost* host() const { return host_.get(); }

  /// Starts the application with a link the widget opens while it does not run.
  AppLink::Start startApplication = AppLink::startApplication;
  /// Told (on the thread that hands a link over) how each link went; may stay empty.
  std::function<void(AppLink::Outcome)> linkOpened;

 private:
  std::optional<WidgetSnapshot> read() const;

  SettingsSuite& settings_;
  std::filesystem::path storeRoot_;
  const Clock& clock_;
  SuiteControlSettings controlSettings_;
  std::unique_ptr<BatteryWidgetView> widget_;
  std::unique_ptr<WidgetHost> host_;
  std::unique_ptr<LimitToggleView> toggle_;
  std::unique_ptr<QtSignalListener> reloads_;
};

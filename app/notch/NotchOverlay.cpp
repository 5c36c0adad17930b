#include "notch/NotchOverlay.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <mutex>

#include "notch/NotchPanel.hpp"
#include "platform/Log.hpp"

namespace {

std::vector<NotchScreen> presentScreens() {
  std::vector<NotchScreen> screens;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect f = s->geometry();
    const QRect a = s->availableGeometry();
    screens.push_back({s->name().toStdString(),
                       {double(f.x()), double(f.y()), double(f.width()), double(f.height())},
                       {double(a.x()), double(a.y()), double(a.width()), double(a.height())},
                       s == primary});
  }
  return screens;
}

}  // namespace

NotchGeometry NotchOverlay::currentGeometry(const SettingsSuite& settings) {
  const auto descriptor = settings.string(NotchDescriptor::settingsKey);
  const auto resolved = NotchGeometry::resolve(presentScreens(), descriptor);
  static std::mutex mutex;
  static std::optional<std::string> logged;
  if (resolved.problem) {
    std::lock_guard lock(mutex);
    if (logged != descriptor) {
      logged = descriptor;
      Log::category("notch")->warn("notch.geometry \"{}\" is {}; the overlay hangs at the top centre",
                                   descriptor.value_or(""), *resolved.problem);
    }
  }
  return resolved.geometry;
}

bool NotchOverlay::platformSupported() {
  return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

NotchOverlay::NotchOverlay(Poller& poller, Scheduler& scheduler, const SettingsSuite& settings, Calendar calendar)
    : pollerSource_(std::make_unique<PollerNotchSource>(poller, settings, std::move(calendar))) {
  start(*pollerSource_, scheduler, settings);
}

NotchOverlay::NotchOverlay(NotchSource& source, Scheduler& scheduler, const SettingsSuite& settings) {
  start(source, scheduler, settings);
}

NotchOverlay::~NotchOverlay() {
  controller_.reset();
  context_.reset();
}

void NotchOverlay::start(NotchSource& source, Scheduler& scheduler, const SettingsSuite& settings) {
  if (!platformSupported()) {
    static std::once_flag once;
    std::call_once(once, [] {
      Log::category("notch")->warn("the notch overlay is off on native Wayland; start with QT_QPA_PLATFORM=xcb");
    });
    return;
  }
  context_ = std::make_unique<QObject>();
  controller_ = std::make_unique<NotchController>(NotchEnvironment{
      source, scheduler, settings, [&settings] { return currentGeometry(settings); },
      [] {
        const QPoint p = QCursor::pos();
        return NotchPoint{double(p.x()), double(p.y())};
      },
      [this](NotchWindowHandlers handlers) -> std::unique_ptr<NotchWindow> {
        auto panel = std::make_unique<NotchPanel>(std::move(handlers));
        panel->setReduceMotion(reduceMotion_);
        return panel;
      }});

  auto* app = qobject_cast<QGuiApplication*>(QGuiApplication::instance());
  if (!app) return;
  NotchController* controller = controller_.get();
  const auto changed = [controller] { controller->screensChanged(); };
  const auto watch = [this, changed](QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, context_.get(), changed);
    QObject::connect(screen, &QScreen::availableGeometryChanged, context_.get(), changed);
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  QObject::connect(app, &QGuiApplication::screenAdded, context_.get(), [watch, changed](QScreen* screen) {
    watch(screen);
    changed();
  });
  QObject::connect(app, &QGuiApplication::screenRemoved, context_.get(), changed);
  QObject::connect(app, &QGuiApplication::primaryScreenChanged, context_.get(), changed);
}

void NotchOverlay::settingsChanged() {
  if (controller_) controller_->settingsChanged();
}

void NotchOverlay::showMoment(NotchMoment moment) {
  if (controller_) controller_->showMoment(moment);
}

void NotchOverlay::setReduceMotion(bool reduce) {
  reduceMotion_ = reduce;
  if (auto* panel = controller_ ? dynamic_cast<NotchPanel*>(controller_->window()) : nullptr)
    panel->setReduceMotion(reduce);
}

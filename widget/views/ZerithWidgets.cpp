#include "widget/views/ZerithWidgets.hpp"

#include <QGuiApplication>
#include <QScreen>

#include "model/Formatting.hpp"
#include "platform/CrossSignal.hpp"
#include "platform/InstanceChannel.hpp"
#include "widget/views/AppLink.hpp"
#include "texts/MeaningWidget.hpp"
#include "visual/views/ScreenFit.hpp"
#include "widget/model/LimitValue.hpp"
#include "widget/model/WidgetPlacement.hpp"

namespace {

void post() { CrossSignal::post(CrossSignal::controlRequest); }

/// Moves `window` to its place on the primary screen.
void placeOnScreen(QWidget& window, WidgetPlacement::Window which) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const Rect frame = WidgetPlacement::place(which, window.width(), window.height(),
                                            ScreenFit::rectOf(screen->availableGeometry()));
  window.move(int(frame.x), int(frame.y));
}

}  // namespace

ZerithWidgets::ZerithWidgets(SettingsSuite& settings, std::filesystem::path storeRoot, const Clock& clock)
    : settings_(settings), storeRoot_(std::move(storeRoot)), clock_(clock), controlSettings_(settings) {
  // Before anything is formatted: the figures in the user's locale.
  Formatting::locale() = Formatting::appLocale();
}

ZerithWidgets::~ZerithWidgets() {
  reloads_.reset();
  toggle_.reset();
  host_.reset();
  widget_.reset();
}

std::optional<WidgetSnapshot> ZerithWidgets::read() const {
  return SnapshotReader::read(snapshotSources(storeRoot_, settings_));
}

BatteryWidgetView& ZerithWidgets::battery(BatteryWidgetView::Family family, bool preview) {
  if (widget_) return *widget_;
  widget_ = std::make_unique<BatteryWidgetView>(family);
  widget_->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool);
  placeOnScreen(*widget_, family == BatteryWidgetView::Family::small ? WidgetPlacement::Window::small
                                                                      : WidgetPlacement::Window::medium);
  // To the running application through its socket, or by starting it with the link.
  widget_->openURL = [this](const std::string& url) {
    AppLink::openAway(url, InstanceChannel::socketFor(storeRoot_, CrossSignal::defaultRoot()), startApplication,
                      linkOpened);
  };
  host_ = std::make_unique<WidgetHost>(*widget_, [this] { return read(); }, clock_, preview);
  reloads_ = std::make_unique<QtSignalListener>(CrossSignal::widgetReload, [this] { host_->reload(); });
  return *widget_;
}

LimitToggleView& ZerithWidgets::control() {
  if (toggle_) return *toggle_;
  toggle_ = std::make_unique<LimitToggleView>(
      [this] { return LimitValue::current(read(), clock_.now()); },
      [this](bool on) { return std::make_unique<ControlWait>(controlSettings_, post, on, clock_.now()); });
  toggle_->setWindowTitle(QString::fromStdString(Meaning::Control::title()));
  placeOnScreen(*toggle_, WidgetPlacement::Window::control);
  reloads_ = std::make_unique<QtSignalListener>(CrossSignal::controlReload, [this] { toggle_->reload(); });
  return *toggle_;
}

ControlOutcome ZerithWidgets::controlSet(bool on, const std::function<bool(double seconds)>& sleep) {
  return performControl(controlSettings_, post, on, clock_, sleep);
}

#include "settings/SettingsWindow.hpp"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <exception>

#include "platform/Log.hpp"
#include "platform/SettingsSuite.hpp"
#include "settings/AboutSettings.hpp"
#include "settings/AlertsSettings.hpp"
#include "settings/FullChargeSettings.hpp"
#include "settings/GeneralSettings.hpp"
#include "settings/SettingsForm.hpp"
#include "texts/MeaningSettings.hpp"
#include "visual/Palette.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
QIcon symbol(std::string_view name) { return QIcon(Icons::pixmap(name, 16, qtColour(Palette::text))); }
}  // namespace

SettingsView::SettingsView(SettingsContext& context, const SettingsInputs& inputs, QWidget* parent)
    : QTabWidget(parent), context_(context) {
  setObjectName("settingsView");
  setDocumentMode(true);
  general_ = new GeneralSettings(context_, inputs);
  alerts_ = new AlertsSettings(context_);
  fullCharge_ = new FullChargeSettings(context_, inputs);
  about_ = new AboutSettings(context_, inputs);
  addTab(general_, symbol("gearshape"), q(Meaning::Settings::tabGeneral()));
  addTab(alerts_, symbol("bell.badge"), q(Meaning::Settings::tabAlerts()));
  addTab(fullCharge_, symbol("battery.100percent.bolt"), q(Meaning::Settings::tabFullCharge()));
  addTab(about_, symbol("info.circle"), q(Meaning::Settings::tabAbout()));
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (loading_ || index < 0) return;
    try {
      context_.settings.set(kSettingsTabKey, std::string(rawValue(kAllSettingsTabs.at(static_cast<std::size_t>(index)))));
    } catch (const std::exception& e) {
      Log::category("settings")->error("cannot store the settings tab: {}", e.what());
    }
  });
  reload();
}

void SettingsView::setInputs(const SettingsInputs& inputs) {
  general_->setInputs(inputs);
  fullCharge_->setInputs(inputs);
}

void SettingsView::reload() {
  loading_ = true;
  setCurrentIndex(static_cast<int>(SettingsRules::selectedTab(context_.settings.string(kSettingsTabKey))));
  loading_ = false;
  general_->reload();
  alerts_->reload();
  fullCharge_->reload();
}

void SettingsView::activated() {
  general_->refreshLogin();
  fullCharge_->calendar()->refreshStatus();
}

SettingsTab SettingsView::tab() const { return kAllSettingsTabs.at(static_cast<std::size_t>(currentIndex())); }

SettingsWindow::SettingsWindow(SettingsContext context) : context_(std::move(context)) {}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::show(const SettingsInputs& inputs) {
  if (!window_) {
    window_ = std::make_unique<QWidget>();
    window_->setObjectName("settingsWindow");
    window_->setWindowTitle(q(Meaning::Settings::tabGeneral()));
    SettingsForm::applyLook(*window_);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new SettingsView(context_, inputs, window_.get());
    layout->addWidget(view_);
    view_->setFixedWidth(500);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, view_, [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive && view_) view_->activated();
    });
    watcher_ = std::make_unique<SettingsWatcher>(context_.settings.file());
    if (watcher_->fd() >= 0) {
      notifier_ = std::make_unique<QSocketNotifier>(watcher_->fd(), QSocketNotifier::Read);
      QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        if (watcher_->changed(0)) settingsChanged();
      });
    }
  } else {
    view_->setInputs(inputs);
    view_->reload();
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void SettingsWindow::setInputs(const SettingsInputs& inputs) {
  if (view_) view_->setInputs(inputs);
}

void SettingsWindow::settingsChanged() {
  if (view_) view_->reload();
}

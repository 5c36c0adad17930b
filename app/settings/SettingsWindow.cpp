#include "settings/SettingsWindow.hpp"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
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
    : QTabWidget(parent), context_(context), inputs_(inputs) {
  setObjectName("settingsView");
  setDocumentMode(true);
  const std::array<std::pair<std::string, const char*>, 4> tabs{{
      {Meaning::Settings::tabGeneral(), "gearshape"},
      {Meaning::Settings::tabAlerts(), "bell.badge"},
      {Meaning::Settings::tabFullCharge(), "battery.100percent.bolt"},
      {Meaning::Settings::tabAbout(), "info.circle"},
  }};
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    pages_[i] = new QWidget;
    auto* layout = new QVBoxLayout(pages_[i]);
    layout->setContentsMargins(0, 0, 0, 0);
    addTab(pages_[i], symbol(tabs[i].second), q(tabs[i].first));
  }
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (index < 0) return;
    const auto tab = kAllSettingsTabs.at(static_cast<std::size_t>(index));
    ensure(tab);
    if (loading_) return;
    try {
      context_.settings.set(kSettingsTabKey, std::string(rawValue(tab)));
    } catch (const std::exception& e) {
      Log::category("settings")->error("cannot store the settings tab: {}", e.what());
    }
  });
  reload();
  SettingsForm::styleControls(*this);
  buildNextLater();
}

void SettingsView::ensure(SettingsTab tab) {
  QWidget* made = nullptr;
  switch (tab) {
    case SettingsTab::general:
      if (!general_) made = general_ = new GeneralSettings(context_, inputs_);
      break;
    case SettingsTab::alerts:
      if (!alerts_) made = alerts_ = new AlertsSettings(context_);
      break;
    case SettingsTab::fullCharge:
      if (!fullCharge_) made = fullCharge_ = new FullChargeSettings(context_, inputs_);
      break;
    case SettingsTab::about:
      if (!about_) made = about_ = new AboutSettings(context_, inputs_);
      break;
  }
  if (!made) return;
  SettingsForm::styleControls(*made);
  pages_[static_cast<std::size_t>(tab)]->layout()->addWidget(made);
}

void SettingsView::buildNextLater() {
  QTimer::singleShot(0, this, [this] {
    for (const auto tab : kAllSettingsTabs) {
      if (pages_[static_cast<std::size_t>(tab)]->layout()->count() == 0) {
        ensure(tab);
        buildNextLater();
        return;
      }
    }
  });
}

GeneralSettings* SettingsView::general() {
  ensure(SettingsTab::general);
  return general_;
}
AlertsSettings* SettingsView::alerts() {
  ensure(SettingsTab::alerts);
  return alerts_;
}
FullChargeSettings* SettingsView::fullCharge() {
  ensure(SettingsTab::fullCharge);
  return fullCharge_;
}
AboutSettings* SettingsView::about() {
  ensure(SettingsTab::about);
  return about_;
}

void SettingsView::setInputs(const SettingsInputs& inputs) {
  inputs_ = inputs;
  if (general_) general_->setInputs(inputs);
  if (fullCharge_) fullCharge_->setInputs(inputs);
}

void SettingsView::reload() {
  loading_ = true;
  setCurrentIndex(static_cast<int>(SettingsRules::selectedTab(context_.settings.string(kSettingsTabKey))));
  loading_ = false;
  ensure(tab());
  if (general_) general_->reload();
  if (alerts_) alerts_->reload();
  if (fullCharge_) fullCharge_->reload();
}

void SettingsView::activated() {
  if (general_) general_->refreshLogin();
  if (fullCharge_) fullCharge_->calendar()->refreshStatus();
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
  const bool again = window_->isHidden();
  window_->show();
  window_->raise();
  window_->activateWindow();
  // Shown (again), the application comes to the front: what changed elsewhere shows now.
  if (again) view_->activated();
}

void SettingsWindow::setInputs(const SettingsInputs& inputs) {
  if (view_) view_->setInputs(inputs);
}

void SettingsWindow::settingsChanged() {
  if (view_) view_->reload();
}

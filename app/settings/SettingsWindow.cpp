#include "settings/SettingsWindow.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScrollArea>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "platform/Log.hpp"
#include "platform/SettingsSuite.hpp"
#include "settings/AboutSettings.hpp"
#include "settings/AlertsSettings.hpp"
#include "settings/FullChargeSettings.hpp"
#include "settings/GeneralSettings.hpp"
#include "settings/SettingsForm.hpp"
#include "model/AppInfo.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningSettings.hpp"
#include "visual/Palette.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/ScreenFit.hpp"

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
    // Each tab scrolls on its own when the window cannot be as high as the tab.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    scroll->setWidget(holder);
    holder->installEventFilter(this);
    pages_[i] = scroll;
    addTab(scroll, symbol(tabs[i].second), q(tabs[i].first));
  }
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (index < 0) return;
    const auto tab = kAllSettingsTabs.at(static_cast<std::size_t>(index));
    ensure(tab);
    if (onFit) onFit();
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
  pages_[static_cast<std::size_t>(tab)]->widget()->layout()->addWidget(made);
  // Shown now, not on the next turn of the event loop: the window's height counts it at once.
  made->show();
}

bool SettingsView::eventFilter(QObject* watched, QEvent* event) {
  // A row came or went in the shown tab: the window follows its height.
  if (event->type() == QEvent::LayoutRequest && onFit && currentWidget() &&
      watched == static_cast<QScrollArea*>(currentWidget())->widget())
    QTimer::singleShot(0, this, [this] {
      if (onFit) onFit();
    });
  return QTabWidget::eventFilter(watched, event);
}

int SettingsView::contentHeight(int width) const {
  const QWidget* holder = pages_[static_cast<std::size_t>(tab())]->widget();
  const int needed = holder->hasHeightForWidth() ? holder->heightForWidth(width) : holder->sizeHint().height();
  return tabBar()->sizeHint().height() + std::max(needed, holder->minimumSizeHint().height());
}

void SettingsView::buildNextLater() {
  QTimer::singleShot(0, this, [this] {
    for (const auto tab : kAllSettingsTabs) {
      if (pages_[static_cast<std::size_t>(tab)]->widget()->layout()->count() == 0) {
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

void SettingsView::setScrolls(bool scrolls) {
  // The window says, having measured the tab at its whole width: a scroll area left to judge
  // by itself judges at the width beside a scroll bar it already shows, where wrapped texts
  // run taller, and keeps a scroll bar the tab no longer needs.
  page(tab())->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

SettingsTab SettingsView::tab() const { return kAllSettingsTabs.at(static_cast<std::size_t>(currentIndex())); }

SettingsWindow::SettingsWindow(SettingsContext context) : context_(std::move(context)) {}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::show(const SettingsInputs& inputs, const QScreen* from) {
  const bool made = !window_;
  if (made) {
    window_ = std::make_unique<QWidget>();
    window_->setObjectName("settingsWindow");
    SettingsForm::applyLook(*window_);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new SettingsView(context_, inputs, window_.get());
    layout->addWidget(view_);
    window_->setFixedWidth(kWidth);
    view_->onFit = [this] { fit(); };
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
  fit();
  if (made) {
    opening_ = from;
    centring_ = true;
    centre(from);
    // Placed with an estimate of the desktop's frame; placed again once it is known.
    frameWatch_ = std::make_unique<ScreenFit::FrameWatch>(*window_, [this] {
      fit();
      if (centring_) centre(opening_.data());
      centring_ = false;
    });
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
  // Shown (again), the application comes to the front: what changed elsewhere shows now.
  if (again) view_->activated();
}

void SettingsWindow::fit() {
  if (!window_ || !view_) return;
  // Named for what it is and whose: a desktop's task list shows the title alone, where a tab's
  // name ("General") would say nothing of the application.
  window_->setWindowTitle(QStringLiteral("%1 \u2014 %2")
                              .arg(QString::fromStdString(Meaning::Panel::settings()),
                                   QString::fromUtf8(AppInfo::name.data(), qsizetype(AppInfo::name.size()))));
  std::optional<int> visible;
  if (context_.actions.visibleScreenHeight) visible = context_.actions.visibleScreenHeight();
  else if (const auto area = ScreenFit::freeArea(*window_)) visible = static_cast<int>(area->height);
  const int content = view_->contentHeight(kWidth);
  const int height = SettingsRules::settingsWindowHeight(content, visible);
  // Opened again or grown for another tab, it stays on the screen it was left on: moved up as
  // far as it takes, shorter where the screen is, and the tab scrolls.
  const QRect placed = ScreenFit::inside(*window_, QSize(kWidth, height));
  view_->setScrolls(placed.height() < content);
  window_->setFixedHeight(placed.height());
  if (placed.topLeft() != window_->geometry().topLeft()) window_->setGeometry(placed);
}

void SettingsWindow::centre(const QScreen* on) {
  // The window's own area, as the dashboard places its own; the desktop's frame goes round it.
  const QRect placed = ScreenFit::centred(*window_, window_->size(), on);
  window_->setFixedHeight(placed.height());
  window_->setGeometry(placed);
}

void SettingsWindow::setInputs(const SettingsInputs& inputs) {
  if (view_) view_->setInputs(inputs);
}

void SettingsWindow::settingsChanged() {
  if (view_) view_->reload();
}

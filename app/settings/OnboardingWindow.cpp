/*
 * Runs onboarding in a single window and turns the user's answers into settings. The window builds
 * its host on first show; the host combines the poller's state with the answers it keeps into one
 * inputs value and hands that to the view, which calls back through the actions. Finishing applies
 * the login item, records completion, and then asks the window to close on a later turn of the
 * event loop. The widget tree owns the host, so the window's plain pointer to it must be cleared
 * whenever that tree is given up.
 */
#include "settings/OnboardingWindow.hpp"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "platform/Log.hpp"
#include "platform/SettingsSuite.hpp"
#include "texts/MeaningOnboarding.hpp"
#include "visual/views/ScreenFit.hpp"

namespace {
constexpr std::string_view doneKey = "onboarding.done";
}

OnboardingHost::OnboardingHost(OnboardingState state, OnboardingServices services, SettingsSuite& settings,
                               std::function<void()> close, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services)), settings_(settings),
      close_(std::move(close)) {
  OnboardingActions actions;
  actions.turnLimitOn = [this] {
    if (services_.turnLimitOn) services_.turnLimitOn();
  };
  actions.askNotifications = [this] { requestNotifications(); };
  actions.finish = [this] { finish(); };
  // Only remembered here; the login item itself stays untouched until complete() runs.
  actions.setOpenAtLogin = [this](bool on) { openAtLogin_ = on; };
  // These two are passed on as they are, so the view may receive empty functions.
  actions.openBatterySettings = services_.openBatterySettings;
  actions.openAccessPage = services_.openAccessPage;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // inputs() reads only members initialised before this body, so it can run while view_ is still
  // unset.
  view_ = new OnboardingView(inputs(), std::move(actions), this);
  layout->addWidget(view_);
}

// Callbacks still waiting for an answer hold their own share of this flag, so it outlives the host
// and tells them to do nothing.
OnboardingHost::~OnboardingHost() { *alive_ = false; }

OnboardingInputs OnboardingHost::inputs() const {
  OnboardingInputs in;
  in.report = state_.report;
  in.limit = state_.limit.value_or(LimitState::off());
  in.control = state_.control;
  in.notifications = notifications_;
  in.openAtLogin = openAtLogin_;
  in.systemName = state_.systemName;
  in.reduceMotion = state_.reduceMotion;
  in.reduceTransparency = state_.reduceTransparency;
  return in;
}

void OnboardingHost::setState(const OnboardingState& state) {
  state_ = state;
  view_->setInputs(inputs());
}

void OnboardingHost::requestNotifications() {
  // Without a service the request counts as refused, so the view gets an answer instead of staying
  // at notAsked.
  if (!services_.requestNotifications) {
    notifications_ = SettingsRules::NotificationAnswer::denied;
    view_->setInputs(inputs());
    return;
  }
  services_.requestNotifications([this, alive = alive_](bool granted) {
    if (!*alive) return;
    notifications_ = granted ? SettingsRules::NotificationAnswer::allowed : SettingsRules::NotificationAnswer::denied;
    view_->setInputs(inputs());
  });
}

void OnboardingHost::finish() {
  // This comes before close_, which leads to the deletion of this host.
  complete(openAtLogin_);
  if (close_) close_();
}

void OnboardingHost::complete(bool openAtLogin) {
  const auto status = services_.loginStatus ? services_.loginStatus() : LoginItem::Status::off;
  // A missing status service counts as off. The setter runs only when the rule returns a change.
  if (const auto change = SettingsRules::loginItemChange(status, openAtLogin); change && services_.setLogin) {
    try {
      services_.setLogin(*change);
    } catch (const std::exception& e) {
      // Onboarding finishes anyway; the General settings can try again.
      Log::category("settings")->warn("cannot change the login item at the end of onboarding: {}", e.what());
    }
  }
  // A separate try, so that a failed login item does not keep completion from being recorded.
  try {
    settings_.set(doneKey, true);
  } catch (const std::exception& e) {
    Log::category("settings")->error("cannot record that onboarding is done: {}", e.what());
  }
}

OnboardingWindow::OnboardingWindow(OnboardingServices services, SettingsSuite& settings)
    : services_(std::move(services)), settings_(settings) {}

// Members are destroyed in reverse order, so the frame watch goes before the window it refers to.
OnboardingWindow::~OnboardingWindow() = default;

void OnboardingWindow::show(const OnboardingState& state) {
  // The title bar's close button only hides the widget, so a later show brings back the same
  // window with its answers; `state` is read only when building.
  if (!window_) {
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                     Qt::CustomizeWindowHint);
    window_->setObjectName("onboardingWindow");
    window_->setWindowTitle(QString::fromStdString(Meaning::Onboarding::welcomeTitle()));
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The timer has the window as its context, so a pending close is dropped if the window is
    // deleted first.
    host_ = new OnboardingHost(state, services_, settings_, [this] {
      // Close after the click that finished has returned.
      QTimer::singleShot(0, window_.get(), [this] { close(); });
    });
    // In the middle of the screen's free area; where the screen is smaller than the view, the
    // window is as large as the area and the view scrolls inside it.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(host_);
    layout->addWidget(scroll);
    const QSize view(560, 500);
    host_->setFixedSize(view);
    const auto place = [this, view](bool centre) {
      const QRect placed = centre ? ScreenFit::centred(*window_, view) : ScreenFit::inside(*window_, view);
      window_->setFixedSize(placed.size());
      window_->setGeometry(placed);
    };
    place(true);
    // Placed with an estimate of the desktop's frame: in the middle again once it is known.
    frameWatch_ = std::make_unique<ScreenFit::FrameWatch>(*window_, [place, first = true]() mutable {
      // The first report centres the window again; later ones only fit it inside the screen, so a
      // window the user has moved is not pulled back to the middle.
      place(first);
      first = false;
    });
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void OnboardingWindow::setState(const OnboardingState& state) {
  if (host_) host_->setState(state);
}

void OnboardingWindow::close() {
  // Cleared first, so setState() no longer reaches a host that is about to go. The watch is
  // dropped while its window still exists, and releasing the pointer lets the next show build a
  // new window while the event loop deletes the old one.
  host_ = nullptr;
  frameWatch_.reset();
  if (!window_) return;
  window_->close();
  window_.release()->deleteLater();
}

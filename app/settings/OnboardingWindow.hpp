#pragma once
// The one onboarding window of the process and its host: it feeds the view, keeps the two
// answers given on the way (notifications, open at login) and carries out the actions.

#include <QWidget>
#include <functional>
#include <memory>

#include "settings/OnboardingView.hpp"
#include "visual/views/ScreenFit.hpp"

class SettingsSuite;

/// What the host reads of the poller.
struct OnboardingState {
  Compatibility::Report report;
  /// The reading's limit; nothing before the first reading.
  std::optional<LimitState> limit;
  LimitAvailability control = LimitAvailability::available();
  std::string systemName;
  bool reduceMotion = false;
  bool reduceTransparency = false;
};

/// What the host does.
struct OnboardingServices {
  std::function<void()> turnLimitOn;
  /// Asks for permission to notify; `answered(true)` when granted, false when refused or failed.
  std::function<void(std::function<void(bool granted)> answered)> requestNotifications;
  std::function<LoginItem::Status()> loginStatus;
  /// Throws when the login item cannot be changed.
  std::function<void(bool on)> setLogin;
  std::function<void()> openBatterySettings;
  std::function<void()> openAccessPage;
};

class OnboardingHost : public QWidget {
 public:
  OnboardingHost(OnboardingState state, OnboardingServices services, SettingsSuite& settings,
                 std::function<void()> close, QWidget* parent = nullptr);
  ~OnboardingHost() override;

  void setState(const OnboardingState& state);
  void requestNotifications();
  void finish();
  /// Brings the login item in line with the choice, then records that onboarding is done.
  void complete(bool openAtLogin);

  OnboardingView* view() const { return view_; }
  SettingsRules::NotificationAnswer notifications() const { return notifications_; }
  bool openAtLogin() const { return openAtLogin_; }

 private:
  OnboardingInputs inputs() const;

  OnboardingState state_;
  OnboardingServices services_;
  SettingsSuite& settings_;
  std::function<void()> close_;
  SettingsRules::NotificationAnswer notifications_ = SettingsRules::NotificationAnswer::notAsked;
  bool openAtLogin_ = true;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  OnboardingView* view_;
};

class OnboardingWindow {
 public:
  OnboardingWindow(OnboardingServices services, SettingsSuite& settings);
  ~OnboardingWindow();
  OnboardingWindow(const OnboardingWindow&) = delete;
  OnboardingWindow& operator=(const OnboardingWindow&) = delete;

  /// Makes the window on first show (560 × 500, not resizable, no minimise) and brings it
  /// to the front; a second call only brings the same window back.
  void show(const OnboardingState& state);
  /// New values from the poller while the window exists.
  void setState(const OnboardingState& state);
  /// Closes and forgets the window; the next show starts afresh.
  void close();

  QWidget* window() const { return window_.get(); }
  OnboardingHost* host() const { return host_; }

 private:
  OnboardingServices services_;
  SettingsSuite& settings_;
  std::unique_ptr<QWidget> window_;
  OnboardingHost* host_ = nullptr;
  std::unique_ptr<ScreenFit::FrameWatch> frameWatch_;
};

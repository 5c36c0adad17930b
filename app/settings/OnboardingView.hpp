#pragma once
// First-run onboarding: welcome, check the machine, alerts, start. The view shows what its
// host hands it and owns only the step; its host carries out the actions.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "model/BatterySnapshot.hpp"
#include "model/Onboarding.hpp"
#include "rules/Compatibility.hpp"
#include "settings/model/SettingsRules.hpp"
#include "visual/Accent.hpp"
#include "visual/Animations.hpp"
#include "visual/views/AnimationClock.hpp"

class QLabel;
class QTimer;
class QVBoxLayout;
class QHBoxLayout;
class Backdrop;
class PillButton;

/// The four dots over the steps; the current one is wide and follows the step on a spring.
class StepDots : public QWidget {
 public:
  static constexpr Spring kSpring{0.4, 0.8, 0};
  explicit StepDots(int count, QWidget* parent = nullptr, AnimationClock clock = steadyAnimationClock());
  void setCurrent(int current, const Accent& accent);
  int current() const { return current_; }
  /// The width of dot `i` at this moment of the spring.
  double dotWidth(int i) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int count_;
  int current_ = 0;
  int previous_ = 0;
  double startedAt_ = -1e9;
  Accent accent_ = Accent::holding;
  AnimationClock clock_;
  QTimer* timer_;
};

/// What the host hands the view.
struct OnboardingInputs {
  Compatibility::Report report;
  LimitState limit = LimitState::off();
  LimitAvailability control = LimitAvailability::available();
  SettingsRules::NotificationAnswer notifications = SettingsRules::NotificationAnswer::notAsked;
  bool openAtLogin = true;
  /// The system's name, for the check step.
  std::string systemName;
  bool reduceMotion = false;
  /// Reduce transparency: the backdrop is drawn opaque.
  bool reduceTransparency = false;
};

struct OnboardingActions {
  std::function<void()> turnLimitOn;
  std::function<void()> askNotifications;
  std::function<void()> finish;
  std::function<void(bool)> setOpenAtLogin;
  /// Absent where the desktop has no such page.
  std::function<void()> openBatterySettings;
  /// Opens the page that tells how to allow switching the limit; absent where it was not shipped.
  std::function<void()> openAccessPage;
};

class OnboardingView : public QWidget {
 public:
  OnboardingView(OnboardingInputs inputs, OnboardingActions actions, QWidget* parent = nullptr,
                 AnimationClock clock = steadyAnimationClock());

  /// New values from the host; the step stays where it is.
  void setInputs(const OnboardingInputs& inputs);
  const OnboardingInputs& inputs() const { return inputs_; }

  void next();
  void back();
  Onboarding::Step step() const { return flow_.step; }
  Attention::Tone accent() const;
  std::optional<SettingsRules::StepAction> stepAction() const;
  /// The primary button: the step action's when there is one, else next or done.
  void primary();

  StepDots* dots() const { return dots_; }
  /// The current step's content, between the dots and the navigation bar.
  QWidget* content() const { return content_; }
  QWidget* navigation() const { return navBar_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void rebuild(bool stepChanged);
  QWidget* makeContent();
  void runStepAction();

  OnboardingInputs inputs_;
  OnboardingActions actions_;
  AnimationClock clock_;
  ::Onboarding flow_;
  Backdrop* backdrop_;
  StepDots* dots_;
  QVBoxLayout* column_;
  QWidget* content_ = nullptr;
  QHBoxLayout* nav_;
  QWidget* navBar_;
};

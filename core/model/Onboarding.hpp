#pragma once
// The pages of onboarding and how the forward and back buttons move through them.
#include <array>
#include <optional>

struct Onboarding {
  enum class Step : int { welcome = 0, checkMac = 1, alerts = 2, start = 3 };
  static constexpr std::array<Step, 4> allSteps{Step::welcome, Step::checkMac, Step::alerts, Step::start};

  enum class Outcome { finished, moved };

  Step step = Step::welcome;

  /// To the following page; on the last page onboarding is `finished` and the page stays.
  Outcome next();
  /// To the page before; the first page stays.
  void back();

  bool operator==(const Onboarding&) const = default;
};

inline int rawValue(Onboarding::Step step) { return static_cast<int>(step); }
/// The step of a raw value 0...3; nothing for any other.
std::optional<Onboarding::Step> onboardingStepFromRaw(int raw);

/*
 * Steps through the pages by adding or subtracting one on the enum's number, so the enumerators
 * must stay consecutive from 0 to 3.
 */
#include "model/Onboarding.hpp"

Onboarding::Outcome Onboarding::next() {
  if (step == Step::start) return Outcome::finished;
  step = static_cast<Step>(rawValue(step) + 1);
  return Outcome::moved;
}

void Onboarding::back() {
  if (step != Step::welcome) step = static_cast<Step>(rawValue(step) - 1);
}

std::optional<Onboarding::Step> onboardingStepFromRaw(int raw) {
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<Onboarding::Step>(raw);
}

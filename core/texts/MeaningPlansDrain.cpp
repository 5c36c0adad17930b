// The background-drain watch as a line of the plans card.
#include "texts/MeaningPlans.hpp"

namespace {

MEANING_TEXT(kBackgroundDrainSetting, "alertSetting.backgroundDrain", "App draining the battery in the background");
MEANING_TEXT(kDrainSimple, "plans.drain.simple",
             "Watching for an app draining the battery while you're in another one. You'd hear about it once, with "
             "the app's name.");
// The once-a-minute check, the 2.5% and the 15 minutes are written into the wording and no value
// is passed in, so a change to the watch's own limits has to be repeated here by hand.
MEANING_TEXT(kDrainTechnical, "plans.drain.technical",
             "Checking once a minute for an app you're not using that took 2.5% or more of a full charge in 15 "
             "minutes.");

}  // namespace

namespace Meaning::Plans {

// The title is the same at both levels; a level other than technical gets the simple sentence.
Line drain(DetailLevel level) {
  return {localized(kBackgroundDrainSetting),
          localized(level == DetailLevel::technical ? kDrainTechnical : kDrainSimple)};
}

}  // namespace Meaning::Plans

/*
 * Describes one power flow in words, choosing the sentence by who supplies the power and which way
 * the battery's own flow runs. The flow is sorted first into battery, charger with unreported
 * input, or charger with known input, and only the last case quotes the charger's watts. A
 * positive batteryW fills the battery and a negative one drains it; within half a watt of zero it
 * counts as resting, so small jitter doesn't flip the text. The technical level gives figures, the
 * simple one compares the watts to drinking.
 */
#include "texts/MeaningPowerFlow.hpp"

#include <cmath>

#include "model/Formatting.hpp"
#include "model/PowerFlow.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningStatus.hpp"

namespace {

// The four feels are in lower case; feel() capitalizes them where they open a sentence.
MEANING_TEXT(kTrickle, "watts.feel.trickle", "a trickle");
MEANING_TEXT(kSip, "watts.feel.sip", "a light sip");
MEANING_TEXT(kDrink, "watts.feel.drink", "a steady drink");
MEANING_TEXT(kGulp, "watts.feel.gulp", "a big gulp");
MEANING_TEXT(kTitleCharger, "power.title.charger", "%@ from the charger");
MEANING_TEXT(kUsing, "power.using", "Using %@");
MEANING_TEXT(kMostToMac, "power.split.mostToMac", "most of it runs the Mac, the rest fills the battery.");
MEANING_TEXT(kMostToBattery, "power.split.mostToBattery", "a bit runs the Mac, most of it fills the battery.");
MEANING_TEXT(kFeelSplit, "power.feelSplit", "%@: %@");
MEANING_TEXT(kChargingTechnical, "power.charging.technical", "In %@: load %@, %@ to the battery.");
MEANING_TEXT(kRestingSimple, "power.resting.simple", "%@. The charger runs the Mac and the battery takes none of it.");
MEANING_TEXT(kRestingTechnical, "power.resting.technical", "In %@, load %@, battery 0 W.");
MEANING_TEXT(kHeadroom, "power.headroom", "Headroom %@.");
MEANING_TEXT(kLoadTechnical, "power.load.technical", "Load %@ from the battery.");
MEANING_TEXT(kFeelSentence, "power.feelSentence", "%@.");
MEANING_TEXT(kRunningOnBattery, "power.runningOnBattery", "Running on the battery.");
MEANING_TEXT(kUnreportedChargingSimple, "power.unreported.charging.simple",
             "The charger runs the Mac and fills the battery.");
MEANING_TEXT(kUnreportedChargingTechnical, "power.unreported.charging.technical",
             "Charger input not reported; %@ to the battery.");
MEANING_TEXT(kUnreportedRestingSimple, "power.unreported.resting.simple",
             "The charger runs the Mac and the battery takes none of it.");
MEANING_TEXT(kUnreportedRestingTechnical, "power.unreported.resting.technical",
             "Charger input not reported; battery 0 W.");
MEANING_TEXT(kUnreportedDrainingTechnical, "power.unreported.draining.technical",
             "Charger input not reported; %@ from the battery.");
MEANING_TEXT(kSourceBattery, "power.source.battery", "From the battery");
MEANING_TEXT(kSourceCharger, "power.source.charger", "From the charger");
MEANING_TEXT(kSourceRated, "power.source.rated", "From a %lld W charger");
MEANING_TEXT(kCantKeepUp, "weakCharger.alert.cantKeepUp", "This charger can't keep up");
MEANING_TEXT(kAlertDrains, "weakCharger.alert.drains", "%@ in, %@ used. The battery drains while plugged in.");
MEANING_TEXT(kAlertSlow, "weakCharger.alert.slow", "This charger is slow");

// A charger that does not report what it gives still runs the Mac: such a flow is on the charger.
bool onBattery(const PowerFlow& flow) { return flow.inputKnown && flow.fromChargerW == 0 && !flow.adapterRatedW; }

// The power line of a charger that does not report its input: no figure of the input or the
// load, only the battery's own flow.
Meaning::Line unreportedPower(const PowerFlow& flow, bool technical) {
  // The rating is what the adapter is built for, not what it gives now, so it can be named even
  // though the input is unknown.
  const std::string title = flow.adapterRatedW
                                ? Meaning::localized(kSourceRated, {static_cast<long long>(*flow.adapterRatedW)})
                                : Meaning::localized(kSourceCharger);
  // The warning goes before the checks of the battery's flow, because a weak charger can be
  // charging slowly as well as losing ground.
  if (flow.warning.is<PowerFlow::Warning::WeakCharger>()) return {title, Meaning::weakChargerDetail(flow)};
  if (flow.batteryW > 0.5)
    return {title, technical ? Meaning::localized(kUnreportedChargingTechnical, {Formatting::watts(flow.batteryW)})
                             : Meaning::localized(kUnreportedChargingSimple)};
  // A battery that drains beside the charger reads as resting in simple words, as with a known input.
  if (!technical) return {title, Meaning::localized(kUnreportedRestingSimple)};
  // Only the technical level gets this far. The minus sign in the threshold marks draining.
  if (flow.batteryW < -0.5)
    return {title, Meaning::localized(kUnreportedDrainingTechnical, {Formatting::watts(flow.batteryW)})};
  return {title, Meaning::localized(kUnreportedRestingTechnical)};
}

// For example, 20 W is "a steady drink" and comes out as "A steady drink".
std::string feel(double watts) { return Formatting::capitalizedFirst(Meaning::Simple::wattsFeel(watts)); }

}  // namespace

namespace Meaning {

namespace Simple {
// Each bound belongs to the next step up: 4.9 W is a trickle, 5 W a light sip, 15 W a steady drink
// and 35 W a big gulp.
std::string wattsFeel(double watts) {
  const double m = std::fabs(watts);
  if (m < 5) return localized(kTrickle);
  if (m < 15) return localized(kSip);
  if (m < 35) return localized(kDrink);
  return localized(kGulp);  // also a value that is not a number
}
}  // namespace Simple

// The order of the checks matters. Battery power returns first, then a charger with unreported
// input, so everything after them can rely on fromChargerW being a real reading. `minutesToEmpty`
// is used only on battery power.
Line power(const PowerFlow& flow, std::optional<int> minutesToEmpty, DetailLevel level) {
  const bool technical = level == DetailLevel::technical;
  if (onBattery(flow)) {
    // Built before loadKnown is checked; when the load is unknown this sentence is dropped, and
    // with it every figure taken from macUsesW.
    const std::string first = technical ? localized(kLoadTechnical, {Formatting::watts(flow.macUsesW)})
                                        : localized(kFeelSentence, {feel(flow.macUsesW)});
    const std::string second =
        minutesToEmpty ? timeLeft(*minutesToEmpty, level, false) : localized(kRunningOnBattery);
    // No battery reports what it gives: no figure of the load, only where the power comes from.
    if (!flow.loadKnown) return {localized(kSourceBattery), second};
    return {localized(kUsing, {Formatting::watts(flow.macUsesW)}), joinSentences({first, second})};
  }

  // Has to stay ahead of the title below, which quotes the input in watts.
  if (!flow.inputKnown) return unreportedPower(flow, technical);

  const std::string in = Formatting::watts(flow.fromChargerW);
  const std::string title =
      flow.adapterRatedW ? ratedPowerTitle(in, *flow.adapterRatedW) : localized(kTitleCharger, {in});
  // A weak charger's detail replaces the split and the headroom, while the title still shows the
  // measured input.
  if (flow.warning.is<PowerFlow::Warning::WeakCharger>()) return {title, weakChargerDetail(flow)};

  if (flow.batteryW > 0.5) {
    if (technical)
      return {title, localized(kChargingTechnical,
                               {in, Formatting::watts(flow.macUsesW), Formatting::watts(flow.batteryW)})};
    // Compares the two shares of the input. With 20 W to the battery and 40 W to the Mac, most
    // runs the Mac; with 40 W and 20 W, most fills the battery. Equal shares count as mostly to
    // the Mac.
    const std::string split = localized(flow.batteryW <= flow.macUsesW ? kMostToMac : kMostToBattery);
    return {title, localized(kFeelSplit, {feel(flow.fromChargerW), split})};
  }

  if (!technical) return {title, localized(kRestingSimple, {feel(flow.fromChargerW)})};
  // Stays absent when the adapter's rating is unknown, since there is nothing to measure the input
  // against.
  std::optional<std::string> headroom;
  if (flow.adapterRatedW) {
    const double room = *flow.adapterRatedW - flow.fromChargerW;
    // A 96 W adapter giving 45 W has 51 W left. A reading slightly above the rating, such as 97 W,
    // would give -1 and is shown as 0.
    headroom = localized(kHeadroom, {Formatting::watts(room < 0 ? 0 : room)});
  }
  return {title,
          joinSentences({localized(kRestingTechnical, {in, Formatting::watts(flow.macUsesW)}), headroom})};
}

// The rating appears only at the technical level; in simple words a charger is just a charger,
// rated or not.
std::string powerSource(const PowerFlow& flow, DetailLevel level) {
  if (onBattery(flow)) return localized(kSourceBattery);
  if (level == DetailLevel::technical && flow.adapterRatedW)
    return localized(kSourceRated, {static_cast<long long>(*flow.adapterRatedW)});
  return localized(kSourceCharger);
}

// Draining by more than half a watt means the charger can't keep up; a battery that rests or still
// gains gets the "slow" title. The flow's warning isn't checked here, so the caller decides
// whether an alert is due.
Line weakChargerAlert(const PowerFlow& flow) {
  // Without the input there are no figures to set side by side: the sentence says it in words.
  if (flow.batteryW < -0.5 && !flow.inputKnown) return {localized(kCantKeepUp), weakChargerDetail(flow)};
  // The input is known at this point, so both figures can stand side by side.
  if (flow.batteryW < -0.5)
    return {localized(kCantKeepUp),
            localized(kAlertDrains, {Formatting::watts(flow.fromChargerW), Formatting::watts(flow.macUsesW)})};
  return {localized(kAlertSlow), weakChargerDetail(flow)};
}

}  // namespace Meaning

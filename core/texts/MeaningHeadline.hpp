#pragma once
// What the battery is doing right now: the headline of the panel, notch, Now tab,
// intents and widget, the sentences under it, and the mood of the ambient visuals.
#include <optional>
#include <string>

#include "model/Calendar.hpp"
#include "model/ChargePhase.hpp"
#include "model/DetailLevel.hpp"
#include "texts/Catalog.hpp"

struct Situation;
struct ChargerReason;

namespace Meaning {

std::string headline(const Situation& situation);
/// The mood of the ambient visuals; nothing for a plain full battery without a limit.
std::optional<AmbientMood> ambient(const Situation& situation);
/// One to three sentences under the headline.
std::string detail(const Situation& situation, const ChargerReason& reason, const Calendar& calendar,
                   DetailLevel level);
/// Whether `detail` says that the limit can't be switched from here: the screens that show it
/// then offer the way to allow switching.
bool detailSaysLimitUnavailable(const Situation& situation, const ChargerReason& reason);

}  // namespace Meaning

#pragma once
// One power flow in words: the power line, where the power comes from, the
// feel of a number of watts, and the weak-charger alert.
#include <optional>
#include <string>

#include "model/DetailLevel.hpp"
#include "texts/Catalog.hpp"

struct PowerFlow;

namespace Meaning {

namespace Simple {
/// "a trickle", "a light sip", "a steady drink" or "a big gulp"; the sign is ignored.
std::string wattsFeel(double watts);
}  // namespace Simple

/// The power line: a title such as "45 W from a 96 W charger" and where the power goes.
Line power(const PowerFlow& flow, std::optional<int> minutesToEmpty, DetailLevel level);
/// Where the Mac's power comes from.
std::string powerSource(const PowerFlow& flow, DetailLevel level);
/// The weak-charger alert.
Line weakChargerAlert(const PowerFlow& flow);

}  // namespace Meaning

/*
 * Turns the processor, system version and limit answer into one report whose message stays empty
 * unless an obstacle is found, and tells whether such a message keeps a readable limit from being
 * switched.
 */
#include "rules/Compatibility.hpp"

#include "texts/MeaningCompat.hpp"

namespace Compatibility {

Report check(std::string_view arch, OSVersion v, std::optional<bool> limitSupported) {
  Report r;
  r.appleSilicon = arch.substr(0, 5) == "arm64";
  r.macOSAtLeast26_4 = v.major > 26 || (v.major == 26 && v.minor >= 4);
  r.limitSupported = limitSupported;
  r.osVersion = std::to_string(v.major);
  r.osVersion += '.';
  r.osVersion += std::to_string(v.minor);
  // A patch of zero is dropped: 26.4.0 reads "26.4", 26.4.1 reads "26.4.1".
  if (v.patch >= 1) {
    r.osVersion += '.';
    r.osVersion += std::to_string(v.patch);
  }
  if (!r.appleSilicon) r.message = Meaning::Compat::intel();
  else if (!r.macOSAtLeast26_4) r.message = Meaning::Compat::oldMacOS();
  else if (limitSupported == false) r.message = Meaning::Compat::noLimit();
  return r;
}

bool limitReadOnly(const std::optional<std::string>& message, const LimitState& limit) {
  return message.has_value() && !limit.is<LimitState::Unavailable>();
}

}  // namespace Compatibility

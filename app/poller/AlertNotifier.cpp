/*
 * Turns actions into texts and back; the way back compares against `rawValue` itself, so both
 * directions share one table and the match is exact, letter case included.
 */
#include "poller/AlertNotifier.hpp"

std::string_view rawValue(AlertNotifier::Action action) {
  switch (action) {
    case AlertNotifier::Action::turnBackOn: return "turnBackOn";
    case AlertNotifier::Action::limitOnNow: return "limitOnNow";
    case AlertNotifier::Action::notTonight: return "notTonight";
    case AlertNotifier::Action::notToday: return "notToday";
    case AlertNotifier::Action::whatThisMeans: return "whatThisMeans";
  }
  // No listed action gives an empty text, so it never maps back to one.
  return "";
}

std::optional<AlertNotifier::Action> alertActionFromRaw(std::string_view raw) {
  for (auto action : AlertNotifier::allActions)
    if (rawValue(action) == raw) return action;
  return std::nullopt;
}

#pragma once
// What keeps this machine awake, as logind lists it: its inhibitors turned into the
// power-assertion listing that the awake-holder parser reads.
//
// An inhibitor of mode "block" whose "what" names "sleep" keeps the system awake
// (PreventUserIdleSystemSleep); one that names only "idle" keeps the screen on
// (PreventUserIdleDisplaySleep); others (shutdown, keys, lid) are not listed. logind says
// nothing of how long an inhibitor has been held, so the time is counted from when this
// reader first saw it.
#include <map>
#include <optional>
#include <string>

#include "model/Date.hpp"

class LogindInhibitors {
 public:
  /// The listing for the reply of ListInhibitors in busctl's JSON form ({"type":"a(ssssuu)",
  /// "data":[[[what, who, why, mode, uid, pid], ...]]}); nothing when the reply does not read.
  std::optional<std::string> listing(const std::string& busctlJson, Date now);

  /// Asks logind on the system bus; nothing when no bus answers within 2 seconds.
  std::optional<std::string> read(Date now);

 private:
  std::map<std::string, Date> firstSeen_;
};

/*
 * Translates the platform's access value to the peek's, one case each; a value outside the enum
 * counts as not asked.
 */
#include "poller/CalendarSource.hpp"

CalendarPeek::Access peekAccess(CalendarAccess access) {
  switch (access) {
    case CalendarAccess::granted: return CalendarPeek::Access::full;
    case CalendarAccess::refused: return CalendarPeek::Access::denied;
    case CalendarAccess::notAsked: return CalendarPeek::Access::notAsked;
  }
  return CalendarPeek::Access::notAsked;
}

#pragma once
// The user's calendar as the poller reads it: whether it may be read, asking for that, and
// the events of a time window with whether that read is complete. The application reads the
// calendar folder; tests set events.
#include <string>
#include <vector>

#include "ledgers/CalendarPeek.hpp"
#include "ledgers/CalendarSeen.hpp"
#include "ledgers/CalendarTrigger.hpp"
#include "model/Date.hpp"
#include "platform/CalendarAccess.hpp"

class CalendarSource {
 public:
  virtual ~CalendarSource() = default;
  /// Whether the user lets the application read the calendar.
  virtual CalendarAccess authorization() const = 0;
  /// Asks the user; throws when the answer cannot be kept.
  virtual void requestAccess() = 0;
  /// The occurrences that overlap [from, to), by start, none unless `access` is granted; and
  /// whether the read is complete: every event of every calendar file read, or given up on the
  /// reader's own work. One that is not holds what it found and leaves the rest to the next read.
  /// The caller reads the access on its own thread and hands it over, so a read on a worker
  /// touches no store of that thread. May throw: a read that failed is no empty calendar.
  struct Read {
    std::vector<CalendarTrigger::Event> events;
    bool complete = true;
    /// The calendars found, each as this read left it.
    std::vector<CalendarSeen> calendars{};
  };
  virtual Read read(Date from, Date to, CalendarAccess access) const = 0;
  /// From any thread, as the application quits: ends a read under way and every later one.
  virtual void stop() {}
  /// The folder of calendar folders the user chose (the default when empty), for the next read;
  /// and the folder that read lists. On the poller's thread.
  virtual void setFolder(const std::string& chosen) { (void)chosen; }
  virtual std::string folder() const { return {}; }
};

/// The access as the calendar peek knows it: granted is full, refused is denied.
CalendarPeek::Access peekAccess(CalendarAccess access);

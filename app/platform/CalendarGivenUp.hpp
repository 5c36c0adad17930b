#pragma once
// What the calendar reading gave up, kept across runs so that a restart does not pay for it
// again: events (by their file and key) whose work took longer than its bound twice, events that
// did so once and wait to be tried again, and file versions whose parse took its time twice. An entry is tried again once it is `retryAfter` seconds old; a file
// version's entry lapses when the file changes. Kept in a small JSON file of the cache folder;
// a file that cannot be read or written costs only the time of trying again.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/CalendarReading.hpp"

class CalendarGivenUp {
 public:
  /// A week: what was given up is tried again after it.
  static constexpr double retryAfter = 7 * 86'400.0;
  using Stamp = std::array<long long, 7>;

  /// Loads `file` (nothing when it is missing or unreadable).
  explicit CalendarGivenUp(std::filesystem::path file);

  /// The keys of the events of `path` given up and not due again at `now` (seconds since 1970).
  std::vector<CalendarReading::EventKey> events(const std::filesystem::path& path, double now) const;
  /// The keys of the events of `path` that took their time once and wait to be tried again.
  std::vector<CalendarReading::EventKey> suspects(const std::filesystem::path& path) const;
  /// Whether this version of the file was given up, and is not due again at `now`.
  bool file(const std::filesystem::path& path, const Stamp& stamp, double now) const;

  /// Records an event given up at `now`; false when it was already.
  bool addEvent(const std::filesystem::path& path, const CalendarReading::EventKey& key, double now);
  /// Records an event that took its time once (unless it is given up).
  void addSuspect(const std::filesystem::path& path, const CalendarReading::EventKey& key, double now);
  /// Forgets the events of `path` that waited to be tried again: they were, and came through.
  void clearSuspects(const std::filesystem::path& path);
  void addFile(const std::filesystem::path& path, const Stamp& stamp, double now);
  /// Forgets the files not in `present`.
  void keepOnly(const std::vector<std::filesystem::path>& present);

  /// "$XDG_CACHE_HOME/Tidecap/calendarGivenUp.json", the cache folder being "<home>/.cache" when
  /// the variable is unset or not absolute.
  static std::filesystem::path defaultFile();

 private:
  void save();

  struct Event {
    CalendarReading::EventKey key;
    double at = 0;
    bool suspect = false;  // took its time once only
  };
  struct File {
    Stamp stamp{};
    double at = 0;
  };
  std::filesystem::path file_;
  std::map<std::filesystem::path, std::vector<Event>> events_;
  std::map<std::filesystem::path, File> files_;
};

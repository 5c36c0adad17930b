#pragma once
// What the calendar reading gave up on the reader's own work, kept across runs so that a restart
// does not pay for it again: the files, zones and events whose keys (their content,
// `CalendarReading::Key`) the reader gave up, each with the calendar file it was found in and
// when. An edit gives a new key, so a mended event or file is read at once; an entry is tried
// again once it is `retryAfter` seconds old, also within a run that stays up, and one stamped
// ahead of the clock counts from now. A file that gives up more events than the record holds for
// one file is given up whole instead, so that no entry ever makes room by forgetting another.
//
// Kept in a small JSON file of the cache folder, which is outside input as much as the calendar
// and may sit on a mount that stalls: it is read and written on a thread of its own, which shares
// only what it owns with this object, through `CalendarFiles` (so tests can make it hang). Only
// the first call waits for the read, and only so long; the end waits a moment for a write under
// way, then leaves it to its thread. A file larger than it may be, or that does not read as a
// record, is set aside (logged once) and begun afresh.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/CalendarReading.hpp"

class CalendarGivenUp {
 public:
  /// A week: what was given up is tried again after it.
  static constexpr double retryAfter = 7 * 86'400.0;
  /// The most the record may hold: entries in all and per calendar file, and bytes.
  static constexpr std::size_t maxEntries = 4096;
  static constexpr std::size_t maxEntriesPerFile = 256;
  static constexpr std::uint64_t maxBytes = 2 * 1024 * 1024;

  /// The record kept in `file` (empty: in memory only).
  explicit CalendarGivenUp(std::filesystem::path file);
  ~CalendarGivenUp();
  CalendarGivenUp(const CalendarGivenUp&) = delete;
  CalendarGivenUp& operator=(const CalendarGivenUp&) = delete;

  /// Begins reading the file at the first call, and waits for it then until `until` on
  /// `stopwatch` at most; what it holds is taken in once it has come.
  void await(double now, const std::function<double()>& stopwatch, double until);
  /// The keys given up in `path` that are not due again at `now` (seconds since 1970).
  std::vector<CalendarReading::Key> keys(const std::filesystem::path& path, double now);
  /// When the first of the entries of `path` lapses (infinity: none).
  double nextLapse(const std::filesystem::path& path, double now) const;
  /// Records `key` given up in `path` at `now`; false when it was given up already.
  bool add(const std::filesystem::path& path, const CalendarReading::Key& key, double now);
  /// Whether `path`, or the record, holds as many entries as it may.
  bool full(const std::filesystem::path& path) const;
  /// Gives `path` up whole: `fileKey` replaces its entries.
  void replace(const std::filesystem::path& path, const CalendarReading::Key& fileKey, double now);
  /// Forgets the files not in `present`.
  void keepOnly(const std::set<std::filesystem::path>& present);
  /// Hands what changed to the writing thread.
  void flush();

  /// "$XDG_CACHE_HOME/Tidecap/calendarGivenUp.json", the cache folder being "<home>/.cache" when
  /// the variable is unset or not absolute.
  static std::filesystem::path defaultFile();

  using Entries = std::map<std::filesystem::path, std::map<CalendarReading::Key, double>>;
  struct Disk;

 private:
  /// Entries in all.
  std::size_t size() const;

  std::filesystem::path file_;
  std::shared_ptr<Disk> disk_;
  bool merged_ = false;
  bool dirty_ = false;
  /// Per calendar file: when each key was given up.
  Entries entries_;
};

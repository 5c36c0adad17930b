#pragma once
// What the calendar reading gave up on the reader's own work, kept across runs so that a restart
// does not pay for it again: the files, zones and events whose keys (their content,
// `CalendarReading::Key`) the reader gave up, each with the calendar file it was found in and
// when. An edit gives a new key, so a mended event or file is read at once; an entry is tried
// again once it is `retryAfter` seconds old, also within a run that stays up, and one stamped
// ahead of the clock counts from now. No entry ever makes room by forgetting another: a file that
// gives up more events than the record holds for one file is given up whole instead (its own
// entries make way for that one), and what is given up while the record is full is not kept
// here at all (the caller leaves it out for the run, and a restart tries it again).
//
// Kept in a small JSON file of the cache folder, which is outside input as much as the calendar
// and may sit on a mount that stalls: this object never touches it. It says what to read and
// what to write, and takes in what the calendar reader programs read
// (`CalendarReading::RecordRequest`). A file larger than it may be, or that does not read as a
// record, is to be set aside and begun afresh.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/CalendarReading.hpp"

class CalendarGivenUp {
 public:
  /// A week: what was given up is tried again after it.
  static constexpr double retryAfter = 7 * 86'400.0;
  /// The most the record may hold: entries in all and per calendar file (its bytes are bounded
  /// where it is read, by `CalendarReading::maxRecordBytes`).
  static constexpr std::size_t maxEntries = 4096;
  static constexpr std::size_t maxEntriesPerFile = 256;

  /// The record kept in `file` (empty: in memory only).
  explicit CalendarGivenUp(std::filesystem::path file);

  const std::filesystem::path& file() const { return file_; }
  /// Whether the file's entries have joined those in memory (or there is no file).
  bool merged() const { return merged_; }
  /// Takes in what the file held (`failure` empty) at `now`: what was given up before it came
  /// stays, and its entries join it. Gives why the file is to be set aside when it is no record.
  std::optional<std::string> load(const std::optional<CalendarReading::Failure>& failure, const std::string& text);
  /// The text to write when something changed since the last call, once the file was read.
  std::optional<std::string> toWrite();
  /// What `toWrite` gave was not written: it is given again.
  void rewrite() { dirty_ = true; }

  /// The keys given up in `path` that are not due again at `now` (seconds since 1970).
  std::vector<CalendarReading::Key> keys(const std::filesystem::path& path, double now);
  /// When the first of the entries of `path` lapses (infinity: none).
  double nextLapse(const std::filesystem::path& path, double now) const;
  /// Records `key` given up in `path` at `now`; false when it was given up already.
  bool add(const std::filesystem::path& path, const CalendarReading::Key& key, double now);
  /// Whether `path` holds as many entries as it may.
  bool fileFull(const std::filesystem::path& path) const;
  /// Whether the record holds as many entries as it may in all.
  bool full() const;
  /// Gives `path` up whole: `fileKey` replaces its entries.
  void replace(const std::filesystem::path& path, const CalendarReading::Key& fileKey, double now);
  /// Forgets the files not in `present`.
  void keepOnly(const std::set<std::filesystem::path>& present);

  /// "$XDG_CACHE_HOME/Tidecap/calendarGivenUp.json", the cache folder being "<home>/.cache" when
  /// the variable is unset or not absolute.
  static std::filesystem::path defaultFile();

  using Entries = std::map<std::filesystem::path, std::map<CalendarReading::Key, double>>;

 private:
  /// Entries in all.
  std::size_t size() const;

  std::filesystem::path file_;
  bool merged_ = false;
  bool dirty_ = false;
  /// Per calendar file: when each key was given up.
  Entries entries_;
};

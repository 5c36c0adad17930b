#pragma once
// One settings suite: a JSON object of keys to values in one file, shared by both
// executables. Values keep their type (a flag is not a number). Every change is a
// read-modify-write under an exclusive `flock` on a lock file beside it, written
// through a synced temporary file renamed over the old one, so two processes that
// write at once both keep their keys and a reader always sees a whole file.
// Reads take no lock. The process keeps one decoded copy of each settings file, shared by
// every suite on it: read at the first lookup and again only once the file changed or this
// process wrote it, so a lookup costs a stat of the file, not a read. A change shows through
// inotify watches (the file's folder, the file itself, the folder a symbolic link leads to)
// and through the file's identity (device, inode, size, times), which every lookup checks.
// Without a watch (no inotify, no folder yet) every lookup reads the file. Where the file is
// a symbolic link, a write replaces the file it leads to and the link stays.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/Json.hpp"

class SettingsSuite {
 public:
  explicit SettingsSuite(std::filesystem::path file);

  const std::filesystem::path& file() const { return file_; }

  /// Every key and value; an empty object when the file is missing or unreadable
  /// (an unreadable file is logged). Never throws.
  Json values() const;
  /// The stored value of `key`, or nothing when unset.
  std::optional<Json> value(std::string_view key) const;

  /// Changes the stored values under the lock: `change` gets the current object and
  /// edits it in place. A file that does not hold a JSON object is moved aside under
  /// its quarantine name first, so its contents are never overwritten; a file that
  /// exists but cannot be read stops the change. Throws when the file cannot be
  /// read or written.
  void update(const std::function<void(Json&)>& change);
  /// Stores `value` under `key`.
  void set(std::string_view key, const Json& value);
  /// Removes `key`; removing an unset key changes nothing.
  void remove(std::string_view key);

  // Readers with the conversions of the settings store, for keys whose callers
  // accept them.
  /// A text as stored; a number as its text; anything else nothing.
  std::optional<std::string> string(std::string_view key) const;
  /// A flag as stored; a number is true unless 0; a text is true when it starts
  /// (after blanks) with "Y", "y", "T", "t" or a digit 1–9; anything else false.
  bool boolean(std::string_view key) const;

  // Strict readers: a value of another type reads as unset.
  std::optional<bool> flag(std::string_view key) const;
  /// A whole number (a number with a fractional part is not one), clamped to int's range.
  std::optional<int> integer(std::string_view key) const;

  /// The lock file beside the settings file: "<name>.lock".
  std::filesystem::path lockFile() const;

  /// The decoded copy of one file (SettingsSuite.cpp).
  class Copy;

 private:
  std::filesystem::path file_;
  // This process's copy of the file, shared by every suite on it; a child after fork
  // replaces it with one of its own.
  mutable std::shared_ptr<Copy> copy_;
  Copy& copy() const;
};

namespace settingsfile {
class FileWatch;
}

/// Tells when a settings file changed, from this process or another: inotify watches on its
/// folder (the file's name renamed into place or away, made, closed after writing or deleted;
/// the folder moved or deleted), on the file itself (written under any name) and, for a
/// symbolic link, on the folder of the file it leads to; a watch that lost events counts too.
class SettingsWatcher {
 public:
  /// Watches `file`; creates its folder when missing. Without inotify, `fd` is -1 and
  /// nothing is reported (logged).
  explicit SettingsWatcher(const std::filesystem::path& file);
  ~SettingsWatcher();
  SettingsWatcher(const SettingsWatcher&) = delete;
  SettingsWatcher& operator=(const SettingsWatcher&) = delete;

  /// The descriptor to add to an event loop (readable when something happened), or -1.
  int fd() const;
  /// Reads what happened, waiting up to `timeoutMilliseconds` (0: do not wait); true when
  /// the settings file was replaced or written since the last call.
  bool changed(int timeoutMilliseconds = 0);

 private:
  std::unique_ptr<settingsfile::FileWatch> watch_;
};

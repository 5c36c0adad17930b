#pragma once
// The application's log: one spdlog logger per category ("store", "poller",
// "switches", "notify", …), all under the subsystem "com.quorvane.tidecap".
// Lines go to standard error (never standard output: in `--mcp` mode it carries
// the protocol) and to a bounded in-memory record of this run, which the
// diagnostics report reads back.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/logger.h>

#include "model/Date.hpp"

namespace Log {

inline constexpr const char* kSubsystem = "com.quorvane.tidecap";
/// Lines the in-memory record keeps; older ones are dropped first.
inline constexpr std::size_t kKeptLines = 2000;

/// The logger of one category; the same logger for the same name. Thread-safe.
std::shared_ptr<spdlog::logger> category(const std::string& name);

/// One line of this run, as logged.
struct Entry {
  Date time;
  spdlog::level::level_enum level = spdlog::level::info;
  std::string category;
  std::string message;
  bool operator==(const Entry&) const = default;
};

/// Marks a value from outside (a calendar title, a device or app name, a path the user chose):
/// standard error shows it as it is, this run's record keeps "<private>" in its place, so the
/// diagnostics report never carries it. Marker characters inside the value are dropped.
std::string priv(std::string_view value);
/// What standard error shows of a message: the marked values unmarked.
std::string shown(std::string_view message);
/// What the record keeps of a message: every marked value as "<private>" (an unended mark
/// hides the rest of the line).
std::string recorded(std::string_view message);

/// This run's lines, oldest first (at most `kKeptLines`).
std::vector<Entry> recent();
/// Forgets the lines recorded so far (tests start from an empty record).
void clearRecent();

}  // namespace Log

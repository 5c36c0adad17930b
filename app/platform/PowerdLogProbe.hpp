#pragma once
// Fetches, at most once an hour, the power daemon's recent log lines about battery gauging.
// This system keeps no such log, so the probe of the running application is off: it runs nothing.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/Date.hpp"

class PowerdLogProbe {
 public:
  /// The log query: its text, or nothing when it failed.
  using Query = std::function<std::optional<std::string>()>;

  /// The tool, its arguments (the predicate is one argument) and its timeout.
  static const std::string toolPath;
  static const std::vector<std::string> arguments;
  static constexpr double timeoutSeconds = 3;

  /// An off probe: every run declines and nothing is run.
  PowerdLogProbe() = default;
  explicit PowerdLogProbe(Query query);

  /// A query through `runCommand` with the tool, arguments and timeout above.
  static Query logQuery();

  /// The query's text, or nothing when the probe declines (off, two failures so far, or a run
  /// started less than 3600 s before `now`) or the query fails. A failure is counted; successes
  /// do not reset the count. Blocks for the query (up to its timeout), so callers run it off the
  /// main thread; the lock is never held while the query runs.
  std::optional<std::string> run(Date now);

  int failures() const;
  std::optional<Date> lastRun() const;

 private:
  Query query_;
  mutable std::mutex lock_;
  int failures_ = 0;
  std::optional<Date> lastRun_;
};

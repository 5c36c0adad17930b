/*
 * Runs a log query at most once an hour and gives up for good after two failures. State is checked
 * and updated under the lock, while the query runs outside it.
 */
#include "platform/PowerdLogProbe.hpp"

#include "platform/CommandRunner.hpp"

const std::string PowerdLogProbe::toolPath = "/usr/bin/log";
const std::vector<std::string> PowerdLogProbe::arguments = {
    "show", "--last", "1h", "--style", "compact", "--predicate",
    "process == \"powerd\" AND (category == \"batterygauging\" OR eventMessage CONTAINS \"ChargingUpForGauging\" OR "
    "eventMessage CONTAINS \"mitigations are in place\")"};

PowerdLogProbe::PowerdLogProbe(Query query) : query_(std::move(query)) {}

PowerdLogProbe::Query PowerdLogProbe::logQuery() {
  return [] { return runCommand(toolPath, arguments, timeoutSeconds); };
}

std::optional<std::string> PowerdLogProbe::run(Date now) {
  if (!query_) return std::nullopt;
  {
    std::lock_guard guard(lock_);
    if (failures_ > 1) return std::nullopt;
    if (lastRun_ && now - *lastRun_ < 3600) return std::nullopt;
    // Recorded before the query starts, so a second caller declines meanwhile and a failed run
    // also waits out the hour.
    lastRun_ = now;
  }
  auto text = query_();
  if (!text) {
    std::lock_guard guard(lock_);
    ++failures_;
  }
  return text;
}

int PowerdLogProbe::failures() const {
  std::lock_guard guard(lock_);
  return failures_;
}

std::optional<Date> PowerdLogProbe::lastRun() const {
  std::lock_guard guard(lock_);
  return lastRun_;
}

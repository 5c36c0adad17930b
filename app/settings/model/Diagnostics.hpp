#pragma once
// Gathers the diagnostics report: the facts of the header, this run's log lines and the
// names to keep out; and hands a report to a new mail.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/Calendar.hpp"
#include "platform/Log.hpp"
#include "platform/SettingsSuite.hpp"
#include "poller/Poller.hpp"
#include "settings/model/ReportFacts.hpp"
#include "texts/DiagnosticReport.hpp"

namespace Diagnostics {

/// The facts of the machine and the build.
struct Machine {
  std::string app;
  std::string build;
  std::string os;
  std::string model;
  std::string name;
  std::string chip;
};
Machine currentMachine();

/// The header from the poller's published state, the machine and the detail level.
DiagnosticReport::Header header(const PollerState& state, const Machine& machine, DetailLevel level);

/// The log lines as "HH:mm:ss category: message", in `calendar`'s time zone, oldest first.
std::vector<std::string> logLines(const std::vector<Log::Entry>& entries, const Calendar& calendar);
/// This run's lines (`Log::recent`) in the local time zone.
std::vector<std::string> recentLogLines();

/// The whole report of this process.
std::string diagnosticsReport(const Poller& poller, const SettingsSuite& settings);

/// The command that opens a new mail: xdg-email with the subject, the body and the address.
std::vector<std::string> mailCommand(const std::string& program, const std::string& subject, const std::string& body,
                                     const std::optional<std::string>& address);
/// The first "xdg-email" that can be run on `$PATH`.
std::optional<std::filesystem::path> findMailProgram(const std::string& path);
/// Opens a new mail with the report, detached; false (logged) when no mail program runs.
bool mailDiagnosticsReport(const std::string& text);

}  // namespace Diagnostics

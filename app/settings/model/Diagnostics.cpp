/*
 * Assembles the text of a diagnostics report and can hand such a text to the desktop's mail
 * program. `diagnosticsReport` collects the poller's state, the machine's facts, the detail level,
 * the log lines and the private names, and passes them to `DiagnosticReport::build`. Mailing is a
 * separate step that takes finished text: it looks for the program on the path, builds the
 * argument list and starts it. The helpers take their inputs as parameters, while the functions
 * that call them read the process and its environment.
 */
#include "settings/model/Diagnostics.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/LoginItem.hpp"
#include "platform/Roots.hpp"
#include "platform/SharedDefaults.hpp"
#include "platform/SystemInfo.hpp"
#include "texts/MeaningReport.hpp"

namespace Diagnostics {

// The initialisers follow the order of the fields in `Machine`; all are strings, so a swap would
// still compile. A model or name that cannot be found becomes empty.
Machine currentMachine() {
  return {ReportFacts::appVersionString(), ReportFacts::buildNumberString(),
          DiagnosticReport::withoutMacOSPrefix(ReportFacts::osVersionString()),
          SystemInfo::model(Roots::sysfs()).value_or(""), SystemInfo::machine(Roots::sysfs()).value_or(""),
          ReportFacts::chip(Roots::proc())};
}

DiagnosticReport::Header header(const PollerState& state, const Machine& machine, DetailLevel level) {
  DiagnosticReport::Header h;
  h.app = machine.app;
  h.build = machine.build;
  h.macOS = machine.os;
  h.model = machine.model;
  h.macName = machine.name;
  h.chip = machine.chip;
  // Without a snapshot the limit is passed as absent, which keeps "no reading yet" apart from any
  // state a reading can have.
  h.limit = DiagnosticReport::limit(state.snapshot ? std::optional<LimitState>(state.snapshot->limit) : std::nullopt);
  // Only the unavailable state counts as such; every other control state is reported as available.
  h.control = state.control.is<LimitAvailability::Unavailable>() ? "unavailable" : "available";
  h.level = title(level);
  h.session = state.session ? "yes" : "no";
  return h;
}

std::vector<std::string> logLines(const std::vector<Log::Entry>& entries, const Calendar& calendar) {
  std::vector<std::string> lines;
  lines.reserve(entries.size());
  for (const Log::Entry& e : entries) {
    const DateComponents c = calendar.components(e.time);
    // Eight characters and the terminator fit with room to spare, and `snprintf` would cut
    // anything longer. Five past seven and nine seconds gives "07:05:09".
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", c.hour, c.minute, c.second);
    lines.push_back(std::string(time) + " " + e.category + ": " + e.message);
  }
  return lines;
}

std::vector<std::string> recentLogLines() { return logLines(Log::recent(), Calendar::current()); }

std::string diagnosticsReport(const Poller& poller, const SettingsSuite& settings) {
  const DetailLevel level = SharedDefaults::detailLevel(settings);
  // These names go to the builder next to the log lines, since messages may contain them.
  const auto names = ReportFacts::privateNames(ReportFacts::currentIdentity());
  return DiagnosticReport::build(header(poller.state(), currentMachine(), level), recentLogLines(),
                                 {names.computers, names.user, names.homes});
}

std::vector<std::string> mailCommand(const std::string& program, const std::string& subject, const std::string& body,
                                     const std::optional<std::string>& address) {
  // Subject and body are separate arguments, so spaces, quotes and line feeds in them need no
  // escaping in this list.
  std::vector<std::string> command{program, "--subject", subject, "--body", body};
  // The address comes from the build's information file, never from outside.
  if (address) command.push_back(*address);
  return command;
}

std::optional<std::filesystem::path> findMailProgram(const std::string& path) {
  std::size_t from = 0;
  // The bound includes `path.size()` so that a path ending in a colon still yields its last, empty
  // entry; `substr` accepts that position.
  while (from <= path.size()) {
    const std::size_t colon = path.find(':', from);
    const std::string dir = path.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    // Empty and relative entries are skipped, because they would depend on the working directory.
    if (!dir.empty() && dir.front() == '/') {
      const auto candidate = std::filesystem::path(dir) / "xdg-email";
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  return std::nullopt;
}

bool mailDiagnosticsReport(const std::string& text) {
  const char* path = std::getenv("PATH");
  // The fixed list applies only when PATH is unset; a PATH that is set but empty finds nothing.
  const auto program = findMailProgram(path ? path : "/usr/local/bin:/usr/bin:/bin");
  auto log = Log::category("diagnostics");
  if (!program) {
    log->warn("no xdg-email to open a new mail with");
    return false;
  }
  const auto command =
      mailCommand(program->string(),
                  Meaning::Diagnostics::subject(ReportFacts::appVersionString(), ReportFacts::buildNumberString()), text,
                  AppConfig::supportEmail());
  // The launcher takes a list of programs with their arguments, so the command is split into its
  // first element and the rest. True means the program was started, not that a mail was sent.
  const bool started = LoginItem::openNotificationSettings(
      {LoginItem::SettingsProgram{command.front(), {command.begin() + 1, command.end()}}});
  if (!started) log->warn("xdg-email could not be started");
  return started;
}

}  // namespace Diagnostics

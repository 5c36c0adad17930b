/*
 * Checks the parts that go into a problem report and the way it is handed to a mail program. The
 * ReportFacts tests cover facts about the user, the machine and the build, mostly fed in as plain
 * values or files in a temporary folder. The Diagnostics tests turn log entries and the poller's
 * state into text, then build the mail command and look for its program. The build number test is
 * the exception: it depends on the real checkout and skips itself without one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/platform/TempDir.hpp"
#include "settings/model/Diagnostics.hpp"

using ReportFacts::Identity;
using ReportFacts::Names;

TEST(ReportFacts, PrivateNamesNeverLeaveTheUserOut) {
  struct Case {
    Identity identity;
    Names names;
  };
  // The third field wins over the fourth, so the first case gives "anna" and not "ANNA". Equal
  // home folders are listed once and different ones are both kept, with their trailing slash. The
  // root folder has no last part, which leaves the user name empty.
  const Case cases[] = {
      {{"Anna’s Laptop", "studio", "anna", "ANNA", "/home/anna", "/home/anna"},
       {{"Anna’s Laptop", "studio"}, "anna", {"/home/anna"}}},
      // No passwd entry: $USER, then the home's last part.
      {{std::nullopt, "studio", std::nullopt, "jo", "/home/jo/", std::nullopt}, {{"studio"}, "jo", {"/home/jo/"}}},
      {{std::nullopt, std::nullopt, std::nullopt, std::nullopt, "/home/kim/", "/var/lib/kim"},
       {{}, "kim", {"/home/kim/", "/var/lib/kim"}}},
      {{std::nullopt, std::nullopt, std::nullopt, std::nullopt, "/", std::nullopt}, {{}, "", {"/"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportFacts::privateNames(c.identity), c.names);
}

TEST(ReportFacts, PrettyHostNameAndChip) {
  // The value's outer quotes are removed and its escaped quotes become plain ones. An empty value
  // counts as no name, as the third check shows.
  EXPECT_EQ(ReportFacts::prettyHostName("CHASSIS=laptop\nPRETTY_HOSTNAME=\"Anna's \\\"Mac\\\"\"\n"), "Anna's \"Mac\"");
  EXPECT_EQ(ReportFacts::prettyHostName("PRETTY_HOSTNAME=Studio\n"), "Studio");
  EXPECT_EQ(ReportFacts::prettyHostName("PRETTY_HOSTNAME=\n"), std::nullopt);
  TempDir proc;
  // Each processor repeats the model name; the first one is taken, without the blanks at its end.
  proc.write("cpuinfo", "processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD Ryzen 7 PRO 4750U  \n\n"
                        "processor\t: 1\nmodel name\t: AMD Ryzen 7 PRO 4750U\n");
  EXPECT_EQ(ReportFacts::chip(proc.path), "AMD Ryzen 7 PRO 4750U");
  TempDir none;
  EXPECT_EQ(ReportFacts::chip(none.path), "Unknown processor");
}

TEST(ReportFacts, VersionAndBuildFromTheInformationFile) {
  EXPECT_EQ(ReportFacts::appVersionString({{"CFBundleShortVersionString", "1.4"}}), "1.4");
  // An empty version is treated like a missing one and gives the fallback "1.0". A missing build
  // number has no such fallback and stays empty.
  EXPECT_EQ(ReportFacts::appVersionString({{"CFBundleShortVersionString", ""}}), "1.0");
  EXPECT_EQ(ReportFacts::appVersionString({}), "1.0");
  EXPECT_EQ(ReportFacts::buildNumberString({{"CFBundleVersion", "57"}}), "57");
  EXPECT_EQ(ReportFacts::buildNumberString({}), "");
}

// A build made from a git checkout carries the checkout's description as its build number,
// without one being configured, so the report's first line never shows empty brackets.
TEST(ReportFacts, ABuildFromAGitCheckoutIsNumbered) {
  namespace fs = std::filesystem;
  bool git = false;
  if (const char* path = std::getenv("PATH")) {
    std::string folders = path;
    // The condition is <= so that an empty part after a last colon is looked at too. For "a:b" the
    // starts are 0 and 2; then end is 3, the next start is 4 and the loop ends. Without the min, a
    // missing colon would give npos, and npos + 1 wraps to 0 and starts over.
    for (std::size_t start = 0; start <= folders.size();) {
      const auto end = std::min(folders.find(':', start), folders.size());
      if (::access((fs::path(folders.substr(start, end - start)) / "git").c_str(), X_OK) == 0) git = true;
      start = end + 1;
    }
  }
  if (!git || !fs::exists(fs::path(ZERITH_SOURCE_DIR) / ".git")) GTEST_SKIP() << "not built from a git checkout";
  const std::string build = ReportFacts::buildNumberString();
  EXPECT_FALSE(build.empty());
  // A space, bracket or line break inside the number would break up the bracketed place it has in
  // the report's first line.
  EXPECT_EQ(build.find_first_of(" ()\n"), std::string::npos) << build;
}

TEST(Diagnostics, LogLinesInLocalTime) {
  const std::vector<Log::Entry> entries{
      {Date::fromISO8601("2026-07-01T06:05:09Z").value(), spdlog::level::info, "poller", "tick"},
      {Date::fromISO8601("2026-07-01T23:59:59Z").value(), spdlog::level::warn, "store", "saved <private>"}};
  // Berlin is two hours ahead of UTC in July, so 23:59:59 becomes 01:59:59 of the next day. The
  // line carries no date, and the entries keep their order. Angle brackets in a message stay as
  // they are.
  EXPECT_EQ(Diagnostics::logLines(entries, Calendar::gregorian("Europe/Berlin")),
            (std::vector<std::string>{"08:05:09 poller: tick", "01:59:59 store: saved <private>"}));
}

TEST(Diagnostics, HeaderFromThePollersState) {
  PollerState state;
  const Diagnostics::Machine machine{"1.4", "57", "Debian 12 (6.1.0)", "20XW", "LENOVO T14", "Ryzen"};
  // A fresh state has no snapshot, so the limit reads "unknown" rather than off.
  auto h = Diagnostics::header(state, machine, DetailLevel::simple);
  EXPECT_EQ(h, (DiagnosticReport::Header{"1.4", "57", "Debian 12 (6.1.0)", "20XW", "LENOVO T14", "Ryzen", "unknown",
                                         "available", title(DetailLevel::simple), "no"}));
  BatterySnapshot s;
  s.limit = LimitState::on(80);
  state.snapshot = s;
  state.control = LimitAvailability::unavailable("no write access");
  state.session = FullChargeSession{};
  h = Diagnostics::header(state, machine, DetailLevel::technical);
  EXPECT_EQ(h.limit, "on at 80%");
  EXPECT_EQ(h.control, "unavailable");
  EXPECT_EQ(h.session, "yes");
  EXPECT_EQ(h.level, title(DetailLevel::technical));
}

TEST(Diagnostics, MailCommandIsAnArgumentVector) {
  // The body holds characters a shell would act on, and a line break. It must come out as one
  // unchanged element, since nothing here quotes it.
  const std::string body = "line; rm -rf ~ $(x)\n`y`";
  EXPECT_EQ(Diagnostics::mailCommand("/usr/bin/xdg-email", "Zerith report 1.4 (57)", body, std::nullopt),
            (std::vector<std::string>{"/usr/bin/xdg-email", "--subject", "Zerith report 1.4 (57)", "--body", body}));
  EXPECT_EQ(Diagnostics::mailCommand("x", "s", "b", std::string("help@example.org")).back(), "help@example.org");
}

TEST(Diagnostics, FindsTheMailProgramOnThePath) {
  TempDir a, b;
  b.write("xdg-email", "#!/bin/sh\n");
  ::chmod((b.path / "xdg-email").c_str(), 0755);
  a.write("xdg-email", "not executable");
  // The file in a has the right name but may not be executed, so the search has to go on to b.
  EXPECT_EQ(Diagnostics::findMailProgram("relative:" + a.path.string() + ":" + b.path.string()), b.path / "xdg-email");
  EXPECT_EQ(Diagnostics::findMailProgram(a.path.string()), std::nullopt);
  EXPECT_EQ(Diagnostics::findMailProgram(""), std::nullopt);
}

#include <gtest/gtest.h>

#include "texts/DiagnosticReport.hpp"
#include "texts/MeaningReport.hpp"

namespace {

const DiagnosticReport::Private kAnna{{"Studio", "studio-box"}, "anna", {"/home/anna", "/srv/users/anna/"}};

DiagnosticReport::Header header() {
  return {"1.4", "57", "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)", "20XW0055GE", "LENOVO ThinkPad T14",
          "AMD Ryzen 7 PRO 4750U", "on at 80%", "available", "Simple", "no"};
}

}  // namespace

TEST(DiagnosticReport, RedactShortensHomesAndDropsLinesNamingTheUserOrComputer) {
  struct Case {
    const char* line;
    std::optional<std::string> result;
  };
  const Case cases[] = {
      {"store: saved /home/anna/.local/share/Tidecap/events.json", "store: saved ~/.local/share/Tidecap/events.json"},
      {"store: home is /home/anna", "store: home is ~"},
      {"store: \"/home/anna\" missing", "store: \"~\" missing"},
      {"store: /srv/users/anna/x and /home/anna/y", "store: ~/x and ~/y"},
      // Another user's folder that starts alike stays whole, and does not name anna as a word.
      {"store: /home/annabel/x", "store: /home/annabel/x"},
      {"store: /data/home/anna/x", std::nullopt},  // not the home: still names anna
      {"calendar: hello Anna", std::nullopt},
      {"calendar: ANNA", std::nullopt},
      {"notify: anna_2 not a word", "notify: anna_2 not a word"},
      {"notify: annabel", "notify: annabel"},
      {"notify: for anna.", std::nullopt},
      {"poller: host STUDIO ready", std::nullopt},
      {"poller: studios are fine", "poller: studios are fine"},
      {"poller: studio-box", std::nullopt},
      {"poller: reading 80%", "poller: reading 80%"},
  };
  for (const Case& c : cases) EXPECT_EQ(DiagnosticReport::redact(c.line, kAnna), c.result) << c.line;
}

TEST(DiagnosticReport, RedactHandlesOddNames) {
  // Names that end or start with punctuation still drop the line; Unicode letters count as letters.
  const DiagnosticReport::Private odd{{"Anna’s Mac."}, "-jo-", {"/"}};
  EXPECT_EQ(DiagnosticReport::redact("host anna’s mac. found", odd), std::nullopt);
  EXPECT_EQ(DiagnosticReport::redact("user -jo- in", odd), std::nullopt);
  EXPECT_EQ(DiagnosticReport::redact("user x-jo-y in", odd), "user x-jo-y in");
  // A home of "/" is left alone, not turned into "~" everywhere.
  EXPECT_EQ(DiagnosticReport::redact("store: /etc/x", odd), "store: /etc/x");
  const DiagnosticReport::Private jose{{}, "josé", {}};
  EXPECT_EQ(DiagnosticReport::redact("JOSÉ logged", jose), std::nullopt);
  EXPECT_EQ(DiagnosticReport::redact("joséphine logged", jose), "joséphine logged");
  EXPECT_EQ(DiagnosticReport::redact("éjosé logged", jose), "éjosé logged");
  // Empty names name nothing.
  EXPECT_EQ(DiagnosticReport::redact("anything", DiagnosticReport::Private{{""}, "", {""}}), "anything");
}

TEST(DiagnosticReport, LimitWording) {
  EXPECT_EQ(DiagnosticReport::limit(LimitState::on(80)), "on at 80%");
  EXPECT_EQ(DiagnosticReport::limit(LimitState::off(std::optional<int>(80))), "off");
  EXPECT_EQ(DiagnosticReport::limit(LimitState::unavailable("no service")), "unknown");
  EXPECT_EQ(DiagnosticReport::limit(std::nullopt), "unknown");
}

TEST(DiagnosticReport, SystemVersionLosesOnlyALeadingMacOSPrefix) {
  EXPECT_EQ(DiagnosticReport::withoutMacOSPrefix("macOS 15.1"), "15.1");
  EXPECT_EQ(DiagnosticReport::withoutMacOSPrefix("Debian GNU/Linux 12 (6.1.0)"), "Debian GNU/Linux 12 (6.1.0)");
  EXPECT_EQ(DiagnosticReport::withoutMacOSPrefix("Fedora macOS 1"), "Fedora macOS 1");
}

TEST(DiagnosticReport, BuildLaysOutTheHeaderAndTheLast200Lines) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 350; ++i) {
    lines.push_back("poller: line " + std::to_string(i));
    lines.push_back("calendar: anna's trip");  // dropped before the cap is applied
  }
  const std::string report = DiagnosticReport::build(header(), lines, kAnna);
  const std::string expectedHead =
      "Zerith 1.4 (57)\n"
      "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)\n"
      "Computer: LENOVO ThinkPad T14, 20XW0055GE, AMD Ryzen 7 PRO 4750U\n"
      "Charge limit: on at 80%\n"
      "Limit switch: available\n"
      "Explanations: Simple\n"
      "Full charge running: no\n"
      "\n"
      "poller: line 151\n";
  EXPECT_EQ(report.substr(0, expectedHead.size()), expectedHead);
  EXPECT_EQ(report.find("poller: line 150\n"), std::string::npos);
  EXPECT_NE(report.find("poller: line 350\n\n" + Meaning::Diagnostics::footer()), std::string::npos);
  EXPECT_TRUE(report.ends_with(Meaning::Diagnostics::footer()));
  EXPECT_EQ(report.find("anna"), std::string::npos);

  // No lines: the header's empty line is followed directly by the footer.
  const std::string empty = DiagnosticReport::build(header(), {"calendar: Anna"}, kAnna);
  EXPECT_TRUE(empty.ends_with("Full charge running: no\n\n" + Meaning::Diagnostics::footer())) << empty;

  // A machine whose firmware names nothing: only what is known, never a stand-in name.
  auto bare = header();
  bare.macName = bare.model = "";
  EXPECT_NE(DiagnosticReport::build(bare, {}, kAnna).find("\nComputer: AMD Ryzen 7 PRO 4750U\n"), std::string::npos);
  bare.macName = bare.model = "Framework Laptop";
  EXPECT_NE(DiagnosticReport::build(bare, {}, kAnna).find("\nComputer: Framework Laptop, AMD Ryzen 7 PRO 4750U\n"),
            std::string::npos);

  // A build without a build number names its version alone, with no empty brackets.
  auto unnumbered = header();
  unnumbered.build = "";
  EXPECT_EQ(DiagnosticReport::build(unnumbered, {}, kAnna).rfind("Zerith 1.4\nDebian", 0), 0u);
}

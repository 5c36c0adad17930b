/*
 * Checks the sentences that answer a request about the charge limit or a full charge, and the
 * wording of the diagnostics report. Limit answers depend on the state and on whether it already
 * held. The diagnostics test swaps the string table partway through, so the order of its steps
 * matters.
 */
#include <gtest/gtest.h>

#include "support/LocaleScope.hpp"
#include "texts/MeaningIntents.hpp"
#include "texts/MeaningReport.hpp"

namespace {

const Calendar kUTC = Calendar::gregorian("UTC");
// A fixed moment in UTC keeps the session's start and the current time identical on every run.
const Date kNow = *Date::fromISO8601("2026-05-14T10:00:00Z");

TEST(MeaningIntents, LimitByStateAndAlready) {
  const std::string page = "/opt/zerith/share/doc/zerith/charge-limit-access.md";
  const std::string cant = "Zerith can't switch the limit on this computer right now. The page on allowing it "
                           "says why and how to allow it. The page is /opt/zerith/share/doc/zerith/charge-limit-access.md.";
  struct Case {
    LimitState state;
    bool already;
    std::string sentence;
  };
  // An unavailable limit gives the same answer whatever the already flag says, and its reason text
  // isn't repeated to the reader. The 80 stored with the off state doesn't appear either.
  const Case cases[] = {
      {LimitState::unavailable("no controller"), true, cant},
      {LimitState::unavailable("no controller"), false, cant},
      {LimitState::off(80), false, "The charge limit is off. The battery charges to 100% while plugged in."},
      {LimitState::off(80), true, "The charge limit is already off."},
      {LimitState::on(75), false, "The charge limit is on at 75%. The battery rests there while plugged in."},
      {LimitState::on(75), true, "The charge limit is already on at 75%."},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::Intents::limit(c.state, c.already, page), c.sentence) << c.already;
}

TEST(MeaningIntents, FullChargeStartedNamesWhenFull) {
  FullChargeSession session;
  session.startedAt = kNow;
  session.limit = 80;
  session.restoreWhenFull = true;
  session.restoreOnUnplug = true;
  EXPECT_EQ(Meaning::Intents::fullChargeStarted(session, kNow, kUTC),
            "Charging to 100% now. The limit comes back on when it's full or when you unplug.");
  // With both automatic endings off, the sentence must name the manual one, or the reader wouldn't
  // learn when the limit returns.
  session.restoreWhenFull = false;
  session.restoreOnUnplug = false;
  EXPECT_EQ(Meaning::Intents::fullChargeStarted(session, kNow, kUTC),
            "Charging to 100% now. The limit comes back on when you stop it.");
}

TEST(MeaningDiagnostics, SubjectIsFixedAndFooterCountsLines) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  // The numbered placeholders swap label and value, which shows that a translation may reorder
  // them. The subject line is checked while this table is active.
  Meaning::installTable("en", {{"diagnostics.field", "%2$@ ← %1$@"}});
  EXPECT_EQ(Meaning::Diagnostics::subject("1.4", "57"), "Zerith report 1.4 (57)");
  // An empty build number takes its brackets with it.
  EXPECT_EQ(Meaning::Diagnostics::subject("1.4", ""), "Zerith report 1.4");
  EXPECT_EQ(Meaning::Diagnostics::field("Model", "Mac15,7"), "Mac15,7 ← Model");
  // Emptying the table brings back the built-in "label: value" form.
  Meaning::installTable("en", {});
  EXPECT_EQ(Meaning::Diagnostics::field("Model", "Mac15,7"), "Model: Mac15,7");
  // rfind with position 0 can match at the very start alone, so this is a prefix test and the rest
  // of the text may change freely.
  EXPECT_EQ(Meaning::Diagnostics::footer().rfind("Log since Zerith last opened, newest last, up to 200 lines.", 0), 0u);
  EXPECT_EQ(Meaning::Diagnostics::caption("help@example.com")
                .rfind("Opens an email to help@example.com with the app version, your computer model and Zerith's "
                    "own log", 0),
            0u);
}

}  // namespace

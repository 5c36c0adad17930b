// The three shortcuts over a poller on fakes: their main paths and every failure.
#include <gtest/gtest.h>

#include <fstream>

#include "app/poller/PollerFakes.hpp"
#include "ledgers/FullChargeSession.hpp"
#include "platform/AccessPage.hpp"
#include "shell/model/AppDelegate.hpp"
#include "shell/model/Intents.hpp"
#include "texts/MeaningHealth.hpp"

namespace {

/// A limit whose reading after a switch is what the test says (the service accepted it).
class ScriptedLimit final : public LimitControl {
 public:
  LimitState current = LimitState::on(80);
  // When set, this is the state after a switch, whatever was asked. When empty, the switch does
  // what it was told, at 80%.
  std::optional<LimitState> afterSwitch;
  LimitAvailability availability = LimitAvailability::available();
  int switches = 0;
  LimitState state() override { return current; }
  // Both ways of reading the limit give the same state, so the two can't disagree in these tests.
  LimitState pmsetState() override { return current; }
  void setEnabled(bool on) override {
    ++switches;
    current = afterSwitch ? *afterSwitch : (on ? LimitState::on(80) : LimitState::off(80));
  }
  bool beginTemporaryFullCharge() override {
    current = LimitState::off(80);
    return true;
  }
  LimitAvailability launchAvailability() override { return availability; }
  std::optional<bool> launchSupport() override {
    // Without the service the support is unknown, which is an empty answer and not `false`.
    if (availability.is<LimitAvailability::Unavailable>()) return std::nullopt;
    return true;
  }
};

// There are two limits here: `rig.limit`, which a plain `make()` uses, and `limit`, which
// `make(true)` uses. A test must set up the one its poller was made with, or the setting has no
// effect. The rig has to outlive the poller, which works on its members.
struct IntentRig {
  PollerRig rig;
  ScriptedLimit limit;
  TempDir dir;
  SettingsSuite suite{dir.path / "defaults.json"};
  Calendar calendar = Calendar::gregorian("UTC");

  std::unique_ptr<Poller> make(bool scripted = false) {
    if (!scripted) return rig.make();
    // The poller hands in the function that reads the limit, and it is passed on to the fake
    // battery source, just as the source's battery and clock come from the shared rig.
    auto makeSource = [this](std::function<LimitState()> limitOf) -> std::unique_ptr<BatterySource> {
      return std::make_unique<FakeSource>(rig.battery, rig.clock, std::move(limitOf));
    };
    return std::make_unique<Poller>(PollerServices{rig.clock, rig.scheduler, rig.executor, limit, rig.settings,
                                                   rig.notifier, makeSource, rig.root.path,
                                                   Calendar::gregorian("UTC"), "Debian", nullptr, nullptr, nullptr,
                                                   nullptr, PollerServices::Mac{}});
  }
};

// Runs an intent that should fail and gives the sentence it failed with. The fallback text matches
// no expected sentence, so an intent that succeeds fails the comparison. An exception of another
// type is not caught and fails the test by itself.
std::string failure(const std::function<IntentResult()>& run) {
  try {
    run();
  } catch (const IntentMessage& message) {
    return message.text;
  }
  return "(no failure)";
}

// The page on allowing a switch is named where it ships, by its absolute path.
const std::string kPage = AccessPage::where();
const std::string kCantSwitch = "Zerith can't switch the limit on this computer right now. The page on allowing it "
                                "says why and how to allow it. The page is " + kPage + ".";

}  // namespace

// Several cases break two conditions at once to fix which one is reported: a running charge comes
// before being on battery, and so does a limit that can't be switched.
TEST(Intents, ChargeToFullFailuresInTheirOrder) {
  struct Case {
    const char* what;
    std::function<void(IntentRig&, Poller&)> set;
    std::string sentence;
  };
  const std::vector<Case> cases{
      {"a calendar full charge already runs, also on battery",
       [](IntentRig& r, Poller& p) {
         // A session of one hour from the calendar, so the refusal is shown to cover a charge that
         // the shortcut did not start.
         p.beginFullCharge(FullChargeSession::make(r.rig.clock.now(), r.rig.clock.now() + 3600.0,
                                                   FullChargeSession::Origin::calendar("Trip"), false, false, 80));
         r.rig.battery->reading->pluggedIn = false;
         // The tick lets the poller take in the changed reading; without it the state would still
         // show the computer plugged in.
         p.tick();
       },
       "A full charge is already running."},
      {"on battery with the limit on",
       [](IntentRig& r, Poller& p) {
         r.rig.battery->reading->pluggedIn = false;
         p.tick();
       },
       "Plug in first to charge to 100%."},
      {"the limit can't be switched, also on battery",
       [](IntentRig& r, Poller& p) {
         r.rig.limit.failSwitch = "busy";
         p.setLimit(true);
         // The failure is lifted again before the intent runs, so the refusal has to come from
         // what the poller kept of the failed switch.
         r.rig.limit.failSwitch.reset();
         r.rig.battery->reading->pluggedIn = false;
         p.tick();
       },
       kCantSwitch},
      {"limit off",
       [](IntentRig& r, Poller& p) {
         r.rig.limit.current = LimitState::off(80);
         p.tick();
       },
       "The charge limit is off, so the battery charges to 100% anyway."},
      {"the session doesn't start", [](IntentRig& r, Poller&) { r.rig.limit.failBegin = "busy"; },
       "Couldn't start the full charge. For now, writing 100 to the battery's charge threshold lets it fill: "
           "the page on allowing it shows how. The page is " + kPage + "."},
  };
  for (const auto& c : cases) {
    IntentRig r;
    auto poller = r.make();
    c.set(r, *poller);
    // Kept for comparison: a refused request must leave the session as it was, still running in
    // the first case and still absent in the others.
    const auto session = poller->state().session;
    EXPECT_EQ(failure([&] { return Intents::chargeFullOnce(*poller, 8, r.suite, r.rig.clock.now(), r.calendar); }),
              c.sentence)
        << c.what;
    EXPECT_EQ(poller->state().session, session) << c.what;
  }
  // No reading at all: plug in first.
  IntentRig r;
  // Cleared before the poller is made, so it has never seen a reading.
  r.rig.battery->reading.reset();
  auto poller = r.make();
  EXPECT_EQ(failure([&] { return Intents::chargeFullOnce(*poller, 8, r.suite, r.rig.clock.now(), r.calendar); }),
            "Plug in first to charge to 100%.");
}

TEST(Intents, ChargeToFullStartsAShortcutSessionEvenWithBothRestoreSettingsOff) {
  IntentRig r;
  auto poller = r.make();
  // With both settings off, neither unplugging nor a full battery brings the limit back, which
  // leaves the deadline as the session's end.
  r.suite.set("fullCharge.unplug", false);
  r.suite.set("fullCharge.whenFull", false);
  r.suite.set("fullCharge.timer", false);  // not consulted: the hours always apply
  const auto result = Intents::chargeFullOnce(*poller, 3, r.suite, r.rig.clock.now(), r.calendar);
  ASSERT_TRUE(poller->state().session.has_value());
  const auto& session = *poller->state().session;
  EXPECT_EQ(session.origin, FullChargeSession::Origin::shortcut());
  EXPECT_FALSE(session.restoreOnUnplug);
  EXPECT_FALSE(session.restoreWhenFull);
  // The hours are counted from the time passed in: 3 hours put the deadline 10,800 seconds after
  // the fake clock's now.
  EXPECT_EQ(session.deadline, r.rig.clock.now() + 3 * 3600.0);
  // `rfind` from position 0 finds the text only at the very start, so this tests the prefix and
  // leaves the formatted time after it open.
  EXPECT_EQ(result.dialog.rfind("Charging to 100% now. The limit comes back on ", 0), 0u) << result.dialog;
  // A second call finds it running.
  EXPECT_EQ(failure([&] { return Intents::chargeFullOnce(*poller, 3, r.suite, r.rig.clock.now(), r.calendar); }),
            "A full charge is already running.");
}

TEST(Intents, SetLimitSucceedsOnlyWhenTheFreshReadingShowsTheAskedState) {
  struct Case {
    const char* what;
    LimitState before;
    bool on;
    std::optional<LimitState> afterSwitch;
    std::string sentence;
    bool ok;
    int switches;
  };
  // The last number is how often the limit may be switched. A state that already holds needs no
  // switch, and neither does a limit that is unavailable beforehand. In "accepted but unchanged"
  // the switch throws nothing, yet the limit still reads off at 80%, so the intent must fail on
  // the reading.
  for (const auto& c : {
           Case{"already on", LimitState::on(80), true, std::nullopt, "The charge limit is already on at 80%.", true, 0},
           Case{"already off", LimitState::off(80), false, std::nullopt, "The charge limit is already off.", true, 0},
           Case{"switched off", LimitState::on(80), false, std::nullopt,
                "The charge limit is off. The battery charges to 100% while plugged in.", true, 1},
           Case{"switched on", LimitState::off(80), true, std::nullopt,
                "The charge limit is on at 80%. The battery rests there while plugged in.", true, 1},
           Case{"accepted but unchanged", LimitState::off(80), true, LimitState::off(80),
                "Couldn't change the limit. The page on allowing it says why a switch fails and what to do. The page is " +
                    kPage + ".", false, 1},
           Case{"off but unavailable afterwards", LimitState::on(80), false, LimitState::unavailable("gone"),
                kCantSwitch, false, 1},
           Case{"unavailable before", LimitState::unavailable("no threshold"), true, std::nullopt, kCantSwitch, false, 0},
       }) {
    IntentRig r;
    // Both fields are set before the poller is made, so its first reading already shows the state
    // of the case.
    r.limit.current = c.before;
    r.limit.afterSwitch = c.afterSwitch;
    auto poller = r.make(true);
    std::string text;
    // Success is the normal return; only the catch below turns this to false.
    bool ok = true;
    try {
      text = Intents::setLimit(*poller, c.on).dialog;
    } catch (const IntentMessage& message) {
      text = message.text;
      ok = false;
    }
    EXPECT_EQ(text, c.sentence) << c.what;
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_EQ(r.limit.switches, c.switches) << c.what;
  }
  // Without the service, or without a reading, nothing is switched either.
  for (const bool withoutReading : {false, true}) {
    // The limit reads off and on is asked, so a switch would be due if the other condition did not
    // stop it.
    IntentRig r;
    r.limit.current = LimitState::off(80);
    if (withoutReading) r.rig.battery->reading.reset();
    else r.limit.availability = LimitAvailability::unavailable("no threshold file");
    auto poller = r.make(true);
    EXPECT_EQ(failure([&] { return Intents::setLimit(*poller, true); }), kCantSwitch) << withoutReading;
    EXPECT_EQ(r.limit.switches, 0) << withoutReading;
  }
}

TEST(Intents, BatteryHealthEntityAndHoursToOneDecimal) {
  // The half tells the rounding apart: 12.25 is exact in binary and must go up to 12.3, where
  // rounding half to even would give 12.2. With 12.24 the nearest tenth is 12.2.
  for (const auto& [hours, expected] : {std::pair{12.25, 12.3}, std::pair{12.24, 12.2}}) {
    IntentRig r;
    // The month's hours above 80 %, in the ledger the poller loads (the day before the clock's).
    const double minutes = hours * 60;
    // The file must be complete before the poller is made. The stream is a temporary, so it is
    // closed and written out at the end of this statement.
    std::ofstream(r.rig.file(Poller::ledgerFile))
        << Json{{"days", Json::array({Json{{"day", "2027-01-14"},
                                           {"minutesAbove80Plugged", minutes},
                                           {"minutesAbove80Unplugged", 0},
                                           {"minutesPlugged", minutes},
                                           {"minutesSampled", minutes}}})}}
               .dump();
    auto poller = r.make();
    // Stops here if the ledger was not loaded, since the hours below would then say nothing about
    // the rounding.
    ASSERT_EQ(poller->state().ledger.days.size(), 1u);
    const auto result = Intents::batteryHealth(*poller, r.suite, r.calendar);
    ASSERT_TRUE(result.entity.has_value());
    EXPECT_DOUBLE_EQ(result.entity->highChargeHours, expected);
    EXPECT_EQ(result.entity->percent, 92);
    EXPECT_EQ(result.entity->cycles, 100);
    EXPECT_FALSE(result.entity->headline.empty());
    EXPECT_FALSE(result.dialog.empty());
    // The dialog is the health sentence at the user's detail level.
    EXPECT_EQ(result.dialog, Meaning::health(92, 100, DetailLevel::simple).detail);
    // The level is read from the suite on each call, so the same poller gives the other sentence
    // without being made anew.
    r.suite.set("detail.level", "technical");
    EXPECT_EQ(Intents::batteryHealth(*poller, r.suite, r.calendar).dialog,
              Meaning::health(92, 100, DetailLevel::technical).detail);
  }
  // If both levels had the same sentence, the comparisons in the loop would pass even with the
  // setting ignored.
  EXPECT_NE(Meaning::health(92, 100, DetailLevel::simple).detail,
            Meaning::health(92, 100, DetailLevel::technical).detail);
}

TEST(Intents, HealthBeforeAReadingAndAnythingWithoutTheApplication) {
  IntentRig r;
  r.rig.battery->reading.reset();
  auto poller = r.make();
  EXPECT_EQ(failure([&] { return Intents::batteryHealth(*poller, r.suite, r.calendar); }),
            "Your computer isn't reporting the battery's original size right now, so health can't be worked out.");
  // A reading without a design capacity gives no health percentage either.
  IntentRig noDesign;
  noDesign.rig.battery->reading->designCapacity = 0;
  auto withReading = noDesign.make();
  // The snapshot is there, so the failure below comes from the capacity of zero and not from a
  // missing reading.
  ASSERT_TRUE(withReading->state().snapshot);
  EXPECT_EQ(failure([&] { return Intents::batteryHealth(*withReading, noDesign.suite, noDesign.calendar); }),
            "Your computer isn't reporting the battery's original size right now, so health can't be worked out.");

  // The answer finds its poller through the shared delegate, so none may be alive here, even
  // though this test has pollers of its own.
  ASSERT_EQ(AppDelegate::shared(), nullptr);
  const std::string answer = Intents::answer({InstanceChannel::Request::Intent::Kind::batteryHealth, {}, {}}, r.suite,
                                             r.rig.clock.now(), r.calendar);
  // The answer is a single line of JSON that ends with a newline, and the failure travels in it as
  // `ok` and `text` instead of as an exception.
  EXPECT_EQ(answer, "{\"ok\":false,\"text\":\"Zerith isn't running yet. Open it once, then try again.\"}\n");
}

TEST(Intents, AnswersClampTheHoursAndCarryTheEntity) {
  IntentRig r;
  // The delegate is not passed to `answer`, which reaches it as the shared one. The other hooks
  // can be empty because nothing here launches it or opens a link.
  AppDelegate delegate({.makePoller = [&] { return r.make(); },
                        .createUpdater = nullptr,
                        .createNotch = nullptr,
                        .showOnboarding = nullptr,
                        .openDashboard = nullptr,
                        .activate = nullptr,
                        .requestCalendarAccess = nullptr},
                       r.suite);
  using Kind = InstanceChannel::Request::Intent::Kind;
  // This first request also makes the poller, through `makePoller`, as nothing has asked for the
  // model before.
  const Json health = Json::parse(Intents::answer({Kind::batteryHealth, {}, {}}, r.suite, r.rig.clock.now(), r.calendar));
  EXPECT_EQ(health["ok"], true);
  EXPECT_EQ(health["entity"]["percent"], 92);
  EXPECT_EQ(health["entity"]["cycles"], 100);
  EXPECT_TRUE(health["entity"].contains("headline"));
  EXPECT_TRUE(health["entity"].contains("highChargeHours"));

  const Json started = Json::parse(Intents::answer({Kind::chargeFull, 1000, {}}, r.suite, r.rig.clock.now(), r.calendar));
  EXPECT_EQ(started["ok"], true) << started.dump();
  ASSERT_TRUE(delegate.model().state().session.has_value());
  // The 1000 hours asked for are cut to 24, so the deadline lies 86,400 seconds after now, and the
  // request still counts as a success.
  EXPECT_EQ(delegate.model().state().session->deadline, r.rig.clock.now() + 24 * 3600.0);
}

// The widget toggle's relay: which requests are applied, what the answer says, and how a
// pass inside a tick meets the tick that switching the limit runs.
#include <gtest/gtest.h>

#include "PollerFakes.hpp"
#include "model/ControlRequest.hpp"
#include "platform/AccessPage.hpp"
#include "platform/CrossSignal.hpp"
#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningFullCharge.hpp"

namespace {

const std::string kRequest(ControlRequest::requestKey);
const std::string kApplied(ControlRequest::appliedKey);

// A relay on its own, without a poller. It is declared after the clock and settings it is built
// from, and the last constructor argument counts the reloads it asks for.
struct RelayRig {
  ManualClock clock{Date(1'800'000'000)};
  MemorySettings settings;
  int reloads = 0;
  ControlRelay relay{clock, settings, [this] { ++reloads; }};
  std::vector<bool> asked;
  // What the apply function returns: a text refuses the request, nullopt accepts it. It is read at
  // the time of the call, so a test can change it between two passes.
  std::optional<std::string> refusal;

  ControlRelay::Apply apply() {
    return [this](bool on) {
      asked.push_back(on);
      return refusal;
    };
  }
  // Negative seconds put the request in the past. Writing it replaces an earlier request, as there
  // is one key for all.
  void request(bool on, double secondsFromNow) {
    settings.values[kRequest] = ControlRequest{on, clock.now() + secondsFromNow}.dictionary();
  }
};

void ask(MemorySettings& settings, bool on, Date at) {
  settings.values[kRequest] = ControlRequest{on, at}.dictionary();
}

}  // namespace

TEST(ControlRelay, OnlyAWellFormedRequestWithinThreeSecondsIsApplied) {
  struct Case {
    const char* what;
    // nullopt leaves the key out of the settings altogether, which is not the same as a malformed
    // value.
    std::optional<Json> request;
    bool applied;
  };
  // The same moment as the rig's clock. The limit of three seconds holds in both directions and
  // includes its edge: 3 s old is applied, 4 s old or 4 s ahead is not.
  const double now = 1'800'000'000;
  const Case cases[] = {
      {"2 s ahead", Json{{"on", false}, {"at", now + 2}}, true},
      {"3 s old", Json{{"on", false}, {"at", now - 3}}, true},
      {"4 s old", Json{{"on", false}, {"at", now - 4}}, false},
      {"4 s ahead", Json{{"on", false}, {"at", now + 4}}, false},
      {"no on", Json{{"at", now}}, false},
      {"on as a number", Json{{"on", 0}, {"at", now}}, false},
      {"at as text", Json{{"on", true}, {"at", "now"}}, false},
      {"not a dictionary", Json(true), false},
      {"absent", std::nullopt, false},
  };
  for (const auto& c : cases) {
    RelayRig rig;
    if (c.request) rig.settings.values[kRequest] = *c.request;
    rig.relay.handle(rig.apply());
    EXPECT_EQ(rig.asked.size(), c.applied ? 1u : 0u) << c.what;
    // A request that is turned down leaves no answer behind and causes no reload, so it looks as
    // if it had never been seen.
    EXPECT_EQ(rig.settings.values.count(kApplied), c.applied ? 1u : 0u) << c.what;
    EXPECT_EQ(rig.reloads, c.applied ? 1 : 0) << c.what;
  }
}

TEST(ControlRelay, EachRequestIsAppliedOnceAndEachAnswerReplacesThePreviousWhole) {
  RelayRig rig;
  rig.request(false, -1);
  rig.refusal = "no way";
  rig.relay.handle(rig.apply());
  rig.relay.handle(rig.apply());  // a second signal for the same request
  EXPECT_EQ(rig.asked, std::vector<bool>{false});
  auto answer = rig.settings.values[kApplied];
  // The answer carries the time of the request, one second ago, and not the time it was answered.
  // That time ties an answer to its request and keeps the second pass from applying it again.
  EXPECT_EQ(answer, (Json{{"on", false}, {"at", rig.clock.now().secondsSince1970 - 1}, {"refusal", "no way"}}));

  // A new tap writes a new time; its success leaves no trace of the earlier refusal.
  rig.clock.advance(10);
  // Asks for the same state as before, so only the new time makes this a new request.
  rig.request(false, 0);
  rig.refusal.reset();
  rig.relay.handle(rig.apply());
  EXPECT_EQ(rig.asked, (std::vector<bool>{false, false}));
  // Compared with the whole dictionary, so a leftover refusal key would fail here.
  EXPECT_EQ(rig.settings.values[kApplied], ControlRequest({false, rig.clock.now()}).dictionary());
  // Three passes but two reloads: the repeated signal caused none.
  EXPECT_EQ(rig.reloads, 2);
}

TEST(ControlRelay, AFailingApplyIsRefusedAndDoesNotBlockLaterRequests) {
  RelayRig rig;
  rig.request(true, 0);
  // An exception from the apply function becomes the general refusal text, and the relay must
  // leave its busy state on this path too.
  rig.relay.handle([](bool) -> std::optional<std::string> { throw std::runtime_error("broken"); });
  EXPECT_FALSE(rig.relay.applying());
  EXPECT_EQ(rig.settings.values[kApplied]["refusal"], Meaning::couldntChangeLimit(AccessPage::where()));

  rig.clock.advance(1);
  rig.request(false, 0);
  rig.relay.handle(rig.apply());
  EXPECT_EQ(rig.asked, std::vector<bool>{false});
  EXPECT_FALSE(rig.settings.values[kApplied].contains("refusal"));
}

TEST(ControlRelay, APassStartedWhileApplyingReturnsAtOnce) {
  RelayRig rig;
  rig.request(true, 0);
  int nested = 0;
  rig.relay.handle([&](bool) -> std::optional<std::string> {
    EXPECT_TRUE(rig.relay.applying());
    // The request has no answer yet at this point, so without the busy check this inner pass would
    // apply it a second time.
    rig.relay.handle([&](bool) -> std::optional<std::string> {
      ++nested;
      return std::nullopt;
    });
    return std::nullopt;
  });
  EXPECT_EQ(nested, 0);
  EXPECT_FALSE(rig.relay.applying());
}

// Through the poller.

TEST(PollerControl, AskingForTheStateTheLimitIsInAnswersWithoutSwitching) {
  PollerRig rig;
  auto poller = rig.make();
  // Drops what making the poller posted, so the check below sees just the signal of this request.
  rig.postedSignals.clear();
  ask(rig.settings, true, rig.clock.now());
  poller->handleControlSignal();
  // The limit is already on, so the request is answered as a success with no switch made.
  EXPECT_EQ(rig.limit.switches, 0);
  EXPECT_EQ(rig.settings.values[kApplied], ControlRequest({true, rig.clock.now()}).dictionary());
  EXPECT_EQ(rig.postedSignals, std::vector<std::string>{std::string(CrossSignal::controlReload)});
}

TEST(PollerControl, ARequestAppliedWithinATickSwitchesOnceAndIsAnswered) {
  PollerRig rig;
  auto poller = rig.make();
  // Stops one second before the minute tick. The request is written as one second old and is two
  // seconds old when the tick finds it, still within the three allowed.
  rig.scheduler.advance(Poller::tickInterval - 1);
  ask(rig.settings, false, rig.clock.now() - 1);
  // The minute tick's pass switches the limit; the tick that switch runs finds the pass busy.
  rig.scheduler.advance(1);
  EXPECT_EQ(rig.limit.switches, 1);
  EXPECT_TRUE(poller->state().snapshot->limit.is<LimitState::Off>());
  EXPECT_FALSE(rig.settings.values[kApplied].contains("refusal"));
  // The request has been answered, so neither another signal nor another tick may switch again.
  poller->handleControlSignal();
  poller->tick();
  EXPECT_EQ(rig.limit.switches, 1);
}

TEST(PollerControl, ARefusalNamesWhyTheLimitIsNotAsAsked) {
  struct Case {
    const char* what;
    std::function<void(PollerRig&)> set;
    std::string refusal;
    // How often the switch is tried: 0 where the limit cannot be controlled or read in the first
    // place, 1 where the attempt itself goes wrong.
    int switches;
  };
  const Case cases[] = {
      {"control unavailable", [](PollerRig& r) { r.limit.unavailableReason = "no threshold"; },
       Meaning::Intents::cantSwitch(AccessPage::where()), 0},
      {"limit unreadable", [](PollerRig& r) { r.limit.current = LimitState::unavailable("gone"); },
       Meaning::Intents::cantSwitch(AccessPage::where()), 0},
      {"switch fails", [](PollerRig& r) { r.limit.failSwitch = "busy"; }, Meaning::couldntChangeLimit(AccessPage::where()), 1},
      // The switch fails and leaves the limit unreadable: that is no proof it went off.
      {"switch fails, limit unreadable after",
       [](PollerRig& r) {
         r.limit.failSwitch = "busy";
         r.limit.onSwitch = [&r] { r.limit.current = LimitState::unavailable("gone"); };
       },
       Meaning::couldntChangeLimit(AccessPage::where()), 1},
      // The switch seems to work but no reading follows it.
      {"no reading after",
       [](PollerRig& r) { r.limit.onSwitch = [&r] { r.battery->reading.reset(); }; },
       Meaning::couldntChangeLimit(AccessPage::where()), 1},
  };
  for (const auto& c : cases) {
    PollerRig rig;
    // Applied before the poller is made, so it starts with the fault already present.
    c.set(rig);
    auto poller = rig.make();
    ask(rig.settings, false, rig.clock.now());
    poller->handleControlSignal();
    EXPECT_EQ(rig.settings.values[kApplied]["refusal"], c.refusal) << c.what;
    // The answer repeats what was asked for, not the state the limit ended up in.
    EXPECT_EQ(rig.settings.values[kApplied]["on"], false) << c.what;
    EXPECT_EQ(rig.limit.switches, c.switches) << c.what;
  }
}

TEST(PollerControl, ARequestArrivingDuringASwitchWaitsForALaterPass) {
  PollerRig rig;
  auto poller = rig.make();
  ask(rig.settings, false, rig.clock.now());
  rig.limit.onSwitch = [&] {
    rig.limit.onSwitch = nullptr;
    // Written in the middle of the switch, with a later time, so it is a request of its own and
    // not a repeat of the first.
    ask(rig.settings, true, rig.clock.now() + 1);
  };
  poller->handleControlSignal();
  EXPECT_EQ(rig.limit.switches, 1);  // the nested tick did not apply the new request
  // The answer belongs to the first request, by value and by time, although the settings already
  // hold the second one.
  EXPECT_EQ(rig.settings.values[kApplied], ControlRequest({false, rig.clock.now()}).dictionary());

  // The second request was dated one second ahead, so after two seconds it is one second old and
  // still valid when the tick picks it up.
  rig.clock.advance(2);
  poller->tick();
  EXPECT_EQ(rig.limit.switches, 2);
  EXPECT_TRUE(poller->state().snapshot->limit.is<LimitState::On>());
  EXPECT_EQ(rig.settings.values[kApplied], ControlRequest({true, rig.clock.now() - 1}).dictionary());
}

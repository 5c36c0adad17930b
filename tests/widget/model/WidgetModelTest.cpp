// The widget's reader, timeline and staleness, the toggle's value and its wait, on a manual clock.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "texts/MeaningIntents.hpp"
#include "texts/MeaningStatus.hpp"
#include "widget/model/ControlWait.hpp"
#include "widget/model/LimitValue.hpp"
#include "widget/model/SnapshotReader.hpp"
#include "texts/MeaningWidget.hpp"
#include "widget/model/SnapshotTimeline.hpp"
#include "widget/model/WidgetLook.hpp"
#include "widget/model/WidgetPlacement.hpp"

namespace {

const Date kNow(1'800'000'000);

WidgetSnapshot snapshotAt(Date at, int percent, std::optional<int> limit = 80) {
  WidgetSnapshot s;
  s.at = at;
  s.percent = percent;
  s.limit = limit;
  s.mood = Attention::Tone::holding;
  s.headline = "Resting at 80%.";
  return s;
}

std::string text(const WidgetSnapshot& s) { return Json(s).dump(); }

}  // namespace

// The file wins whenever it decodes; the setting (its text, as the application stores it) is
// read only when the file is missing, unreadable, empty or undecodable.
TEST(SnapshotReader, TheFileFirstThenTheSetting) {
  const auto fromFile = snapshotAt(kNow - 600, 61);
  const auto fromSetting = snapshotAt(kNow - 60, 74);  // newer, and still not used over the file
  struct Case {
    const char* name;
    std::optional<std::string> file;
    std::optional<Json> setting;
    std::optional<WidgetSnapshot> expected;
  };
  const Case cases[] = {
      {"both valid and different", text(fromFile), Json(text(fromSetting)), fromFile},
      {"empty file, good setting", std::string(), Json(text(fromSetting)), fromSetting},
      {"broken file, good setting", std::string("{\"at\": 3"), Json(text(fromSetting)), fromSetting},
      {"no file, good setting", std::nullopt, Json(text(fromSetting)), fromSetting},
      {"setting stored as a record", std::nullopt, Json(fromSetting), fromSetting},
      {"broken file, broken setting", std::string("[]"), Json("{"), std::nullopt},
      {"setting of another kind", std::nullopt, Json(42), std::nullopt},
      {"nothing anywhere", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int settingReads = 0;
    SnapshotReader::Sources sources{[&] { return c.file; },
                                    [&] {
                                      ++settingReads;
                                      return c.setting;
                                    }};
    EXPECT_EQ(SnapshotReader::read(sources), c.expected);
    if (c.expected == fromFile) {
      EXPECT_EQ(settingReads, 0);
    }
  }
}

// Two entries while fresh (the bound is inclusive), the second one second past the bound;
// one entry once stale, and one without a snapshot when there is none.
TEST(SnapshotTimeline, TheSecondEntryTurnsTheWidgetStale) {
  struct Case {
    const char* name;
    std::optional<double> age;
    std::vector<double> entryOffsets;  // entry dates, as seconds after now
  };
  const Case cases[] = {
      {"10 minutes old", 600, {0, 10801 - 600}},
      {"exactly 10800 s old", 10800, {0, 1}},
      {"10801 s old", 10801, {0}},
      {"from the future", -120, {0, 10801 + 120}},
      {"none", std::nullopt, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<WidgetSnapshot> s;
    if (c.age) s = snapshotAt(kNow - *c.age, 55);
    const auto entries = SnapshotTimeline::timeline(s, kNow);
    ASSERT_EQ(entries.size(), c.entryOffsets.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].date, kNow + c.entryOffsets[i]);
      EXPECT_EQ(entries[i].snapshot, s);
    }
    // The entry shown: stale exactly from the second entry's date on.
    if (s && entries.size() == 2) {
      const Date turn = entries[1].date;
      EXPECT_FALSE(SnapshotTimeline::current(entries, turn - 1).snapshot->isStale(turn - 1));
      EXPECT_EQ(&SnapshotTimeline::current(entries, turn), &entries[1]);
      EXPECT_TRUE(entries[1].snapshot->isStale(turn));
    }
  }
}

// The sample stands in only for the placeholder and for a preview without a snapshot; it is
// made once per process.
TEST(SnapshotTimeline, TheSampleOnlyWhereNothingIsRead) {
  const auto placeholder = SnapshotTimeline::placeholder(kNow);
  ASSERT_TRUE(placeholder.snapshot);
  EXPECT_EQ(placeholder.snapshot->percent, 80);
  EXPECT_EQ(placeholder.snapshot->limit, 80);
  EXPECT_EQ(placeholder.snapshot->mood, Attention::Tone::holding);
  EXPECT_EQ(placeholder.snapshot->headline, Meaning::restingAt(80));
  EXPECT_EQ(placeholder.snapshot->health, "91%");
  EXPECT_EQ(SnapshotTimeline::placeholder(kNow + 3600).snapshot->at, placeholder.snapshot->at);

  EXPECT_EQ(SnapshotTimeline::snapshotEntry(std::nullopt, kNow, true).snapshot, placeholder.snapshot);
  EXPECT_EQ(SnapshotTimeline::snapshotEntry(std::nullopt, kNow, false).snapshot, std::nullopt);
  const auto read = snapshotAt(kNow - 60, 12);
  EXPECT_EQ(SnapshotTimeline::snapshotEntry(read, kNow, true).snapshot, read);
  for (const auto& entry : SnapshotTimeline::timeline(std::nullopt, kNow)) EXPECT_FALSE(entry.snapshot);
}

TEST(LimitValue, OnWhileAFreshSnapshotHasALimit) {
  struct Case {
    const char* name;
    std::optional<WidgetSnapshot> snapshot;
    bool on;
  };
  const Case cases[] = {
      {"none", std::nullopt, false},
      {"fresh with a limit", snapshotAt(kNow - 600, 80), true},
      {"exactly 10800 s old", snapshotAt(kNow - 10800, 80), true},
      {"a moment older", snapshotAt(kNow - 10800.5, 80), false},
      {"fresh without a limit", snapshotAt(kNow - 60, 80, std::nullopt), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LimitValue::current(c.snapshot, kNow), c.on);
  }
  EXPECT_TRUE(LimitValue::previewValue);
}

namespace {

/// Settings in memory; `answer` plays the application at each read of the answer.
class FakeControlSettings final : public ControlSettings {
 public:
  bool available = true;
  std::optional<Json> request;
  std::optional<Json> answer;
  int writes = 0;
  int reads = 0;
  std::function<void(FakeControlSettings&)> application;

  bool writeRequest(const Json& dictionary) override {
    if (!available) return false;
    ++writes;
    request = dictionary;
    return true;
  }
  std::optional<Json> applied() override {
    ++reads;
    if (application) application(*this);
    return answer;
  }
};

/// The application's echo of the stored request, with extra keys.
Json echo(const Json& request, const Json& extra = Json::object()) {
  Json reply = request;
  for (const auto& [key, value] : extra.items()) reply[key] = value;
  return reply;
}

}  // namespace

// Each wait ends at the first check that finds its own answer; an older echo is passed over;
// a refusal that is a sentence fails word for word, one of another kind counts as none; the
// 30th check without an answer gives the not-running sentence.
TEST(ControlWait, TheAnswerToItsOwnRequest) {
  const std::string refusal = "This computer can't switch the charge limit.";
  struct Case {
    const char* name;
    int answerAtCheck;  // the application answers before this check (0: never)
    Json extra;
    bool olderEcho;     // an answer to an older request stands from the start
    ControlWait::Status status;
    std::optional<std::string> message;
    int checks;
  };
  const Case cases[] = {
      {"answered at once", 1, Json::object(), false, ControlWait::Status::done, std::nullopt, 1},
      {"answered at the 30th check", 30, Json::object(), false, ControlWait::Status::done, std::nullopt, 30},
      {"refused with a sentence", 3, Json{{"refusal", refusal}}, false, ControlWait::Status::failed, refusal, 3},
      {"a refusal that is a number", 2, Json{{"refusal", 7}}, false, ControlWait::Status::done, std::nullopt, 2},
      {"an older echo only", 0, Json::object(), true, ControlWait::Status::failed, Meaning::Intents::notRunning(), 30},
      {"never answered", 0, Json::object(), false, ControlWait::Status::failed, Meaning::Intents::notRunning(), 30},
      {"answered too late", 31, Json::object(), false, ControlWait::Status::failed, Meaning::Intents::notRunning(), 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeControlSettings settings;
    if (c.olderEcho) settings.answer = ControlRequest{false, kNow - 5}.dictionary();
    settings.application = [&](FakeControlSettings& s) {
      if (c.answerAtCheck != 0 && s.reads == c.answerAtCheck) s.answer = echo(*s.request, c.extra);
    };
    ManualClock clock(kNow);
    int posts = 0;
    double slept = 0;
    std::vector<double> checkedAt;  // seconds after the signal
    auto outcome = performControl(settings, [&] { ++posts; }, false, clock, [&](double seconds) {
      clock.advance(seconds);
      slept += seconds;
      checkedAt.push_back(slept);
      return true;
    });
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(settings.reads, c.checks);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(settings.request, (Json{{"on", false}, {"at", kNow.secondsSince1970}}));
    // No check before the first pause; the last one about 3 s after the signal.
    ASSERT_FALSE(checkedAt.empty());
    EXPECT_NEAR(checkedAt.front(), 0.1, 1e-9);
    EXPECT_NEAR(checkedAt.back(), 0.1 * c.checks, 1e-6);
  }
}

TEST(ControlWait, UnavailableSettingsFailAtOnceAndACancelledWaitHasNoSentence) {
  FakeControlSettings settings;
  settings.available = false;
  ManualClock clock(kNow);
  int posts = 0, sleeps = 0;
  auto outcome = performControl(settings, [&] { ++posts; }, true, clock, [&](double) { return ++sleeps, true; });
  EXPECT_EQ(outcome, (ControlOutcome{ControlWait::Status::failed, Meaning::Intents::notRunning()}));
  EXPECT_EQ(posts, 0);
  EXPECT_EQ(sleeps, 0);
  EXPECT_FALSE(settings.request);

  FakeControlSettings open;
  outcome = performControl(open, [] {}, true, clock, [&](double) { return open.reads < 4; });
  EXPECT_EQ(outcome, (ControlOutcome{ControlWait::Status::cancelled, std::nullopt}));
  EXPECT_EQ(open.reads, 4);
}

// A quick second toggle replaces the first request; the application answers the second, so
// the first wait ends with the not-running sentence and the second succeeds.
TEST(ControlWait, OverlappingWaitsEachWaitForTheirOwnEcho) {
  FakeControlSettings settings;
  ControlWait first(settings, nullptr, false, kNow);
  first.check();
  ControlWait second(settings, nullptr, true, kNow + 0.15);
  // The application answers what it finds: the second request.
  settings.answer = echo(*settings.request);
  EXPECT_EQ(second.check(), ControlWait::Status::done);
  for (int i = 0; i < ControlWait::checks; ++i) first.check();
  EXPECT_EQ(first.status(), ControlWait::Status::failed);
  EXPECT_EQ(first.message(), Meaning::Intents::notRunning());
  EXPECT_EQ(first.checksDone(), ControlWait::checks);
}

TEST(WidgetLook, TheGlyphsMeasuresAndTheAccents) {
  struct Level {
    int percent;
    double width;
  };
  for (const Level& l : {Level{0, 6}, Level{3, 6}, Level{50, 28.5}, Level{100, 57}, Level{140, 57}, Level{-5, 6}}) {
    SCOPED_TRACE(l.percent);
    EXPECT_DOUBLE_EQ(MiniGlyphGeometry::levelWidth(l.percent), l.width);
  }
  EXPECT_DOUBLE_EQ(MiniGlyphGeometry::markX(80), 48.35);
  EXPECT_EQ(WidgetAccent::of(Attention::Tone::alert), WidgetAccent::of(Attention::Tone::low));
  EXPECT_EQ(WidgetAccent::of(Attention::Tone::alert).top.red255(), 255);
  EXPECT_EQ(WidgetAccent::of(Attention::Tone::alert).top.green255(), 122);
  EXPECT_EQ(WidgetAccent::of(Attention::Tone::holding).bottom.blue255(), 255);
  EXPECT_EQ(WidgetLook::accent(SnapshotEntry{kNow, std::nullopt}), WidgetAccent::of(Attention::Tone::battery));
}

// Staleness comes from the entry's date, not the clock; the stale line wins over the alert one.
TEST(WidgetLook, TheDetailLine) {
  auto s = snapshotAt(kNow, 40);
  s.mood = Attention::Tone::alert;
  s.headline = "Your battery is low.";
  EXPECT_FALSE(WidgetLook::isStale({kNow + 10800, s}));
  EXPECT_TRUE(WidgetLook::isStale({kNow + 10801, s}));
  EXPECT_EQ(WidgetLook::detail(s, false, kNow), (GlanceDetail{GlanceDetail::Kind::alert, "Your battery is low."}));
  const auto stale = WidgetLook::detail(s, true, kNow + 10801 + 120);
  EXPECT_EQ(stale.kind, GlanceDetail::Kind::lastRead);
  EXPECT_EQ(stale.text, Meaning::Widget::lastRead(kNow, kNow + 10801 + 120));
  EXPECT_EQ(stale.text.rfind("Last read ", 0), 0u);
  EXPECT_NE(Meaning::Widget::lastRead(kNow, kNow + 10860), Meaning::Widget::lastRead(kNow, kNow + 10920));
  s.mood = Attention::Tone::holding;
  EXPECT_EQ(WidgetLook::detail(s, false, kNow).kind, GlanceDetail::Kind::headline);
}

TEST(WidgetPlacement, EachWindowHasItsOwnPlaceInTheFreeArea) {
  using WidgetPlacement::Window;
  struct Case {
    const char* what;
    Window window;
    double width, height;
    Rect area;
    Rect expected;
  };
  // A 1920 × 1080 screen under a 32-point top panel, and a second one to its right.
  const Rect panelled{0, 32, 1920, 1048};
  const Rect right{1920, 0, 1280, 800};
  for (const Case& c : {
           Case{"small: top left", Window::small, 170, 170, panelled, {16, 48, 170, 170}},
           Case{"medium: under the small one", Window::medium, 364, 170, panelled, {16, 234, 364, 170}},
           Case{"toggle: top right, under the stand-in's row", Window::control, 240, 96, panelled,
                {1664, 72, 240, 96}},
           Case{"on a screen that does not start at 0", Window::control, 240, 96, right, {2944, 40, 240, 96}},
           Case{"medium on a low screen: as low as it fits", Window::medium, 364, 170, {0, 0, 800, 300},
                {16, 130, 364, 170}},
           Case{"larger than the area: the area, from its top left", Window::control, 240, 96, {100, 50, 200, 60},
                {100, 50, 200, 60}},
       }) {
    EXPECT_EQ(WidgetPlacement::place(c.window, c.width, c.height, c.area), c.expected) << c.what;
  }
}

// The notifier against a fake notification server: what it sends and how answers return.
#include <gtest/gtest.h>

#include <algorithm>

#include "TempDir.hpp"
#include "platform/Notifier.hpp"
#include "texts/MeaningFullCharge.hpp"

namespace {

using Kind = BatteryAlert::Kind;

// Records each request and numbers notifications as a server would: a request that replaces one
// keeps that id, any other takes the next number, so the first is 42. The callbacks passed to
// listen() are kept, which lets a test play the user pressing a button or the server closing a
// notification. With caps at nullopt it plays an absent server and answers with an error.
struct FakeServer : NotificationServer {
  std::optional<std::vector<std::string>> caps = std::vector<std::string>{"actions", "body", "body-markup"};
  std::vector<Request> sent;
  std::uint32_t next = 41;
  std::function<void(std::uint32_t, const std::string&)> onAction;
  std::function<void(std::uint32_t)> onClosed;
  std::optional<std::vector<std::string>> capabilities() override { return caps; }
  Reply notify(const Request& r) override {
    sent.push_back(r);
    if (!caps) return {std::nullopt, "org.freedesktop.DBus.Error.ServiceUnknown: no server"};
    return {r.replacesId != 0 ? r.replacesId : ++next, {}};
  }
  void listen(std::function<void(std::uint32_t, const std::string&)> a, std::function<void(std::uint32_t)> c) override {
    onAction = std::move(a);
    onClosed = std::move(c);
  }
};

// An alert's id follows from its kind and its instant, so tests change the instant to get a
// separate notification and repeat it to get the same one again.
BatteryAlert alert(Kind kind, double at, std::string body = "Body") {
  BatteryAlert a;
  a.kind = kind;
  a.at = Date(at);
  a.title = "Title";
  a.body = std::move(body);
  return a;
}

// One call of the notifier's onAction, stored with its arguments. No action means a click on the
// notification itself or a button identifier that is not known.
struct Answer {
  std::optional<Notifier::Action> action;
  Kind kind;
  std::string id;
  std::optional<Route> route;
};

// The notifier is declared last and so destroyed first, while the server it was built on is still
// alive. Its callback pushes into answers, which outlives it for the same reason.
struct NotifierTest : testing::Test {
  TempDir dir;
  SettingsSuite settings{dir.path / "defaults.json"};
  FakeServer server;
  std::vector<Answer> answers;
  std::unique_ptr<Notifier> notifier;
  void SetUp() override {
    notifier = std::make_unique<Notifier>(server, settings);
    notifier->onAction = [this](auto action, Kind kind, const std::string& id, auto route) {
      answers.push_back({action, kind, id, route});
    };
  }
};

TEST_F(NotifierTest, ButtonsFollowTheFlagAndTheCategory) {
  notifier->post(alert(Kind::fullChargeDone, 10), true);
  notifier->post(alert(Kind::fullChargeDone, 20), false);
  notifier->post(alert(Kind::calibrating, 30), true);
  notifier->post(alert(Kind::insight, 40), true);  // no registered category
  ASSERT_EQ(server.sent.size(), 4u);
  // Actions are a flat list of identifier and title pairs. "default" with an empty title is the
  // click on the notification itself; a button adds a second pair after it.
  EXPECT_EQ(server.sent[0].actions, (std::vector<std::string>{"default", "", "limitOnNow", "Turn limit on now"}));
  // The same kind with the flag off loses its button but can still be clicked.
  EXPECT_EQ(server.sent[1].actions, (std::vector<std::string>{"default", ""}));
  EXPECT_EQ(server.sent[2].actions[2], "whatThisMeans");
  EXPECT_EQ(server.sent[2].actions[3], Meaning::actionWhatHelps());
  EXPECT_EQ(server.sent[3].actions, (std::vector<std::string>{"default", ""}));
  EXPECT_EQ(Notifier::categories.size(), 17u);
  EXPECT_EQ(server.sent[0].summary, "Title");
  EXPECT_EQ(server.sent[0].appName, "Zerith");
  // A server without actions gets none.
  FakeServer plain;
  plain.caps = std::vector<std::string>{"body"};
  Notifier other(plain, settings);
  other.post(alert(Kind::fullChargeDone, 50), true);
  EXPECT_TRUE(plain.sent.at(0).actions.empty());
}

TEST_F(NotifierTest, EachKindHasItsOwnCategoryAndButton) {
  struct Row {
    Kind kind;
    bool category;                      // registered as a category of its own
    std::optional<std::string> action;  // the button's identifier
    std::string title;                  // and its title
    bool foreground = false;            // the button brings the application forward
  };
  // Order matters for the rows with a category: their kinds are compared unsorted with
  // Notifier::categories further down.
  const Row rows[] = {
      {Kind::limitNotHolding, true, "whatThisMeans", "What this means", true},
      {Kind::limitTurnedOff, true, "turnBackOn", "Turn it back on"},
      {Kind::hot, true, std::nullopt, ""},
      {Kind::weakCharger, true, std::nullopt, ""},
      {Kind::fullChargeDone, true, "limitOnNow", "Turn limit on now"},
      {Kind::calibrating, true, "whatThisMeans", "What helps", true},
      {Kind::accessoryLow, true, std::nullopt, ""},
      {Kind::healthMilestone, true, std::nullopt, ""},
      {Kind::weeklyNote, true, std::nullopt, ""},
      {Kind::backgroundDrain, true, std::nullopt, ""},
      {Kind::runningHot, true, std::nullopt, ""},
      {Kind::lowBattery, true, std::nullopt, ""},
      {Kind::powerSource, true, std::nullopt, ""},
      {Kind::sleepDrain, true, std::nullopt, ""},
      {Kind::limitRestoreFailed, true, std::nullopt, ""},
      {Kind::calendarFullCharge, true, "notTonight", "Not tonight"},
      {Kind::smartFullCharge, true, "notToday", "Not today"},
      {Kind::fullChargeRestored, false, std::nullopt, ""},
      {Kind::calibrationOver, false, std::nullopt, ""},
      {Kind::limitTurnedOn, false, std::nullopt, ""},
      {Kind::limitUnavailable, false, std::nullopt, ""},
      {Kind::insight, false, std::nullopt, ""},
  };
  std::vector<Kind> categories;
  for (const auto& row : rows) {
    if (row.category) categories.push_back(row.kind);
    const auto button = Notifier::categoryAction(row.kind);
    // This has to be an assertion that ends the test, because the button is dereferenced below
    // whenever the row names an action.
    ASSERT_EQ(button.has_value(), row.action.has_value()) << rawValue(row.kind);
    std::vector<std::string> actions{"default", ""};
    if (row.action) {
      EXPECT_EQ(rawValue(button->action), *row.action) << rawValue(row.kind);
      EXPECT_EQ(button->foreground, row.foreground) << rawValue(row.kind);
      actions.insert(actions.end(), {*row.action, row.title});
    }
    // The flag is on for every row, so a missing button comes from the kind and not from the
    // caller.
    EXPECT_EQ(notifier->request(alert(row.kind, 10), true, server.caps.value(), 0).actions, actions)
        << rawValue(row.kind);
  }
  EXPECT_EQ(Notifier::categories, categories);
  // Every kind has its row.
  std::vector<Kind> listed;
  for (const auto& row : rows) listed.push_back(row.kind);
  // Both lists are sorted, so declaration order is irrelevant, but a kind without a row or with
  // two rows fails. A new kind needs its row here.
  std::sort(listed.begin(), listed.end());
  std::vector<Kind> all(BatteryAlert::allKinds.begin(), BatteryAlert::allKinds.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(listed, all);
}

TEST_F(NotifierTest, SoundForLowBatteryOrWhenSwitchedOn) {
  notifier->post(alert(Kind::lowBattery, 10), false);
  notifier->post(alert(Kind::hot, 10), false);
  // Changed after the notifier was built and already used, so the setting must be read at each
  // post and not once at the start.
  settings.set("alert.sound", true);
  notifier->post(alert(Kind::hot, 20), false);
  EXPECT_EQ(server.sent[0].soundName, "message-new-instant");
  EXPECT_FALSE(server.sent[0].suppressSound);
  EXPECT_EQ(server.sent[1].soundName, std::nullopt);
  // Leaving out the sound name is not enough for silence, since a server may play a sound of its
  // own; the request has to suppress it as well.
  EXPECT_TRUE(server.sent[1].suppressSound);
  EXPECT_EQ(server.sent[2].soundName, "message-new-instant");
}

TEST_F(NotifierTest, NamesFromOutsideAreEscapedOnlyForMarkupServers) {
  const std::string body = "Flight to <b>Oslo</b> & “back” 'x'";
  notifier->post(alert(Kind::calendarFullCharge, 10, body), true);
  // This server announces body-markup, so the angle brackets, the ampersand and the straight
  // apostrophes become entities. The curly quotes have no meaning in markup and stay.
  EXPECT_EQ(server.sent[0].body, "Flight to &lt;b&gt;Oslo&lt;/b&gt; &amp; “back” &apos;x&apos;");
  EXPECT_EQ(server.sent[0].summary, "Title");  // summaries are never markup
  FakeServer plain;
  plain.caps = std::vector<std::string>{"body", "actions"};
  Notifier other(plain, settings);
  other.post(alert(Kind::calendarFullCharge, 10, body), true);
  // Without body-markup the text goes out untouched, as the server would show the entities
  // literally.
  EXPECT_EQ(plain.sent[0].body, body);
}

TEST_F(NotifierTest, ARepeatedAlertIdReplacesItsNotificationWhileShown) {
  notifier->post(alert(Kind::hot, 10), true);
  notifier->post(alert(Kind::hot, 10), true);  // same kind, same instant: same id
  notifier->post(alert(Kind::hot, 11), true);
  EXPECT_EQ(server.sent[0].replacesId, 0u);
  // The first post was given 42, and the second has the same alert id, so it asks to replace 42.
  // The third differs by one second and starts afresh.
  EXPECT_EQ(server.sent[1].replacesId, 42u);
  EXPECT_EQ(server.sent[2].replacesId, 0u);
  // Once closed, 42 must be forgotten, or the next post would name a notification that is no
  // longer on screen.
  server.onClosed(42);
  notifier->post(alert(Kind::hot, 10), true);
  EXPECT_EQ(server.sent[3].replacesId, 0u);  // the first was closed: a new one
}

TEST_F(NotifierTest, AnswersReachTheController) {
  notifier->post(alert(Kind::limitNotHolding, 10), true);  // id 42
  notifier->post(alert(Kind::limitTurnedOff, 20), true);   // id 43
  server.onAction(42, "default");
  server.onAction(43, "turnBackOn");
  server.onAction(43, "somethingElse");
  server.onAction(99, "turnBackOn");  // not ours: nothing
  // Four calls leave three answers: the unknown button on 43 is still passed on, without an
  // action, while the unknown id 99 is dropped.
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].action, std::nullopt);
  EXPECT_EQ(answers[0].kind, Kind::limitNotHolding);
  EXPECT_EQ(answers[0].id, alert(Kind::limitNotHolding, 10).id());
  // A plain click carries the route of the alert's own kind, so the application can open the
  // matching place.
  EXPECT_EQ(answers[0].route, Route::of(Kind::limitNotHolding));
  EXPECT_EQ(answers[1].action, Notifier::Action::turnBackOn);
  EXPECT_EQ(answers[1].kind, Kind::limitTurnedOff);
  EXPECT_EQ(answers[2].action, std::nullopt);
}

TEST_F(NotifierTest, NoServerIsLoggedAndAskedAgainLater) {
  FakeServer none;
  none.caps = std::nullopt;
  Notifier other(none, settings);
  // The request is still sent when the capabilities are unknown, only without actions, and the
  // error reply must not throw.
  other.post(alert(Kind::hot, 10), true);
  EXPECT_TRUE(none.sent.at(0).actions.empty());
  none.caps = std::vector<std::string>{"actions"};
  other.post(alert(Kind::limitTurnedOff, 10), true);
  // The capabilities are asked for again after the failure, so a server that appears later gets
  // its buttons: the default pair and the turnBackOn pair make four strings.
  EXPECT_EQ(none.sent.at(1).actions.size(), 4u);
}

TEST(NotifierActions, RawValues) {
  // Each identifier sent to a server has to lead back to its action, or a press on that button
  // would arrive as a plain click.
  for (auto action : Notifier::allActions) EXPECT_EQ(notifierActionFromRaw(rawValue(action)), action);
  EXPECT_EQ(notifierActionFromRaw("default"), std::nullopt);
}

}  // namespace

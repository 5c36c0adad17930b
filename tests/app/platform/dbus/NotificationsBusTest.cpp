// The notifier over a private bus with a small notification server of its own.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>

#include <chrono>
#include <mutex>

#include "../TempDir.hpp"
#include "BusFixture.hpp"
#include "FakeNotifications.hpp"
#include "platform/Notifier.hpp"
#include "platform/dbus/FreedesktopNotifications.hpp"

namespace {

// Holds the recording fake and a settings directory. The server is not put on the bus by the
// constructor, so a test that wants the name unowned simply leaves out serve().
class NotificationsBusTest : public BusFixture {
 protected:
  NotificationsBusTest() : BusFixture(QStringLiteral("fake-notify")) {}

  void serve() {
    auto server = connectServer();
    // The fake handles its calls in the fixture's thread, which is why the test takes fake.mutex
    // before it looks at the recorded calls.
    fake.moveToThread(&thread);
    ASSERT_TRUE(server.isConnected());
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                             QDBusConnection::SingleNode));
  }
  void emitSignal(const QString& member, const QList<QVariant>& arguments) {
    // Looks up the open connection by its name instead of making a new one, so the signal comes
    // from the same sender that owns the service.
    auto server = QDBusConnection(QStringLiteral("fake-notify"));
    auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                             QStringLiteral("org.freedesktop.Notifications"), member);
    signal.setArguments(arguments);
    ASSERT_TRUE(server.send(signal));
  }
  // Turns the event loop until `done` or a generous deadline.
  template <class F>
  void waitFor(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  TempDir dir;
  FakeNotifications fake;
};

TEST_F(NotificationsBusTest, PostsAndHearsTheAnswer) {
  serve();
  SettingsSuite settings(dir.path / "defaults.json");
  FreedesktopNotifications server(bus.address);
  Notifier notifier(server, settings);
  std::vector<std::pair<std::optional<Notifier::Action>, std::string>> answers;
  // The id tells which alert was answered, and the route has to be the one that belongs to the
  // alert's kind.
  notifier.onAction = [&](auto action, BatteryAlert::Kind, const std::string& id, auto route) {
    EXPECT_EQ(route, Route::of(BatteryAlert::Kind::limitTurnedOff));
    answers.emplace_back(action, id);
  };
  BatteryAlert alert;
  alert.kind = BatteryAlert::Kind::limitTurnedOff;
  alert.at = Date(100);
  alert.title = "Limit off";
  alert.body = "Lena’s <i>Buds</i> & co";
  notifier.post(alert, true);
  notifier.post(alert, true);  // the same alert again replaces it
  {
    std::lock_guard lock(fake.mutex);
    ASSERT_EQ(fake.calls.size(), 2u);
    const auto& args = fake.calls[0];
    // Notify takes eight arguments. Those checked here are the application name, the id to
    // replace, the title, the body, the actions and the timeout.
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args[0].toString(), "Zerith");
    // Zero as the id to replace asks for a new notification.
    EXPECT_EQ(args[1].toUInt(), 0u);
    EXPECT_EQ(args[3].toString(), "Limit off");
    // The body is read as markup by the server, so the angle brackets and the ampersand from the
    // alert must arrive escaped, while the curly apostrophe stays as it is.
    EXPECT_EQ(args[4].toString(), QString::fromUtf8("Lena’s &lt;i&gt;Buds&lt;/i&gt; &amp; co"));
    // Actions are a flat list of key and label pairs: "default" with an empty label, then the
    // button.
    EXPECT_EQ(args[5].toStringList(), (QStringList{"default", "", "turnBackOn", "Turn it back on"}));
    EXPECT_EQ(args[7].toInt(), -1);
    // The second post names 7 as the id to replace, so the alert was kept together with the id of
    // its first post.
    EXPECT_EQ(fake.calls[1][1].toUInt(), 7u);
  }
  emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue<uint>(7), QStringLiteral("turnBackOn")});
  // No post got the id 99, so this signal must add no answer; the size check below expects just
  // the one for id 7.
  emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue<uint>(99), QStringLiteral("turnBackOn")});
  emitSignal(QStringLiteral("NotificationClosed"), {QVariant::fromValue<uint>(7), QVariant::fromValue<uint>(2)});
  waitFor([&] { return !answers.empty(); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, Notifier::Action::turnBackOn);
  EXPECT_EQ(answers[0].second, alert.id());
  // Closed: the next post of the same alert is a new notification.
  waitFor([&] {
    // The close signal may still be on its way, in which case a post goes out with the old id
    // again. Posting on every turn ends as soon as the close has been handled and the id is back
    // to 0.
    notifier.post(alert, true);
    // Taken after the post, so that the mutex is not held while the fake records that call.
    std::lock_guard lock(fake.mutex);
    return fake.calls.back()[1].toUInt() == 0u;
  });
  std::lock_guard lock(fake.mutex);
  EXPECT_EQ(fake.calls.back()[1].toUInt(), 0u);
}

TEST_F(NotificationsBusTest, NoServerOrNoBus) {
  // Without serve() the bus runs but nobody owns the notification name, so calls fail with an
  // error from the bus itself.
  FreedesktopNotifications server(bus.address);
  EXPECT_EQ(server.capabilities(), std::nullopt);
  const auto reply = server.notify({});
  EXPECT_EQ(reply.id, std::nullopt);
  // The D-Bus error name has to survive in the text, since it is what tells a missing service from
  // other failures.
  EXPECT_NE(reply.error.find("org.freedesktop.DBus.Error.ServiceUnknown"), std::string::npos) << reply.error;
  // Here the connection itself cannot be made; both calls must still return empty results.
  FreedesktopNotifications nowhere("unix:path=/nonexistent/zerith-bus");
  EXPECT_EQ(nowhere.capabilities(), std::nullopt);
  EXPECT_EQ(nowhere.notify({}).id, std::nullopt);
}

}  // namespace

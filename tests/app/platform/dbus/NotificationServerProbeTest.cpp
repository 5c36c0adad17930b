// Whether a notification server answers, over a private bus.
#include <gtest/gtest.h>

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>
#include <chrono>

#include "BusFixture.hpp"
#include "platform/dbus/NotificationServerProbe.hpp"

namespace {

// Replies to GetServerInformation with four strings. Other members return false, which leaves
// QtDBus to answer with an error.
class InformationServer : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("GetServerInformation")) return false;
    connection.send(message.createReply(QList<QVariant>{"fake", "zerith", "1", "1.2"}));
    return true;
  }
};

class NotificationServerProbeTest : public BusFixture {
 protected:
  NotificationServerProbeTest() : BusFixture(QStringLiteral("fake-information")) {}

  // Runs the probe and turns the event loop until its callback has set the answer. After 20
  // seconds without a callback it returns nullopt, so a test expecting false also fails on a probe
  // that stays silent.
  std::optional<bool> ask() {
    std::optional<bool> answer;
    NotificationServerProbe::ask([&](bool answered) { answer = answered; }, bus.address);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answer && std::chrono::steady_clock::now() < deadline)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return answer;
  }

  InformationServer server;
};

}  // namespace

TEST_F(NotificationServerProbeTest, AnAnswerMeansAllowedAndSilenceDenied) {
  // Nobody owns the name yet: the bus answers with an error at once.
  EXPECT_EQ(ask(), false);
  auto connection = connectServer();
  // QtDBus delivers a call in the thread its object lives in, so replies do not depend on the
  // test's own event loop.
  server.moveToThread(&thread);
  ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.Notifications")));
  ASSERT_TRUE(connection.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                               QDBusConnection::SingleNode));
  EXPECT_EQ(ask(), true);
}

TEST_F(NotificationServerProbeTest, NoBusAnswersDeniedOnTheEventLoop) {
  // Starts as true, so the false checked at the end can come only from the callback.
  bool answered = true;
  bool called = false;
  NotificationServerProbe::ask(
      [&](bool a) {
        answered = a;
        called = true;
      },
      std::string("unix:path=/nonexistent/zerith-no-bus"));
  // Even with no bus to reach, the callback must not run inside ask(); one pass of the event loop
  // delivers it.
  EXPECT_FALSE(called);
  QCoreApplication::processEvents();
  EXPECT_TRUE(called);
  EXPECT_FALSE(answered);
}

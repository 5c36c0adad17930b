// logind's inhibitor and the power-profiles daemon over a private bus, each served by a
// small stand-in of its own.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusUnixFileDescriptor>
#include <QtDBus/QDBusVariant>
#include <QtDBus/QDBusVirtualObject>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "BusFixture.hpp"
#include "platform/dbus/LogindInhibitor.hpp"
#include "platform/dbus/LogindSleepWatch.hpp"
#include "platform/dbus/PowerProfilesClient.hpp"

namespace {

// "org.freedesktop.login1.Manager.Inhibit": answers with the write end of a pipe.
class FakeLogind : public QDBusVirtualObject {
 public:
  // Guards the two fields below, which the handler writes in the fixture's thread and the tests
  // read in their own.
  std::mutex mutex;
  // Grows with each Inhibit call and is not cleared: four entries mean one call, eight mean two.
  QStringList arguments;
  // The fake closes this descriptor at its end. A test that wants to keep it must put -1 in its
  // place, and a further Inhibit call overwrites it.
  int readEnd = -1;
  ~FakeLogind() override {
    if (readEnd >= 0) ::close(readEnd);
  }
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("Inhibit")) return false;
    int fds[2];
    // With no pipe to hand out the call counts as unhandled, so the caller gets an error instead
    // of a descriptor.
    if (::pipe(fds) != 0) return false;
    {
      std::lock_guard lock(mutex);
      for (const auto& a : message.arguments()) arguments << a.toString();
      readEnd = fds[0];
    }
    // QDBusUnixFileDescriptor duplicates the descriptor it is given, so the original has to be
    // closed here as well. Left open, it would keep the pipe's write end alive and the tests would
    // not see the client's release.
    connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]))));
    ::close(fds[1]);
    return true;
  }
};

// The older daemon name only, to show the fallback: "ActiveProfile" through Properties.
class FakeProfiles : public QDBusVirtualObject {
 public:
  std::mutex mutex;
  // Changed by Set and returned by Get, so a test sees through the client whether its change
  // arrived.
  QString profile = QStringLiteral("balanced");
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const auto args = message.arguments();
    // The arguments are the interface, the property and, for Set, the value. value(1) gives an
    // invalid QVariant when the list is too short, so such a call falls through to false.
    if (message.member() == QLatin1String("Get") && args.value(1).toString() == QLatin1String("ActiveProfile")) {
      std::lock_guard lock(mutex);
      // Properties.Get returns a variant, hence the QDBusVariant wrapper around the string.
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(profile))));
      return true;
    }
    if (message.member() == QLatin1String("Set") && args.value(1).toString() == QLatin1String("ActiveProfile")) {
      // The new value arrives wrapped in a D-Bus variant and has to be unwrapped before it can be
      // read as a string.
      const QString wanted = args.value(2).value<QDBusVariant>().variant().toString();
      // The one name that is refused. It leaves the profile as it was and sends no change signal.
      if (wanted == QLatin1String("turbo")) {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                                 QStringLiteral("no such profile")));
        return true;
      }
      {
        std::lock_guard lock(mutex);
        profile = wanted;
      }
      // The reply goes out before the signal, so a client can return from Set before it has heard
      // of the change.
      connection.send(message.createReply());
      auto signal = QDBusMessage::createSignal(QStringLiteral("/net/hadess/PowerProfiles"),
                                               QStringLiteral("org.freedesktop.DBus.Properties"),
                                               QStringLiteral("PropertiesChanged"));
      // The arguments of PropertiesChanged are the interface, the changed properties with their
      // values, and the names of properties that are merely invalidated, here none.
      signal << QStringLiteral("net.hadess.PowerProfiles") << QVariantMap{{"ActiveProfile", wanted}} << QStringList();
      connection.send(signal);
      return true;
    }
    return false;
  }
};

// Puts both fakes on one private bus. Tests about missing services use the same fixture without
// calling serve(), so that the bus is there but the names are not.
class PowerServicesBusTest : public BusFixture {
 protected:
  PowerServicesBusTest() : BusFixture(QStringLiteral("fake-power")) {}

  // One connection owns both service names, and the object path decides which fake gets a call.
  // The name of the newer profiles daemon is left unowned, so the client has to fall back.
  void serve() {
    auto server = connectServer();
    logind.moveToThread(&thread);
    profiles.moveToThread(&thread);
    ASSERT_TRUE(server.isConnected());
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.login1")));
    ASSERT_TRUE(server.registerService(QStringLiteral("net.hadess.PowerProfiles")));
    ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                             QDBusConnection::SingleNode));
    ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/net/hadess/PowerProfiles"), &profiles,
                                             QDBusConnection::SingleNode));
  }

  FakeLogind logind;
  FakeProfiles profiles;
};

TEST_F(PowerServicesBusTest, InhibitorLockIsHeldUntilClosed) {
  serve();
  LogindInhibitor inhibitor(bus.address);
  EXPECT_EQ(inhibitor.missing(), std::nullopt);
  // The four strings are what is inhibited, who asks, why, and the mode; the fake must receive
  // them in this order.
  const auto lock = inhibitor.inhibit("idle", "Zerith", "Zerith: Keep awake", "block");
  ASSERT_GE(lock.fd, 0) << lock.error;
  int readEnd = -1;
  {
    std::lock_guard guard(logind.mutex);
    EXPECT_EQ(logind.arguments, (QStringList{"idle", "Zerith", "Zerith: Keep awake", "block"}));
    // Just a copy: the fake still owns the descriptor and closes it when it is destroyed.
    readEnd = logind.readEnd;
  }
  // Nothing is ever written to the pipe, so the read end stays quiet while a write end is open.
  // Closing the last one raises POLLHUP, which poll reports without being asked for it.
  pollfd p{readEnd, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0);  // still held: the reply's own copy is gone, ours is open
  ::close(lock.fd);
  // Waits up to 10 seconds for the hang-up instead of expecting it at once.
  EXPECT_EQ(::poll(&p, 1, 10000), 1);
  EXPECT_TRUE(p.revents & POLLHUP);
}

TEST_F(PowerServicesBusTest, SleepDelayIsReleasedAfterTheSleepReactionAndTakenAgainAtWake) {
  serve();
  int sleeps = 0, wakes = 0;
  bool heldDuringSleepReaction = false;
  // Declared before it is filled, because the sleep callback asks the watch itself whether it
  // still holds the delay.
  std::unique_ptr<LogindSleepWatch> watch;
  watch = std::make_unique<LogindSleepWatch>(
      bus.address, [&] {
        ++sleeps;
        // Read inside the callback, since afterwards the delay is already gone. This proves the
        // order: react first, then release.
        heldDuringSleepReaction = watch->holdsDelay();
      }, [&] { ++wakes; });
  ASSERT_TRUE(watch->watching());
  ASSERT_TRUE(watch->holdsDelay());
  int firstLock = -1;
  {
    std::lock_guard guard(logind.mutex);
    // Exactly four strings mean that Inhibit was called once by the time the watch was ready.
    ASSERT_EQ(logind.arguments.size(), 4);
    EXPECT_EQ(logind.arguments.at(0), "sleep");
    EXPECT_EQ(logind.arguments.at(3), "delay");
    // Takes the read end away from the fake. The watch asks for a new lock at wake, and that call
    // would overwrite the field and lose the first descriptor.
    firstLock = std::exchange(logind.readEnd, -1);
  }
  // The name is already in use, so QtDBus returns the connection made in serve() and the signals
  // come from the owner of the login1 name.
  auto server = QDBusConnection::connectToBus(QString::fromStdString(bus.address), QStringLiteral("fake-power"));
  // PrepareForSleep carries true before the system sleeps and false after it has woken.
  auto prepare = [&](bool sleeping) {
    auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                             QStringLiteral("org.freedesktop.login1.Manager"),
                                             QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    ASSERT_TRUE(server.send(signal));
  };
  auto until = [](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };

  prepare(true);
  until([&] { return sleeps == 1; });
  EXPECT_EQ(sleeps, 1);
  EXPECT_TRUE(heldDuringSleepReaction);
  // Checked after the callback has returned: the delay held during the reaction must be given up
  // by now.
  EXPECT_FALSE(watch->holdsDelay());
  pollfd p{firstLock, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 10000), 1);  // released: logind may let the system sleep
  ::close(firstLock);

  prepare(false);
  until([&] { return wakes == 1; });
  EXPECT_EQ(wakes, 1);
  // The first lock is spent, so holding a delay here means that a second one was taken for the
  // next sleep.
  EXPECT_TRUE(watch->holdsDelay());
  EXPECT_EQ(sleeps, 1);
}

TEST_F(PowerServicesBusTest, WithoutLogindTheSleepWatchHoldsNothing) {
  // No service owns the name: subscribing works, the delay lock cannot be taken.
  int calls = 0;
  // Both callbacks raise the same counter, so zero shows that neither ran merely because the lock
  // could not be taken.
  LogindSleepWatch watch(bus.address, [&] { ++calls; }, [&] { ++calls; });
  EXPECT_FALSE(watch.holdsDelay());
  EXPECT_EQ(calls, 0);
}

TEST_F(PowerServicesBusTest, ProfilesThroughTheOlderDaemonName) {
  serve();
  PowerProfilesClient client(bus.address);
  int changes = 0;
  // Subscribed before the change below, so that its signal cannot be missed.
  client.watch([&] { ++changes; });
  EXPECT_EQ(client.active().profile, "balanced");
  EXPECT_EQ(client.setActive("power-saver"), "");
  EXPECT_EQ(client.active().profile, "power-saver");
  // setActive returns on the reply, while the change notice still needs the event loop to turn.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (changes == 0 && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(changes, 1);
  // The daemon's refusal comes back as text that contains its error name; success was the empty
  // string above.
  EXPECT_NE(client.setActive("turbo").find("InvalidArgs"), std::string::npos);
}

TEST_F(PowerServicesBusTest, MissingServicesSayWhy) {
  LogindInhibitor inhibitor(bus.address);
  // Missing before any lock is asked for, and the refused lock says the same.
  const auto missing = inhibitor.missing();
  // An assertion that stops the test, because the value is dereferenced on the next line.
  ASSERT_TRUE(missing);
  EXPECT_EQ(PowerSwitches::failureKind(*missing), PowerSwitches::FailureKind::missing) << *missing;
  const auto lock = inhibitor.inhibit("idle", "Zerith", "Zerith: Keep awake", "block");
  EXPECT_EQ(lock.fd, -1);
  EXPECT_NE(lock.error.find("ServiceUnknown"), std::string::npos) << lock.error;
  EXPECT_EQ(PowerSwitches::failureKind(lock.error), PowerSwitches::FailureKind::missing) << lock.error;
  // A bus that cannot be reached counts as missing too, just like a service nobody owns.
  EXPECT_TRUE(LogindInhibitor("unix:path=/nonexistent/zerith-bus").missing());
  PowerProfilesClient client(bus.address);
  const auto state = client.active();
  // No profile together with an error, so a failed read cannot be taken for a profile with an
  // empty name.
  EXPECT_EQ(state.profile, std::nullopt);
  EXPECT_NE(state.error.find("ServiceUnknown"), std::string::npos) << state.error;
  EXPECT_NE(client.setActive("power-saver"), "");
  EXPECT_EQ(PowerSwitches::failureKind(client.setActive("power-saver")), PowerSwitches::FailureKind::missing);
  PowerProfilesClient nowhere("unix:path=/nonexistent/zerith-bus");
  EXPECT_NE(nowhere.active().error, "");
}

}  // namespace

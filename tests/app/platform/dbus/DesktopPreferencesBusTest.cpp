// The desktop's reduce motion and reduce transparency: the settings portal on a private bus,
// followed through its "SettingChanged"; without a portal, KDE's file and GNOME's tool. Every
// answer arrives on the event loop after the start, as in the application.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusVariant>
#include <QtDBus/QDBusVirtualObject>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>

#include "BusFixture.hpp"
#include "app/platform/TempDir.hpp"
#include "loop/QtScheduler.hpp"
#include "platform/ThreadExecutor.hpp"
#include "platform/dbus/DesktopPreferences.hpp"

namespace {

using Namespaces = QMap<QString, QVariantMap>;

// "org.freedesktop.portal.Settings" at "/org/freedesktop/portal/desktop": ReadAll of its values,
// or of `answer` where set; with `hold`, the answer waits for `release`.
class FakePortal : public QDBusVirtualObject {
 public:
  std::mutex mutex;
  Namespaces values;
  std::optional<QVariant> answer;
  bool hold = false;
  QStringList asked;
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String("org.freedesktop.portal.Settings") ||
        message.member() != QLatin1String("ReadAll"))
      return false;
    std::lock_guard lock(mutex);
    asked = message.arguments().value(0).toStringList();
    held_ = message;
    connection_ = connection;
    if (!hold) answerHeld();
    return true;
  }
  /// Whether a call waits for its answer.
  bool holding() {
    std::lock_guard lock(mutex);
    return hold && held_;
  }
  void release() {
    std::lock_guard lock(mutex);
    answerHeld();
  }

 private:
  void answerHeld() {
    if (!held_) return;
    auto reply = held_->createReply();
    reply << answer.value_or(QVariant::fromValue(values));
    connection_->send(reply);
    held_.reset();
  }
  std::optional<QDBusMessage> held_;
  std::optional<QDBusConnection> connection_;
};

/// Runs the event loop until `done` holds; false after two seconds.
bool spinUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

class DesktopPreferencesBusTest : public BusFixture {
 protected:
  DesktopPreferencesBusTest() : BusFixture(QStringLiteral("fake-portal")) {}

  void serve() {
    qDBusRegisterMetaType<Namespaces>();
    server_ = connectServer();
    portal.moveToThread(&thread);
    ASSERT_TRUE(server_.isConnected());
    ASSERT_TRUE(server_.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(server_.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                              QDBusConnection::SingleNode));
  }
  void change(const QString& space, const QString& key, const QVariant& value) {
    send({space, key, QVariant::fromValue(QDBusVariant(value))});
  }
  /// A "SettingChanged" with these arguments, whatever they are.
  void send(const QVariantList& arguments) {
    auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                             QStringLiteral("org.freedesktop.portal.Settings"),
                                             QStringLiteral("SettingChanged"));
    signal.setArguments(arguments);
    server_.send(signal);
  }
  DesktopPreferences::Places places() {
    DesktopPreferences::Places p;
    p.busAddress = bus.address;
    p.kdeglobals = dir.path / "kdeglobals";
    p.dconfUser = dir.path / "dconf" / "user";
    // Writes a mark when run, and says GNOME's animations are off.
    p.gsettings = dir.script("gsettings", "echo run >> " + (dir.path / "ran").string() +
                                              "\ncase \"$3\" in enable-animations) echo false;; *) echo false;; esac");
    return p;
  }

  FakePortal portal;
  TempDir dir;
  ThreadExecutor executor;
  QtScheduler scheduler;

 private:
  QDBusConnection server_{QString()};
};

TEST_F(DesktopPreferencesBusTest, ThePortalsValuesAndTheirChangesWhileRunning) {
  portal.values = {{"org.freedesktop.appearance", {{"reduced-motion", QVariant::fromValue(0u)},
                                                   {"contrast", QVariant::fromValue(1u)}}},
                   {"org.gnome.desktop.interface", {{"enable-animations", true}}}};
  serve();
  DesktopPreferences preferences(places(), executor, scheduler);
  ASSERT_TRUE(spinUntil([&] { return preferences.portalAnswered(); }));
  {
    std::lock_guard lock(portal.mutex);
    EXPECT_EQ(portal.asked, (QStringList{"org.freedesktop.appearance", "org.gnome.desktop.interface",
                                         "org.gnome.desktop.a11y.interface", "org.kde.kdeglobals.KDE"}));
  }
  EXPECT_EQ(preferences.current(), (DisplayPreferences{.reduceMotion = false, .reduceTransparency = true}));
  // The portal passes GNOME's values on: its tool is not asked.
  EXPECT_FALSE(std::filesystem::exists(dir.path / "ran"));

  int changes = 0;
  preferences.watch([&] { ++changes; });
  change("org.gnome.desktop.interface", "enable-animations", false);
  ASSERT_TRUE(spinUntil([&] { return changes == 1; }));
  EXPECT_TRUE(preferences.current().reduceMotion);
  // A key of no interest, or a value that changes nothing, is no change.
  change("org.gnome.desktop.interface", "clock-format", QStringLiteral("24h"));
  change("org.freedesktop.appearance", "reduced-motion", QVariant::fromValue(1u));
  change("org.freedesktop.appearance", "contrast", QVariant::fromValue(0u));
  ASSERT_TRUE(spinUntil([&] { return !preferences.current().reduceTransparency; }));
  EXPECT_EQ(changes, 2);
}

TEST_F(DesktopPreferencesBusTest, WithoutAPortalKdesFileAndGnomesTool) {
  // The bus runs, but nothing serves the portal there.
  auto p = places();
  std::ofstream(p.kdeglobals) << "[KDE]\nAnimationDurationFactor=1\n";
  DesktopPreferences preferences(p, executor, scheduler);
  ASSERT_TRUE(spinUntil([&] { return preferences.appearance().enableAnimations.has_value(); }));
  EXPECT_FALSE(preferences.portalAnswered());
  EXPECT_TRUE(std::filesystem::exists(dir.path / "ran"));
  EXPECT_EQ(preferences.appearance().animationDurationFactor, 1.0);
  EXPECT_EQ(preferences.appearance().enableAnimations, false);
  EXPECT_TRUE(preferences.current().reduceMotion);  // GNOME's tool says so

  // Without the tool, KDE's speed alone decides, and is followed as the file changes.
  p.gsettings.clear();
  DesktopPreferences kde(p, executor, scheduler);
  EXPECT_FALSE(kde.current().reduceMotion);
  int changes = 0;
  kde.watch([&] { ++changes; });
  std::ofstream(p.kdeglobals) << "[KDE]\nAnimationDurationFactor=0\n";
  ASSERT_TRUE(spinUntil([&] { return kde.current().reduceMotion; }));
  EXPECT_EQ(changes, 1);
}

// The start does not wait for the portal: its answer is taken when it comes, as a change.
TEST_F(DesktopPreferencesBusTest, ThePortalsAnswerIsTakenWhenItArrives) {
  portal.values = {{"org.freedesktop.appearance", {{"contrast", QVariant::fromValue(1u)}}}};
  portal.hold = true;
  serve();
  DesktopPreferences preferences(places(), executor, scheduler);
  int changes = 0;
  preferences.watch([&] { ++changes; });
  ASSERT_TRUE(spinUntil([&] { return portal.holding(); }));
  EXPECT_FALSE(preferences.portalAnswered());
  EXPECT_FALSE(preferences.current().reduceTransparency);
  portal.release();
  ASSERT_TRUE(spinUntil([&] { return preferences.current().reduceTransparency; }));
  EXPECT_TRUE(preferences.portalAnswered());
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path / "ran"));
}

// Whatever owns the portal's name may answer with values of any type: what is not the
// portal's namespaces of values is no answer, and GNOME's tool serves instead.
TEST_F(DesktopPreferencesBusTest, AnAnswerOrSignalOfAnotherTypeIsIgnored) {
  using Texts = QMap<QString, QString>;
  using Lists = QMap<QString, QStringList>;
  using NestedTexts = QMap<QString, Texts>;
  qDBusRegisterMetaType<Texts>();
  qDBusRegisterMetaType<Lists>();
  qDBusRegisterMetaType<NestedTexts>();
  serve();
  const std::pair<const char*, QVariant> answers[] = {
      {"a{sv}", QVariant::fromValue(QVariantMap{{"org.freedesktop.appearance", QVariant::fromValue(1u)}})},
      {"a{ss}", QVariant::fromValue(Texts{{"org.freedesktop.appearance", "contrast"}})},
      {"a{sas}", QVariant::fromValue(Lists{{"org.freedesktop.appearance", {"contrast", "1"}}})},
      {"a{sa{ss}}", QVariant::fromValue(NestedTexts{{"org.freedesktop.appearance", {{"contrast", "1"}}}})},
      {"s", QVariant(QStringLiteral("org.freedesktop.appearance"))},
  };
  for (const auto& [signature, answer] : answers) {
    SCOPED_TRACE(signature);
    std::filesystem::remove(dir.path / "ran");
    {
      std::lock_guard lock(portal.mutex);
      portal.answer = answer;
    }
    DesktopPreferences preferences(places(), executor, scheduler);
    // GNOME's tool says animations are off; the answer's contrast is not taken.
    ASSERT_TRUE(spinUntil([&] { return preferences.current().reduceMotion; }));
    EXPECT_FALSE(preferences.portalAnswered());
    EXPECT_FALSE(preferences.current().reduceTransparency);
  }

  // A portal that answers, then sends changes of other types: only the one that fits counts.
  {
    std::lock_guard lock(portal.mutex);
    portal.answer.reset();
    portal.values = {{"org.freedesktop.appearance", {{"contrast", QVariant::fromValue(0u)}}}};
  }
  DesktopPreferences preferences(places(), executor, scheduler);
  ASSERT_TRUE(spinUntil([&] { return preferences.portalAnswered(); }));
  int changes = 0;
  preferences.watch([&] { ++changes; });
  send({QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast"), QStringLiteral("1")});
  send({QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast")});
  change("org.freedesktop.appearance", "contrast", QVariant::fromValue(QVariantMap{{"contrast", 1u}}));
  change("org.freedesktop.appearance", "reduced-motion", QVariant::fromValue(1u));
  ASSERT_TRUE(spinUntil([&] { return preferences.current().reduceMotion; }));
  EXPECT_FALSE(preferences.current().reduceTransparency);
  EXPECT_EQ(changes, 1);
}

}  // namespace

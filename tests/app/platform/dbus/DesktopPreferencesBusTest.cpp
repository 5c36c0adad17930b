// The desktop's reduce motion and reduce transparency: the settings portal on a private bus,
// followed through its "SettingChanged"; without a portal, KDE's file and GNOME's tool.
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

#include "BusFixture.hpp"
#include "app/platform/TempDir.hpp"
#include "platform/dbus/DesktopPreferences.hpp"

namespace {

using Namespaces = QMap<QString, QVariantMap>;

// "org.freedesktop.portal.Settings" at "/org/freedesktop/portal/desktop": ReadAll of its values.
class FakePortal : public QDBusVirtualObject {
 public:
  std::mutex mutex;
  Namespaces values;
  QStringList asked;
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String("org.freedesktop.portal.Settings") ||
        message.member() != QLatin1String("ReadAll"))
      return false;
    std::lock_guard lock(mutex);
    asked = message.arguments().value(0).toStringList();
    auto reply = message.createReply();
    reply << QVariant::fromValue(values);
    connection.send(reply);
    return true;
  }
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
    auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                             QStringLiteral("org.freedesktop.portal.Settings"),
                                             QStringLiteral("SettingChanged"));
    signal << space << key << QVariant::fromValue(QDBusVariant(value));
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

 private:
  QDBusConnection server_{QString()};
};

TEST_F(DesktopPreferencesBusTest, ThePortalsValuesAndTheirChangesWhileRunning) {
  portal.values = {{"org.freedesktop.appearance", {{"reduced-motion", QVariant::fromValue(0u)},
                                                   {"contrast", QVariant::fromValue(1u)}}},
                   {"org.gnome.desktop.interface", {{"enable-animations", true}}}};
  serve();
  DesktopPreferences preferences(places());
  ASSERT_TRUE(preferences.portalAnswered());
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
  DesktopPreferences preferences(p);
  EXPECT_FALSE(preferences.portalAnswered());
  EXPECT_TRUE(std::filesystem::exists(dir.path / "ran"));
  EXPECT_EQ(preferences.appearance().animationDurationFactor, 1.0);
  EXPECT_EQ(preferences.appearance().enableAnimations, false);
  EXPECT_TRUE(preferences.current().reduceMotion);  // GNOME's tool says so

  // Without the tool, KDE's speed alone decides, and is followed as the file changes.
  p.gsettings.clear();
  DesktopPreferences kde(p);
  EXPECT_FALSE(kde.current().reduceMotion);
  int changes = 0;
  kde.watch([&] { ++changes; });
  std::ofstream(p.kdeglobals) << "[KDE]\nAnimationDurationFactor=0\n";
  ASSERT_TRUE(spinUntil([&] { return kde.current().reduceMotion; }));
  EXPECT_EQ(changes, 1);
}

}  // namespace

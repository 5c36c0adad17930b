// The D-Bus reader against a private bus of its own with a small stand-in for the
// Bluetooth daemon: no desktop, session or system bus is needed.
#include <gtest/gtest.h>

#include <signal.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVirtualObject>

#include <cstdio>
#include <string>

#include "BusFixture.hpp"
#include "platform/dbus/BlueZReader.hpp"

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

namespace {

// The daemon's object manager at "/", answering with `objects`.
class FakeBlueZ : public QDBusVirtualObject {
 public:
  ManagedObjects objects;
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String("org.freedesktop.DBus.ObjectManager") ||
        message.member() != QLatin1String("GetManagedObjects"))
      return false;
    connection.send(message.createReply(QVariant::fromValue(objects)));
    return true;
  }
};

QVariantMap device(const char* address, const char* name, const QVariant& alias, bool paired) {
  QVariantMap p{{"Address", QString::fromUtf8(address)},
                {"Name", QString::fromUtf8(name)},
                {"Paired", paired},
                {"Connected", true}};
  if (alias.isValid()) p.insert("Alias", alias);
  return p;
}

class BlueZReaderTest : public BusFixture {
 protected:
  BlueZReaderTest() : BusFixture(QStringLiteral("fake-bluez")) {}

  static void SetUpTestSuite() {
    BusFixture::SetUpTestSuite();
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ManagedObjects>();
  }

  // Serves `fake` as "org.bluez" on the private bus from a thread of its own, so the
  // reader's blocking call is answered.
  void serve() {
    auto server = connectServer();
    fake.moveToThread(&thread);
    ASSERT_TRUE(server.isConnected());
    ASSERT_TRUE(server.registerService(QStringLiteral("org.bluez")));
    ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/"), &fake, QDBusConnection::SingleNode));
  }

  FakeBlueZ fake;  // destroyed once TearDown has stopped the thread that served it
};

TEST_F(BlueZReaderTest, ReadsDevicesAndBatteries) {
  const QString keyboard = "/org/bluez/hci0/dev_D4_11_22_33_44_55";
  const QString buds = "/org/bluez/hci0/dev_A4_C6_F0_11_22_33";
  const QString phone = "/org/bluez/hci0/dev_8C_00_00_00_00_0A";
  fake.objects[QDBusObjectPath(keyboard)] = {
      {"org.bluez.Device1", device("D4:11:22:33:44:55", "K380", QVariant(), true)},
      {"org.bluez.Battery1", {{"Percentage", QVariant::fromValue<uchar>(70)}}},
      {"org.freedesktop.DBus.Properties", {}}};
  fake.objects[QDBusObjectPath(buds)] = {
      {"org.bluez.Device1", device("A4:C6:F0:11:22:33", "Buds", QString::fromUtf8("Lena’s <b>Buds</b> %s"), true)},
      {"org.bluez.Battery1", {{"Percentage", QStringLiteral("80")}}}};  // a text is no level
  fake.objects[QDBusObjectPath(phone)] = {
      {"org.bluez.Device1", device("8C:00:00:00:00:0A", "Lena’s iPhone", QVariant(), true)}};
  fake.objects[QDBusObjectPath("/org/bluez/hci0")] = {{"org.bluez.Adapter1", {{"Powered", true}}}};
  serve();

  BlueZReader reader(bus.address);
  const auto devices = reader.devices();
  ASSERT_TRUE(devices);
  ASSERT_EQ(devices->size(), 3u);  // the adapter is neither a device nor a battery
  const auto& b = (*devices)[1];  // by object path
  EXPECT_EQ(b.path, buds.toStdString());
  EXPECT_EQ(b.alias, "Lena’s <b>Buds</b> %s");
  EXPECT_EQ(b.percentage, std::nullopt);
  EXPECT_EQ((*devices)[2], (BlueZDevice{keyboard.toStdString(), "D4:11:22:33:44:55", "K380", std::nullopt, true,
                                        true, 70}));

  EXPECT_EQ(BlueZBatteries::accessories(*devices),
            (std::vector<AccessoryBattery>{{"D4:11:22:33:44:55", "K380", 70, false, {}}}));
  EXPECT_EQ(BlueZBatteries::pairedNames(*devices),
            (std::vector<std::string>{"Lena’s iPhone", "Lena’s <b>Buds</b> %s", "K380"}));
  // A second read on the same reader works too.
  EXPECT_EQ(reader.devices(), devices);
}

TEST_F(BlueZReaderTest, NoDaemonOrNoBusGivesNothing) {
  BlueZReader reader(bus.address);
  EXPECT_EQ(reader.devices(), std::nullopt);
  BlueZReader nowhere("unix:path=/nonexistent/zerith-bus");
  EXPECT_EQ(nowhere.devices(), std::nullopt);
}

}  // namespace

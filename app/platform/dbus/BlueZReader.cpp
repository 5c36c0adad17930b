#include "platform/dbus/BlueZReader.hpp"

#include <QtCore/QAtomicInt>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

#include <algorithm>

#include "platform/Log.hpp"

namespace {

const QString kService = QStringLiteral("org.bluez");
const QString kDevice = QStringLiteral("org.bluez.Device1");
const QString kBattery = QStringLiteral("org.bluez.Battery1");

QAtomicInt connectionCount;

std::optional<std::string> text(const QVariantMap& properties, const char* key) {
  auto it = properties.constFind(QString::fromLatin1(key));
  if (it == properties.cend() || it->metaType() != QMetaType::fromType<QString>()) return std::nullopt;
  return it->toString().toStdString();
}

bool flag(const QVariantMap& properties, const char* key) {
  auto it = properties.constFind(QString::fromLatin1(key));
  return it != properties.cend() && it->metaType() == QMetaType::fromType<bool>() && it->toBool();
}

// "Percentage" is a byte; any whole-number type is taken.
std::optional<int> percentage(const QVariantMap& properties) {
  auto it = properties.constFind(QStringLiteral("Percentage"));
  if (it == properties.cend()) return std::nullopt;
  switch (it->metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
      bool ok = false;
      const qlonglong v = it->toLongLong(&ok);
      if (!ok) return std::nullopt;
      return static_cast<int>(std::clamp<qlonglong>(v, -1, 1000));
    }
    default: return std::nullopt;
  }
}

}  // namespace

struct BlueZReader::Impl {
  std::optional<std::string> address;
  QString connectionName;
  bool warned = false;

  QDBusConnection connection() {
    if (!address) return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(QString::fromStdString(*address), connectionName);
  }
};

BlueZReader::BlueZReader() : impl_(std::make_unique<Impl>()) {}

BlueZReader::BlueZReader(std::string busAddress) : impl_(std::make_unique<Impl>()) {
  impl_->address = std::move(busAddress);
  impl_->connectionName = QStringLiteral("zerith-bluez-%1").arg(connectionCount.fetchAndAddRelaxed(1));
}

BlueZReader::~BlueZReader() {
  if (impl_->address) QDBusConnection::disconnectFromBus(impl_->connectionName);
}

std::optional<std::vector<BlueZDevice>> BlueZReader::devices() {
  auto log = Log::category("bluetooth");
  QDBusConnection bus = impl_->connection();
  if (!bus.isConnected()) {
    if (!impl_->warned) log->info("no bus for Bluetooth batteries: {}", bus.lastError().message().toStdString());
    impl_->warned = true;
    return std::nullopt;
  }
  const QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/"),
                                                           QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                           QStringLiteral("GetManagedObjects"));
  const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMilliseconds);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
      reply.signature() != QStringLiteral("a{oa{sa{sv}}}")) {
    if (!impl_->warned)
      log->info("no Bluetooth daemon answers: {} {}", reply.errorName().toStdString(),
                reply.errorMessage().toStdString());
    impl_->warned = true;
    return std::nullopt;
  }
  impl_->warned = false;

  std::vector<BlueZDevice> out;
  const QDBusArgument objects = reply.arguments().at(0).value<QDBusArgument>();
  objects.beginMap();
  while (!objects.atEnd()) {
    objects.beginMapEntry();
    QDBusObjectPath path;
    objects >> path;
    BlueZDevice device;
    device.path = path.path().toStdString();
    bool relevant = false;
    objects.beginMap();
    while (!objects.atEnd()) {
      objects.beginMapEntry();
      QString interface;
      QVariantMap properties;
      objects >> interface >> properties;
      objects.endMapEntry();
      if (interface == kDevice) {
        relevant = true;
        device.address = text(properties, "Address");
        device.name = text(properties, "Name");
        device.alias = text(properties, "Alias");
        device.paired = flag(properties, "Paired");
        device.connected = flag(properties, "Connected");
      } else if (interface == kBattery) {
        relevant = true;
        device.percentage = percentage(properties);
      }
    }
    objects.endMap();
    objects.endMapEntry();
    if (relevant) out.push_back(std::move(device));
  }
  objects.endMap();
  return out;
}

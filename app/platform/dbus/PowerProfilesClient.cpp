/*
 * Reads, sets and watches one D-Bus property that either of two services may hold. Reads and
 * writes block the caller and try the services in table order, while watching subscribes to both,
 * so it does not matter which one runs. The methods share a connection that is looked up anew on
 * each call, and the signal receiver lives in `Impl`, so the destructor unsubscribes it before
 * `Impl` goes.
 */
#include "platform/dbus/PowerProfilesClient.hpp"

#include <QtCore/QAtomicInt>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

#include <array>

namespace {

struct Daemon {
  const char* service;
  const char* path;
  const char* interface;
};
// The order is the order of trial: `active` and `setActive` start with the first entry and turn to
// the second only when the first fails.
constexpr std::array<Daemon, 2> kDaemons{{
    {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles",
     "org.freedesktop.UPower.PowerProfiles"},
    {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles", "net.hadess.PowerProfiles"},
}};
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QAtomicInt connectionCount;

QString errorText(const QDBusMessage& reply) { return reply.errorName() + QStringLiteral(": ") + reply.errorMessage(); }

}  // namespace

// Receives "PropertiesChanged" (a QObject, for Qt's signal delivery).
class ProfileSignals : public QObject {
  Q_OBJECT
 public:
  std::function<void()> onChange;
 public slots:
  // A service may announce a change with the new value or only list the property as invalidated;
  // both count. The value is not passed on, so a listener calls `active` to learn it.
  void propertiesChanged(const QString&, const QVariantMap& changed, const QStringList& invalidated) {
    if (onChange && (changed.contains(QStringLiteral("ActiveProfile")) ||
                     invalidated.contains(QStringLiteral("ActiveProfile"))))
      onChange();
  }
};

struct PowerProfilesClient::Impl {
  // Empty means the shared system bus; `connectionName` is set only together with an address.
  std::optional<std::string> address;
  QString connectionName;
  ProfileSignals signals_;
  bool listening = false;

  // Qt returns the existing connection for a name it already knows, so repeated calls with an
  // address reach the same bus connection and its subscriptions.
  QDBusConnection connection() const {
    if (!address) return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(QString::fromStdString(*address), connectionName);
  }
};

PowerProfilesClient::PowerProfilesClient() : impl_(std::make_unique<Impl>()) {}

PowerProfilesClient::PowerProfilesClient(std::string busAddress) : impl_(std::make_unique<Impl>()) {
  impl_->address = std::move(busAddress);
  impl_->connectionName = QStringLiteral("zerith-profiles-%1").arg(connectionCount.fetchAndAddRelaxed(1));
}

PowerProfilesClient::~PowerProfilesClient() {
  if (impl_->listening) {
    auto bus = impl_->connection();
    for (const auto& d : kDaemons)
      bus.disconnect(QString::fromLatin1(d.service), QString::fromLatin1(d.path), kProperties,
                     QStringLiteral("PropertiesChanged"), &impl_->signals_,
                     SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
  }
  // Only the connection opened under this client's own name is closed; the system bus connection
  // is shared with the rest of the process.
  if (impl_->address) QDBusConnection::disconnectFromBus(impl_->connectionName);
}

// Each try may block for up to 3000 ms, so two silent services hold the caller for about 6
// seconds.
PowerProfiles::State PowerProfilesClient::active() {
  auto bus = impl_->connection();
  if (!bus.isConnected()) return {std::nullopt, "no system bus: " + bus.lastError().message().toStdString()};
  QString error;
  for (const auto& d : kDaemons) {
    auto call = QDBusMessage::createMethodCall(QString::fromLatin1(d.service), QString::fromLatin1(d.path),
                                               kProperties, QStringLiteral("Get"));
    call << QString::fromLatin1(d.interface) << QStringLiteral("ActiveProfile");
    const auto reply = bus.call(call, QDBus::Block, kTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      // The first error is kept, so when both services fail the text speaks of the preferred name,
      // not of the fallback.
      if (error.isEmpty()) error = errorText(reply);
      continue;
    }
    // `value(0)` gives an invalid variant for a reply without arguments, which the type check
    // below then turns into an error instead of an empty profile name.
    const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
    if (value.metaType() != QMetaType::fromType<QString>()) return {std::nullopt, "ActiveProfile is not a text"};
    return {value.toString().toStdString(), {}};
  }
  return {std::nullopt, error.toStdString()};
}

// An empty text means the profile was set; otherwise the text is the error.
std::string PowerProfilesClient::setActive(const std::string& profile) {
  auto bus = impl_->connection();
  if (!bus.isConnected()) return "no system bus: " + bus.lastError().message().toStdString();
  QString error;
  for (const auto& d : kDaemons) {
    auto call = QDBusMessage::createMethodCall(QString::fromLatin1(d.service), QString::fromLatin1(d.path),
                                               kProperties, QStringLiteral("Set"));
    // "Set" takes its value as a D-Bus variant; without the QDBusVariant wrapper the text would go
    // out as a plain string and the signature would not match.
    call << QString::fromLatin1(d.interface) << QStringLiteral("ActiveProfile")
         << QVariant::fromValue(QDBusVariant(QString::fromStdString(profile)));
    const auto reply = bus.call(call, QDBus::Block, kTimeoutMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage) return {};
    // Only a missing daemon sends us on to the older name.
    if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")) return errorText(reply).toStdString();
    if (error.isEmpty()) error = errorText(reply);
  }
  return error.toStdString();
}

// The callback is replaced on every call, but the subscription is made once. An empty callback
// keeps an existing subscription and merely silences it. Without a bus `listening` stays false, so
// a later call tries again.
void PowerProfilesClient::watch(std::function<void()> onChange) {
  impl_->signals_.onChange = std::move(onChange);
  if (impl_->listening || !impl_->signals_.onChange) return;
  auto bus = impl_->connection();
  if (!bus.isConnected()) return;
  for (const auto& d : kDaemons)
    impl_->listening |= bus.connect(QString::fromLatin1(d.service), QString::fromLatin1(d.path), kProperties,
                                    QStringLiteral("PropertiesChanged"), &impl_->signals_,
                                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

#include "PowerProfilesClient.moc"

#include "platform/dbus/FreedesktopNotifications.hpp"

#include <QtCore/QAtomicInt>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QAtomicInt connectionCount;

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Receives the server's signals (a QObject, for Qt's signal delivery).
class NotificationSignals : public QObject {
  Q_OBJECT
 public:
  std::function<void(std::uint32_t, const std::string&)> onAction;
  std::function<void(std::uint32_t)> onClosed;
 public slots:
  void actionInvoked(uint id, const QString& key) {
    if (onAction) onAction(id, key.toStdString());
  }
  void notificationClosed(uint id, uint) {
    if (onClosed) onClosed(id);
  }
};

struct FreedesktopNotifications::Impl {
  std::optional<std::string> address;
  QString connectionName;
  NotificationSignals signals_;
  bool listening = false;

  QDBusConnection connection() const {
    if (!address) return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(q(*address), connectionName);
  }
};

FreedesktopNotifications::FreedesktopNotifications() : impl_(std::make_unique<Impl>()) {}

FreedesktopNotifications::FreedesktopNotifications(std::string busAddress) : impl_(std::make_unique<Impl>()) {
  impl_->address = std::move(busAddress);
  impl_->connectionName = QStringLiteral("zerith-notify-%1").arg(connectionCount.fetchAndAddRelaxed(1));
}

FreedesktopNotifications::~FreedesktopNotifications() {
  if (impl_->listening) {
    auto bus = impl_->connection();
    bus.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), &impl_->signals_,
                   SLOT(actionInvoked(uint, QString)));
    bus.disconnect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), &impl_->signals_,
                   SLOT(notificationClosed(uint, uint)));
  }
  if (impl_->address) QDBusConnection::disconnectFromBus(impl_->connectionName);
}

std::optional<std::vector<std::string>> FreedesktopNotifications::capabilities() {
  auto bus = impl_->connection();
  if (!bus.isConnected()) return std::nullopt;
  const auto reply = bus.call(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")),
                              QDBus::Block, kTimeoutMilliseconds);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
      reply.arguments().at(0).metaType() != QMetaType::fromType<QStringList>())
    return std::nullopt;
  std::vector<std::string> out;
  for (const auto& c : reply.arguments().at(0).toStringList()) out.push_back(c.toStdString());
  return out;
}

NotificationServer::Reply FreedesktopNotifications::notify(const Request& request) {
  auto bus = impl_->connection();
  if (!bus.isConnected()) return {std::nullopt, "no session bus: " + bus.lastError().message().toStdString()};
  QStringList actions;
  for (const auto& a : request.actions) actions << q(a);
  QVariantMap hints;
  if (!request.desktopEntry.empty()) hints.insert(QStringLiteral("desktop-entry"), q(request.desktopEntry));
  if (request.soundName) hints.insert(QStringLiteral("sound-name"), q(*request.soundName));
  if (request.suppressSound) hints.insert(QStringLiteral("suppress-sound"), true);
  auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  call << q(request.appName) << QVariant::fromValue<uint>(request.replacesId) << QString() << q(request.summary)
       << q(request.body) << actions << hints << QVariant::fromValue<int>(request.expireTimeout);
  const auto reply = bus.call(call, QDBus::Block, kTimeoutMilliseconds);
  if (reply.type() != QDBusMessage::ReplyMessage)
    return {std::nullopt, (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString()};
  if (reply.arguments().size() != 1 || reply.arguments().at(0).metaType() != QMetaType::fromType<uint>())
    return {std::nullopt, "unexpected reply " + reply.signature().toStdString()};
  return {reply.arguments().at(0).toUInt(), {}};
}

void FreedesktopNotifications::listen(std::function<void(std::uint32_t, const std::string&)> onAction,
                                      std::function<void(std::uint32_t)> onClosed) {
  impl_->signals_.onAction = std::move(onAction);
  impl_->signals_.onClosed = std::move(onClosed);
  if (impl_->listening) return;
  auto bus = impl_->connection();
  if (!bus.isConnected()) return;
  const bool a = bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), &impl_->signals_,
                             SLOT(actionInvoked(uint, QString)));
  const bool c = bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), &impl_->signals_,
                             SLOT(notificationClosed(uint, uint)));
  impl_->listening = a || c;
}

#include "FreedesktopNotifications.moc"

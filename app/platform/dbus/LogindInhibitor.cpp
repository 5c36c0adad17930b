#include "platform/dbus/LogindInhibitor.hpp"

#include <fcntl.h>

#include <QtCore/QAtomicInt>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusUnixFileDescriptor>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace {
QAtomicInt connectionCount;
}

LogindInhibitor::LogindInhibitor() = default;

LogindInhibitor::LogindInhibitor(std::string busAddress)
    : address_(std::move(busAddress)),
      connectionName_("zerith-logind-" + std::to_string(connectionCount.fetchAndAddRelaxed(1))) {}

LogindInhibitor::~LogindInhibitor() {
  if (address_) QDBusConnection::disconnectFromBus(QString::fromStdString(connectionName_));
}

QDBusConnection LogindInhibitor::bus() const {
  return address_ ? QDBusConnection::connectToBus(QString::fromStdString(*address_), QString::fromStdString(connectionName_))
                  : QDBusConnection::systemBus();
}

std::optional<std::string> LogindInhibitor::missing() {
  QDBusConnection bus = this->bus();
  if (!bus.isConnected()) return "no system bus: " + bus.lastError().message().toStdString();
  const QString name = QStringLiteral("org.freedesktop.login1");
  const auto ask = [&](const QString& method, const QVariantList& arguments) {
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                               QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, kTimeoutMilliseconds);
  };
  const auto owner = ask(QStringLiteral("NameHasOwner"), {name});
  // A bus that does not answer says nothing about logind.
  if (owner.type() != QDBusMessage::ReplyMessage) return std::nullopt;
  if (owner.arguments().value(0).toBool()) return std::nullopt;
  const auto startable = ask(QStringLiteral("ListActivatableNames"), {});
  if (startable.type() != QDBusMessage::ReplyMessage) return std::nullopt;
  if (startable.arguments().value(0).toStringList().contains(name)) return std::nullopt;
  return "org.freedesktop.DBus.Error.ServiceUnknown: no " + name.toStdString() + " on the system bus";
}

SleepInhibitor::Lock LogindInhibitor::inhibit(const std::string& what, const std::string& who,
                                              const std::string& why, const std::string& mode) {
  QDBusConnection bus = this->bus();
  if (!bus.isConnected()) return {-1, "no system bus: " + bus.lastError().message().toStdString()};
  if (!(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing))
    return {-1, "the bus cannot pass descriptors"};
  auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                             QStringLiteral("/org/freedesktop/login1"),
                                             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
  call << QString::fromStdString(what) << QString::fromStdString(who) << QString::fromStdString(why)
       << QString::fromStdString(mode);
  const auto reply = bus.call(call, QDBus::Block, kTimeoutMilliseconds);
  if (reply.type() != QDBusMessage::ReplyMessage)
    return {-1, (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString()};
  if (reply.arguments().size() != 1 ||
      reply.arguments().at(0).metaType() != QMetaType::fromType<QDBusUnixFileDescriptor>())
    return {-1, "unexpected reply " + reply.signature().toStdString()};
  const auto descriptor = reply.arguments().at(0).value<QDBusUnixFileDescriptor>();
  if (!descriptor.isValid()) return {-1, "no descriptor in the reply"};
  // The reply's descriptor closes with it: keep a copy of our own.
  const int fd = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return {-1, "cannot keep the descriptor"};
  return {fd, {}};
}

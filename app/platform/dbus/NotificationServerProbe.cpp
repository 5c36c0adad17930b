/*
 * Sends one asynchronous call and turns its outcome into a bool, through a watcher that keeps the
 * callback until a reply, an error or the time-out arrives. With or without a bus the result comes
 * through the event loop, so `done` does not run inside `ask`.
 */
#include "platform/dbus/NotificationServerProbe.hpp"

#include <QtCore/QAtomicInt>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

namespace NotificationServerProbe {

namespace {
QAtomicInt probeCount;
}

void ask(std::function<void(bool answered)> done, const std::optional<std::string>& busAddress) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The counter gives each private connection its own name; with a name already in use, Qt would
  // hand back that older connection, whatever the address.
  if (busAddress)
    bus = QDBusConnection::connectToBus(QString::fromStdString(*busAddress),
                                        QStringLiteral("zerith-probe-%1").arg(probeCount.fetchAndAddRelaxed(1)));
  if (!bus.isConnected()) {
    // No bus: nobody can show a notification. Answer on the event loop all the same.
    QTimer::singleShot(0, [done = std::move(done)] { done(false); });
    return;
  }
  const auto message =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                     QStringLiteral("/org/freedesktop/Notifications"),
                                     QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"));
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, kTimeoutMilliseconds));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [done = std::move(done)](QDBusPendingCallWatcher* call) {
                     done(!call->isError() && call->reply().type() == QDBusMessage::ReplyMessage);
                     // The watcher is still emitting `finished` here, so its deletion waits for
                     // the event loop.
                     call->deleteLater();
                   });
}

}  // namespace NotificationServerProbe

#pragma once
// A notification server for the bus tests: "org.freedesktop.Notifications" at
// "/org/freedesktop/Notifications", recording every Notify.
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>

#include <mutex>
#include <vector>

class FakeNotifications : public QDBusVirtualObject {
 public:
  std::mutex mutex;
  std::vector<QList<QVariant>> calls;
  uint next = 7;
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String("org.freedesktop.Notifications")) return false;
    if (message.member() == QLatin1String("GetCapabilities")) {
      connection.send(message.createReply(QVariant(QStringList{"actions", "body", "body-markup", "sound"})));
      return true;
    }
    if (message.member() == QLatin1String("Notify")) {
      std::lock_guard lock(mutex);
      calls.push_back(message.arguments());
      const uint replaces = message.arguments().value(1).toUInt();
      connection.send(message.createReply(QVariant::fromValue<uint>(replaces != 0 ? replaces : next++)));
      return true;
    }
    return false;
  }
};

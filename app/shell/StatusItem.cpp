#include "shell/StatusItem.hpp"

#include <xcb/xcb.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>

#include "platform/Log.hpp"
#include "shell/StandIn.hpp"
#include "shell/StatusLabel.hpp"

namespace {

/// Whether an XEmbed tray runs: the X server's tray selection has an owner. Asked of the X
/// server straight away, so that Qt's own check, which it makes once per process, is not made
/// before a StatusNotifierWatcher is there.
bool xembedTrayRuns() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  const QByteArray name = QByteArrayLiteral("_NET_SYSTEM_TRAY_S0");
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
  if (!atom) return false;
  const xcb_atom_t selection = atom->atom;
  std::free(atom);
  if (selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  if (!owner) return false;
  const bool owned = owner->owner != XCB_NONE;
  std::free(owner);
  return owned;
}

}  // namespace

StatusItem::StatusItem(QMenu* menu, QObject* parent)
    : QObject(parent), menu_(menu), standIn_(std::make_unique<StandIn>(menu)) {
  connect(standIn_.get(), &StandIn::activated, this, &StatusItem::activated);
  watcher_ = new QDBusServiceWatcher(QString::fromLatin1(watcherService), QDBusConnection::sessionBus(),
                                     QDBusServiceWatcher::WatchForRegistration |
                                         QDBusServiceWatcher::WatchForUnregistration,
                                     this);
  connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
    Log::category("shell")->info("a tray came: using it");
    useTray(true);
  });
  connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
    Log::category("shell")->info("the tray went");
    useTray(xembedTrayRuns());
  });
}

StatusItem::~StatusItem() = default;

void StatusItem::show() {
  shown_ = true;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    useTray(xembedTrayRuns());
    return;
  }
  // Asked without waiting; the answer picks the tray or the stand-in.
  const auto ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"))
                   << QString::fromLatin1(watcherService);
  auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<bool> reply = *call;
    if (!decided_) useTray((reply.isValid() && reply.value()) || xembedTrayRuns());
  });
}

void StatusItem::useTray(bool tray) {
  if (!shown_) return;
  decided_ = true;
  tray_.reset();
  trayPicture_.clear();
  if (tray) {
    // A new icon registers with the watcher that runs now.
    tray_ = std::make_unique<QSystemTrayIcon>();
    tray_->setContextMenu(menu_);
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) Q_EMIT activated();
    });
    standIn_->hide();
    applyLabel(true);
    tray_->show();
  } else {
    applyLabel(true);
    standIn_->place();
    standIn_->show();
  }
  Q_EMIT switched(tray);
}

void StatusItem::setLabel(const MenuBarLabelView& label) {
  if (label == label_) return;
  label_ = label;
  applyLabel(false);
}

void StatusItem::applyLabel(bool force) {
  if (tray_) {
    // The icon holds the style's text too: drawn again when either changes.
    const std::string picture =
        label_.symbol() + '\n' + std::string(rawValue(label_.style)) + '\n' + label_.text().value_or("");
    if (force || picture != trayPicture_) {
      tray_->setIcon(QIcon(StatusLabel::trayIcon(label_)));
      trayPicture_ = picture;
    }
    const QString tip = StatusLabel::toolTip(label_);
    if (tray_->toolTip() != tip) tray_->setToolTip(tip);
  } else {
    standIn_->setLabel(label_);
  }
}

std::optional<QRect> StatusItem::anchor() const {
  if (tray_) {
    const QRect geometry = tray_->geometry();
    if (geometry.isValid() && !geometry.isEmpty()) return geometry;
    return std::nullopt;
  }
  if (standIn_->isVisible()) return standIn_->frameGeometry();
  return std::nullopt;
}

#include "shell/StatusItem.hpp"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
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
#include <cstring>
#include <functional>

#include "platform/Log.hpp"
#include "shell/StandIn.hpp"
#include "shell/StatusLabel.hpp"

namespace {

/// The application's connection to the X server; none on another platform.
xcb_connection_t* xConnection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

/// The atom of `name`; none when the server has no such atom yet and `create` is false.
xcb_atom_t atomOf(xcb_connection_t* connection, const char* name, bool create) {
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, create ? 0 : 1, uint16_t(std::strlen(name)), name), nullptr);
  if (!atom) return XCB_ATOM_NONE;
  const xcb_atom_t out = atom->atom;
  std::free(atom);
  return out;
}

constexpr const char* kTraySelection = "_NET_SYSTEM_TRAY_S0";

/// Whether an XEmbed tray runs: the X server's tray selection has an owner. Asked of the X
/// server straight away, so that Qt's own check, which it makes once per process, is not made
/// before a StatusNotifierWatcher is there.
bool xembedTrayRuns() {
  xcb_connection_t* connection = xConnection();
  if (!connection) return false;
  const xcb_atom_t selection = atomOf(connection, kTraySelection, false);
  if (selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  if (!owner) return false;
  const bool owned = owner->owner != XCB_NONE;
  std::free(owner);
  return owned;
}

}  // namespace

/// Tells when an XEmbed tray starts after the application: a tray manager that takes the tray
/// selection announces it with a MANAGER client message to the root window, which the X server
/// passes to every client that listens for the root window's structure changes.
class TrayManagerWatch : public QAbstractNativeEventFilter {
 public:
  explicit TrayManagerWatch(std::function<void()> came) : came_(std::move(came)) {
    xcb_connection_t* connection = xConnection();
    if (!connection) return;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem) return;
    root_ = screens.data->root;
    manager_ = atomOf(connection, "MANAGER", true);
    selection_ = atomOf(connection, kTraySelection, true);
    // Listening adds to what this client already hears of the root window.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root_), nullptr);
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(attributes);
    xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    qGuiApp->installNativeEventFilter(this);
  }
  ~TrayManagerWatch() override {
    if (root_ != XCB_NONE && qGuiApp) qGuiApp->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != QByteArrayLiteral("xcb_generic_event_t")) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client->window == root_ && client->type == manager_ && client->format == 32 &&
        client->data.data32[1] == selection_)
      came_();
    return false;
  }

 private:
  std::function<void()> came_;
  xcb_window_t root_ = XCB_NONE;
  xcb_atom_t manager_ = XCB_ATOM_NONE;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
};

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

void StatusItem::trayManagerCame() {
  if (!shown_ || tray_) return;
  Log::category("shell")->info("an XEmbed tray came: using it");
  useTray(true);
}

void StatusItem::show() {
  shown_ = true;
  if (!trayManagerWatch_) trayManagerWatch_ = std::make_unique<TrayManagerWatch>([this] { trayManagerCame(); });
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
  const QString tip = StatusLabel::toolTip(label_);
  if (tray_) {
    // The icon holds the style's text too: drawn again when either changes.
    const std::string picture =
        label_.symbol() + '\n' + std::string(rawValue(label_.style)) + '\n' + label_.text().value_or("");
    if (force || picture != trayPicture_) {
      tray_->setIcon(QIcon(StatusLabel::trayIcon(label_)));
      trayPicture_ = picture;
    }
    if (tray_->toolTip() != tip) tray_->setToolTip(tip);
  } else {
    standIn_->setLabel(label_);
  }
  // The stand-in says the same when pointed at, in every style ("Icon only" has no text on it).
  if (standIn_->toolTip() != tip) standIn_->setToolTip(tip);
}

std::optional<QRect> StatusItem::anchor() const {
  if (tray_) {
    const QRect geometry = tray_->geometry();
    if (geometry.isValid() && !geometry.isEmpty()) return geometry;
    return std::nullopt;
  }
  if (standIn_->isVisible()) return standIn_->onScreen();
  return std::nullopt;
}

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
#include <string>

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

/// The screen the application's display names (DISPLAY=":0.1" is screen 1), whose tray it uses.
int defaultScreenNumber() {
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  if (!xcb_parse_display(nullptr, &host, &display, &screen)) screen = 0;
  std::free(host);
  return screen;
}

/// The tray selection of the application's screen: "_NET_SYSTEM_TRAY_S<screen>".
std::string traySelection() { return "_NET_SYSTEM_TRAY_S" + std::to_string(defaultScreenNumber()); }

/// The window that owns the tray selection; none when no XEmbed tray runs.
xcb_window_t trayOwner(xcb_connection_t* connection, xcb_atom_t selection) {
  if (selection == XCB_ATOM_NONE) return XCB_NONE;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  if (!owner) return XCB_NONE;
  const xcb_window_t out = owner->owner;
  std::free(owner);
  return out;
}

/// Whether an XEmbed tray runs: the X server's tray selection has an owner. Asked of the X
/// server straight away, so that Qt's own check, which it makes once per process, is not made
/// before a StatusNotifierWatcher is there.
bool xembedTrayRuns() {
  xcb_connection_t* connection = xConnection();
  if (!connection) return false;
  return trayOwner(connection, atomOf(connection, traySelection().c_str(), false)) != XCB_NONE;
}

/// Whether an icon that holds `menu` goes to a StatusNotifierWatcher. Qt sends every icon of the
/// process to one kind of tray, asked when it makes its first icon: a watcher when one runs then
/// with a host, else an XEmbed tray. An icon for a watcher hands its menu over the bus and gives it
/// a platform menu for that; an XEmbed icon pops the menu up itself and leaves it none.
bool menuGoesOverTheBus(QMenu& menu) { return menu.platformMenu() != nullptr; }

/// Adds `mask` to what this client hears of `window`.
void listenTo(xcb_connection_t* connection, xcb_window_t window, uint32_t mask) {
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
  if (!attributes) return;  // gone already
  const uint32_t events = attributes->your_event_mask | mask;
  std::free(attributes);
  xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &events);
  xcb_flush(connection);
}

}  // namespace

/// Tells when an XEmbed tray starts after the application, and when it ends. A tray manager
/// that takes the tray selection announces it with a MANAGER client message to the root window,
/// which the X server passes to every client that listens for the root window's structure
/// changes. The selection's owner is a window of the tray's: when the tray ends (it quits,
/// crashes or restarts), the X server destroys that window and tells those that listen to it.
class TrayManagerWatch : public QAbstractNativeEventFilter {
 public:
  TrayManagerWatch(std::function<void()> came, std::function<void()> went)
      : came_(std::move(came)), went_(std::move(went)) {
    xcb_connection_t* connection = xConnection();
    if (!connection) return;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int n = defaultScreenNumber(); n > 0 && screens.rem > 1; --n) xcb_screen_next(&screens);
    if (!screens.rem) return;
    root_ = screens.data->root;
    manager_ = atomOf(connection, "MANAGER", true);
    selection_ = atomOf(connection, traySelection().c_str(), true);
    listenTo(connection, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    qGuiApp->installNativeEventFilter(this);
    watchOwner();
  }
  ~TrayManagerWatch() override {
    if (root_ != XCB_NONE && qGuiApp) qGuiApp->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != QByteArrayLiteral("xcb_generic_event_t")) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_CLIENT_MESSAGE) {
      const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
      if (client->window == root_ && client->type == manager_ && client->format == 32 &&
          client->data.data32[1] == selection_) {
        watchOwner();
        // A tray that ended before it was listened to has left already.
        if (owner_ != XCB_NONE) came_();
        else went_();
      }
    } else if (kind == XCB_DESTROY_NOTIFY) {
      const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      if (owner_ != XCB_NONE && destroyed->window == owner_) {
        // Another tray may have taken the selection meanwhile; its MANAGER message follows.
        watchOwner();
        if (owner_ == XCB_NONE) went_();
      }
    }
    return false;
  }

 private:
  /// Listens for the end of the selection's owner now. An owner that ends before this client
  /// listens to it sends nothing; the X server then gives the selection back to no one, so the
  /// owner is asked again once listened to, until it stands still.
  void watchOwner() {
    xcb_connection_t* connection = xConnection();
    if (!connection) return;
    owner_ = trayOwner(connection, selection_);
    for (int tries = 0; owner_ != XCB_NONE && tries < 8; ++tries) {
      listenTo(connection, owner_, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
      const xcb_window_t now = trayOwner(connection, selection_);
      if (now == owner_) return;
      owner_ = now;
    }
  }

  std::function<void()> came_;
  std::function<void()> went_;
  xcb_window_t root_ = XCB_NONE;
  xcb_window_t owner_ = XCB_NONE;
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
  connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { watcherChanged(true); });
  connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] { watcherChanged(false); });
}

StatusItem::~StatusItem() = default;

bool StatusItem::trayRuns() const {
  switch (kind_) {
    case TrayKind::statusNotifier:
      return watcherRuns_;
    case TrayKind::xembed:
      return xembedTrayRuns();
    case TrayKind::unknown:
      break;
  }
  return watcherRuns_ || xembedTrayRuns();
}

void StatusItem::watcherChanged(bool runs) {
  watcherRuns_ = runs;
  if (!shown_) return;
  if (kind_ == TrayKind::xembed) {
    // The icon cannot move there: it stays in its XEmbed tray, or the stand-in stays.
    Log::category("shell")->info("a StatusNotifierWatcher {}; this process's icon goes to XEmbed trays only",
                                 runs ? "came" : "went");
    return;
  }
  Log::category("shell")->info(runs ? "a tray came: using it" : "the tray went");
  // A new icon registers with the watcher that runs now.
  useTray(trayRuns());
}

void StatusItem::trayManagerCame() {
  if (!shown_ || tray_) return;
  if (kind_ == TrayKind::statusNotifier) {
    Log::category("shell")->info("an XEmbed tray came; this process's icon goes to a StatusNotifierWatcher only");
    return;
  }
  Log::category("shell")->info("an XEmbed tray came: using it");
  useTray(true);
}

void StatusItem::trayManagerWent() {
  if (!shown_ || !tray_ || kind_ != TrayKind::xembed) return;
  Log::category("shell")->info("the XEmbed tray went: the stand-in shows");
  useTray(false);
}

void StatusItem::show() {
  shown_ = true;
  if (!trayManagerWatch_)
    trayManagerWatch_ =
        std::make_unique<TrayManagerWatch>([this] { trayManagerCame(); }, [this] { trayManagerWent(); });
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    useTray(trayRuns());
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
    if (decided_) return;  // the watcher's own news came first
    watcherRuns_ = reply.isValid() && reply.value();
    useTray(trayRuns());
  });
}

void StatusItem::useTray(bool tray) {
  if (!shown_) return;
  decided_ = true;
  tray_.reset();
  trayPicture_.clear();
  if (tray) {
    tray_ = std::make_unique<QSystemTrayIcon>();
    tray_->setContextMenu(menu_);
    if (kind_ == TrayKind::unknown) {
      // Qt picked the kind for this icon and every later one.
      kind_ = menuGoesOverTheBus(*menu_) ? TrayKind::statusNotifier : TrayKind::xembed;
      Log::category("shell")->info("this process's icon goes to {}",
                                   kind_ == TrayKind::statusNotifier ? "a StatusNotifierWatcher" : "an XEmbed tray");
      if (!trayRuns()) {
        tray_.reset();
        tray = false;
      }
    }
  }
  if (tray) {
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

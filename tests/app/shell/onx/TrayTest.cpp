// The status item on a real tray protocol: under a private X server and a private session bus
// (the ctest entry "ShellTrayOnX" starts both), a fake StatusNotifierWatcher takes the item's
// registration, and the test reads the item over the bus as a tray host does; a tray manager of
// the XEmbed protocol that starts after the application takes the item from the stand-in
// (entry "ShellXEmbedTrayOnX") and gives it back to the stand-in when it ends. Each entry's
// process sends its icons to one kind of tray, as Qt does (a watcher in the first, XEmbed in the
// second), and both follow trays of either kind coming and going. A program of its own that only
// those entries run; started by hand on another platform, it skips and says why.
#include <gtest/gtest.h>

// Before any Qt header: it names a member "signals".
#include "app/poller/PollerFakes.hpp"

#include <QAbstractNativeEventFilter>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QMutex>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "model/MenuBarStyle.hpp"
#include "shell/PanelWindow.hpp"
#include "shell/Shell.hpp"
#include "shell/StandIn.hpp"
#include "shell/StatusItem.hpp"
#include "support/QtApp.hpp"

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

/// A tray host's watcher: says a host runs and keeps the items that register.
class FakeWatcher : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.kde.StatusNotifierWatcher\">"
        "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
        "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
        "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
        "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
        "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
        "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
        "</interface>");
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString member = message.member();
    if (message.interface() == kWatcher && member == QLatin1String("RegisterStatusNotifierItem")) {
      QString item = message.arguments().value(0).toString();
      // An item may name only its path: it is then the sender's.
      if (item.startsWith(QLatin1Char('/'))) item = message.service() + item;
      {
        QMutexLocker lock(&mutex);
        items << item;
      }
      connection.send(message.createReply());
      return true;
    }
    if (message.interface() == kWatcher && member == QLatin1String("RegisterStatusNotifierHost")) {
      connection.send(message.createReply());
      return true;
    }
    if (message.interface() == kProperties && member == QLatin1String("Get")) {
      const QString name = message.arguments().value(1).toString();
      QVariant value;
      if (name == QLatin1String("IsStatusNotifierHostRegistered")) value = true;
      else if (name == QLatin1String("ProtocolVersion")) value = 0;
      else if (name == QLatin1String("RegisteredStatusNotifierItems")) value = registered();
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
      return true;
    }
    if (message.interface() == kProperties && member == QLatin1String("GetAll")) {
      QVariantMap all{{QStringLiteral("IsStatusNotifierHostRegistered"), true},
                      {QStringLiteral("ProtocolVersion"), 0},
                      {QStringLiteral("RegisteredStatusNotifierItems"), registered()}};
      connection.send(message.createReply(all));
      return true;
    }
    return false;
  }

  QStringList registered() const {
    QMutexLocker lock(&mutex);
    return items;
  }

  /// Forgets the items, as a host that starts again knows none.
  void forget() {
    QMutexLocker lock(&mutex);
    items.clear();
  }

 private:
  mutable QMutex mutex;
  QStringList items;
};

/// A property of the item, read over the bus while the event loop serves the item.
QVariant itemProperty(const QString& service, const QString& path, const QString& name) {
  auto call = QDBusMessage::createMethodCall(service, path, kProperties, QStringLiteral("Get"))
              << QStringLiteral("org.kde.StatusNotifierItem") << name;
  const auto reply = QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first().value<QDBusVariant>().variant();
}

struct Pixmap {
  int width = 0;
  int height = 0;
  QByteArray bytes;
};

QList<Pixmap> pixmapsOf(const QDBusArgument& argument) {
  QList<Pixmap> out;
  argument.beginArray();
  while (!argument.atEnd()) {
    Pixmap p;
    argument.beginStructure();
    argument >> p.width >> p.height >> p.bytes;
    argument.endStructure();
    out << p;
  }
  argument.endArray();
  return out;
}

struct ToolTip {
  QString title;
  QString text;
};

ToolTip toolTipOf(const QVariant& value) {
  ToolTip tip;
  const auto argument = value.value<QDBusArgument>();
  QString iconName;
  argument.beginStructure();
  argument >> iconName;
  pixmapsOf(argument);
  argument >> tip.title >> tip.text;
  argument.endStructure();
  return tip;
}

/// The labels of the top-level entries of a dbusmenu, in order.
QStringList menuLabels(const QString& service, const QString& path) {
  auto call = QDBusMessage::createMethodCall(service, path, QStringLiteral("com.canonical.dbusmenu"),
                                             QStringLiteral("GetLayout"))
              << 0 << -1 << QStringList();
  const auto reply = QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000);
  QStringList labels;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return labels;
  const auto layout = reply.arguments().at(1).value<QDBusArgument>();
  int id = 0;
  QVariantMap properties;
  layout.beginStructure();
  layout >> id >> properties;
  layout.beginArray();
  while (!layout.atEnd()) {
    QDBusVariant child;
    layout >> child;
    const auto entry = child.variant().value<QDBusArgument>();
    int childId = 0;
    QVariantMap childProperties;
    entry.beginStructure();
    entry >> childId >> childProperties;
    entry.endStructure();
    if (childProperties.value(QStringLiteral("visible"), true).toBool() &&
        childProperties.value(QStringLiteral("type")).toString() != QLatin1String("separator"))
      labels << childProperties.value(QStringLiteral("label")).toString();
  }
  layout.endArray();
  layout.endStructure();
  return labels;
}

class TrayOnX : public testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QDBusConnection::sessionBus().isConnected())
      GTEST_SKIP() << "needs an X server and a session bus (ctest entry ShellTrayOnX)";
  }
  void TearDown() override {
    if (!watcherConnection.isEmpty()) QDBusConnection::disconnectFromBus(watcherConnection);
    thread.quit();
    thread.wait();
  }

  /// Serves the fake watcher from its own thread under the watcher's name, on a connection of
  /// its own (a process that ends closes it).
  void startWatcher(const QString& connection = QStringLiteral("fake-watcher")) {
    if (!thread.isRunning()) thread.start();
    if (watcher.thread() != &thread) watcher.moveToThread(&thread);
    if (!watcherConnection.isEmpty()) QDBusConnection::disconnectFromBus(watcherConnection);
    watcherConnection = connection;
    auto bus = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), watcherConnection);
    ASSERT_TRUE(bus.isConnected());
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
    ASSERT_TRUE(bus.registerService(kWatcher));
  }

  /// Ends the fake watcher as its process ends: its connection closes, and a host that starts
  /// again knows no items.
  void endWatcher() {
    QDBusConnection::disconnectFromBus(watcherConnection);
    watcherConnection.clear();
    watcher.forget();
  }

  /// Whether the fake watcher holds an icon: the item that registered last is still on the bus
  /// (an icon taken away closes its connection).
  bool watcherHoldsIcon() const {
    const QStringList items = watcher.registered();
    if (items.isEmpty()) return false;
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(items.last().section(QLatin1Char('/'), 0, 0));
  }

  /// Takes the application through each of `kTraySequences` and checks, after every step, that
  /// the icon sits in the running tray of the process's kind (a watcher's when `toWatcher`, else
  /// an XEmbed tray), or the stand-in shows where none runs.
  void followTraySequences(bool toWatcher);

  PollerRig poller;
  TempDir dir;
  SettingsSuite shared{dir.path / "defaults.json"};
  SettingsSuite standard{dir.path / "standard.json"};
  QThread thread;
  FakeWatcher watcher;
  QString watcherConnection;

  std::unique_ptr<Shell> makeShell() {
    shared.set("onboarding.done", true);
    return std::make_unique<Shell>(Shell::Parts{
        .makePoller = [this] { return poller.make(); },
        .shared = shared,
        .standard = standard,
        .makePanelContent = nullptr,
        .openDashboard = nullptr,
        .createNotch = nullptr,
        .showOnboarding = nullptr,
        .requestCalendarAccess = nullptr,
    });
  }
};

/// A tray manager of the XEmbed system tray protocol, as a desktop's panel starts one: on a
/// connection of its own it takes the tray selection and tells the root window's listeners
/// with a MANAGER message, then hears the icons that ask to be docked.
class TrayManager {
 public:
  TrayManager() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~TrayManager() {
    if (connection_) xcb_disconnect(connection_);
  }

  bool start() {
    if (!connection_ || xcb_connection_has_error(connection_)) return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen->root;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    selection_ = atom("_NET_SYSTEM_TRAY_S0");
    opcode_ = atom("_NET_SYSTEM_TRAY_OPCODE");
    xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = root_;
    message.type = atom("MANAGER");
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = selection_;
    message.data.data32[2] = window_;
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
    return true;
  }

  /// Ends the tray as a crash or a panel's restart does: its connection closes, and the X
  /// server destroys its windows and lets its selection go.
  void end() {
    if (connection_) xcb_disconnect(connection_);
    connection_ = nullptr;
  }

  /// Whether an icon asked to be docked (SYSTEM_TRAY_REQUEST_DOCK) since the start.
  bool dockAsked() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->type == opcode_ && client->data.data32[1] == 0) docked_ = client->data.data32[2];
      }
      std::free(event);
    }
    return docked_ != XCB_NONE;
  }

  /// Whether the tray holds an icon: the icon that asked last to be docked is still there (an
  /// icon taken away destroys its window).
  bool holdsIcon() {
    if (!dockAsked()) return false;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, docked_), nullptr);
    const bool there = attributes != nullptr;
    std::free(attributes);
    return there;
  }

  /// The window that owns the tray selection.
  xcb_window_t window() const { return window_; }

 private:
  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t out = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return out;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_NONE;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  xcb_atom_t opcode_ = XCB_ATOM_NONE;
  xcb_window_t docked_ = XCB_NONE;
};

/// What the application's X connection heard of XEmbed trays: the windows that announced a tray
/// and the windows destroyed. The status item hears each in the same dispatch.
class TrayNews : public QAbstractNativeEventFilter {
 public:
  TrayNews() { qGuiApp->installNativeEventFilter(this); }
  ~TrayNews() override { qGuiApp->removeNativeEventFilter(this); }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != QByteArrayLiteral("xcb_generic_event_t")) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_CLIENT_MESSAGE) {
      const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
      if (client->format == 32) announced.insert(client->data.data32[2]);
    } else if (kind == XCB_DESTROY_NOTIFY) {
      destroyed.insert(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
    }
    return false;
  }

  std::set<xcb_window_t> announced;
  std::set<xcb_window_t> destroyed;
};

/// A change of tray on the desktop.
enum class TrayStep { xembedStarts, xembedEnds, watcherStarts, watcherEnds };

/// Orders in which trays come and go, from a desktop with none.
struct TraySequence {
  const char* name;
  std::vector<TrayStep> steps;
};

const TraySequence kTraySequences[] = {
    {"an X11 tray, none, then a watcher", {TrayStep::xembedStarts, TrayStep::xembedEnds, TrayStep::watcherStarts}},
    {"a watcher, none, then an X11 tray", {TrayStep::watcherStarts, TrayStep::watcherEnds, TrayStep::xembedStarts}},
    {"an X11 tray and a watcher, then the X11 tray ends",
     {TrayStep::xembedStarts, TrayStep::watcherStarts, TrayStep::xembedEnds}},
    {"a watcher and an X11 tray, then the watcher ends",
     {TrayStep::watcherStarts, TrayStep::xembedStarts, TrayStep::watcherEnds}},
};

void TrayOnX::followTraySequences(bool toWatcher) {
  TrayNews xNews;
  int watcherCame = 0;
  int watcherWent = 0;
  QDBusServiceWatcher busNews(kWatcher, QDBusConnection::sessionBus(),
                              QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(&busNews, &QDBusServiceWatcher::serviceRegistered, [&] { ++watcherCame; });
  QObject::connect(&busNews, &QDBusServiceWatcher::serviceUnregistered, [&] { ++watcherWent; });
  // The application heard the watcher come or go: the test's news came, and a call answered
  // after it (the bus sends in order) lets every receiver of that news have it.
  const auto heard = [&](const int& count, int before) {
    const bool arrived = QTest::qWaitFor([&] { return count > before; }, 5000);
    QDBusConnection::sessionBus().interface()->isServiceRegistered(kWatcher);
    QCoreApplication::processEvents();
    return arrived;
  };
  int watchers = 0;
  const auto startNextWatcher = [&] {
    const int before = watcherCame;
    startWatcher(QStringLiteral("watcher-%1").arg(++watchers));
    return heard(watcherCame, before);
  };
  const auto endRunningWatcher = [&] {
    const int before = watcherWent;
    endWatcher();
    return heard(watcherWent, before);
  };

  // Qt picks the kind when the process first asks for a tray, for good.
  if (toWatcher) {
    ASSERT_TRUE(startNextWatcher());
  }
  QSystemTrayIcon::isSystemTrayAvailable();
  if (toWatcher) {
    ASSERT_TRUE(endRunningWatcher());
  }

  for (const TraySequence& sequence : kTraySequences) {
    SCOPED_TRACE(sequence.name);
    auto shell = makeShell();
    shell->launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().decided(); }, 10'000));
    ASSERT_TRUE(shell->statusItem().standIn()->isVisible());
    const StandIn& standIn = *shell->statusItem().standIn();
    std::optional<TrayManager> xembed;
    bool watcherRuns = false;
    for (std::size_t n = 0; n < sequence.steps.size(); ++n) {
      SCOPED_TRACE("after step " + std::to_string(n + 1));
      switch (sequence.steps[n]) {
        case TrayStep::xembedStarts:
          // A window's number comes back for a later client: only news after the step counts.
          xNews.announced.clear();
          xembed.emplace();
          ASSERT_TRUE(xembed->start());
          ASSERT_TRUE(QTest::qWaitFor([&] { return xNews.announced.count(xembed->window()) > 0; }, 5000));
          break;
        case TrayStep::xembedEnds: {
          const xcb_window_t window = xembed->window();
          xNews.destroyed.clear();
          xembed.reset();
          ASSERT_TRUE(QTest::qWaitFor([&] { return xNews.destroyed.count(window) > 0; }, 5000));
          break;
        }
        case TrayStep::watcherStarts:
          ASSERT_TRUE(startNextWatcher());
          watcherRuns = true;
          break;
        case TrayStep::watcherEnds:
          ASSERT_TRUE(endRunningWatcher());
          watcherRuns = false;
          break;
      }
      if (toWatcher ? watcherRuns : xembed.has_value()) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return toWatcher ? watcherHoldsIcon() : xembed->holdsIcon(); }, 5000));
        EXPECT_FALSE(standIn.isVisible());
      } else {
        EXPECT_TRUE(standIn.isVisible());
      }
    }
    if (watcherRuns) {
      ASSERT_TRUE(endRunningWatcher());
    }
  }
}

/// Runs in a process of its own (the ctest entry "ShellXEmbedTrayOnX"): Qt picks the tray
/// protocol once per process, and no StatusNotifierWatcher may have been seen before.
class XEmbedTrayOnX : public TrayOnX {};

}  // namespace

// The common order at login: the application starts before the desktop's panel and its tray.
TEST_F(XEmbedTrayOnX, ATrayThatStartsLaterTakesTheItemFromTheStandIn) {
  auto shell = makeShell();
  shell->launch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().decided(); }, 10'000));
  ASSERT_FALSE(shell->statusItem().usesTray());
  ASSERT_TRUE(shell->statusItem().standIn()->isVisible());

  TrayManager tray;
  ASSERT_TRUE(tray.start());
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().usesTray(); }, 5000));
  EXPECT_FALSE(shell->statusItem().standIn()->isVisible());
  // The icon really asks the new tray to take it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return tray.dockAsked(); }, 5000));
}

// A panel that crashes or restarts: the stand-in comes back while no tray runs, and the next
// tray takes the item again.
TEST_F(XEmbedTrayOnX, TheStandInComesBackWhenTheTrayEndsAndGivesWayToTheNextTray) {
  auto shell = makeShell();
  shell->launch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().decided(); }, 10'000));
  TrayManager first;
  ASSERT_TRUE(first.start());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().usesTray(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.dockAsked(); }, 5000));

  first.end();
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().standIn()->isVisible(); }, 5000));
  EXPECT_FALSE(shell->statusItem().usesTray());

  TrayManager second;
  ASSERT_TRUE(second.start());
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().usesTray(); }, 5000));
  EXPECT_FALSE(shell->statusItem().standIn()->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return second.dockAsked(); }, 5000));
}

// A tray that ends before its announcement is heard (a panel that crashes as it starts): the
// stand-in stays, and the next tray takes the item.
TEST_F(XEmbedTrayOnX, ATrayGoneBeforeItsAnnouncementIsHeardLeavesTheStandIn) {
  auto shell = makeShell();
  shell->launch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().decided(); }, 10'000));
  ASSERT_TRUE(shell->statusItem().standIn()->isVisible());
  {
    TrayManager gone;
    ASSERT_TRUE(gone.start());
    gone.end();
  }
  QTest::qWait(500);  // the announcement arrives and is handled
  EXPECT_FALSE(shell->statusItem().usesTray());
  EXPECT_TRUE(shell->statusItem().standIn()->isVisible());

  TrayManager next;
  ASSERT_TRUE(next.start());
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().usesTray(); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return next.dockAsked(); }, 5000));
}

// Whatever order trays of either kind come and go in, the icon is always somewhere: in the running
// tray of the kind this process's icons go to, else in the stand-in.
TEST_F(XEmbedTrayOnX, TheIconStaysInAnXEmbedTrayOrTheStandInWhateverTraysComeAndGo) {
  followTraySequences(false);
}

TEST_F(TrayOnX, TheIconStaysWithAWatcherOrInTheStandInWhateverTraysComeAndGo) { followTraySequences(true); }

TEST_F(TrayOnX, TheItemRegistersAndFollowsTheReadingAndTheStandInComesWhenTheWatcherGoes) {
  startWatcher();
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Zerith"));
  auto shell = makeShell();
  shell->launch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().decided(); }, 10'000));
  ASSERT_TRUE(shell->statusItem().usesTray());
  EXPECT_FALSE(shell->statusItem().standIn()->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.registered().isEmpty(); }, 10'000));

  const QString item = watcher.registered().first();
  const QString service = item.section(QLatin1Char('/'), 0, 0);
  const QString path = item.contains(QLatin1Char('/')) ? QLatin1Char('/') + item.section(QLatin1Char('/'), 1)
                                                       : QStringLiteral("/StatusNotifierItem");

  const auto tip = toolTipOf(itemProperty(service, path, QStringLiteral("ToolTip")));
  EXPECT_TRUE(tip.title.contains(QStringLiteral("Zerith")) || tip.text.contains(QStringLiteral("Zerith")))
      << tip.title.toStdString() << " | " << tip.text.toStdString();
  EXPECT_TRUE((tip.title + tip.text).contains(QStringLiteral("80%"))) << tip.title.toStdString();
  const auto restingIcon = pixmapsOf(itemProperty(service, path, QStringLiteral("IconPixmap")).value<QDBusArgument>());
  ASSERT_FALSE(restingIcon.isEmpty());

  // A charging reading at another percent: a new icon and a new tooltip.
  auto charging = pluggedReading(45);
  charging.charging = true;
  poller.battery->reading = charging;
  shell->delegate().model().tick();
  QTest::qWait(200);
  const auto chargingTip = toolTipOf(itemProperty(service, path, QStringLiteral("ToolTip")));
  EXPECT_TRUE((chargingTip.title + chargingTip.text).contains(QStringLiteral("45%")));
  const auto chargingIcon = pixmapsOf(itemProperty(service, path, QStringLiteral("IconPixmap")).value<QDBusArgument>());
  ASSERT_FALSE(chargingIcon.isEmpty());
  EXPECT_NE(chargingIcon.first().bytes, restingIcon.first().bytes);

  // The chosen style shows in the icon itself, not only in the tooltip: one point more is a new
  // picture though the battery symbol stays, and "Icon only" takes the figure away again.
  auto onePointMore = charging;
  onePointMore.percent = 46;
  poller.battery->reading = onePointMore;
  shell->delegate().model().tick();
  QTest::qWait(200);
  const auto pointIcon = pixmapsOf(itemProperty(service, path, QStringLiteral("IconPixmap")).value<QDBusArgument>());
  ASSERT_FALSE(pointIcon.isEmpty());
  EXPECT_NE(pointIcon.first().bytes, chargingIcon.first().bytes);
  shared.set(std::string(kMenuBarStyleKey), std::string(rawValue(MenuBarStyle::icon)));
  shell->delegate().model().tick();
  QTest::qWait(200);
  const auto symbolIcon = pixmapsOf(itemProperty(service, path, QStringLiteral("IconPixmap")).value<QDBusArgument>());
  ASSERT_FALSE(symbolIcon.isEmpty());
  EXPECT_NE(symbolIcon.first().bytes, pointIcon.first().bytes);
  shared.set(std::string(kMenuBarStyleKey), std::string(rawValue(MenuBarStyle::percent)));

  const auto menuPath = itemProperty(service, path, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
  EXPECT_EQ(menuLabels(service, menuPath), (QStringList{"Open Zerith", "Settings", "Quit"}));

  // Activate from the host maps the panel, 340 wide.
  auto activate = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.kde.StatusNotifierItem"),
                                                 QStringLiteral("Activate"))
                  << 0 << 0;
  QDBusConnection::sessionBus().call(activate, QDBus::BlockWithGui, 5000);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->panel().isVisible(); }, 5000));
  EXPECT_EQ(shell->panel().width(), 340);
  shell->panel().hide();

  // The watcher goes: the stand-in takes over.
  QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), watcherConnection)
      .unregisterService(kWatcher);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().standIn()->isVisible(); }, 5000));
  EXPECT_FALSE(shell->statusItem().usesTray());
}

TEST_F(TrayOnX, WithoutAWatcherOrXEmbedTrayTheStandInShows) {
  auto shell = makeShell();
  shell->launch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().decided(); }, 10'000));
  EXPECT_FALSE(shell->statusItem().usesTray());
  EXPECT_TRUE(shell->statusItem().standIn()->isVisible());
}

// The host's process ends (its connection closes, the name loses its owner) and none takes its
// place: the stand-in shows; a watcher that starts later takes the item back and hears it register.
TEST_F(TrayOnX, TheStandInComesWhenTheWatchersProcessEndsAndGoesWhenAnotherStarts) {
  startWatcher();
  auto shell = makeShell();
  shell->launch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().decided(); }, 10'000));
  ASSERT_TRUE(shell->statusItem().usesTray());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.registered().isEmpty(); }, 10'000));

  QDBusConnection::disconnectFromBus(watcherConnection);
  watcher.forget();
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().standIn()->isVisible(); }, 5000));
  EXPECT_FALSE(shell->statusItem().usesTray());

  startWatcher(QStringLiteral("next-watcher"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell->statusItem().usesTray(); }, 5000));
  EXPECT_FALSE(shell->statusItem().standIn()->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.registered().isEmpty(); }, 10'000));
}

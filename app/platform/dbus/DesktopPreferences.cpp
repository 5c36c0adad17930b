#include "platform/dbus/DesktopPreferences.hpp"

#include <QtCore/QAtomicInt>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusVariant>

#include <fstream>
#include <iterator>

#include "platform/CommandRunner.hpp"
#include "platform/Log.hpp"
#include "platform/Executor.hpp"
#include "platform/Scheduler.hpp"

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
// What "ReadAll" answers: namespaces to keys to values. Whatever owns the portal's name may
// answer anything; only this is read.
const QString kReadAllSignature = QStringLiteral("a{sa{sv}}");

QAtomicInt connectionCount;

QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::optional<std::uint32_t> unsignedOf(const QVariant& value) {
  bool ok = false;
  const uint number = value.toUInt(&ok);
  if (!ok) return std::nullopt;
  return number;
}

std::optional<bool> booleanOf(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<bool>()) return value.toBool();
  return std::nullopt;
}

std::optional<double> numberOf(const QVariant& value) {
  bool ok = false;
  const double number = value.toDouble(&ok);
  if (!ok) return std::nullopt;
  return number;
}

/// One of the portal's values, where it is one of ours.
void apply(DesktopAppearance& to, const QString& space, const QString& key, const QVariant& value) {
  using namespace DesktopAppearanceFiles;
  if (space == q(portalNamespace) && key == q(reducedMotionKey)) to.reducedMotion = unsignedOf(value);
  else if (space == q(portalNamespace) && key == q(contrastKey)) to.contrast = unsignedOf(value);
  else if (space == q(gnomeInterface) && key == q(enableAnimationsKey)) to.enableAnimations = booleanOf(value);
  else if (space == q(gnomeAccessibility) && key == q(highContrastKey)) to.highContrast = booleanOf(value);
  else if (space == q(kdeGlobals) && key == q(animationFactorKey)) to.animationDurationFactor = numberOf(value);
}

/// A value as it comes in a{sv}: a plain value, or one still wrapped in a variant.
QVariant unwrapped(QVariant value) {
  while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
  return value;
}

std::optional<std::string> fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Receives the portal's "SettingChanged" (a QObject, for Qt's signal delivery).
class PortalSignals : public QObject {
  Q_OBJECT
 public:
  std::function<void(const QString&, const QString&, const QVariant&)> onChange;
 public slots:
  void settingChanged(const QString& space, const QString& key, const QDBusVariant& value) {
    if (onChange) onChange(space, key, unwrapped(value.variant()));
  }
};

struct DesktopPreferences::Impl : std::enable_shared_from_this<DesktopPreferences::Impl> {
  Impl(Places places, Executor& executor, Scheduler& scheduler)
      : places(std::move(places)), executor(executor), scheduler(scheduler) {}

  Places places;
  Executor& executor;
  Scheduler& scheduler;
  QString connectionName;
  DesktopAppearance portal;
  DesktopAppearance fallback;
  bool portalAnswered = false;
  bool listening = false;
  unsigned toolRequests = 0;  // the last tool run asked for; an older answer is stale
  PortalSignals signals_;
  QFileSystemWatcher watcher;
  DisplayPreferences last;
  std::function<void()> onChange;

  QDBusConnection bus() const {
    if (!places.busAddress) return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(QString::fromStdString(*places.busAddress), connectionName);
  }

  DesktopAppearance merged() const {
    DesktopAppearance a = portal;
    if (!a.reducedMotion) a.reducedMotion = fallback.reducedMotion;
    if (!a.contrast) a.contrast = fallback.contrast;
    if (!a.enableAnimations) a.enableAnimations = fallback.enableAnimations;
    if (!a.highContrast) a.highContrast = fallback.highContrast;
    if (!a.animationDurationFactor) a.animationDurationFactor = fallback.animationDurationFactor;
    return a;
  }

  /// Asks the portal for its values; the answer comes on the event loop. Without one, GNOME's tool.
  void askPortal() {
    auto connection = bus();
    if (!connection.isConnected()) return askGsettings();
    auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("ReadAll"));
    using namespace DesktopAppearanceFiles;
    call << QStringList{q(portalNamespace), q(gnomeInterface), q(gnomeAccessibility), q(kdeGlobals)};
    auto* pending = new QDBusPendingCallWatcher(connection.asyncCall(call, kPortalTimeoutMilliseconds), &signals_);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, &signals_, [this](QDBusPendingCallWatcher* done) {
      done->deleteLater();
      portalAnswer(done->reply());
    });
  }

  void portalAnswer(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage) return askGsettings();
    if (reply.signature() != kReadAllSignature) {
      Log::category("display")->warn("the settings portal answered with values of type {}, not {}: ignored",
                                      reply.signature().toStdString(), kReadAllSignature.toStdString());
      return askGsettings();
    }
    const auto all = qdbus_cast<QMap<QString, QVariantMap>>(reply.arguments().at(0));
    portalAnswered = true;
    for (auto space = all.begin(); space != all.end(); ++space)
      for (auto value = space.value().begin(); value != space.value().end(); ++value)
        apply(portal, space.key(), value.key(), unwrapped(value.value()));
    signals_.onChange = [this](const QString& space, const QString& key, const QVariant& value) {
      apply(portal, space, key, value);
      changed();
    };
    // Qt hands over only a signal whose arguments are "ssv", as the slot takes them.
    listening = bus().connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), &signals_,
                              SLOT(settingChanged(QString, QString, QDBusVariant)));
    changed();
  }

  void readKdeglobals() {
    const auto text = fileText(places.kdeglobals);
    fallback.animationDurationFactor = text ? DesktopAppearanceFiles::animationFactor(*text) : std::nullopt;
  }

  /// GNOME's values from the tool, only where no portal passes them on. The tool runs on the
  /// executor; its answer is taken on the event loop unless a later run was asked for. The run
  /// holds the scheduler's inbox, not the scheduler: it may end after quit.
  void askGsettings() {
    if (portalAnswered || places.gsettings.empty()) return;
    const unsigned request = ++toolRequests;
    std::weak_ptr<Impl> self = weak_from_this();
    executor.run([self, request, tool = places.gsettings, inbox = scheduler.inbox()] {
      auto ask = [&tool](std::string_view schema, std::string_view key) -> std::optional<bool> {
        const auto out = runCommand(tool, {"get", std::string(schema), std::string(key)}, kToolTimeoutSeconds);
        return out ? DesktopAppearanceFiles::gsettingsBoolean(*out) : std::nullopt;
      };
      using namespace DesktopAppearanceFiles;
      const auto animations = ask(gnomeInterface, enableAnimationsKey);
      const auto highContrast = ask(gnomeAccessibility, highContrastKey);
      inbox->post([self, request, animations, highContrast] {
        const auto impl = self.lock();
        if (!impl || request != impl->toolRequests || impl->portalAnswered) return;
        impl->fallback.enableAnimations = animations;
        impl->fallback.highContrast = highContrast;
        impl->changed();
      });
    });
  }

  /// Watches the files and their folders (a file replaced by a rename loses its own watch).
  void watchFiles() {
    QStringList paths;
    for (const auto& file : {places.kdeglobals, places.dconfUser}) {
      std::error_code ec;
      if (std::filesystem::exists(file, ec)) paths << QString::fromStdString(file.string());
      if (std::filesystem::is_directory(file.parent_path(), ec)) paths << QString::fromStdString(file.parent_path().string());
    }
    paths.removeDuplicates();
    for (const auto& watched : watcher.files() + watcher.directories()) paths.removeAll(watched);
    if (!paths.isEmpty()) watcher.addPaths(paths);
  }

  void filesChanged(const QString& path) {
    const std::string changedPath = path.toStdString();
    readKdeglobals();
    if (changedPath == places.dconfUser.string() || changedPath == places.dconfUser.parent_path().string())
      askGsettings();
    watchFiles();
    changed();
  }

  void changed() {
    const DisplayPreferences now = merged().preferences();
    if (now == last) return;
    last = now;
    Log::category("display")->info("reduce motion {}, reduce transparency {}", now.reduceMotion, now.reduceTransparency);
    if (onChange) onChange();
  }
};

DesktopPreferences::DesktopPreferences(Places places, Executor& executor, Scheduler& scheduler)
    : impl_(std::make_shared<Impl>(std::move(places), executor, scheduler)) {
  if (impl_->places.busAddress)
    impl_->connectionName = QStringLiteral("zerith-desktop-%1").arg(connectionCount.fetchAndAddRelaxed(1));
  impl_->readKdeglobals();
  impl_->last = impl_->merged().preferences();
  impl_->watchFiles();
  Impl* impl = impl_.get();
  QObject::connect(&impl_->watcher, &QFileSystemWatcher::fileChanged, &impl_->signals_,
                   [impl](const QString& path) { impl->filesChanged(path); });
  QObject::connect(&impl_->watcher, &QFileSystemWatcher::directoryChanged, &impl_->signals_,
                   [impl](const QString& path) { impl->filesChanged(path); });
  impl_->askPortal();
}

DesktopPreferences::DesktopPreferences(Executor& executor, Scheduler& scheduler)
    : DesktopPreferences(Places{}, executor, scheduler) {}

DesktopPreferences::~DesktopPreferences() {
  if (impl_->listening)
    impl_->bus().disconnect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), &impl_->signals_,
                            SLOT(settingChanged(QString, QString, QDBusVariant)));
  if (impl_->places.busAddress) QDBusConnection::disconnectFromBus(impl_->connectionName);
}

DisplayPreferences DesktopPreferences::current() const { return impl_->last; }

void DesktopPreferences::watch(std::function<void()> onChange) { impl_->onChange = std::move(onChange); }

DesktopAppearance DesktopPreferences::appearance() const { return impl_->merged(); }

bool DesktopPreferences::portalAnswered() const { return impl_->portalAnswered; }

#include "DesktopPreferences.moc"

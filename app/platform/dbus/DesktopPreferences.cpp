#include "platform/dbus/DesktopPreferences.hpp"

#include <QtCore/QAtomicInt>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusVariant>

#include <fstream>
#include <iterator>

#include "platform/CommandRunner.hpp"
#include "platform/Log.hpp"

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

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

struct DesktopPreferences::Impl {
  Places places;
  QString connectionName;
  DesktopAppearance portal;
  DesktopAppearance fallback;
  bool portalAnswered = false;
  bool listening = false;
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

  void readPortal() {
    auto connection = bus();
    if (!connection.isConnected()) return;
    auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("ReadAll"));
    using namespace DesktopAppearanceFiles;
    call << QStringList{q(portalNamespace), q(gnomeInterface), q(gnomeAccessibility), q(kdeGlobals)};
    const auto reply = connection.call(call, QDBus::Block, kPortalTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    const auto all = qdbus_cast<QMap<QString, QVariantMap>>(reply.arguments().at(0));
    portalAnswered = true;
    for (auto space = all.begin(); space != all.end(); ++space)
      for (auto value = space.value().begin(); value != space.value().end(); ++value)
        apply(portal, space.key(), value.key(), unwrapped(value.value()));
    signals_.onChange = [this](const QString& space, const QString& key, const QVariant& value) {
      apply(portal, space, key, value);
      changed();
    };
    listening = connection.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), &signals_,
                                   SLOT(settingChanged(QString, QString, QDBusVariant)));
  }

  void readKdeglobals() {
    const auto text = fileText(places.kdeglobals);
    fallback.animationDurationFactor = text ? DesktopAppearanceFiles::animationFactor(*text) : std::nullopt;
  }

  /// GNOME's values from the tool, only where no portal passes them on.
  void readGsettings() {
    if (portalAnswered || places.gsettings.empty()) return;
    auto ask = [this](std::string_view schema, std::string_view key) -> std::optional<bool> {
      const auto out = runCommand(places.gsettings, {"get", std::string(schema), std::string(key)}, kToolTimeoutSeconds);
      return out ? DesktopAppearanceFiles::gsettingsBoolean(*out) : std::nullopt;
    };
    using namespace DesktopAppearanceFiles;
    fallback.enableAnimations = ask(gnomeInterface, enableAnimationsKey);
    fallback.highContrast = ask(gnomeAccessibility, highContrastKey);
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
      readGsettings();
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

DesktopPreferences::DesktopPreferences(Places places) : impl_(std::make_unique<Impl>()) {
  impl_->places = std::move(places);
  if (impl_->places.busAddress)
    impl_->connectionName = QStringLiteral("zerith-desktop-%1").arg(connectionCount.fetchAndAddRelaxed(1));
  impl_->readPortal();
  impl_->readKdeglobals();
  impl_->readGsettings();
  impl_->last = impl_->merged().preferences();
  impl_->watchFiles();
  Impl* impl = impl_.get();
  QObject::connect(&impl_->watcher, &QFileSystemWatcher::fileChanged, &impl_->signals_,
                   [impl](const QString& path) { impl->filesChanged(path); });
  QObject::connect(&impl_->watcher, &QFileSystemWatcher::directoryChanged, &impl_->signals_,
                   [impl](const QString& path) { impl->filesChanged(path); });
}

DesktopPreferences::DesktopPreferences() : DesktopPreferences(Places{}) {}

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

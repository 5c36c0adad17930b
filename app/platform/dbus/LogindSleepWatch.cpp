#include "platform/dbus/LogindSleepWatch.hpp"

#include <unistd.h>

#include <optional>

#include <QtCore/QAtomicInt>
#include <QtCore/QObject>
#include <QtDBus/QDBusConnection>

#include "platform/Log.hpp"
#include "platform/dbus/LogindInhibitor.hpp"

namespace {
QAtomicInt connectionCount;
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
}  // namespace

// Receives "PrepareForSleep" (a QObject, for Qt's signal delivery).
class SleepSignals : public QObject {
  Q_OBJECT
 public:
  std::function<void(bool)> onSignal;
 public slots:
  void prepareForSleep(bool sleeping) {
    if (onSignal) onSignal(sleeping);
  }
};

struct LogindSleepWatch::Impl {
  std::optional<std::string> address;
  QString connectionName;
  std::unique_ptr<LogindInhibitor> inhibitor;
  SleepSignals signals_;
  std::function<void()> onSleep, onWake;
  bool watching = false;
  int delay = -1;

  QDBusConnection connection() const {
    if (!address) return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(QString::fromStdString(*address), connectionName);
  }

  void takeDelay() {
    if (delay >= 0) return;
    const auto lock = inhibitor->inhibit("sleep", "Zerith", "Zerith: Save the battery ledgers before sleep", "delay");
    if (lock.fd < 0) Log::category("poller")->info("no sleep delay lock: {}", lock.error);
    delay = lock.fd;
  }
  void releaseDelay() {
    if (delay >= 0) ::close(delay);
    delay = -1;
  }

  void start() {
    inhibitor = address ? std::make_unique<LogindInhibitor>(*address) : std::make_unique<LogindInhibitor>();
    auto bus = connection();
    if (!bus.isConnected()) {
      Log::category("poller")->info("sleep and wake not heard from logind: no system bus");
      return;
    }
    signals_.onSignal = [this](bool sleeping) {
      if (sleeping) {
        if (onSleep) onSleep();
        releaseDelay();
      } else {
        takeDelay();
        if (onWake) onWake();
      }
    };
    watching = bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), &signals_,
                           SLOT(prepareForSleep(bool)));
    if (!watching) {
      Log::category("poller")->info("sleep and wake not heard from logind: cannot subscribe");
      return;
    }
    takeDelay();
  }
};

LogindSleepWatch::LogindSleepWatch(std::function<void()> onSleep, std::function<void()> onWake)
    : impl_(std::make_unique<Impl>()) {
  impl_->onSleep = std::move(onSleep);
  impl_->onWake = std::move(onWake);
  impl_->start();
}

LogindSleepWatch::LogindSleepWatch(std::string busAddress, std::function<void()> onSleep, std::function<void()> onWake)
    : impl_(std::make_unique<Impl>()) {
  impl_->address = std::move(busAddress);
  impl_->connectionName = QStringLiteral("zerith-sleep-%1").arg(connectionCount.fetchAndAddRelaxed(1));
  impl_->onSleep = std::move(onSleep);
  impl_->onWake = std::move(onWake);
  impl_->start();
}

LogindSleepWatch::~LogindSleepWatch() {
  if (impl_->watching)
    impl_->connection().disconnect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), &impl_->signals_,
                                   SLOT(prepareForSleep(bool)));
  impl_->releaseDelay();
  impl_->inhibitor.reset();
  if (impl_->address) QDBusConnection::disconnectFromBus(impl_->connectionName);
}

bool LogindSleepWatch::watching() const { return impl_->watching; }
bool LogindSleepWatch::holdsDelay() const { return impl_->delay >= 0; }

#include "LogindSleepWatch.moc"

#include "shell/StatusItem.hpp"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/Log.hpp"
#include "shell/StandIn.hpp"
#include "shell/StatusLabel.hpp"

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
    Log::category("shell")->info("the tray went: showing the stand-in");
    useTray(false);
  });
}

StatusItem::~StatusItem() = default;

void StatusItem::show() {
  shown_ = true;
  useTray(QSystemTrayIcon::isSystemTrayAvailable());
}

void StatusItem::useTray(bool tray) {
  if (!shown_) return;
  tray_.reset();
  traySymbol_.clear();
  if (tray) {
    // A new icon registers with the watcher that runs now.
    tray_ = std::make_unique<QSystemTrayIcon>();
    tray_->setContextMenu(menu_);
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) emit activated();
    });
    standIn_->hide();
    applyLabel(true);
    tray_->show();
  } else {
    applyLabel(true);
    standIn_->place();
    standIn_->show();
  }
  emit switched(tray);
}

void StatusItem::setLabel(const MenuBarLabelView& label) {
  if (label == label_) return;
  label_ = label;
  applyLabel(false);
}

void StatusItem::applyLabel(bool force) {
  if (tray_) {
    const std::string symbol = label_.symbol();
    if (force || symbol != traySymbol_) {
      tray_->setIcon(QIcon(StatusLabel::icon(label_)));
      traySymbol_ = symbol;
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

#pragma once
// The status item: a tray icon (StatusNotifierItem, else XEmbed) where a tray runs, else the
// stand-in window. A StatusNotifierWatcher that comes or goes on the session bus switches
// between the two, and an XEmbed tray that starts later takes the stand-in's place and gives it
// back when it ends.
#include <QObject>
#include <QRect>
#include <memory>
#include <optional>
#include <string>

#include "shell/model/MenuBarLabelView.hpp"

class QMenu;
class QSystemTrayIcon;
class QDBusServiceWatcher;
class StandIn;
class TrayManagerWatch;

class StatusItem : public QObject {
  Q_OBJECT
 public:
  /// The watcher's well-known name on the session bus.
  static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";

  explicit StatusItem(QMenu* menu, QObject* parent = nullptr);
  ~StatusItem() override;

  /// Shows the item: the tray when one runs (a StatusNotifierWatcher on the session bus, else an
  /// XEmbed tray), else the stand-in. The bus is asked without waiting.
  void show();
  void setLabel(const MenuBarLabelView& label);

  /// Whether the tray or the stand-in was picked yet (the bus answers later).
  bool decided() const { return decided_; }
  bool usesTray() const { return tray_ != nullptr; }
  QSystemTrayIcon* tray() const { return tray_.get(); }
  StandIn* standIn() const { return standIn_.get(); }
  /// Where the item sits on screen, when known (trays do not always say).
  std::optional<QRect> anchor() const;

 Q_SIGNALS:
  /// A click on the icon (or the stand-in).
  void activated();
  /// The tray and the stand-in swapped places.
  void switched(bool tray);

 private:
  void useTray(bool tray);
  /// An XEmbed tray manager announced itself: the stand-in gives way to it.
  void trayManagerCame();
  /// The XEmbed tray ended and none took its place: the stand-in shows again, unless the icon
  /// sits with a StatusNotifierWatcher.
  void trayManagerWent();
  void applyLabel(bool force);

  QMenu* menu_;
  MenuBarLabelView label_;
  std::string trayPicture_;
  std::unique_ptr<QSystemTrayIcon> tray_;
  std::unique_ptr<StandIn> standIn_;
  QDBusServiceWatcher* watcher_ = nullptr;
  std::unique_ptr<TrayManagerWatch> trayManagerWatch_;
  bool shown_ = false;
  bool decided_ = false;
  /// Whether a StatusNotifierWatcher is known to run on the session bus.
  bool watcherRuns_ = false;
};

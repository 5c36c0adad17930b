#pragma once
// The status item: a tray icon where a tray of the kind this process uses runs, else the stand-in
// window. Qt sends every icon of a process to one kind of tray, picked when the first icon is
// made: a StatusNotifierWatcher (on the session bus) when one runs then with a host, else an X11
// (XEmbed) tray. Until then either kind takes the icon; from then on only a tray of that kind
// does, and while none runs the stand-in shows, whatever trays of the other kind come and go.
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

  /// Shows the item: the tray when one of the process's kind runs (before any icon was made,
  /// either kind), else the stand-in. The bus is asked without waiting. The item needs its menu:
  /// the icon's hand-over of it tells which kind Qt picked.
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
  /// The kinds of tray an icon can go to.
  enum class TrayKind { unknown, statusNotifier, xembed };

  /// Whether a tray that can take the icon runs now: one of the process's kind, or, before the
  /// kind is known, either.
  bool trayRuns() const;
  /// Puts the icon in the tray (when `tray` and one runs that takes it) or shows the stand-in.
  void useTray(bool tray);
  /// A StatusNotifierWatcher came or went on the session bus.
  void watcherChanged(bool runs);
  /// An XEmbed tray manager announced itself: the stand-in gives way to it, when the process's
  /// icons go to XEmbed trays.
  void trayManagerCame();
  /// The XEmbed tray ended and none took its place: the stand-in shows again, when the icon sat
  /// there.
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
  /// The kind of tray this process's icons go to; unknown until the first icon is made.
  TrayKind kind_ = TrayKind::unknown;
};

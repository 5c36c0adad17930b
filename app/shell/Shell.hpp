#pragma once
// The application shell on the event loop: the delegate with its one poller, the status item
// (tray or stand-in) with its menu, the panel window, and the requests of later starts.
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/InstanceChannel.hpp"
#include "platform/SettingsSuite.hpp"
#include "shell/model/AppDelegate.hpp"

class QMenu;
class QAction;
class StatusItem;
class PanelWindow;
class PanelContent;
class QScreen;

class Shell : public QObject {
  Q_OBJECT
 public:
  /// What the shell is built from. Screens that are not there yet leave their hook empty.
  struct Parts {
    std::function<std::unique_ptr<Poller>()> makePoller;
    SettingsSuite& shared;
    SettingsSuite& standard;
    /// The panel's content; a placeholder when empty.
    std::function<PanelContent*()> makePanelContent;
    std::function<void(DashboardTab, const std::optional<std::string>&)> openDashboard;
    std::function<void(Poller&)> createNotch;
    std::function<void(Poller&)> showOnboarding;
    std::function<void(Poller&)> requestCalendarAccess;
  };

  explicit Shell(Parts parts);
  ~Shell() override;

  /// The first start's item position, the delegate's launch, then the status item; requests
  /// that came before run after it. Shows and activates nothing else.
  void launch();
  /// A later start's request: run now when launched, else right after the launch.
  void handle(const InstanceChannel::Request& request);

  AppDelegate& delegate() { return delegate_; }
  StatusItem& statusItem() const { return *status_; }
  PanelWindow& panel() const { return *panel_; }
  QMenu& menu() const { return *menu_; }
  /// The menu's entries in order: open (the dashboard), settings, quit.
  const std::vector<QAction*>& menuActions() const { return actions_; }

  /// The screen of the panel, or of the icon whose menu opened the settings, while a window
  /// opens from it; none otherwise.
  QScreen* openingFrom() const { return openingFrom_; }

  /// Opens or closes the panel under the status item.
  void togglePanel();
  /// Reads the poller's state and the label settings again (the poller changed, or the settings).
  void refresh();

 Q_SIGNALS:
  /// Quit was chosen in the menu.
  void quitRequested();

 private:
  void run(const InstanceChannel::Request& request);
  /// The screen the status item's icon stands on, as far as can be told.
  QScreen* iconScreen() const;

  Parts parts_;
  AppDelegate delegate_;
  std::unique_ptr<QMenu> menu_;
  std::vector<QAction*> actions_;
  std::unique_ptr<StatusItem> status_;
  std::unique_ptr<PanelWindow> panel_;
  std::vector<InstanceChannel::Request> waiting_;
  QScreen* openingFrom_ = nullptr;
};

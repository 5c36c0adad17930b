#pragma once
// The gear in the panel's footer: the settings, the detail level (written to
// "detail.level" at once) and the update check, which stays off while the updater cannot check.
#include <QMenu>
#include <functional>

#include "model/DetailLevel.hpp"
#include "panel/PanelKit.hpp"

class SettingsSuite;
class Updater;
class QActionGroup;

class GearMenu : public FooterButton {
 public:
  /// `suite` holds "detail.level"; `openSettings` opens the settings window (empty: the entry is off).
  GearMenu(SettingsSuite& suite, Updater& updater, QWidget* parent = nullptr);
  void setOpenSettings(std::function<void()> open);

  QMenu* menu() const { return menu_; }
  QAction* settingsAction() const { return settings_; }
  QAction* levelAction(DetailLevel level) const;
  QAction* updatesAction() const { return updates_; }
  /// Reads the stored level and the updater into the menu's entries.
  void refresh();

 private:
  SettingsSuite& suite_;
  Updater& updater_;
  std::function<void()> openSettings_;
  QMenu* menu_;
  QAction* settings_;
  QActionGroup* levels_;
  QAction* simple_;
  QAction* technical_;
  QAction* updates_;
};

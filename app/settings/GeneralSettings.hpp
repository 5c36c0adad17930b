#pragma once
// The General tab: open at login, what the tray shows, the notch moments, the detail level,
// the set-up lines for AI agents and the update check.

#include <QWidget>
#include <optional>

#include "model/DetailLevel.hpp"
#include "model/MenuBarStyle.hpp"
#include "platform/Scheduler.hpp"
#include "settings/SettingsContext.hpp"

class QComboBox;
class QPushButton;
class QLabel;
class GlowSwitch;
namespace SettingsForm {
class Section;
}

class GeneralSettings : public QWidget {
 public:
  GeneralSettings(SettingsContext& context, const SettingsInputs& inputs, QWidget* parent = nullptr);
  ~GeneralSettings() override;

  void setInputs(const SettingsInputs& inputs);
  /// Shows what the settings hold now (after a change from elsewhere).
  void reload();
  /// Reads the login item again (the application became active).
  void refreshLogin();

  /// The login status the system reports.
  LoginItem::Status readLoginStatus() const;
  /// The open-at-login switch's setter.
  void setLogin(bool on);
  /// The menu-bar picker's value, and its setter.
  MenuBarStyle menuBarSelection() const;
  void setMenuBarSelection(MenuBarStyle style);
  /// Copies a set-up text and marks its button (1: JSON, 2: command line) for 2 seconds.
  void copySetup(const std::string& text, int button);

  std::optional<int> copied() const { return copied_; }
  std::optional<std::string> loginError() const { return loginError_; }

 private:
  void showLogin();
  void showLevel();
  void showCopied();
  DetailLevel level() const;

  SettingsContext& context_;
  SettingsInputs inputs_;
  LoginItem::Status login_ = LoginItem::Status::off;
  std::optional<std::string> loginError_;
  std::optional<int> copied_;
  std::vector<Scheduler::TimerId> resets_;

  GlowSwitch* loginSwitch_;
  QWidget* errorRow_;
  QLabel* errorText_;
  QComboBox* menuBar_;
  GlowSwitch* notch_;
  QPushButton* simple_;
  QPushButton* technical_;
  QLabel* levelDetail_;
  QPushButton* copyJSON_;
  QPushButton* copyLine_;
  QLabel* updatesDetail_;
  QPushButton* checkUpdates_;
};

#pragma once
// The Alerts tab: which alert kinds may notify, the low-battery level, the sound, and a
// warning while no notification server answers.

#include <QWidget>
#include <map>
#include <memory>

#include "rules/BatteryAlert.hpp"
#include "settings/SettingsContext.hpp"

class QComboBox;
class QScrollArea;
class GlowSwitch;
namespace SettingsForm {
class Section;
}

/// One kind's switch, stored under "alert." + the kind's raw value.
class AlertToggle : public QWidget {
 public:
  AlertToggle(SettingsSuite& settings, BatteryAlert::Kind kind, QWidget* parent = nullptr);
  BatteryAlert::Kind kind() const { return kind_; }
  bool on() const;
  void setOn(bool on);
  void reload();

 private:
  SettingsSuite& settings_;
  BatteryAlert::Kind kind_;
  GlowSwitch* switch_;
};

class AlertsSettings : public QWidget {
 public:
  AlertsSettings(SettingsContext& context, QWidget* parent = nullptr);
  ~AlertsSettings() override;

  bool denied() const { return denied_; }
  /// Asks whether notifications are refused; the answer arrives later.
  void checkNotifications();
  void reload();
  /// The form's fixed height.
  int formHeight() const;
  /// The picker's level: nothing when the stored level is not offered.
  std::optional<int> shownLevel() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setDenied(bool denied);

  SettingsContext& context_;
  bool denied_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  QWidget* deniedSection_;
  QScrollArea* scroll_;
  QComboBox* level_;
  GlowSwitch* sound_;
  std::vector<AlertToggle*> toggles_;
};

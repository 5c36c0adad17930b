#pragma once
// The Charge to 100% tab: the defaults of a one-time full charge, smart top-up and the
// calendar trips.

#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "model/DetailLevel.hpp"
#include "settings/SettingsContext.hpp"

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class GlowSwitch;
namespace SettingsForm {
class Section;
}

/// Smart top-up: the switch, what was learned of the unplug times, and forgetting it.
class SmartTopUpSettings : public QWidget {
 public:
  SmartTopUpSettings(SettingsContext& context, const SettingsInputs& inputs, QWidget* parent = nullptr);
  void setInputs(const SettingsInputs& inputs);
  void reload();
  bool confirming() const { return confirming_; }
  /// Opens the forget confirmation (the button's action).
  void askToForget();
  QMessageBox* confirmation() const { return dialog_; }

 private:
  void showTexts();

  SettingsContext& context_;
  SettingsInputs inputs_;
  bool confirming_ = false;
  GlowSwitch* on_;
  QLabel* learned_;
  QLabel* plan_;
  QPushButton* forget_;
  QMessageBox* dialog_ = nullptr;
};

/// Calendar trips: the switch, access, all-day events, the trip words and the trip plan.
class CalendarSettings : public QWidget {
 public:
  CalendarSettings(SettingsContext& context, const SettingsInputs& inputs, QWidget* parent = nullptr);
  void setInputs(const SettingsInputs& inputs);
  void reload();

  /// The calendar switch's setter.
  void setOn(bool on);
  /// The allow button's action.
  void askAccess();
  /// The application became active: read access again; a change forces a peek.
  void refreshStatus();
  /// The calendar peek's access changed: read access again, no peek. `setInputs` calls it
  /// when the inputs' access differs from the last ones.
  void accessChanged();
  /// The hint under the trip words.
  std::string keywordsHint() const;
  SettingsRules::CalendarStatus status() const { return status_; }
  /// The choose button's action: opens the folder chooser, which does not block; its answer is
  /// taken by `chooseFolder`. The chooser while it is open, else none.
  void askForFolder();
  QFileDialog* folderDialog() const { return folderDialog_; }
  /// Stores `path` (absolute) as the calendar folder, and has it read at once.
  void chooseFolder(const std::string& path);
  /// The folder shown: the one chosen, else the one the reads list.
  std::string shownFolder() const;

 private:
  void show();
  void showCalendars();
  std::string keywords() const;
  bool isOn() const;
  SettingsRules::CalendarStatus readStatus() const;

  SettingsContext& context_;
  SettingsInputs inputs_;
  SettingsRules::CalendarStatus status_;
  SettingsForm::Section* section_;
  GlowSwitch* on_;
  QWidget* allowRow_;
  QWidget* deniedRow_;
  QWidget* allDayRow_;
  GlowSwitch* allDay_;
  QWidget* wordsRow_;
  QPlainTextEdit* words_;
  QLabel* hint_;
  QPushButton* reset_;
  QWidget* folderRow_;
  QLabel* folder_;
  QPointer<QFileDialog> folderDialog_;
  QWidget* calendarsRow_;
  QVBoxLayout* calendarsList_;
  std::vector<std::string> calendarLines_;  // as the list shows them
};

class FullChargeSettings : public QWidget {
 public:
  FullChargeSettings(SettingsContext& context, const SettingsInputs& inputs, QWidget* parent = nullptr);
  void setInputs(const SettingsInputs& inputs);
  void reload();

  SmartTopUpSettings* smart() const { return smart_; }
  CalendarSettings* calendar() const { return calendar_; }

 private:
  void show();

  SettingsContext& context_;
  SettingsForm::Section* defaults_;
  /// While the limit cannot be switched: says so, with the way to allow it.
  QWidget* locked_;
  GlowSwitch* unplug_;
  GlowSwitch* whenFull_;
  GlowSwitch* timer_;
  QLabel* timerTitle_;
  QSpinBox* hours_;
  SmartTopUpSettings* smart_;
  CalendarSettings* calendar_;
};

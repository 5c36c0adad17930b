/*
 * Builds the form of alert switches, low-battery picker and sound switch, and keeps it in step
 * with the settings store. Each control writes its own key when the user operates it, and reload()
 * goes the other way, setting the controls from the store without writing anything back. The
 * warning section is separate from the store: every time the tab is shown it asks whether
 * notifications are refused, and the answer, which may come later, shows or hides the section.
 */
#include "settings/AlertsSettings.hpp"

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

#include "model/Formatting.hpp"
#include "platform/Log.hpp"
#include "platform/SettingsSuite.hpp"
#include "platform/SharedDefaults.hpp"
#include "rules/LowBatteryRule.hpp"
#include "settings/SettingsForm.hpp"
#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningPower.hpp"
#include "texts/MeaningSettings.hpp"
#include "visual/views/GlowSwitch.hpp"

using SettingsForm::q;
using SettingsForm::store;

AlertToggle::AlertToggle(SettingsSuite& settings, BatteryAlert::Kind kind, QWidget* parent)
    : QWidget(parent), settings_(settings), kind_(kind) {
  setObjectName(QString::fromStdString("alert." + std::string(rawValue(kind))));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  const auto line = Meaning::alertSetting(kind);
  row->addWidget(SettingsForm::twoTexts(q(line.title), q(line.detail), this), 1);
  switch_ = SettingsForm::makeSwitch(this);
  row->addWidget(switch_, 0, Qt::AlignVCenter);
  reload();
  // Connected to clicked, which setChecked does not emit, so only a user's click writes to the
  // store and reload() cannot trigger a write.
  connect(switch_, &QAbstractButton::clicked, this, [this](bool on) { setOn(on); });
}

bool AlertToggle::on() const { return switch_->isChecked(); }

// The switch is set from the store after writing, not from the argument, so it shows the value
// that is really in force.
void AlertToggle::setOn(bool on) {
  store(settings_, SharedDefaults::alertKey(kind_), on);
  reload();
}

void AlertToggle::reload() {
  // Keeps toggled from reaching listeners while the switch is merely catching up with the store.
  const QSignalBlocker block(switch_);
  switch_->setChecked(SharedDefaults::alertEnabled(kind_, settings_));
}

AlertsSettings::AlertsSettings(SettingsContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(scroll_);
  auto* form = new SettingsForm::Form;
  form->setAutoFillBackground(false);
  scroll_->setWidget(form);
  scroll_->viewport()->setAutoFillBackground(false);

  // Only while notifications are refused.
  auto* denied = form->addSection();
  deniedSection_ = denied;
  deniedSection_->setObjectName("notificationsOff");
  // Stays null when there is no action for opening the notification settings; the warning then has
  // its text only.
  QPushButton* open = nullptr;
  if (context_.actions.openNotificationSettings) {
    open = new QPushButton(q(Meaning::Settings::openNotifications()));
    open->setObjectName("openNotifications");
    // The action is called without a test, so once set when the tab is built it must stay set.
    connect(open, &QPushButton::clicked, this, [this] { context_.actions.openNotificationSettings(); });
  }
  denied->addLabelledRow(SettingsForm::twoTexts(q(Meaning::Settings::notificationsOff()),
                                                q(Meaning::Settings::notificationsOffDetail())),
                         open);
  // Hidden until a check answers that notifications are refused.
  deniedSection_->hide();

  for (const auto& group : SettingsRules::alertGroups()) {
    auto* section = form->addSection(q(group.title));
    for (const auto kind : group.kinds) {
      auto* toggle = new AlertToggle(context_.settings, kind);
      toggles_.push_back(toggle);
      section->addRow(toggle);
      // The picker is created only here, directly under its alert's switch. reload() and
      // shownLevel() use level_ without a null test, so the alert groups must contain lowBattery.
      if (kind == BatteryAlert::Kind::lowBattery) {
        level_ = new QComboBox;
        level_->setObjectName("lowBatteryLevel");
        // The item's text is the formatted percentage and its data the plain number; storing and
        // looking up both go by the data.
        for (const int value : LowBatteryRule::levels) level_->addItem(q(Formatting::percent(value)), value);
        section->addLabelledRow(SettingsForm::plainLabel(q(Meaning::Settings::lowBatteryLevel())), level_);
        // activated is emitted for a user's choice only, not for setCurrentIndex, which is why
        // reload() can move the picker without blocking its signals.
        connect(level_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
          store(context_.settings, SharedDefaults::lowBatteryLevelKey, level_->itemData(index).toInt());
        });
      }
    }
  }

  auto* soundSection = form->addSection();
  sound_ = SettingsForm::makeSwitch();
  sound_->setObjectName("alertSound");
  soundSection->addLabelledRow(
      SettingsForm::twoTexts(q(Meaning::Settings::alertSound()), q(Meaning::Settings::alertSoundDetail())), sound_);
  connect(sound_, &QAbstractButton::clicked, this,
          [this](bool on) { store(context_.settings, SharedDefaults::alertSoundKey, on); });

  auto* footerSection = form->addSection();
  footerSection->setFooter(q(Meaning::alertsFooter()));

  // Comes after all controls exist, since it sets every one of them.
  reload();
  // The height is worked out once, from the screen height at construction; a taller form scrolls
  // inside it.
  setFixedHeight(formHeight());
}

AlertsSettings::~AlertsSettings() { *alive_ = false; }

int AlertsSettings::formHeight() const {
  return SettingsRules::alertsFormHeight(context_.actions.visibleScreenHeight ? context_.actions.visibleScreenHeight()
                                                                             : std::nullopt);
}

std::optional<int> AlertsSettings::shownLevel() const {
  if (level_->currentIndex() < 0) return std::nullopt;
  return level_->currentData().toInt();
}

void AlertsSettings::reload() {
  for (auto* toggle : toggles_) toggle->reload();
  const auto choice = SettingsRules::lowBatteryChoice(context_.settings.integer(SharedDefaults::lowBatteryLevelKey));
  // An index of -1 clears the picker. It results both from a stored level that gives no choice and
  // from a choice missing among the items, and shownLevel() then reports nothing.
  level_->setCurrentIndex(choice ? level_->findData(*choice) : -1);
  const QSignalBlocker block(sound_);
  sound_->setChecked(SharedDefaults::alertSound(context_.settings));
}

void AlertsSettings::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  checkNotifications();
}

void AlertsSettings::checkNotifications() {
  if (!context_.actions.checkNotifications) return;
  // The answer may arrive after the tab is destroyed, so the callback checks its shared alive flag
  // before using the widget.
  context_.actions.checkNotifications([this, alive = alive_](bool denied) {
    if (*alive) setDenied(denied);
  });
}

void AlertsSettings::setDenied(bool denied) {
  denied_ = denied;
  deniedSection_->setVisible(denied);
}

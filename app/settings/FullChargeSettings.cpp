/*
 * Builds the three parts of the full charge tab and keeps them in step with the stored settings
 * and the latest inputs. Where a control changes what is shown around it, its handler writes the
 * setting first and then refreshes by reading the settings back, so the widgets only mirror what
 * is stored. New inputs enter through the tab's setInputs(), which passes them to both child
 * widgets; these keep a copy for later refreshes. reload() carries stored values into the controls
 * with their signals blocked, so loading writes nothing. Each constructor ends with reload(),
 * because it touches widgets built earlier.
 */
#include "settings/FullChargeSettings.hpp"

#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>

#include "platform/Log.hpp"
#include "platform/SettingsSuite.hpp"
#include "platform/SharedDefaults.hpp"
#include "settings/SettingsForm.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningPlans.hpp"
#include "texts/MeaningSettings.hpp"
#include "texts/MeaningSmart.hpp"
#include "visual/views/GlowSwitch.hpp"

using SettingsForm::q;
using SettingsForm::store;

namespace {
// These names are the stored keys themselves: with another spelling, values saved under the
// present one would no longer be found. The other keys used here come from SharedDefaults.
constexpr std::string_view calendarOnKey = "calendar.fullCharge";
constexpr std::string_view allDayKey = "calendar.allDay";

// Moves a switch to a stored value without emitting its signals, so no listener takes the change
// for the user's. The blocker restores the earlier signal state when it leaves the scope.
void setSwitch(GlowSwitch* control, bool on) {
  const QSignalBlocker block(control);
  control->setChecked(on);
}
}  // namespace

// Smart top-up

SmartTopUpSettings::SmartTopUpSettings(SettingsContext& context, const SettingsInputs& inputs, QWidget* parent)
    : QWidget(parent), context_(context), inputs_(inputs) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* section = new SettingsForm::Section(q(Meaning::Smart::header()), this);
  layout->addWidget(section);
  on_ = SettingsForm::makeSwitch();
  on_->setObjectName("smartTopUp");
  section->addLabelledRow(SettingsForm::twoTexts(q(Meaning::Smart::toggle()), q(Meaning::Smart::toggleDetail())), on_);
  // clicked comes from a press and not from setChecked(), so only the user's own change is stored.
  // Nothing else in this section depends on the switch, hence no refresh here.
  connect(on_, &QAbstractButton::clicked, this,
          [this](bool on) { store(context_.settings, SharedDefaults::smartTopUpOnKey, on); });

  auto* texts = new QWidget;
  auto* column = new QVBoxLayout(texts);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  // Both lines start empty and get their words from showTexts(), which the closing reload() runs.
  learned_ = SettingsForm::plainLabel(QString(), true);
  learned_->setObjectName("learned");
  plan_ = SettingsForm::plainLabel(QString(), true);
  plan_->setObjectName("plan");
  column->addWidget(learned_);
  column->addWidget(plan_);
  forget_ = new QPushButton(q(Meaning::Smart::forget()));
  forget_->setObjectName("forget");
  section->addLabelledRow(texts, forget_);
  connect(forget_, &QPushButton::clicked, this, [this] { askToForget(); });
  reload();
}

// Inputs do not carry the switch's state, so only the texts are refreshed; a setting changed
// elsewhere needs reload().
void SmartTopUpSettings::setInputs(const SettingsInputs& inputs) {
  inputs_ = inputs;
  showTexts();
}

void SmartTopUpSettings::reload() {
  setSwitch(on_, context_.settings.boolean(SharedDefaults::smartTopUpOnKey));
  showTexts();
}

// Does nothing when there are no unplugs to forget or when a question is already open, so there is
// at most one dialog. dialog_ and confirming_ are set together here and cleared together once the
// dialog has finished.
void SmartTopUpSettings::askToForget() {
  if (inputs_.departures.unplugs.empty() || dialog_) return;
  confirming_ = true;
  dialog_ = new QMessageBox(QMessageBox::Warning, q(Meaning::Smart::forgetQuestion()),
                            q(Meaning::Smart::forgetQuestion()), QMessageBox::NoButton, this);
  dialog_->setObjectName("forgetConfirmation");
  dialog_->setTextFormat(Qt::PlainText);
  dialog_->setInformativeText(q(Meaning::Smart::forgetDetail()));
  auto* confirm = dialog_->addButton(q(Meaning::Smart::forgetConfirm()), QMessageBox::DestructiveRole);
  confirm->setObjectName("forgetConfirm");
  dialog_->addButton(QMessageBox::Cancel);
  // The clicked button is compared because a button added with its own text has no standard result
  // code to test. Cancel and Escape give another button than confirm, so nothing is forgotten.
  connect(dialog_, &QMessageBox::finished, this, [this, confirm] {
    const bool chosen = dialog_->clickedButton() == confirm;
    // The dialog is still emitting its signal here, so it must not be deleted directly;
    // deleteLater() waits for the event loop. The choice has to be read before dialog_ is cleared.
    dialog_->deleteLater();
    dialog_ = nullptr;
    confirming_ = false;
    // The action runs last, when the dialog state is already cleared, so anything it sets off
    // finds no open question.
    if (chosen && context_.actions.forgetDepartures) context_.actions.forgetDepartures();
  });
  // open() returns at once, so the answer arrives only through finished, and setInputs() can still
  // change the texts while the question stands.
  dialog_->open();
}

void SmartTopUpSettings::showTexts() {
  const auto level = SharedDefaults::detailLevel(context_.settings);
  learned_->setText(q(SettingsRules::smartLearned(inputs_.departures, inputs_.now, inputs_.calendar, level)));
  // A plan line exists only for some inputs. Without one the label is emptied and hidden, so it
  // leaves no gap in the column.
  const auto plan = SettingsRules::smartPlanLine(inputs_.plans, inputs_.snapshot, inputs_.now, inputs_.calendar, level);
  plan_->setText(q(plan.value_or(std::string())));
  plan_->setVisible(plan.has_value());
  // The same condition guards askToForget(), which can also be called without the button.
  forget_->setEnabled(!inputs_.departures.unplugs.empty());
}

// Calendar

CalendarSettings::CalendarSettings(SettingsContext& context, const SettingsInputs& inputs, QWidget* parent)
    : QWidget(parent), context_(context), inputs_(inputs), status_(readStatus()) {
  // status_ was already read in the initializer list. That works because context_ is declared
  // before it in the class, and members are initialised in declaration order.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  section_ = new SettingsForm::Section(q(Meaning::Settings::calendarHeader()), this);
  layout->addWidget(section_);

  on_ = SettingsForm::makeSwitch();
  on_->setObjectName("calendarOn");
  section_->addLabelledRow(
      SettingsForm::twoTexts(q(Meaning::Settings::calendarTitle()), q(Meaning::Settings::calendarDetail())), on_);
  connect(on_, &QAbstractButton::clicked, this, [this](bool on) { setOn(on); });

  auto* allow = new QPushButton(q(Meaning::Settings::allowCalendar()));
  allow->setObjectName("allowCalendar");
  connect(allow, &QPushButton::clicked, this, [this] { askAccess(); });
  allowRow_ = section_->addLabelledRow(SettingsForm::plainLabel(q(Meaning::Settings::calendarNotAsked())), allow);
  allowRow_->setObjectName("allowRow");

  auto* privacy = new QPushButton(q(Meaning::Settings::openCalendarPrivacy()));
  privacy->setObjectName("allowRefusedCalendar");
  connect(privacy, &QPushButton::clicked, this, [this] {
    // The desktop keeps no calendar permission: the answer is the application's own, so the
    // button beside a refusal grants the access the user now asks for.
    if (context_.actions.allowRefusedCalendar) context_.actions.allowRefusedCalendar();
    // The status is read back instead of being assumed granted, so this row goes away only if the
    // action's own status says so.
    status_ = readStatus();
    show();
  });
  deniedRow_ = section_->addLabelledRow(SettingsForm::warningLine(q(Meaning::Settings::calendarDenied())), privacy);
  deniedRow_->setObjectName("deniedRow");

  allDay_ = SettingsForm::makeSwitch();
  allDay_->setObjectName("allDay");
  allDayRow_ = section_->addLabelledRow(
      SettingsForm::twoTexts(q(Meaning::Settings::calendarAllDay()), q(Meaning::Settings::calendarAllDayDetail())),
      allDay_);
  connect(allDay_, &QAbstractButton::clicked, this, [this](bool on) {
    store(context_.settings, allDayKey, on);
    show();
  });

  wordsRow_ = new QWidget;
  wordsRow_->setObjectName("wordsRow");
  auto* words = new QVBoxLayout(wordsRow_);
  words->setContentsMargins(0, 0, 0, 0);
  words->setSpacing(6);
  words->addWidget(SettingsForm::plainLabel(q(Meaning::Settings::calendarKeywords())));
  words_ = new QPlainTextEdit;
  words_->setObjectName("keywords");
  words_->setAccessibleName(q(Meaning::Settings::calendarKeywords()));
  words_->setPlaceholderText(q(SharedDefaults::defaultKeywordsText()));
  // Tab leaves the field instead of typing a tab character, so the keyboard can reach the reset
  // button.
  words_->setTabChangesFocus(true);
  // The field grows between two and four text lines plus 12 pixels. With a line spacing of 17 that
  // is 46 to 80 pixels.
  const int line = QFontMetrics(words_->font()).lineSpacing();
  words_->setMinimumHeight(2 * line + 12);
  words_->setMaximumHeight(4 * line + 12);
  words->addWidget(words_);
  auto* hintRow = new QHBoxLayout;
  hint_ = SettingsForm::plainLabel(QString(), true);
  hint_->setObjectName("hint");
  reset_ = new QPushButton(q(Meaning::Settings::resetKeywords()));
  reset_->setObjectName("resetKeywords");
  hintRow->addWidget(hint_, 1);
  hintRow->addWidget(reset_);
  words->addLayout(hintRow);
  section_->addRow(wordsRow_);
  // Each edit is stored at once. show() must not write into words_, or it would disturb the cursor
  // while the user types and trigger this handler again.
  connect(words_, &QPlainTextEdit::textChanged, this, [this] {
    store(context_.settings, SharedDefaults::calendarKeywordsKey, words_->toPlainText().toStdString());
    show();
  });
  // This needs reload() and not just show(), because only reload() puts the stored words back into
  // the field.
  connect(reset_, &QPushButton::clicked, this, [this] {
    store(context_.settings, SharedDefaults::calendarKeywordsKey, SharedDefaults::defaultKeywordsText());
    reload();
  });

  // Where the calendars are read from: the desktop's calendars, and a folder the user chooses.
  auto* folderTexts = new QWidget;
  auto* folderColumn = new QVBoxLayout(folderTexts);
  folderColumn->setContentsMargins(0, 0, 0, 0);
  folderColumn->setSpacing(2);
  folderColumn->addWidget(SettingsForm::plainLabel(q(Meaning::Settings::calendarFolder())));
  folderColumn->addWidget(SettingsForm::plainLabel(q(Meaning::Settings::calendarFolderDetail()), true));
  folder_ = SettingsForm::plainLabel(QString(), true);
  folder_->setObjectName("calendarFolder");
  folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  folderColumn->addWidget(folder_);
  auto* choose = new QPushButton(q(Meaning::Settings::chooseCalendarFolder()));
  choose->setObjectName("chooseCalendarFolder");
  connect(choose, &QPushButton::clicked, this, [this] { askForFolder(); });
  folderRow_ = section_->addLabelledRow(folderTexts, choose);
  folderRow_->setObjectName("folderRow");

  calendarsRow_ = new QWidget;
  calendarsRow_->setObjectName("calendarsRow");
  calendarsList_ = new QVBoxLayout(calendarsRow_);
  calendarsList_->setContentsMargins(0, 0, 0, 0);
  calendarsList_->setSpacing(4);
  calendarsList_->addWidget(SettingsForm::plainLabel(q(Meaning::Settings::calendarsFound())));
  section_->addRow(calendarsRow_);
  reload();
}

// A second request raises the open chooser instead of making another. The chooser deletes itself
// on closing, and the QPointer then turns null, which lets the next request open a new one.
void CalendarSettings::askForFolder() {
  if (folderDialog_) {
    folderDialog_->raise();
    return;
  }
  auto* dialog = new QFileDialog(this, q(Meaning::Settings::calendarFolderDialog()), q(shownFolder()));
  dialog->setObjectName("calendarFolderDialog");
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
    if (!path.isEmpty()) chooseFolder(path.toStdString());
  });
  folderDialog_ = dialog;
  dialog->open();
}

// Relative paths are ignored, as they would depend on the working directory. lexically_normal()
// tidies the path without looking at the disk: "/data/./trips/../cal" is stored as "/data/cal".
// The peek comes after the store so that it can already find the new folder.
void CalendarSettings::chooseFolder(const std::string& path) {
  const std::filesystem::path chosen(path);
  if (!chosen.is_absolute()) return;
  store(context_.settings, SharedDefaults::calendarFolderKey, chosen.lexically_normal().string());
  if (context_.actions.peekCalendar) context_.actions.peekCalendar(true);
  show();
}

// The stored value is tested again, because it may be absent or not absolute; in both cases the
// folder from the inputs is shown.
std::string CalendarSettings::shownFolder() const {
  auto chosen = context_.settings.string(SharedDefaults::calendarFolderKey);
  if (chosen && std::filesystem::path(*chosen).is_absolute()) return *chosen;
  return inputs_.calendarFolder;
}

// Tells "not read yet" from "read, but none found". Without a value in calendars there are no
// lines and the row is hidden; an empty list gives one line saying that none was found.
void CalendarSettings::showCalendars() {
  std::vector<std::string> lines;
  if (inputs_.calendars) {
    for (const auto& calendar : *inputs_.calendars) lines.push_back(Meaning::Settings::calendarSeen(calendar));
    if (lines.empty()) lines.push_back(Meaning::Settings::noCalendarFound());
  }
  // Visibility is set before the early return below, since the switch can change while the lines
  // stay the same.
  calendarsRow_->setVisible(isOn() && inputs_.calendars.has_value());
  // Equal lines leave the labels alone, so repeated inputs do not rebuild the list. calendarLines_
  // starts empty, which matches a list holding only its heading.
  if (lines == calendarLines_) return;
  // The list's labels follow the read; the heading stays.
  while (calendarsList_->count() > 1) {
    // The heading is item 0, so item 1 is removed until nothing follows it. takeAt() hands over
    // the layout item but not its widget, so both have to be deleted.
    auto* item = calendarsList_->takeAt(1);
    delete item->widget();
    delete item;
  }
  for (const auto& line : lines) {
    auto* label = SettingsForm::plainLabel(q(line), true);
    label->setObjectName("calendarSeen");
    calendarsList_->addWidget(label);
  }
  calendarLines_ = std::move(lines);
}

void CalendarSettings::setInputs(const SettingsInputs& inputs) {
  // The answer to an access request reaches the rows through the poller's next look.
  const bool accessMoved = inputs.calendarAccess != inputs_.calendarAccess;
  // The comparison above must come before this assignment, which overwrites the old access value.
  // Both branches end in show(), so the other inputs reach the rows either way.
  inputs_ = inputs;
  if (accessMoved) accessChanged();
  else show();
}

// Brings the three stored values into their controls, then refreshes what depends on them.
void CalendarSettings::reload() {
  setSwitch(on_, isOn());
  setSwitch(allDay_, context_.settings.boolean(allDayKey));
  const auto text = QString::fromStdString(keywords());
  // Equal text is not set again, because setPlainText() would reset the cursor and the undo
  // history. Blocking the signal keeps default words that were merely loaded from being stored as
  // the user's own.
  if (words_->toPlainText() != text) {
    const QSignalBlocker block(words_);
    words_->setPlainText(text);
  }
  show();
}

// The choice is stored before access is asked for, and it stays stored whatever the answer is. A
// status that is already decided leads to no new request.
void CalendarSettings::setOn(bool on) {
  store(context_.settings, calendarOnKey, on);
  if (on && status_ == SettingsRules::CalendarStatus::notDetermined) askAccess();
  show();
}

// Only starts the request. The answer is picked up later, when accessChanged() or refreshStatus()
// reads the status again.
void CalendarSettings::askAccess() {
  if (context_.actions.activate) context_.actions.activate();
  if (context_.actions.requestCalendarAccess) context_.actions.requestCalendarAccess();
}

// An unchanged status ends here, so repeated calls do not force a new read of the calendars each
// time.
void CalendarSettings::refreshStatus() {
  const auto now = readStatus();
  if (now == status_) return;
  status_ = now;
  if (context_.actions.peekCalendar) context_.actions.peekCalendar(true);
  show();
}

// Does not peek, since the news comes from a peek; another forced one here would only repeat it.
void CalendarSettings::accessChanged() {
  status_ = readStatus();
  show();
}

std::string CalendarSettings::keywordsHint() const {
  return SettingsRules::keywordsHint(keywords(), context_.settings.boolean(allDayKey));
}

// Only a missing value is replaced by the default words; a stored one is used as it is. The field,
// the hint and the reset button all go by this result.
std::string CalendarSettings::keywords() const {
  return context_.settings.string(SharedDefaults::calendarKeywordsKey).value_or(SharedDefaults::defaultKeywordsText());
}

bool CalendarSettings::isOn() const { return context_.settings.boolean(calendarOnKey); }

// Without a status action the access counts as not yet asked for, so turning the switch on goes
// through askAccess(), which copes with missing actions.
SettingsRules::CalendarStatus CalendarSettings::readStatus() const {
  return context_.actions.calendarStatus ? context_.actions.calendarStatus()
                                         : SettingsRules::CalendarStatus::notDetermined;
}

// Refreshes the rows and texts from the settings, status_ and inputs_. It hides QWidget::show()
// within this class, so a call here does not make the widget itself visible; a call through a
// QWidget pointer still does. While the switch is off, the rows below it are hidden, whatever the
// access is.
void CalendarSettings::show() {
  const bool on = isOn();
  const auto rows = SettingsRules::calendarRows(status_);
  allowRow_->setVisible(on && rows.allowRow);
  deniedRow_->setVisible(on && rows.deniedRow);
  allDayRow_->setVisible(on);
  wordsRow_->setVisible(on);
  folderRow_->setVisible(on);
  folder_->setText(q(shownFolder()));
  showCalendars();
  hint_->setText(q(keywordsHint()));
  // Reset is offered only while the words differ from the defaults. Words that were never stored
  // read as the defaults and leave it disabled.
  reset_->setEnabled(keywords() != SharedDefaults::defaultKeywordsText());
  const auto footer = SettingsRules::tripFooter(inputs_.plans, inputs_.snapshot, inputs_.now, inputs_.calendar,
                                                SharedDefaults::detailLevel(context_.settings));
  section_->setFooter(q(footer.value_or(std::string())));
}

// The tab

FullChargeSettings::FullChargeSettings(SettingsContext& context, const SettingsInputs& inputs, QWidget* parent)
    : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* form = new SettingsForm::Form(this);
  layout->addWidget(form);
  {
    // A section of its own above the others, there only while the limit cannot be switched.
    auto* locked = form->addSection();
    auto* line = SettingsForm::warningLine(q(Meaning::Compat::lockedFullCharge()));
    // The action is tested once, while building, and decides whether there is a button at all. The
    // click handler relies on that and calls the action without a further test.
    if (context_.actions.openAccessPage) {
      auto* how = new QPushButton(q(Meaning::Compat::howToAllow()));
      how->setObjectName("openAccessPage");
      connect(how, &QPushButton::clicked, this, [this] { context_.actions.openAccessPage(); });
      locked->addLabelledRow(line, how);
    } else {
      locked->addRow(line);
    }
    locked_ = locked;
    locked_->setObjectName("limitLocked");
    locked_->setVisible(inputs.limitLocked);
  }
  defaults_ = form->addSection(q(Meaning::Settings::fullChargeHeader()));

  unplug_ = SettingsForm::makeSwitch();
  unplug_->setObjectName("fullChargeUnplug");
  defaults_->addLabelledRow(SettingsForm::plainLabel(q(Meaning::FullChargeOptions::whenUnplugged())), unplug_);
  whenFull_ = SettingsForm::makeSwitch();
  whenFull_->setObjectName("fullChargeWhenFull");
  defaults_->addLabelledRow(SettingsForm::plainLabel(q(Meaning::FullChargeOptions::whenFull())), whenFull_);
  timer_ = SettingsForm::makeSwitch();
  timer_->setObjectName("fullChargeTimer");
  timerTitle_ = SettingsForm::plainLabel(QString());
  timerTitle_->setObjectName("timerTitle");
  defaults_->addLabelledRow(timerTitle_, timer_);
  hours_ = new QSpinBox;
  hours_->setObjectName("fullChargeHours");
  // The range is set before reload() loads a value, because the box forces any value into its
  // current range; Qt's own default range starts at 0 and ends at 99.
  hours_->setRange(1, 24);
  hours_->setSingleStep(1);
  QWidget* hoursRow =
      defaults_->addLabelledRow(SettingsForm::plainLabel(q(Meaning::FullChargeOptions::hoursLabel())), hours_);
  // The switches above keep room on their right for their glow: the box ends where they do.
  if (QLayout* line = hoursRow->layout()) {
    QMargins m = line->contentsMargins();
    m.setRight(m.right() + GlowSwitch::kGlowMargin);
    line->setContentsMargins(m);
  }

  connect(unplug_, &QAbstractButton::clicked, this, [this](bool on) {
    store(context_.settings, SharedDefaults::fullChargeUnplugKey, on);
    show();
  });
  connect(whenFull_, &QAbstractButton::clicked, this, [this](bool on) {
    store(context_.settings, SharedDefaults::fullChargeWhenFullKey, on);
    show();
  });
  connect(timer_, &QAbstractButton::clicked, this, [this](bool on) {
    store(context_.settings, SharedDefaults::fullChargeTimerKey, on);
    show();
  });
  // valueChanged also fires for values set by code, unlike clicked on the switches, so reload()
  // has to block the box's signals. The value passes the rules' clampHours() too, besides the
  // box's own limits.
  connect(hours_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
    store(context_.settings, SharedDefaults::fullChargeHoursKey, SettingsRules::clampHours(value));
    show();
  });

  // Both children must exist before the reload() below, which calls into them without a null test.
  smart_ = new SmartTopUpSettings(context_, inputs);
  form->column()->addWidget(smart_);
  calendar_ = new CalendarSettings(context_, inputs);
  form->column()->addWidget(calendar_);
  reload();
}

// The tab keeps no copy of the inputs. It uses only limitLocked itself, and its own switches
// depend on the settings alone.
void FullChargeSettings::setInputs(const SettingsInputs& inputs) {
  locked_->setVisible(inputs.limitLocked);
  smart_->setInputs(inputs);
  calendar_->setInputs(inputs);
}

void FullChargeSettings::reload() {
  setSwitch(unplug_, SharedDefaults::fullChargeUnplug(context_.settings));
  setSwitch(whenFull_, SharedDefaults::fullChargeWhenFull(context_.settings));
  setSwitch(timer_, SharedDefaults::fullChargeTimer(context_.settings));
  {
    // Without the blocker, loading the hours would store them again and call show() before the
    // children below have been reloaded.
    const QSignalBlocker block(hours_);
    hours_->setValue(SharedDefaults::fullChargeHours(context_.settings));
  }
  smart_->reload();
  calendar_->reload();
  show();
}

// Reads the settings and not the switches, so a handler has to store its value before calling
// this. The timer's title names the hours, which is why changing the hours comes here too. Like
// the calendar's show(), it refreshes the content and does not make the widget visible.
void FullChargeSettings::show() {
  const bool unplug = SharedDefaults::fullChargeUnplug(context_.settings);
  const bool whenFull = SharedDefaults::fullChargeWhenFull(context_.settings);
  const bool timer = SharedDefaults::fullChargeTimer(context_.settings);
  timerTitle_->setText(q(Meaning::FullChargeOptions::after(SharedDefaults::fullChargeHours(context_.settings))));
  hours_->setEnabled(timer);
  const auto footer = SettingsRules::fullChargeFooter(unplug, whenFull, timer);
  defaults_->setFooter(q(footer.text), footer.warning);
}

/*
 * Builds the general tab as six sections and connects each control to a stored setting or to an
 * action of the context. Simple choices are written to the settings and shown again by reload() or
 * showLevel(). The login switch follows the status that the system reports, not a setting, and the
 * update row follows the inputs. The copy buttons share one mark, copied_, which a scheduled
 * callback clears; those callbacks hold this object, so the destructor cancels them.
 */
#include "settings/GeneralSettings.hpp"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "mcp/MCP.hpp"
#include "platform/Log.hpp"
#include "platform/SettingsSuite.hpp"
#include "settings/SettingsForm.hpp"
#include "texts/MeaningNotch.hpp"
#include "texts/MeaningSettings.hpp"
#include "visual/views/GlowSwitch.hpp"
#include "platform/SharedDefaults.hpp"

using SettingsForm::q;
using SettingsForm::store;

namespace {
// The stored keys of this tab; renaming one would lose the choice saved under it. showPercentKey
// is only read here, as a second source for the tray style.
constexpr std::string_view notchKey = "notch.on";
constexpr std::string_view styleKey = "menuBar.style";
constexpr std::string_view showPercentKey = "menuBar.showPercent";
}  // namespace

GeneralSettings::GeneralSettings(SettingsContext& context, const SettingsInputs& inputs, QWidget* parent)
    : QWidget(parent), context_(context), inputs_(inputs) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* form = new SettingsForm::Form(this);
  layout->addWidget(form);

  // 1: open at login, and the error of the last failed change.
  auto* loginSection = form->addSection();
  loginSwitch_ = SettingsForm::makeSwitch();
  loginSwitch_->setObjectName("openAtLogin");
  loginSection->addLabelledRow(
      SettingsForm::twoTexts(q(Meaning::Settings::openAtLogin()), q(Meaning::Settings::openAtLoginDetail())),
      loginSwitch_);
  connect(loginSwitch_, &QAbstractButton::clicked, this, [this](bool on) { setLogin(on); });
  errorRow_ = SettingsForm::warningLine(QString());
  errorRow_->setObjectName("loginError");
  // The label is found by its object name, which warningLine() has to set. showLogin() uses the
  // pointer without a null test, so the two names must stay equal.
  errorText_ = errorRow_->findChild<QLabel*>("text");
  loginSection->addRow(errorRow_);

  // 2: what the tray shows.
  auto* barSection = form->addSection();
  menuBar_ = new QComboBox;
  menuBar_->setObjectName("menuBarStyle");
  // A picked row is used as a position in kAllMenuBarStyles, while a style is shown by its enum
  // number. The two agree only if the list holds the styles in enum order, starting at 0.
  for (const auto style : kAllMenuBarStyles)
    menuBar_->addItem(q(Meaning::Settings::menuBarStyle(style)), QString::fromUtf8(rawValue(style).data(),
                                                                                     static_cast<int>(rawValue(style).size())));
  barSection->addLabelledRow(SettingsForm::plainLabel(q(Meaning::Settings::menuBar())), menuBar_);
  barSection->setFooter(q(Meaning::Settings::menuBarFooter()));
  // activated fires for the user's choice only, so setCurrentIndex() in reload() and
  // setMenuBarSelection() does not lead back here.
  connect(menuBar_, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { setMenuBarSelection(kAllMenuBarStyles.at(static_cast<std::size_t>(index))); });

  // 3: the notch moments.
  auto* notchSection = form->addSection();
  notch_ = SettingsForm::makeSwitch();
  notch_->setObjectName("notch");
  notchSection->addLabelledRow(SettingsForm::twoTexts(q(Meaning::Notch::setting()), q(Meaning::Notch::settingDetail())),
                               notch_);
  connect(notch_, &QAbstractButton::clicked, this, [this](bool on) { store(context_.settings, notchKey, on); });

  // 4: the detail level.
  auto* levelSection = form->addSection();
  // The blank detail only holds the place; showLevel() writes the real text into the label found
  // by name on the next line.
  auto* levelLabel = SettingsForm::twoTexts(q(Meaning::Settings::detailLevel()), QStringLiteral(" "));
  levelDetail_ = levelLabel->findChild<QLabel*>("detail");
  auto* segments = new QWidget;
  auto* segmentRow = new QHBoxLayout(segments);
  segmentRow->setContentsMargins(0, 0, 0, 0);
  segmentRow->setSpacing(0);
  auto* group = new QButtonGroup(segments);
  simple_ = new QPushButton(q(title(DetailLevel::simple)));
  technical_ = new QPushButton(q(title(DetailLevel::technical)));
  simple_->setObjectName("levelSimple");
  technical_->setObjectName("levelTechnical");
  for (auto* b : {simple_, technical_}) {
    b->setCheckable(true);
    group->addButton(b);
    segmentRow->addWidget(b);
  }
  // In an exclusive group, checking one button unchecks the other, and the checked one cannot be
  // switched off by clicking it again.
  group->setExclusive(true);
  levelSection->addLabelledRow(levelLabel, segments);
  levelSection->setFooter(q(Meaning::Settings::detailFooter()));
  connect(simple_, &QPushButton::clicked, this, [this] {
    store(context_.settings, kDetailLevelKey, std::string(rawValue(DetailLevel::simple)));
    showLevel();
  });
  connect(technical_, &QPushButton::clicked, this, [this] {
    store(context_.settings, kDetailLevelKey, std::string(rawValue(DetailLevel::technical)));
    showLevel();
  });

  // 5: AI agents.
  auto* agentSection = form->addSection();
  auto* agent = new QWidget;
  auto* agentColumn = new QVBoxLayout(agent);
  agentColumn->setContentsMargins(0, 0, 0, 0);
  agentColumn->setSpacing(2);
  agentColumn->addWidget(SettingsForm::plainLabel(q(Meaning::Settings::mcpTitle())));
  agentColumn->addWidget(SettingsForm::plainLabel(q(Meaning::Settings::mcpDetail()), true));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  copyJSON_ = new QPushButton;
  copyJSON_->setObjectName("copyJSON");
  copyLine_ = new QPushButton;
  copyLine_->setObjectName("copyLine");
  buttons->addWidget(copyJSON_);
  buttons->addWidget(copyLine_);
  agentColumn->addSpacing(6);
  agentColumn->addLayout(buttons);
  agentSection->addRow(agent);
  agentSection->setFooter(q(Meaning::Settings::mcpHandOver()));
  // The text is made at the click, so it uses the executable from the latest inputs. The numbers 1
  // and 2 name the button in copied_, and showCopied() tests for the same two.
  connect(copyJSON_, &QPushButton::clicked, this, [this] { copySetup(MCP::configJSON(inputs_.executable), 1); });
  connect(copyLine_, &QPushButton::clicked, this, [this] { copySetup(MCP::claudeCodeLine(inputs_.executable), 2); });

  // 6: updates.
  auto* updateSection = form->addSection();
  auto* updateLabel = SettingsForm::twoTexts(q(Meaning::Settings::updates()), QStringLiteral(" "));
  updatesDetail_ = updateLabel->findChild<QLabel*>("detail");
  checkUpdates_ = new QPushButton(q(Meaning::Settings::checkForUpdates()));
  checkUpdates_->setObjectName("checkForUpdates");
  updateSection->addLabelledRow(updateLabel, checkUpdates_);
  connect(checkUpdates_, &QPushButton::clicked, this, [this] {
    if (context_.actions.checkForUpdates) context_.actions.checkForUpdates();
  });

  // The status must be read before showLogin() uses it. showCopied() gives the two copy buttons
  // their first titles, as they were built without any.
  login_ = readLoginStatus();
  showLogin();
  showCopied();
  reload();
  setInputs(inputs);
}

// A pending reset would otherwise run on a destroyed object. The list also keeps timers that have
// already run, so cancel() is called for those as well.
GeneralSettings::~GeneralSettings() {
  for (const auto timer : resets_) context_.scheduler.cancel(timer);
}

void GeneralSettings::setInputs(const SettingsInputs& inputs) {
  inputs_ = inputs;
  updatesDetail_->setText(q(inputs_.updaterConfigured ? Meaning::Settings::updatesDetail()
                                                      : Meaning::Settings::updatesNotSetUp()));
  // The button needs an updater that is set up and also able to check now; the text beside it
  // depends on the first alone.
  checkUpdates_->setEnabled(inputs_.updaterConfigured && inputs_.updaterCanCheck);
}

void GeneralSettings::reload() {
  menuBar_->setCurrentIndex(static_cast<int>(menuBarSelection()));
  // A notch setting that was never stored counts as on. setChecked() does not emit clicked, so
  // showing this default does not store it.
  notch_->setChecked(context_.settings.flag(notchKey).value_or(true));
  showLevel();
}

LoginItem::Status GeneralSettings::readLoginStatus() const {
  return context_.actions.loginStatus ? context_.actions.loginStatus() : LoginItem::Status::off;
}

// Leaves loginError_ as it is: the message of a failed change stays until a later change goes
// through.
void GeneralSettings::refreshLogin() {
  login_ = readLoginStatus();
  showLogin();
}

// The status is read again after success and failure alike, so the switch goes back to the real
// state if the change did not take. The user sees a general message; the exception's own text goes
// to the log only.
void GeneralSettings::setLogin(bool on) {
  try {
    if (context_.actions.setLogin) context_.actions.setLogin(on);
    loginError_.reset();
  } catch (const std::exception& e) {
    Log::category("settings")->error("cannot change the login item: {}", e.what());
    loginError_ = Meaning::Settings::loginFailed();
  }
  login_ = readLoginStatus();
  showLogin();
}

MenuBarStyle GeneralSettings::menuBarSelection() const {
  return SettingsRules::menuBarSelection(context_.settings.string(styleKey), context_.settings.flag(showPercentKey));
}

void GeneralSettings::setMenuBarSelection(MenuBarStyle style) {
  store(context_.settings, styleKey, std::string(rawValue(style)));
  // The selection is read back from the settings, so the box shows what they now yield and not
  // merely what was picked.
  menuBar_->setCurrentIndex(static_cast<int>(menuBarSelection()));
}

void GeneralSettings::copySetup(const std::string& text, int button) {
  QApplication::clipboard()->clear();
  QApplication::clipboard()->setText(q(text));
  copied_ = button;
  showCopied();
  // The reset clears the mark only if it still belongs to its own button. With the first button
  // copied at 0 and the second at 1, the reset due at 2 finds copied_ at 2 and leaves it; the one
  // due at 3 clears it.
  resets_.push_back(context_.scheduler.after(2.0, [this, button] {
    if (copied_ == button) {
      copied_.reset();
      showCopied();
    }
  }));
}

DetailLevel GeneralSettings::level() const {
  return SharedDefaults::detailLevel(context_.settings);
}

void GeneralSettings::showLogin() {
  const QSignalBlocker block(loginSwitch_);
  // Every status other than off shows the switch as on, not just one of them.
  loginSwitch_->setChecked(login_ != LoginItem::Status::off);
  errorText_->setText(q(loginError_.value_or(std::string())));
  errorRow_->setVisible(loginError_.has_value());
}

void GeneralSettings::showLevel() {
  const auto current = level();
  // Going from simple to technical, the exclusive group ignores the unchecking of simple_ here;
  // checking technical_ on the next line is what releases it. The handlers listen to clicked, so
  // nothing is stored.
  simple_->setChecked(current == DetailLevel::simple);
  technical_->setChecked(current == DetailLevel::technical);
  levelDetail_->setText(q(current == DetailLevel::technical ? Meaning::Settings::detailTechnicalDetail()
                                                            : Meaning::Settings::detailSimpleDetail()));
}

// At most one button shows the copied text, since copied_ holds one number or none; a copy from
// the other button moves the mark there at once.
void GeneralSettings::showCopied() {
  copyJSON_->setText(q(copied_ == 1 ? Meaning::Settings::copied() : Meaning::Settings::mcpCopyJSON()));
  copyLine_->setText(q(copied_ == 2 ? Meaning::Settings::copied() : Meaning::Settings::mcpCopyClaudeCode()));
}

/*
 * Fills the gear's menu and keeps its entries in step with the stored detail level and the
 * updater. refresh() reads both, once at construction and again before the menu opens. Picking a
 * level writes it to the suite at once, while the settings and update entries pass their work to
 * closePanelThen().
 */
#include "panel/GearMenu.hpp"

#include <QActionGroup>

#include "panel/PanelWindows.hpp"
#include "platform/Log.hpp"
#include "platform/SettingsSuite.hpp"
#include "platform/Updater.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningSettings.hpp"
#include "platform/SharedDefaults.hpp"
#include "visual/views/MenuLook.hpp"

using PanelKit::qs;

GearMenu::GearMenu(SettingsSuite& suite, Updater& updater, QWidget* parent)
    : FooterButton(QString(), parent), suite_(suite), updater_(updater) {
  setSymbol("gearshape");
  setAccessibleName(qs(Meaning::Panel::settings()));
  menu_ = new QMenu(this);
  MenuLook::apply(*menu_);
  settings_ = menu_->addAction(qs(Meaning::Panel::settings()));
  connect(settings_, &QAction::triggered, this, [this] {
    // Hands on a copy, so a later setOpenSettings() does not alter a call already under way.
    auto open = openSettings_;
    closePanelThen(open);
  });
  menu_->addSeparator();
  MenuLook::addHeading(*menu_, qs(Meaning::Settings::detailLevel()));
  levels_ = new QActionGroup(this);
  levels_->setExclusive(true);
  simple_ = menu_->addAction(qs(title(DetailLevel::simple)));
  technical_ = menu_->addAction(qs(title(DetailLevel::technical)));
  for (auto [action, level] : {std::pair{simple_, DetailLevel::simple}, std::pair{technical_, DetailLevel::technical}}) {
    action->setCheckable(true);
    levels_->addAction(action);
    // `triggered` fires for a user's pick but not for setChecked(), so refresh() can move the tick
    // without writing the level back.
    connect(action, &QAction::triggered, this, [this, level] {
      try {
        suite_.set(kDetailLevelKey, std::string(rawValue(level)));
      } catch (const std::exception& e) {
        // The tick has already moved by now; the next refresh() sets it back to the level that is
        // really stored.
        Log::category("panel")->warn("could not store the detail level: {}", e.what());
      }
    });
  }
  menu_->addSeparator();
  updates_ = menu_->addAction(qs(Meaning::Settings::checkForUpdates()));
  connect(updates_, &QAction::triggered, this, [this] {
    closePanelThen([this] { updater_.checkForUpdates(); });
  });
  connect(menu_, &QMenu::aboutToShow, this, &GearMenu::refresh);
  connect(this, &QAbstractButton::clicked, this, [this] {
    refresh();
    menu_->popup(mapToGlobal(QPoint(0, height())));
  });
  // The settings entry starts disabled, until a function to open the window is given.
  setOpenSettings(nullptr);
  refresh();
}

void GearMenu::setOpenSettings(std::function<void()> open) {
  openSettings_ = std::move(open);
  settings_->setEnabled(static_cast<bool>(openSettings_));
}

QAction* GearMenu::levelAction(DetailLevel level) const { return level == DetailLevel::simple ? simple_ : technical_; }

void GearMenu::refresh() {
  // The group is exclusive, so checking one level unchecks the other.
  levelAction(SharedDefaults::detailLevel(suite_))->setChecked(true);
  updates_->setEnabled(updater_.canCheck());
}

#pragma once
// The content of the menu-bar panel: one column 340 points wide over the backdrop, with
// the latest reading, what needs attention, the limit and full-charge controls, the cards
// that apply now and the footer. Built once; its host hands it new inputs with `setInputs`
// and it updates in place: sections come and go, kept widgets keep their hover, open
// menus, the full-charge options and the energy card. It calls its actions only when the
// user clicks, never while it builds.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "panel/PanelEnergyCard.hpp"
#include "panel/model/PanelInputs.hpp"
#include "panel/model/PanelPlan.hpp"
#include "visual/Accent.hpp"
#include "visual/Animations.hpp"
#include "visual/views/AnimationClock.hpp"

class AlertBanner;
class AmbientVideo;
class Backdrop;
class BatteryGlyph;
class ChargeToFullRow;
class FooterButton;
class FullChargeOptions;
class GearMenu;
class GlowSwitch;
class HeatCard;
class PanelInsightCard;
class ChargeCard;
class DeviceStrip;
class KeepAwakeRow;
class LowPowerRow;
class PillButton;
class PillSlot;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SettingsSuite;
class StatRow;
class Toast;
class CrossFade;
class ScaleFade;
class Tween;
class RollingLabel;
class Updater;

class Panel : public QWidget {
 public:
  /// A change of the percentage, over the whole panel.
  static constexpr Ease kPercentEase{0.35};
  /// A change of mood, over the hero.
  static constexpr Ease kMoodEase{0.8};
  /// Opening and closing the full-charge options, on the limit card.
  static constexpr Spring kChoosingSpring{0.35, 0.85, 0};
  /// How many points the soft bottom edge of a scrolled column fades over.
  static constexpr int kSoftEdge = 24;

  /// What the panel reaches outside itself; each has a working default.
  struct Services {
    SettingsSuite* suite = nullptr;   // "detail.level" and the full-charge choices; the shared suite
    Updater* updater = nullptr;       // the shared updater
    /// Opens the desktop's power settings; empty where the desktop has none (the buttons are off).
    std::function<void()> openBatterySettings;
    bool findBatterySettings = true;  // look the opener up on this desktop when none is given
    /// Opens the page on how to allow switching the limit; empty where it was not shipped.
    std::function<void()> openAccessPage;
    /// Opens the settings window (the gear's first entry); empty: that entry is off.
    std::function<void()> openSettings;
    /// Ends the application; `QApplication::quit` by default.
    std::function<void()> quit;
    /// The text of the operating system's version, for the support line.
    std::function<std::string()> osVersion;
    PanelEnergyCard::MonitorFactory monitors;
    AnimationClock clock = steadyAnimationClock();
    /// Reduce motion: no mood movie behind the glyph, and every change shows at once.
    bool reduceMotion = false;
    /// Reduce transparency: the backdrop is drawn opaque.
    bool reduceTransparency = false;
  };

  /// With every service's default.
  Panel();
  explicit Panel(Services services, QWidget* parent = nullptr);
  ~Panel() override;

  void setInputs(PanelInputs inputs);
  const PanelInputs& inputs() const { return inputs_; }
  const PanelPlan& plan() const { return plan_; }
  /// The full-charge options are open.
  bool choosing() const { return choosing_; }
  void setChoosing(bool choosing);
  void setReduceMotion(bool reduce);
  void setReduceTransparency(bool reduce);
  bool reduceMotion() const { return reduceMotion_; }

  /// Copies the support line of `code` to the clipboard, replacing what it held.
  void copySupportCode(std::uint64_t code);

  // The parts, for tests and the host.
  QWidget* section(PanelPlan::Section section) const;
  bool scrolls() const;
  QScrollArea* scrollArea() const { return scroll_; }
  /// The soft bottom edge, shown while the scrolled column goes on below.
  QWidget* softEdge() const { return softEdge_; }
  QWidget* footer() const { return footer_; }
  QLabel* noBatteryView() const { return noBattery_; }
  RollingLabel* percentView() const { return percent_; }
  /// The old look of the hero fading out after a change of mood.
  CrossFade* heroFade() const { return heroFade_; }
  /// The limit card, and the spring that moves its height when the options open or close.
  QWidget* limitCard() const { return limitCard_; }
  Tween* choosingSpring() const { return cardSpring_; }
  /// How the toast comes and goes: scaled from 0.96 and faded.
  ScaleFade* toastEffect() const { return toastEffect_; }
  Tween* toastTween() const { return toastTween_; }
  /// Some transition is running (its timer is on).
  bool moving() const;
  /// Ends every running transition at once.
  void settleMotion();
  QLabel* headlineView() const { return headline_; }
  QLabel* detailView() const { return detail_; }
  BatteryGlyph* glyph() const { return glyph_; }
  Backdrop* backdrop() const { return backdrop_; }
  AmbientVideo* video() const { return video_; }
  /// The hero's frame of layers, behind which the movie sits.
  QWidget* hero() const { return hero_; }
  /// The movie of the mood before, while it fades out.
  AmbientVideo* leavingVideo() const { return leavingVideo_; }
  /// The movies' cross-fade after a change of mood.
  Tween* videoFade() const { return videoFade_; }
  AlertBanner* topBanner() const { return topBanner_; }
  AlertBanner* bottomBanner() const { return bottomBanner_; }
  GlowSwitch* limitToggle() const { return limitToggle_; }
  QLabel* limitTitleView() const { return limitTitle_; }
  QLabel* limitCaptionView() const { return limitCaption_; }
  QWidget* limitRow() const { return limitRow_; }
  PillButton* batterySettingsButton() const { return settingsButton_; }
  /// "How to allow it", beside the limit that cannot be switched here.
  PillButton* accessPageButton() const { return accessButton_; }
  ChargeToFullRow* chargeToFullRow() const { return chargeRow_; }
  FullChargeOptions* options() const { return options_; }
  ChargeCard* fullChargeCard() const { return fullChargeCard_; }
  PillButton* stopButton() const { return stopButton_; }
  Toast* toast() const { return toast_; }
  StatRow* planRow() const { return planRow_; }
  HeatCard* heatCard() const { return heatCard_; }
  /// Made when an insight first shows.
  PanelInsightCard* insightCard() const { return insightCard_; }
  StatRow* powerRow() const { return powerRow_; }
  StatRow* healthRow() const { return healthRow_; }
  QWidget* healthDivider() const { return healthDivider_; }
  PanelEnergyCard* energyCard() const { return energyCard_; }
  KeepAwakeRow* keepAwakeRow() const { return keepAwakeRow_; }
  LowPowerRow* lowPowerRow() const { return lowPowerRow_; }
  QWidget* lowPowerDivider() const { return lowPowerDivider_; }
  FooterButton* supportCodeButton() const { return supportButton_; }
  FooterButton* debugButton() const { return debugButton_; }
  FooterButton* openButton() const { return openButton_; }
  FooterButton* quitButton() const { return quitButton_; }
  GearMenu* gearMenu() const { return gear_; }
  DeviceStrip* deviceStrip() const { return devices_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void hideEvent(QHideEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void apply();
  void applyHero();
  void applyHeadline();
  void applyLimitCard();
  void applyCards();
  void applyFooter();
  void fitHeight();
  void placeSoftEdge();
  void openRoute(const std::optional<Route>& route);
  std::function<void()> routeAction(const std::optional<Route>& route);
  void startFromOptions(const FullChargeRequest& request);
  void closeOptions();
  int naturalCardHeight() const;
  void releaseCardHeight();
  void stepCard();
  void stepToast();
  /// Centres the movies on the hero as it is laid out now.
  void placeVideo();
  void stepVideo();

  Services services_;
  PanelInputs inputs_;
  PanelPlan plan_;
  bool choosing_ = false;
  bool reduceMotion_ = false;

  Backdrop* backdrop_ = nullptr;
  QLabel* noBattery_ = nullptr;
  QWidget* content_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* softEdge_ = nullptr;
  QWidget* main_ = nullptr;
  QVBoxLayout* mainLayout_ = nullptr;
  std::vector<QWidget*> slots_;  // by section

  QWidget* hero_ = nullptr;
  BatteryGlyph* glyph_ = nullptr;
  AmbientVideo* video_ = nullptr;
  AmbientVideo* leavingVideo_ = nullptr;
  Tween* videoFade_ = nullptr;
  RollingLabel* percent_ = nullptr;
  CrossFade* heroFade_ = nullptr;
  std::optional<Accent> heroAccent_;
  QWidget* dot_ = nullptr;
  QLabel* headline_ = nullptr;
  QLabel* detail_ = nullptr;
  FooterButton* supportButton_ = nullptr;
  AlertBanner* topBanner_ = nullptr;
  AlertBanner* bottomBanner_ = nullptr;

  QWidget* limitCard_ = nullptr;
  Tween* cardSpring_ = nullptr;
  int cardFrom_ = 0;
  int cardTo_ = 0;
  QWidget* limitRow_ = nullptr;
  QLabel* limitTitle_ = nullptr;
  PillSlot* settingsSlot_ = nullptr;
  QLabel* limitCaption_ = nullptr;
  GlowSwitch* limitToggle_ = nullptr;
  PillButton* settingsButton_ = nullptr;
  PillSlot* accessSlot_ = nullptr;
  PillButton* accessButton_ = nullptr;
  QWidget* chargeDivider_ = nullptr;
  ChargeToFullRow* chargeRow_ = nullptr;
  FullChargeOptions* options_ = nullptr;
  ChargeCard* fullChargeCard_ = nullptr;
  PillButton* stopButton_ = nullptr;

  Toast* toast_ = nullptr;
  ScaleFade* toastEffect_ = nullptr;
  Tween* toastTween_ = nullptr;
  bool toastShown_ = false;
  DeviceStrip* devices_ = nullptr;
  StatRow* planRow_ = nullptr;
  HeatCard* heatCard_ = nullptr;
  PanelInsightCard* insightCard_ = nullptr;
  StatRow* powerRow_ = nullptr;
  QWidget* healthDivider_ = nullptr;
  StatRow* healthRow_ = nullptr;
  PanelEnergyCard* energyCard_ = nullptr;
  KeepAwakeRow* keepAwakeRow_ = nullptr;
  QWidget* lowPowerDivider_ = nullptr;
  LowPowerRow* lowPowerRow_ = nullptr;
  bool lowPowerFailed_ = false;  // the Low Power row shows a failed switch

  QWidget* footer_ = nullptr;
  QWidget* debugRow_ = nullptr;
  FooterButton* debugButton_ = nullptr;
  FooterButton* openButton_ = nullptr;
  GearMenu* gear_ = nullptr;
  FooterButton* quitButton_ = nullptr;
};

#pragma once
// The panel's card of what uses power now: up to three apps with their rate and the
// battery time quitting each would give back, then notes on the AI agents, an app keeping
// the machine awake and the last costly sleep. It measures only while it is on screen: its
// monitor's loop starts on a worker when the card first shows and takes no samples while it
// is hidden, so the card opens again with the rates it had. An app's rate that changes
// between two readings rolls its digits.
#include <QWidget>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <optional>
#include <thread>
#include <vector>

#include "ledgers/PanelEnergy.hpp"
#include "ledgers/SleepDrain.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/DetailLevel.hpp"
#include "platform/EnergyMonitor.hpp"
#include "visual/views/AnimationClock.hpp"

class ClickRow;
class QLabel;
class QVBoxLayout;
class SettingsSuite;

class PanelEnergyCard : public QWidget {
 public:
  /// Hands each of the monitor's changes to the main thread.
  using Publish = std::function<void(std::function<void()>)>;
  /// Makes the card's one monitor, publishing through the given hook.
  using MonitorFactory = std::function<std::shared_ptr<EnergyMonitor>(Publish)>;

  /// The process's own sampler, by default.
  explicit PanelEnergyCard(SettingsSuite& suite, MonitorFactory factory = {}, QWidget* parent = nullptr,
                           AnimationClock clock = steadyAnimationClock());
  ~PanelEnergyCard() override;

  void set(const BatterySnapshot& snapshot, const std::vector<SleepDrain::Stretch>& sleeps,
           std::function<void()> open);

  /// Whether the sampling loop runs and samples (the card is on screen).
  bool sampling() const { return worker_.joinable() && !hidden_->load(); }
  /// Loops running on their workers (one at most: it stays while the card is hidden).
  int runningLoops() const { return live_->load(); }
  const PanelEnergy& content() const { return content_; }
  ClickRow* header() const { return header_; }
  QLabel* statusView() const { return status_; }
  /// The shown app rows' accessibility labels, in order.
  std::vector<QString> rowLabels() const;
  /// The shown notes' texts, in order.
  std::vector<QString> noteTexts() const;
  /// With reduce motion (or while the panel is away) a new rate shows at once.
  void setReduceMotion(bool reduce) { reduceMotion_ = reduce; }
  /// Rebuilds the content from the monitor.
  void refresh();
  /// Rebuilds the content from these figures of a monitor (`rows` absent: still measuring).
  void present(const std::optional<std::vector<EnergyRanking::Row>>& rows,
               const std::optional<std::vector<AwakeHolders::Row>>& awake,
               const std::optional<std::vector<EnergyRanking::Row>>& all);

 protected:
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  void start();

  /// Hands the monitor's changes to the event loop while the card lives.
  struct Relay {
    std::mutex lock;
    PanelEnergyCard* card = nullptr;
  };

  SettingsSuite& suite_;
  std::shared_ptr<Relay> relay_;
  std::shared_ptr<EnergyMonitor> monitor_;
  std::shared_ptr<std::atomic<bool>> hidden_;
  std::shared_ptr<std::atomic<int>> live_ = std::make_shared<std::atomic<int>>(0);
  std::jthread worker_;
  std::optional<BatterySnapshot> snapshot_;
  std::vector<SleepDrain::Stretch> sleeps_;
  PanelEnergy content_;
  bool measured_ = false;
  DetailLevel shownLevel_ = DetailLevel::simple;
  std::vector<std::string> shownWording_;  // the rates the rows show, worded from the reading
  ClickRow* header_;
  QLabel* status_;
  QWidget* rows_ = nullptr;
  AnimationClock clock_;
  bool reduceMotion_ = false;
  /// The rate each app's row showed last, by the app's name.
  std::map<std::string, QString> shownRates_;
  QVBoxLayout* column_;
};

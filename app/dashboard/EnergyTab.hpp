#pragma once
// The Energy tab: what uses power right now, ranked live while the tab is shown and the
// window is on screen, with a search, a share bar per row and a Quit button for apps that may
// be quit; below it the usual drain, what used the battery since the last unplug, what keeps
// the machine awake and what the last sleeps cost.
#include <QLineEdit>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "dashboard/DashboardPage.hpp"
#include "dashboard/EnergyFeed.hpp"
#include "dashboard/EnergyPieces.hpp"
#include "dashboard/EnergyRow.hpp"
#include "dashboard/TabHeader.hpp"
#include "dashboard/model/EnergyPage.hpp"

class QLabel;
class SectionLabel;
class TextBlock;

class EnergyTab : public DashboardPage {
 public:
  EnergyTab(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent = nullptr);
  ~EnergyTab() override;
  void setInputs(const DashboardPageInputs& inputs) override;

  /// Whether the sampling loop runs (the page exists and the window is on screen).
  bool sampling() const { return sampling_; }
  const EnergyPage& values() const { return values_; }
  /// The values the sampler published last.
  const EnergyFeed::Values& published() const { return published_; }

  const TabHeader* header() const { return header_; }
  QWidget* total() const { return total_; }
  QLabel* totalValue() const { return totalValue_; }
  QWidget* searchRoom() const { return searchRoom_; }
  QLineEdit* searchField() const { return search_; }
  Measuring* measuring() const { return measuring_; }
  QLabel* agents() const { return agents_; }
  RowsCard* ranking() const { return ranking_; }
  QLabel* noMatch() const { return noMatch_; }
  /// The ranking's rows in the order shown.
  std::vector<EnergyRow*> rows() const;
  QLabel* usageTitle() const { return usageTitle_; }
  RowsCard* usageCard() const { return usage_; }
  QWidget* awakeRoom() const { return awakeRoom_; }
  RowsCard* awakeCard() const { return awake_; }
  RowsCard* sleepCard() const { return sleeps_; }

 private:
  /// Hands the sampler's values to the event loop while the tab lives.
  struct Relay {
    std::mutex lock;
    EnergyTab* tab = nullptr;
  };

  void setActive(bool active);
  void apply(const EnergyFeed::Values& values);
  void refresh();
  void updateRanking();
  void updateCards();

  EnergyFeedFactory factory_;
  std::shared_ptr<EnergyFeed> feed_;
  std::shared_ptr<Relay> relay_;
  std::jthread worker_;
  bool sampling_ = false;

  EnergyFeed::Values published_;
  DashboardData data_;
  std::optional<std::string> usualDrain_;
  EnergyPage values_;
  EnergyPage shownCards_;
  bool cardsShown_ = false;

  TabHeader* header_;
  QWidget* total_;
  QLabel* totalValue_;
  QLabel* totalCaption_;
  QWidget* searchRoom_;
  QLineEdit* search_;
  Measuring* measuring_;
  QWidget* rankingRoom_;
  QLabel* agents_;
  RowsCard* ranking_;
  QLabel* noMatch_ = nullptr;
  std::map<std::string, EnergyRow*> rowsById_;
  QWidget* usualDrainRow_;
  QLabel* usualDrainText_;
  QLabel* footer_;
  QLabel* usageTitle_;
  RowsCard* usage_;
  QWidget* awakeRoom_;
  RowsCard* awake_;
  RowsCard* sleeps_;
};

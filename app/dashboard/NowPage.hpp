#pragma once
// The Now page: what the battery does at this moment: the headline, the tip, the power
// flow, the charger, the plans, the status, the temperature, the last hours and, at the
// technical level, the raw readings. Built from one `NowModel` per moment; every widget is
// kept and updated in place.
#include <QLabel>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "dashboard/DashboardPage.hpp"
#include "dashboard/HistoryStrip.hpp"
#include "dashboard/InfoCard.hpp"
#include "dashboard/InsightCard.hpp"
#include "dashboard/PlanCard.hpp"
#include "dashboard/PowerFlowView.hpp"
#include "dashboard/TabHeader.hpp"
#include "dashboard/TextBlock.hpp"
#include "dashboard/model/NowModel.hpp"

class PillButton;

/// The raw readings: columns 110 points wide, 12 apart, wrapping onto further rows when the
/// page is too narrow for all of them.
class ReadingsGrid : public QWidget {
 public:
  static constexpr int kColumn = 110;
  static constexpr int kSpacing = 12;
  static constexpr int kRowSpacing = 12;
  explicit ReadingsGrid(QWidget* parent = nullptr);
  void setLines(const std::vector<Meaning::Line>& lines);
  /// How many columns fit in a row at `width`.
  static int columnsFor(int width);
  int rows() const;
  const std::vector<QWidget*>& columns() const { return columns_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  int columnHeight() const;
  void place();
  std::vector<Meaning::Line> lines_;
  std::vector<QWidget*> columns_;
};

class NowPage : public DashboardPage {
 public:
  NowPage(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent = nullptr);
  void setInputs(const DashboardPageInputs& inputs) override;

  const NowModel& model() const { return model_; }
  const TabHeader* header() const { return header_; }
  /// The tip card, when there is a tip.
  InsightCard* insight() const { return insight_; }
  PowerFlowView* flow() const { return flow_; }
  const TextBlock* powerSentence() const { return sentence_; }
  const TextBlock* wattsExplainer() const { return explainer_; }
  /// The space above the watts explainer.
  int explainerGap() const;
  const InfoCard* charger() const { return charger_; }
  const std::vector<PlanCard*>& plans() const { return plans_; }
  const QLabel* whyTitle() const { return why_; }
  const TextBlock* statusDetail() const { return statusDetail_; }
  /// "How to allow it", shown while the sentences say the limit can't be switched from here.
  PillButton* accessPageButton() const { return accessButton_; }
  const QLabel* thermalTitle() const { return thermalTitle_; }
  const TextBlock* thermalDetail() const { return thermalDetail_; }
  HistoryStrip* history() const { return strip_; }
  const TextBlock* historyFilling() const { return historyFilling_; }
  ReadingsGrid* readings() const { return readings_; }
  /// Shown: a block is on the page (its box is not hidden).
  bool shows(const QWidget* part) const;

 private:
  void setPlans(const std::vector<NowModel::PlanRow>& rows);

  NowModel model_;
  TabHeader* header_;
  QWidget* insightBox_;
  InsightCard* insight_ = nullptr;
  PowerFlowView* flow_;
  QWidget* sentenceBox_;
  TextBlock* sentence_;
  QWidget* explainerBox_;
  TextBlock* explainer_;
  QWidget* chargerBox_;
  InfoCard* charger_;
  QVBoxLayout* planList_;
  std::vector<PlanCard*> plans_;
  QWidget* dot_;
  QLabel* why_;
  TextBlock* statusDetail_;
  PillButton* accessButton_;
  QWidget* accessSlot_;
  QLabel* thermalTitle_;
  TextBlock* thermalDetail_;
  HistoryStrip* strip_;
  TextBlock* historyFilling_;
  QWidget* readingsBox_;
  ReadingsGrid* readings_;
};

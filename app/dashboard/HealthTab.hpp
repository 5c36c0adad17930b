#pragma once
// The Health tab: the health figure, the chart of daily health with its range picker and
// projection, the caption, the cycle and capacity figures, the report export and, when
// service is near, the battery-service card.
#include <QLabel>

#include "dashboard/CapsulePicker.hpp"
#include "dashboard/DashboardPage.hpp"
#include "dashboard/HealthChartView.hpp"
#include "dashboard/ServiceCard.hpp"
#include "dashboard/TabHeader.hpp"
#include "dashboard/model/HealthPage.hpp"
#include "dashboard/model/HealthRange.hpp"

class PillButton;
class QHBoxLayout;
class QVBoxLayout;
class TextBlock;

class HealthTab : public DashboardPage {
 public:
  HealthTab(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent = nullptr);
  void setInputs(const DashboardPageInputs& inputs) override;

  /// The chart range (starts at 90 days each time the tab is made).
  HealthRange range() const { return range_; }
  void setRange(HealthRange range);
  const HealthPage& values() const { return values_; }

  const TabHeader* header() const { return header_; }
  QLabel* percentLabel() const { return percent_; }
  CapsulePicker* rangePicker() const { return picker_; }
  HealthChartView* chart() const { return chart_; }
  QLabel* caption() const { return caption_; }
  PillButton* exportButton() const { return export_; }
  /// The service card, when there is one.
  ServiceCard* serviceCard() const { return service_; }

 private:
  void refresh();

  DashboardData data_;
  HealthRange range_ = HealthRange::quarter;
  HealthPage values_;
  TabHeader* header_;
  QLabel* percent_;
  CapsulePicker* picker_;
  HealthChartView* chart_;
  QLabel* caption_;
  QWidget* captionRoom_;
  QLabel* cyclesTitle_;
  TextBlock* cyclesDetail_;
  QLabel* cyclesLabel_;
  QHBoxLayout* figures_;
  std::vector<QWidget*> figureColumns_;
  TextBlock* figuresCaption_;
  PillButton* export_;
  QVBoxLayout* column_;
  ServiceCard* service_ = nullptr;
};

#pragma once
// The recent battery level as a row of rounded bars, newest on the right, charging samples
// in the charging colours, with a thin line at the charge limit.
#include <QWidget>
#include <optional>
#include <vector>

#include "dashboard/model/HistoryStripLayout.hpp"
#include "visual/Accent.hpp"

class HistoryStrip : public QWidget {
 public:
  static constexpr int kHeight = 54;
  explicit HistoryStrip(QWidget* parent = nullptr);
  void setInputs(const std::vector<HistorySample>& samples, std::optional<int> limit, const Accent& accent);
  HistoryStripLayout layout() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<HistorySample> samples_;
  std::optional<int> limit_;
  Accent accent_ = Accent::charging;
};

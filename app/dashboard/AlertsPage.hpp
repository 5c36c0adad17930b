#pragma once
// The Alerts tab: the alert history, newest first, under the compatibility note when there is
// one, or a calm empty state. Rows are kept by alert id. The first screenful (and at least up
// to the highlighted row) is made at once, the rest in batches between event-loop turns, so a
// long history never holds up a frame.
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dashboard/AlertRow.hpp"
#include "dashboard/DashboardPage.hpp"

class QVBoxLayout;
class TabHeader;
class TextBlock;

class AlertsPage : public DashboardPage {
 public:
  /// `openSettings` opens the power settings (by default the desktop's tool; empty disables the button).
  AlertsPage(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent = nullptr,
             std::optional<std::function<void()>> openSettings = std::nullopt);

  void setInputs(const DashboardPageInputs& inputs) override;

  const TabHeader* header() const { return header_; }
  /// The note banner (hidden without a note) and its text.
  const QWidget* note() const { return noteBox_; }
  const TextBlock* noteText() const { return noteText_; }
  /// The empty state (hidden while there are alerts).
  const QWidget* empty() const { return emptyBox_; }
  /// The rows made so far, in order.
  std::vector<AlertRow*> rows() const;
  /// Rows still to make.
  std::size_t pending() const { return events_.size() - made_; }
  /// Makes the next batch at once (what the event loop does between turns).
  void makeNextBatch();

 private:
  struct Entry {
    BatteryAlert event;
    AlertRow::Values values;
  };
  void makeRows(std::size_t upTo);
  void scheduleRest();
  double viewportHeight() const;

  std::function<void()> openSettings_;
  TabHeader* header_;
  QWidget* noteBox_;
  TextBlock* noteText_;
  QWidget* emptyBox_;
  QWidget* list_;
  QVBoxLayout* listColumn_;
  std::vector<AlertRow::Values> events_;
  std::size_t made_ = 0;
  std::map<std::string, AlertRow*> rows_;
  std::vector<AlertRow*> order_;
  QTimer batches_;
};

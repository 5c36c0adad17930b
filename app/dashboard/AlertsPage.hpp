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
#include "model/Calendar.hpp"

class QVBoxLayout;
class TabHeader;
class TextBlock;

/// The rows one under the other, placed by hand: a row's height is measured once per width,
/// so adding a batch of rows measures only those.
class AlertList : public QWidget {
 public:
  explicit AlertList(QWidget* parent = nullptr);
  /// The rows in order (children of this list).
  void setRows(std::vector<AlertRow*> rows);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent*) override;

 private:
  void place();
  std::vector<AlertRow*> rows_;
};

class TextLinkButton;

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
  /// "How to allow it" in the note, shown while the limit reads but may not be switched.
  QAbstractButton* noteAccessButton() const;
  /// The empty state (hidden while there are alerts).
  const QWidget* empty() const { return emptyBox_; }
  /// The rows made so far, in order.
  std::vector<AlertRow*> rows() const;
  /// Rows still to make.
  std::size_t pending() const { return events_.size() - done_; }
  /// Makes the next batch at once (what the event loop does between turns).
  void makeNextBatch();

 private:
  /// Brings rows [done_, upTo) up to date with the current inputs.
  void makeRows(std::size_t upTo);
  void scheduleRest();
  double viewportHeight() const;
  AlertRow::Values valuesAt(std::size_t i);

  std::function<void()> openSettings_;
  TabHeader* header_;
  QWidget* noteBox_;
  TextBlock* noteText_;
  TextLinkButton* noteAccess_;
  QWidget* emptyBox_;
  AlertList* list_;
  // The current inputs.
  std::vector<BatteryAlert> events_;
  std::vector<std::string> keys_;  // one per alert: its id and which of that id it is
  Date now_;
  std::optional<Calendar> calendar_;
  DetailLevel level_ = DetailLevel::simple;
  std::optional<std::string> selected_;
  // The time texts at `now_`, by alert time.
  std::map<double, std::string> whens_;
  // Rows [0, done_) show the current inputs; rows after them still show earlier ones.
  std::size_t done_ = 0;
  std::map<std::string, AlertRow*> rows_;
  std::vector<AlertRow*> order_;
  QTimer batches_;
};

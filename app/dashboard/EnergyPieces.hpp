#pragma once
// The small pieces of the Energy tab: a row of two lines, the measuring line, a card of
// rows with hairline dividers, and the search field.

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <string>

#include "visual/views/AnimationClock.hpp"
#include "visual/views/GlassCard.hpp"

class QVBoxLayout;

/// A title over a detail that may wrap; the detail in the warning colour when `warn`.
class TwoLineRow : public QWidget {
 public:
  TwoLineRow(const std::string& title, const std::string& detail, bool warn, QWidget* parent = nullptr);
  void set(const std::string& title, const std::string& detail, bool warn);
  QLabel* title() const { return title_; }
  QLabel* detail() const { return detail_; }
  bool warn() const { return warn_; }

 private:
  QLabel* title_;
  QLabel* detail_;
  bool warn_ = false;
};

/// A small turning activity indicator; it stands still with reduce motion.
class ActivitySpinner : public QWidget {
 public:
  explicit ActivitySpinner(QWidget* parent = nullptr, AnimationClock clock = steadyAnimationClock());
  void setReduceMotion(bool reduce);
  bool turning() const { return timer_.isActive(); }
  QSize sizeHint() const override { return {16, 16}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  AnimationClock clock_;
  bool reduceMotion_ = false;
  QTimer timer_;
};

/// "Measuring…" with the spinner, or "nothing to show" without it, on a glass card.
class Measuring : public GlassCard {
 public:
  explicit Measuring(bool empty, QWidget* parent = nullptr, AnimationClock clock = steadyAnimationClock());
  void setEmpty(bool empty);
  void setReduceMotion(bool reduce) { spinner_->setReduceMotion(reduce); }
  bool empty() const { return empty_; }
  ActivitySpinner* spinner() const { return spinner_; }
  QLabel* text() const { return text_; }

 private:
  bool empty_ = false;
  ActivitySpinner* spinner_;
  QLabel* text_;
};

/// A glass card holding rows one under another, a hairline inset from the leading edge
/// between two rows. The card owns the rows; `setRows` replaces them.
class RowsCard : public GlassCard {
 public:
  explicit RowsCard(int dividerInset, QWidget* parent = nullptr);
  /// Shows these widgets in order (taking ownership); earlier rows not among them are deleted.
  void setRows(const std::vector<QWidget*>& rows);
  const std::vector<QWidget*>& rows() const { return rows_; }

 private:
  int inset_;
  QVBoxLayout* layout_;
  std::vector<QWidget*> rows_;
  std::vector<QWidget*> dividers_;
};

/// A plain text of a card (no rows): 16 points of padding, body text in the secondary colour.
QLabel* cardNote(const std::string& text, QWidget* parent = nullptr);

#pragma once
// The title of a page with an optional wrapped subtitle and an optional trailing view, the
// two aligned on their first baselines.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "dashboard/TextBlock.hpp"

class TabHeader : public QWidget {
 public:
  TabHeader(const QString& title, const std::optional<QString>& subtitle = std::nullopt, QWidget* parent = nullptr);
  void setTitle(const QString& title);
  void setSubtitle(const std::optional<QString>& subtitle);
  /// Puts `trailing` at the end of the header row (the header takes it).
  void setTrailing(QWidget* trailing);
  /// Lets `label`, a one-line figure of the trailing view, get smaller (down to `minimumScale`
  /// of its font) where the header is too narrow for it beside the title on one line: the
  /// figure gives way before the title wraps.
  void setShrinking(QLabel* label, double minimumScale);

  const TextBlock* title() const { return title_; }
  const TextBlock* subtitle() const { return subtitle_; }

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  /// Moves the title or the trailing view down so their first baselines meet.
  void alignBaselines();
  /// Sizes the shrinking figure for the header's width.
  void fitShrinking();

  TextBlock* title_;
  TextBlock* subtitle_;
  QHBoxLayout* row_;
  QVBoxLayout* texts_;
  QWidget* trailing_ = nullptr;
  QLabel* shrinking_ = nullptr;
  QFont shrinkingFont_;  // at full size
  double minimumScale_ = 1;
};

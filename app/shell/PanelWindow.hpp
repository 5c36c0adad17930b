#pragma once
// The panel's window: a pop-up 340 points wide at the panel window level, opened under the
// status item (above it when the item sits low), closed by a click outside or Escape. While it
// is on screen it is the poller's live viewer "panel" and its content takes new inputs.
#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "panel/PanelWindows.hpp"
#include "shell/PanelContent.hpp"
#include "shell/model/PanelHostFields.hpp"

class QScrollArea;

class PanelWindow : public QWidget {
  Q_OBJECT
 public:
  /// The property that names a window's level; the panel's is `level`. The panel's own
  /// elements close every window at this level before they open another place.
  static constexpr const char* levelProperty = kWindowLevelProperty;
  static constexpr int level = kPanelWindowLevel;

  /// `inputs` gathers fresh inputs for a screen's available height (none without a screen);
  /// `live` is told when the window comes on screen (true) and leaves it (false).
  PanelWindow(PanelContent* content, std::function<PanelHostFields(std::optional<double>)> inputs,
              std::function<void(bool)> live);

  PanelContent& content() const { return *content_; }

  /// Opens the panel under `anchor` (on the screen that holds it), else at the primary
  /// screen's top right; closes it when it is open.
  void toggle(const std::optional<QRect>& anchor);
  void open(const std::optional<QRect>& anchor);
  /// New inputs, taken only while the window is on screen.
  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<double> availableHeight(const std::optional<QRect>& anchor) const;
  void fit(const std::optional<QRect>& anchor);
  /// Sizes the window to its content (within the last maximum height) and places it.
  void place(const std::optional<QRect>& anchor);

  PanelContent* content_;
  QScrollArea* scroll_;
  std::function<PanelHostFields(std::optional<double>)> inputs_;
  std::function<void(bool)> live_;
  std::optional<QRect> anchor_;
  QElapsedTimer closedAt_;
  double maxHeight_ = 760;
  bool placing_ = false;
};

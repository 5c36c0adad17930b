#pragma once
// Where the power goes right now: the charger, the machine and the battery joined by two
// connections whose dashes run with the flow. The dashes are small children of their own,
// so their motion repaints only them; the diagram itself repaints only when what it says
// changes, and each node is drawn once into a picture that every later repaint copies.
#include <QPixmap>
#include <QWidget>
#include <array>

#include "dashboard/FlowDashes.hpp"
#include "dashboard/model/PowerFlowLayout.hpp"
#include "visual/views/AnimationClock.hpp"

class PowerFlowView : public QWidget {
 public:
  struct Inputs {
    PowerFlow flow;
    BatterySnapshot snapshot;
    Accent accent = Accent::charging;
    DetailLevel level = DetailLevel::simple;
    bool operator==(const Inputs&) const = default;
  };

  PowerFlowView(AnimationClock clock, bool reduceMotion, QWidget* parent = nullptr);
  void setInputs(const Inputs& inputs);
  /// The layout at the current width.
  const PowerFlowLayout& layout() const { return layout_; }
  /// The dashes of the charger-to-machine and machine-and-battery connections.
  FlowDashes* chargerDashes() const { return dashes_[0]; }
  FlowDashes* batteryDashes() const { return dashes_[1]; }
  bool reduceMotion() const { return reduceMotion_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void relayout();
  /// The picture of node `i` (charger, machine, battery) and where it goes, drawn when first
  /// needed after a change.
  /// The charger, the Mac and the battery, in that order.
  std::array<const PowerFlowLayout::Node*, 3> nodes() const;
  const QPixmap& nodePicture(int i, QRect& frame);

  AnimationClock clock_;
  bool reduceMotion_;
  Inputs inputs_;
  bool hasInputs_ = false;
  PowerFlowLayout layout_;
  FlowDashes* dashes_[2];
  std::array<QPixmap, 3> nodePictures_;
};

#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "visual/Accent.hpp"
#include "visual/Animations.hpp"
#include "visual/GlyphLayout.hpp"
#include "visual/views/AnimationClock.hpp"

class PulsingBolt;

/// The large drawn battery: a glass body, the level in the accent with a sheen and a glow,
/// the band above the limit in a second accent, the limit's mark and number, and the
/// pulsing bolt while charging. Changes of charge and limit move on springs.
class BatteryGlyph : public QWidget {
 public:
  struct State {
    int percent = 0;
    std::optional<int> limit;
    Accent accent = Accent::charging;
    bool charging = false;
    std::optional<Accent> overLimit;
    bool operator==(const State&) const = default;
  };
  /// Changes of the limit move on this spring; changes of charge on `Animations::spring`.
  static constexpr Spring kLimitSpring{0.5, 0.75, 0};

  explicit BatteryGlyph(QWidget* parent = nullptr, AnimationClock clock = steadyAnimationClock());

  void setState(const State& state);
  const State& state() const { return state_; }
  /// Reduce motion: the bolt stands still at full opacity.
  void setReduceMotion(bool reduce);
  /// The layout at this moment of the springs, body at the origin.
  GlyphLayout layout() const;
  /// The body's top left corner within the widget.
  QPointF bodyOrigin() const { return {0, GlyphLayout::kOverhang}; }
  const PulsingBolt* bolt() const { return bolt_; }
  /// Moves the springs to the clock's present.
  void tick();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double shownPercent() const;
  std::optional<double> shownLimit() const;
  void placeBolt();
  void paintGlyph(QPainter& painter, const GlyphLayout& layout) const;

  AnimationClock clock_;
  State state_;
  bool stated_ = false;  // a state was set: the next one moves the glyph
  bool reduceMotion_ = false;
  double percentFrom_ = 0;
  double percentAt_ = -1e9;
  double limitFrom_ = 0;
  double limitAt_ = -1e9;
  PulsingBolt* bolt_;
  QTimer timer_;
  // The glyph at rest, drawn once for this layout and state.
  QPixmap picture_;
  GlyphLayout pictured_;
  State picturedState_;
};

/*
 * Draws a battery from a layout worked out afresh from the clock, with one spring for the charge
 * and one for the limit. setState records where each moving value stands and when it set off, and
 * shownPercent and shownLimit derive the present value from that. The timer runs while a spring
 * moves, and its state also tells paintEvent whether to draw directly or use the stored picture.
 * The bolt is a child widget with its own painting, placed and switched by placeBolt.
 */
#include "visual/views/BatteryGlyph.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/PulsingBolt.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

QLinearGradient vertical(const QRectF& r, const Colour& top, const Colour& bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, qtColour(top));
  g.setColorAt(1, qtColour(bottom));
  return g;
}

}  // namespace

BatteryGlyph::BatteryGlyph(QWidget* parent, AnimationClock clock)
    : QWidget(parent), clock_(std::move(clock)), bolt_(new PulsingBolt(GlyphLayout::kBoltSize, this, clock_)) {
  setAttribute(Qt::WA_TranslucentBackground);
  bolt_->hide();
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, &BatteryGlyph::tick);
  setFixedSize(sizeHint());
  placeBolt();
}

QSize BatteryGlyph::sizeHint() const {
  return QSize(int(GlyphLayout::kWidth), int(GlyphLayout::kBodyHeight + GlyphLayout::kOverhang));
}

void BatteryGlyph::setState(const State& state) {
  // The same state again (every live tick brings one) repaints nothing and starts nothing.
  if (state == state_ && stated_) return;
  // The first state is where the glyph stands: only changes move it (a glyph made afresh
  // for a page built again does not fill up again, and its glow is not blurred frame by frame).
  if (!stated_) {
    stated_ = true;
    state_ = state;
    percentFrom_ = state.percent;
    // A start this far in the past leaves the spring long settled, so the value stands at its
    // target at once.
    percentAt_ = -1e9;
    limitFrom_ = state.limit.value_or(0);
    limitAt_ = -1e9;
    placeBolt();
    update();
    return;
  }
  const double now = clock_();
  const bool moves = state.percent != state_.percent || state.limit != state_.limit;
  if (state.percent != state_.percent) {
    // Taken while state_ still holds the old target. If a move from 50 to 80 has reached 65 when
    // 30 arrives, the new move starts at 65.
    percentFrom_ = shownPercent();
    percentAt_ = now;
  }
  if (state.limit != state_.limit) {
    const auto shown = shownLimit();
    limitFrom_ = shown.value_or(state.limit.value_or(0));
    // Only a change from one limit to another slides. A limit that appears stands at its place at
    // once, because there is no earlier position to move from.
    limitAt_ = shown && state.limit ? now : -1e9;
  }
  state_ = state;
  placeBolt();
  // A change of accent or charging alone needs one repaint and no timer.
  if (moves) timer_.start();
  update();
}

void BatteryGlyph::setReduceMotion(bool reduce) {
  reduceMotion_ = reduce;
  placeBolt();
}

double BatteryGlyph::shownPercent() const {
  const double t = clock_() - percentAt_;
  return percentFrom_ + (state_.percent - percentFrom_) * Animations::spring.progress(t);
}

std::optional<double> BatteryGlyph::shownLimit() const {
  if (!state_.limit) return std::nullopt;
  const double t = clock_() - limitAt_;
  return limitFrom_ + (*state_.limit - limitFrom_) * kLimitSpring.progress(t);
}

GlyphLayout BatteryGlyph::layout() const {
  const double numberHeight = QFontMetricsF(BundledFonts::font(Fonts::section)).height();
  return GlyphLayout::of(shownPercent(), shownLimit(), state_.overLimit.has_value(), state_.charging, numberHeight);
}

void BatteryGlyph::tick() {
  const double now = clock_();
  // Both springs must be at rest, as they start at different times. Stopping before the update
  // lets the final paint go into the stored picture.
  if (Animations::spring.settled(now - percentAt_) && kLimitSpring.settled(now - limitAt_)) timer_.stop();
  update();
}

void BatteryGlyph::placeBolt() {
  // Charging is passed as true whatever the state, because the bolt's frame is read without a
  // check. The fixed charge of 0 keeps its place independent of the level, and whether it shows is
  // decided below.
  const auto frame = GlyphLayout::of(0, std::nullopt, false, true).bolt;
  bolt_->setGeometry(qtRect(*frame).translated(bodyOrigin()).toRect());
  bolt_->setVisible(state_.charging);
  bolt_->setPulses(state_.charging && !reduceMotion_);
}

void BatteryGlyph::paintEvent(QPaintEvent*) {
  const GlyphLayout l = layout();
  QPainter p(this);
  // While a spring moves every frame is drawn afresh; at rest the glyph is drawn once into a
  // picture, and what repaints it from below or above (the pulsing bolt, the mood movie)
  // copies that.
  if (timer_.isActive()) {
    paintGlyph(p, l);
    return;
  }
  const qreal ratio = devicePixelRatioF();
  // The layout carries no accents, so the state is compared as well. The ratio changes when the
  // window moves to a screen of another density.
  if (picture_.isNull() || !(pictured_ == l) || !(picturedState_ == state_) || picture_.devicePixelRatio() != ratio ||
      picture_.deviceIndependentSize().toSize() != size()) {
    picture_ = QPixmap(size() * ratio);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    QPainter into(&picture_);
    paintGlyph(into, l);
    pictured_ = l;
    picturedState_ = state_;
  }
  p.drawPixmap(0, 0, picture_);
}

void BatteryGlyph::paintGlyph(QPainter& p, const GlyphLayout& l) const {
  p.setRenderHint(QPainter::Antialiasing);
  // The shift is not undone, so callers draw nothing more with this painter afterwards.
  p.translate(bodyOrigin());

  // Nub and shell.
  p.fillPath(capsuleShape(qtRect(l.nub)), qtColour(Colour::white(0.35)));
  const QRectF body = qtRect(l.body);
  p.fillPath(roundedShape(body, GlyphLayout::kShellRadius), qtColour(Colour::white(0.05)));
  // A stroke lies centred on its path. Moving the path in by half the stroke keeps the edge within
  // the body, and the radius shrinks by as much to keep the corners parallel.
  const double half = GlyphLayout::kShellEdge / 2;
  p.setPen(QPen(QBrush(vertical(body, Colour::white(0.45), Colour::white(0.12))), GlyphLayout::kShellEdge));
  p.setBrush(Qt::NoBrush);
  p.drawPath(roundedShape(body.adjusted(half, half, -half, -half), GlyphLayout::kShellRadius - half));

  // Level, its glow and its sheen.
  const QRectF level = qtRect(l.level);
  const QPainterPath levelShape = roundedShape(level, GlyphLayout::kLevelRadius);
  // The glow goes down before the fill, which then covers the part inside the shape.
  Glow::draw(p, levelShape, qtColour(state_.accent.top.withOpacity(0.75)), GlyphLayout::kGlowRadius);
  p.fillPath(levelShape, vertical(level, state_.accent.top, state_.accent.bottom));
  const QRectF sheen = qtRect(l.sheen);
  // The gradient ends at half the sheen's height, so the lower half stays clear.
  QLinearGradient shine(sheen.topLeft(), QPointF(sheen.left(), sheen.center().y()));
  shine.setColorAt(0, qtColour(Colour::white(0.45)));
  shine.setColorAt(1, Qt::transparent);
  p.fillPath(roundedShape(sheen, GlyphLayout::kLevelRadius), shine);

  // The charge above the limit.
  if (l.band && state_.overLimit && l.band->width > 0) {
    const QRectF band = qtRect(*l.band);
    const QPainterPath bandShape = trailingRoundedShape(band, GlyphLayout::kLevelRadius);
    Glow::draw(p, bandShape, qtColour(state_.overLimit->top.withOpacity(0.75)), GlyphLayout::kGlowRadius);
    p.fillPath(bandShape, vertical(band, state_.overLimit->top, state_.overLimit->bottom));
  }

  // The limit's mark and number.
  if (l.mark && l.number && state_.limit) {
    QPainterPath mark;
    mark.addRect(qtRect(*l.mark));
    Glow::draw(p, mark, qtColour(Colour::white(0.6)), GlyphLayout::kMarkGlowRadius);
    p.fillPath(mark, qtColour(Colour::white(0.85)));
    p.setFont(BundledFonts::font(Fonts::section));
    p.setPen(qtColour(Palette::text));
    // The number shows the new limit straight away, while its place and the mark still slide there
    // on the spring.
    BundledFonts::drawFigures(p, qtRect(*l.number), QString::number(*state_.limit));
  }
}

/*
 * Animates and paints a battery as liquid inside a device's shape, with the percentage below.
 * Showing the widget stamps the clock, clears the settled flag and starts the one-shot timer that
 * ends the intro, while syncFrames decides whether the repeating frame timer runs. Painting takes
 * one frame from the clock, composes the picture off screen from halo, art or symbol, masked
 * liquid and bolt, and then draws it with its caption. Motionless pictures are kept and reused
 * until the reading, the level or the pixel ratio changes.
 */
#include "dashboard/DeviceVisual.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QShowEvent>
#include <cmath>
#include <map>
#include <utility>

#include "visual/Palette.hpp"
#include "visual/Symbols.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"

namespace {

// The picture's frame and the glow's, as shares of the side.
constexpr double kFrameWidth = 1.2, kFrameHeight = 1.1;
// The glow is taller than the frame, so the frame starts (1.3 - 1.1) / 2 = 0.1 of the side below
// the widget's top: 11.2 points for a side of 112.
constexpr double kGlowWidth = 1.45, kGlowHeight = 1.3;
constexpr double kSpacing = 0.04;
constexpr int kFrameMs = int(DeviceMotion::frameInterval * 1000);
constexpr int kSettleMs = int(DeviceMotion::settleTime * 1000);

// Joins the wave's points into a closed outline that can be filled. At least one point is
// required, since the path starts at front().
QPainterPath wavePath(const QRectF& r, double level, double phase, double amplitude, const Rect& box) {
  const auto points = DeviceMotion::wave({r.x(), r.y(), r.width(), r.height()}, level, phase, amplitude, box);
  QPainterPath path;
  path.moveTo(points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
  path.closeSubpath();
  return path;
}

/// The liquid in `r`: a dark screen when asked, the back and the front wave with its gloss, and
/// the bubbles while charging and moving.
void paintLiquid(QPainter& p, const QRectF& r, const DeviceMotion::Frame& f, const Accent& accent, bool charging,
                 bool dark, const Rect& box) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  if (dark) p.fillRect(r, qtColour(Palette::backdropBottom.faded(0.94)));
  const double a = DeviceMotion::amplitude(f.motionless);
  // The back wave goes first, paler and with 0.8 of the amplitude, so the front wave covers it
  // except where their crests differ.
  p.setBrush(qtColour(accent.top.faded(0.45)));
  p.drawPath(wavePath(r, f.level, DeviceMotion::backPhase(f.t), 0.8 * a, box));
  const QPainterPath front = wavePath(r, f.level, DeviceMotion::frontPhase(f.t), a, box);
  // The gradient spans the whole rectangle and not just the liquid, so a given height keeps its
  // colour as the level rises.
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, qtColour(accent.top));
  fill.setColorAt(1, qtColour(accent.bottom));
  p.setBrush(fill);
  p.drawPath(front);
  // The gloss fades out at half height; below that the gradient stays at its last, transparent
  // colour.
  QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
  gloss.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.35f));
  gloss.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
  p.setBrush(gloss);
  p.drawPath(front);
  // Bubbles depend on the time, which the key of the kept still picture does not hold, so a
  // motionless frame must not draw them.
  if (charging && !f.motionless) {
    for (const auto& b : DeviceMotion::bubbles(f.t, f.level, box, r.width(), r.height())) {
      // fromRgbF takes an alpha from 0 to 1 only, hence the clamp.
      p.setBrush(QColor::fromRgbF(1, 1, 1, float(std::clamp(b.opacity, 0.0, 1.0))));
      p.drawEllipse(QPointF(r.x() + b.centre.x, r.y() + b.centre.y), b.diameter / 2, b.diameter / 2);
    }
  }
  p.restore();
}

/// Keeps only what lies inside `mask`'s alpha.
void maskWith(QImage& image, const QImage& mask) {
  QPainter p(&image);
  // DestinationIn multiplies what is already in the image by the mask's alpha: at alpha 128 about
  // half of a pixel's cover remains. The mask is stretched over the image, so their resolutions
  // may differ.
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(0, 0, image.width(), image.height()), mask);
}

/// The bolt's outline at a size, centred on the origin; made once per size (event loop only).
const QPainterPath& boltPath(double size) {
  // References handed out stay valid as the map grows, because std::map does not move its entries.
  // A symbol that is not found leaves an empty path, which is kept too and makes paintBolt return
  // early.
  static std::map<double, QPainterPath> paths;
  auto it = paths.find(size);
  if (it == paths.end()) {
    QPainterPath path;
    if (const auto entry = Symbols::find("bolt.fill")) {
      QFont font = BundledFonts::icons(size);
      font.setWeight(QFont::Black);
      path.addText(0, 0, font, QString::fromUcs4(&entry->codePoint, 1));
      // addText places the glyph on its baseline; shifting by the centre of its bounds puts the
      // middle of the shape on the origin.
      path.translate(-path.boundingRect().center());
    }
    it = paths.emplace(size, path).first;
  }
  return it->second;
}

/// A symbol's shape as an alpha mask of `pixels` square; made once per symbol and size (event loop only).
const QImage& symbolMask(const std::string& symbol, int pixels, double square) {
  // The key leaves out `square`, because the scale below stretches the square over all the pixels
  // whatever its size: 89.6 points on 90 pixels gives 90 / 89.6.
  static std::map<std::pair<std::string, int>, QImage> masks;
  auto it = masks.find({symbol, pixels});
  if (it == masks.end()) {
    QImage glyph(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
      // The inner scope ends this painter before the image is moved into the map.
      QPainter gp(&glyph);
      gp.scale(pixels / square, pixels / square);
      Icons::draw(gp, symbol, QRectF(0, 0, square, square), square, Qt::white);
    }
    it = masks.emplace(std::make_pair(symbol, pixels), std::move(glyph)).first;
  }
  return it->second;
}

/// The heavy white bolt with its dark shadow, centred on `centre`.
void paintBolt(QPainter& p, QPointF centre, double size) {
  if (size <= 0) return;
  // A copy, since translating the shared path would shift the bolt for later calls.
  QPainterPath path = boltPath(size);
  if (path.isEmpty()) return;
  path.translate(centre);
  Glow::draw(p, path, QColor::fromRgbF(0, 0, 0, 0.35f), 3, QPointF(0, 1));
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(path, Qt::white);
  p.restore();
}

/// Saturation 0: every pixel grey at its own luminance, alpha kept.
void desaturate(QImage& image) {
  // Works on 32-bit pixels. The weights add up to 1000 and the 500 rounds to nearest: (200, 100,
  // 50) gives 124700 / 1000 = 124. On premultiplied pixels no channel exceeds alpha, so the grey
  // does not either and the pixel stays valid.
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = row[x];
      const int grey = (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114 + 500) / 1000;
      row[x] = qRgba(grey, grey, grey, qAlpha(c));
    }
  }
}

}  // namespace

// Neither timer starts here; showEvent does that. The clock is called at once, so it must be
// callable, and a cache passed in is not owned and must outlive the widget, since setReading asks
// it again.
DeviceVisual::DeviceVisual(const Reading& reading, double side, const FontToken& number, QWidget* parent,
                           AnimationClock clock, DeviceArtCache* cache)
    : QWidget(parent),
      reading_(reading),
      side_(side),
      number_(number),
      clock_(std::move(clock)),
      cache_(cache ? cache : &DeviceArtCache::shared()) {
  art_ = cache_->art(reading_.model);
  shownAt_ = clock_();
  frames_.setInterval(kFrameMs);
  connect(&frames_, &QTimer::timeout, this, &DeviceVisual::advance);
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &DeviceVisual::settle);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Does not restart the intro: a new percentage during the rise simply becomes the target of the
// next frame. The size can change because the age is part of the caption, so the layout is told
// only when the hint differs.
void DeviceVisual::setReading(const Reading& reading) {
  if (reading == reading_) return;
  const bool newModel = reading.model != reading_.model;
  const QSize before = sizeHint();
  reading_ = reading;
  if (newModel) art_ = cache_->art(reading_.model);
  if (sizeHint() != before) updateGeometry();
  update();
}

void DeviceVisual::setReduceMotion(bool reduce) {
  if (reduce == reduceMotion_) return;
  reduceMotion_ = reduce;
  syncFrames();
  update();
}

void DeviceVisual::setStill(bool still) {
  if (still == still_) return;
  still_ = still;
  syncFrames();
  update();
}

// Needs no repaint, because liveness is not an input of frame(). The start time and the settle
// timer are left alone, so an intro that went out of sight resumes where the clock now stands, or
// is already over.
void DeviceVisual::setLive(bool live) {
  if (live == live_) return;
  live_ = live;
  syncFrames();
}

// The level follows the time since the widget was shown, not a count of ticks, so late or dropped
// ticks do not slow the rise.
DeviceMotion::Frame DeviceVisual::frame() const {
  return DeviceMotion::frame(clock_() - shownAt_, settled_, reduceMotion_, still_, reading_.percent);
}

QString DeviceVisual::caption() const { return QString::fromStdString(DeviceMotion::caption(frame().level, reading_.age)); }

const Accent& DeviceVisual::accent() const {
  return DeviceMotion::accent(reading_.percent, reading_.charging, reading_.stale);
}

// The settle timer and this check both end the intro; whichever comes first wins, and settle()
// ignores the second.
void DeviceVisual::advance() {
  if (clock_() - shownAt_ >= DeviceMotion::settleTime) {
    settle();
    return;
  }
  update();
}

void DeviceVisual::settle() {
  settle_.stop();
  if (settled_) return;
  // Must be set before syncFrames, which reads it to stop the ticks. The update that follows then
  // paints the settled state, as no further tick would.
  settled_ = true;
  setProperty("settling", false);
  syncFrames();
  update();
}

void DeviceVisual::syncFrames() {
  const bool run = isVisible() && DeviceMotion::animates(settled_, reduceMotion_, still_, live_);
  // start() on a running timer begins its interval again, so repeated calls would push the next
  // tick back.
  if (run && !frames_.isActive()) frames_.start();
  if (!run) frames_.stop();
}

void DeviceVisual::showEvent(QShowEvent*) {
  // Each show event replays the intro. The flag is cleared before syncFrames, or the frames would
  // not start, and starting a pending settle timer again gives the new intro its full time.
  shownAt_ = clock_();
  settled_ = false;
  // Read by whoever pictures the window: the caption and the liquid are still on their way.
  setProperty("settling", true);
  settle_.start();
  syncFrames();
}

// The settle timer may still fire while hidden; that does no more than settle, and the next show
// resets it.
void DeviceVisual::hideEvent(QHideEvent*) { frames_.stop(); }

QFont DeviceVisual::captionFont() const { return BundledFonts::font(number_); }

// The caption is measured at full level so that the width does not change while the number climbs.
// For a side of 112 the glow takes 163 by 146 points after rounding up, and the caption starts at
// 11.2 + 1.14 * 112 = 138.88, so text higher than 6.72 points sets the height.
QSize DeviceVisual::sizeHint() const {
  const QFontMetricsF metrics(captionFont());
  const QString widest = QString::fromStdString(DeviceMotion::caption(1, reading_.age));
  const double captionWidth = BundledFonts::figuresWidth(captionFont(), widest);
  const double width = std::max(kGlowWidth * side_, captionWidth);
  const double glowTop = (kGlowHeight - kFrameHeight) / 2 * side_;
  const double height = std::max(kGlowHeight * side_, glowTop + (kFrameHeight + kSpacing) * side_ + metrics.height());
  return {int(std::ceil(width)), int(std::ceil(height))};
}

// Centred in the actual width but fixed to the top, with the same glow margin as sizeHint; the two
// must change together.
QRectF DeviceVisual::pictureFrame() const {
  const double glowTop = (kGlowHeight - kFrameHeight) / 2 * side_;
  return {(width() - kFrameWidth * side_) / 2, glowTop, kFrameWidth * side_, kFrameHeight * side_};
}

QImage DeviceVisual::renderPicture(const DeviceMotion::Frame& f) const {
  const double dpr = devicePixelRatioF();
  const QSizeF glow(kGlowWidth * side_, kGlowHeight * side_);
  QImage layer(QSize(int(std::ceil(glow.width() * dpr)), int(std::ceil(glow.height() * dpr))),
               QImage::Format_ARGB32_Premultiplied);
  // With the ratio set, painting below is in points while the layer holds device pixels.
  layer.setDevicePixelRatio(dpr);
  layer.fill(Qt::transparent);
  QPainter p(&layer);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(glow.width() / 2, glow.height() / 2);
  const Accent& tint = accent();

  // The radius of 0.62 sides is below the layer's half height of 0.65, so the halo is gone before
  // the edge and leaves no visible border.
  QRadialGradient halo(centre, 0.62 * side_);
  halo.setColorAt(0, qtColour(tint.top.faded(0.28)));
  halo.setColorAt(1, qtColour(tint.top.withOpacity(0)));
  p.fillRect(QRectF(QPointF(0, 0), glow), halo);

  const bool withArt = art_ != nullptr;
  const double square = withArt ? side_ : 0.8 * side_;
  const QRectF frame(centre.x() - square / 2, centre.y() - square / 2, square, square);
  // At least one pixel, since a painter cannot open on an empty image.
  const int pixels = std::max(1, int(std::ceil(square * dpr)));
  QImage liquid(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  liquid.fill(Qt::transparent);
  {
    // This painter has to end before maskWith opens another on the same image.
    QPainter lp(&liquid);
    lp.scale(pixels / square, pixels / square);
    paintLiquid(lp, QRectF(0, 0, square, square), f, tint, reading_.charging, withArt,
                withArt ? art_->box : Rect{0, 0, 1, 1});
  }
  if (withArt) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(frame, art_->image);
    maskWith(liquid, art_->screen);
    p.drawImage(frame, liquid);
    if (reading_.charging) {
      const Rect& box = art_->box;
      // The box is in shares of the picture: a centre at 0.6 moves the bolt 0.1 * 112 = 11.2
      // points to the right.
      const QPointF offset((box.centreX() - 0.5) * side_, (box.centreY() - 0.5) * side_);
      paintBolt(p, centre + offset, std::min(box.width, box.height) * side_ * 0.3);
    }
  } else {
    const QImage& glyph = symbolMask(reading_.symbol, pixels, square);
    p.save();
    // The faint full shape keeps the empty part of the symbol visible above the liquid.
    p.setOpacity(0.14);
    p.drawImage(frame, glyph);
    p.restore();
    maskWith(liquid, glyph);
    p.drawImage(frame, liquid);
    if (reading_.charging) paintBolt(p, centre, side_ * 0.24);
  }
  // The painter ends before the pixels are rewritten directly. Working on the finished layer turns
  // halo, art, liquid and bolt grey together.
  p.end();
  if (reading_.stale) desaturate(layer);
  return layer;
}

void DeviceVisual::paintEvent(QPaintEvent*) {
  ++paints_;
  // One frame serves both picture and caption, so the liquid and the number cannot disagree within
  // a paint.
  const DeviceMotion::Frame f = frame();
  QImage picture;
  if (f.motionless) {
    // The side is not in the key because it is fixed at construction, and the art follows from the
    // model inside the reading.
    const auto key = std::make_tuple(reading_, f.level, devicePixelRatioF());
    if (!stillKey_ || *stillKey_ != key || stillPicture_.isNull()) {
      stillPicture_ = renderPicture(f);
      stillKey_ = key;
    }
    picture = stillPicture_;
  } else {
    picture = renderPicture(f);
  }
  QPainter p(this);
  const QRectF frame = pictureFrame();
  // The glow shares the frame's centre, which puts its top at the widget's top: for a side of 112,
  // 72.8 - 72.8 = 0.
  const QPointF glowOrigin(frame.center().x() - kGlowWidth * side_ / 2, frame.center().y() - kGlowHeight * side_ / 2);
  p.setOpacity(reading_.stale ? 0.55 : 1);
  p.drawImage(glowOrigin, picture);
  p.setOpacity(1);

  p.setFont(captionFont());
  p.setPen(QColor::fromRgbF(1, 1, 1, reading_.stale ? 0.55f : 1.0f));
  const QFontMetricsF metrics(captionFont());
  const QRectF captionFrame(0, frame.bottom() + kSpacing * side_, width(), metrics.height());
  BundledFonts::drawFigures(p, captionFrame, QString::fromStdString(DeviceMotion::caption(f.level, reading_.age)));
}

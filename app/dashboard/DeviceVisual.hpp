#pragma once
// The picture of a device's battery: the model's picture (or its symbol) with the level poured
// into the screen as a liquid, a bolt while charging and the percentage under it. Each time it
// comes on screen the liquid rises from empty over 1.4 s; frames run at most every 50 ms and
// only in the 1.6 s after it was shown, while the window is visible, without reduce motion
// and unless told to stand still.
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "dashboard/DeviceArt.hpp"
#include "dashboard/model/DeviceMotion.hpp"
#include "visual/Fonts.hpp"
#include "visual/views/AnimationClock.hpp"

class DeviceVisual : public QWidget {
 public:
  /// What the picture shows.
  struct Reading {
    std::string model;   // model code; empty for accessories
    std::string symbol;  // drawn when the model has no art
    int percent = 0;
    bool charging = false;
    bool stale = false;
    std::optional<std::string> age;  // appended to the caption
    bool operator==(const Reading&) const = default;
  };

  /// `side`: the picture's edge in points (112 on a tile, 54 in the strip); `number`: the caption's font.
  DeviceVisual(const Reading& reading, double side, const FontToken& number, QWidget* parent = nullptr,
               AnimationClock clock = steadyAnimationClock(), DeviceArtCache* cache = nullptr);

  void setReading(const Reading& reading);
  const Reading& reading() const { return reading_; }
  /// Reduce motion: the final level at once, flat, without bubbles.
  void setReduceMotion(bool reduce);
  /// Draw without motion (for views that want still pictures).
  void setStill(bool still);
  /// Whether the surrounding window is visible; frames stop at once while it is not.
  void setLive(bool live);
  bool live() const { return live_; }

  /// The intro's frame at the clock's present.
  DeviceMotion::Frame frame() const;
  /// The caption as drawn now.
  QString caption() const;
  /// The liquid's accent.
  const Accent& accent() const;
  /// The art drawn, or null for the symbol fallback.
  const DeviceArt* art() const { return art_.get(); }
  bool settled() const { return settled_; }
  /// Whether the 50 ms frame timer runs, and whether the settle timer is pending.
  bool framesRunning() const { return frames_.isActive(); }
  bool settlePending() const { return settle_.isActive(); }
  /// Paints so far (for tests and measurements).
  int paints() const { return paints_; }
  /// One frame of the intro: the frame timer calls it; it settles the picture once 1.6 s have
  /// passed on the clock.
  void advance();
  /// Ends the intro: the settle timer calls it.
  void settle();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  void syncFrames();
  QImage renderPicture(const DeviceMotion::Frame& f) const;
  QRectF pictureFrame() const;
  QFont captionFont() const;

  Reading reading_;
  double side_;
  FontToken number_;
  AnimationClock clock_;
  DeviceArtCache* cache_;
  std::shared_ptr<const DeviceArt> art_;
  bool reduceMotion_ = false;
  bool still_ = false;
  bool live_ = true;
  bool settled_ = false;
  double shownAt_ = 0;
  QTimer frames_;
  QTimer settle_;
  int paints_ = 0;
  // The still picture, kept while nothing it shows changes.
  mutable QImage stillPicture_;
  mutable std::optional<std::tuple<Reading, double, double>> stillKey_;
};

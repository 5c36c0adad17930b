#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "model/ChargePhase.hpp"
#include "visual/views/AmbientPlayer.hpp"
#include "visual/views/OnScreen.hpp"

/// A silent movie that loops behind the battery glyph, one per mood (":/motion/<mood>.ogv").
/// It decodes only while its window is on screen: shown, not minimised and exposed. While
/// it plays, a 3 s watchdog asks the player to play again, so a stalled loop resumes. A
/// mood without a movie gives an empty view that never plays. It takes no clicks. The
/// mood is fixed for the life of the view. The picture covers the view and fades out towards
/// its edges, so it has no hard border wherever it sits.
class AmbientVideo : public QWidget {
 public:
  static constexpr int kWatchdogMilliseconds = 3000;

  explicit AmbientVideo(AmbientMood mood, QWidget* parent = nullptr,
                        std::unique_ptr<AmbientPlayer> player = AmbientPlayer::media(),
                        const QString& movieFolder = QStringLiteral(":/motion"));

  /// The movie of a mood in a folder.
  static QString moviePath(AmbientMood mood, const QString& movieFolder = QStringLiteral(":/motion"));

  AmbientMood mood() const { return mood_; }
  bool hasMovie() const { return hasMovie_; }
  /// Whether the window shows the view now.
  bool onScreen() const;
  bool watchdogArmed() const { return watchdog_.isActive(); }
  const AmbientPlayer& player() const { return *player_; }
  /// The last frame decoded (null before the first).
  const QImage& frame() const { return frame_; }
  /// The last frame as shown: cropped to the view and faded out at the edges.
  const QImage& shown() const { return shown_; }
  /// The whole view's opacity, for fading in and out (1 at first).
  void setOpacity(double opacity);
  double opacity() const { return opacity_; }
  /// Plays while on screen, pauses otherwise, and arms or stops the watchdog.
  void updatePlayback();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  bool event(QEvent*) override;

 private:
  /// Makes `shown_` from the last frame at the view's size.
  void compose();

  AmbientMood mood_;
  std::unique_ptr<AmbientPlayer> player_;
  bool hasMovie_ = false;
  QImage frame_;
  QImage shown_;
  QImage edge_;
  double opacity_ = 1;
  QTimer watchdog_;
  OnScreen screen_;
};

#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "model/ChargePhase.hpp"
#include "visual/views/AmbientPlayer.hpp"
#include "visual/views/OnScreen.hpp"

/// A silent movie that loops behind the battery glyph, one per mood (":/motion/<mood>.ogv").
/// It decodes only while its window is on screen: shown, not minimised and exposed. While
/// it plays, a 3 s watchdog asks the player to play again, so a stalled loop resumes. A
/// mood without a movie gives an empty view that never plays. It takes no clicks. The
/// mood is fixed for the life of the view. The picture covers the view and fades out towards
/// its edges, so it has no hard border wherever it sits.
///
/// The movies are short seamless loops, so the view keeps the frames of one whole loop as
/// shown and then plays them itself from a timer at the movie's frame rate, with the player
/// paused: decoding once instead of forever. The kept frames go when the view leaves the
/// screen or changes size, and are decoded again when it is back. Frames without times, a
/// changing frame rate, a loop too long to keep or one that will not come whole in a few
/// rounds leave the player playing as before.
class AmbientVideo : public QWidget {
 public:
  static constexpr int kWatchdogMilliseconds = 3000;
  /// The most the kept frames of one loop may take.
  static constexpr qsizetype kMaxKeptBytes = qsizetype(32) << 20;
  /// Rounds of the movie decoded at most while waiting for a whole loop to keep.
  static constexpr int kKeepRounds = 3;

  explicit AmbientVideo(AmbientMood mood, QWidget* parent = nullptr,
                        std::unique_ptr<AmbientPlayer> player = AmbientPlayer::media(),
                        const QString& movieFolder = QStringLiteral(":/motion"));
  ~AmbientVideo() override;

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
  /// Whether the frames shown come from the kept loop, with the player paused.
  bool playingKeptLoop() const { return fromKept_; }
  /// The frames of the loop kept so far, by their place in the movie (null where missing).
  const std::vector<QImage>& keptFrames() const { return kept_; }
  bool frameTimerRunning() const { return frameTimer_.isActive(); }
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
  void takeFrame(const AmbientPlayer::Frame& frame);
  /// Keeps the frame just shown, and turns to the kept loop once it is whole.
  void keep(const AmbientPlayer::Frame& frame);
  void dropKept();
  void showNextKept();

  AmbientMood mood_;
  std::unique_ptr<AmbientPlayer> player_;
  bool hasMovie_ = false;
  QImage frame_;
  QImage shown_;
  QImage edge_;
  double opacity_ = 1;
  QTimer watchdog_;
  QTimer frameTimer_;
  std::vector<QImage> kept_;
  bool fromKept_ = false;
  bool keepingGivenUp_ = false;
  std::size_t keptIndex_ = 0;
  qint64 frameLength_ = -1;  // microseconds
  qint64 lastStart_ = -1;
  qint64 loopEnd_ = -1;  // the movie's end, once a round has come back to its start
  int framesSeen_ = 0;
  OnScreen screen_;
};

// The ambient player on Qt Multimedia: frames go to a video sink, no audio output is
// attached, so the movie is silent.
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "visual/views/AmbientPlayer.hpp"

namespace {

class MediaAmbientPlayer final : public AmbientPlayer {
 public:
  MediaAmbientPlayer() {
    player_.setVideoSink(&sink_);
    player_.setLoops(QMediaPlayer::Infinite);
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_, [this](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::EndOfMedia && wanted_) {
        player_.setPosition(0);
        player_.play();
      }
    });
    QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &sink_, [this](const QVideoFrame& frame) {
      if (onFrame && frame.isValid()) onFrame(frame.toImage());
    });
  }

  ~MediaAmbientPlayer() override {
    // Tear the pipeline down while the player is whole: Qt 6.4's GStreamer player
    // crashes when its decoder's pads go away during its own destruction.
    player_.stop();
    player_.setSource(QUrl());
    player_.setVideoSink(nullptr);
  }

  void setSource(const QString& path) override {
    player_.setSource(path.startsWith(":/") ? QUrl("qrc" + path) : QUrl::fromLocalFile(path));
  }
  void play() override {
    wanted_ = true;
    if (player_.playbackState() != QMediaPlayer::PlayingState) player_.play();
  }
  void pause() override {
    wanted_ = false;
    if (player_.playbackState() == QMediaPlayer::PlayingState) player_.pause();
  }
  bool playing() const override { return player_.playbackState() == QMediaPlayer::PlayingState; }

 private:
  QVideoSink sink_;  // outlives the player that feeds it
  QMediaPlayer player_;
  bool wanted_ = false;
};

}  // namespace

std::unique_ptr<AmbientPlayer> AmbientPlayer::media() { return std::make_unique<MediaAmbientPlayer>(); }

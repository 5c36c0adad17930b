// The ambient player on Qt Multimedia: frames go to a video sink, no audio output is
// attached, so the movie is silent.
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "visual/views/AmbientPlayer.hpp"

namespace {

int clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Frames are converted on the CPU with integer BT.601 arithmetic, so a frame gives the same
// pixels on every platform (a GPU conversion rounds differently from one driver to another).
QImage toImage(QVideoFrame frame) {
  const auto format = frame.pixelFormat();
  const bool planar = format == QVideoFrameFormat::Format_YUV420P;
  const bool semiPlanar = format == QVideoFrameFormat::Format_NV12;
  if ((!planar && !semiPlanar) || !frame.map(QVideoFrame::ReadOnly)) return frame.toImage();
  const int w = frame.width(), h = frame.height();
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const uchar* luma = frame.bits(0) + y * frame.bytesPerLine(0);
    const uchar* chroma1 = frame.bits(1) + (y / 2) * frame.bytesPerLine(1);
    const uchar* chroma2 = planar ? frame.bits(2) + (y / 2) * frame.bytesPerLine(2) : nullptr;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int u = planar ? chroma1[x / 2] : chroma1[(x / 2) * 2];
      const int v = planar ? chroma2[x / 2] : chroma1[(x / 2) * 2 + 1];
      const int c = luma[x] - 16, d = u - 128, e = v - 128;
      out[x] = qRgb(clamp255((298 * c + 409 * e + 128) >> 8), clamp255((298 * c - 100 * d - 208 * e + 128) >> 8),
                    clamp255((298 * c + 516 * d + 128) >> 8));
    }
  }
  frame.unmap();
  return image;
}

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
      if (onFrame && frame.isValid()) onFrame({toImage(frame), frame.startTime(), frame.endTime()});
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
  qint64 duration() const override { return player_.duration() > 0 ? player_.duration() * 1000 : -1; }

 private:
  QVideoSink sink_;  // outlives the player that feeds it
  QMediaPlayer player_;
  bool wanted_ = false;
};

}  // namespace

std::unique_ptr<AmbientPlayer> AmbientPlayer::media() { return std::make_unique<MediaAmbientPlayer>(); }

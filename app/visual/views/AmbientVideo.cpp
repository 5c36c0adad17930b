#include "visual/views/AmbientVideo.hpp"

#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QRadialGradient>
#include <QWindow>
#include <algorithm>

AmbientVideo::AmbientVideo(AmbientMood mood, QWidget* parent, std::unique_ptr<AmbientPlayer> player,
                           const QString& movieFolder)
    : QWidget(parent), mood_(mood), player_(std::move(player)), screen_(this, [this] { updatePlayback(); }) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  watchdog_.setSingleShot(true);
  watchdog_.setInterval(kWatchdogMilliseconds);
  connect(&watchdog_, &QTimer::timeout, this, &AmbientVideo::updatePlayback);
  const QString path = moviePath(mood, movieFolder);
  hasMovie_ = QFile::exists(path);
  if (hasMovie_) {
    player_->onFrame = [this](const QImage& image) {
      frame_ = image;
      compose();
      update();
    };
    player_->setSource(path);
  }
}

QString AmbientVideo::moviePath(AmbientMood mood, const QString& movieFolder) {
  return movieFolder + "/" + QString::fromUtf8(rawValue(mood).data(), qsizetype(rawValue(mood).size())) + ".ogv";
}

bool AmbientVideo::onScreen() const { return OnScreen::test(this); }

void AmbientVideo::updatePlayback() {
  const bool visible = onScreen();
  if (visible && hasMovie_) player_->play();
  else player_->pause();
  watchdog_.stop();
  if (visible) watchdog_.start();
}

void AmbientVideo::showEvent(QShowEvent*) {
  screen_.follow();
  updatePlayback();
}

void AmbientVideo::hideEvent(QHideEvent*) { updatePlayback(); }

bool AmbientVideo::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  if (e->type() == QEvent::ParentChange) {
    screen_.follow();
    updatePlayback();
  }
  return handled;
}

void AmbientVideo::setOpacity(double opacity) {
  opacity = std::clamp(opacity, 0.0, 1.0);
  if (opacity == opacity_) return;
  opacity_ = opacity;
  update();
}

void AmbientVideo::resizeEvent(QResizeEvent*) {
  edge_ = QImage();
  compose();
}

void AmbientVideo::compose() {
  if (frame_.isNull() || size().isEmpty()) {
    shown_ = QImage();
    return;
  }
  if (edge_.size() != size()) {
    // An ellipse that is whole in the middle and fades to nothing at the frame's edges.
    edge_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    edge_.fill(Qt::transparent);
    QPainter p(&edge_);
    QRadialGradient fade(QPointF(0.5, 0.5), 0.5);
    fade.setCoordinateMode(QGradient::ObjectBoundingMode);
    fade.setColorAt(0, Qt::black);
    fade.setColorAt(0.45, Qt::black);
    fade.setColorAt(1, Qt::transparent);
    p.fillRect(edge_.rect(), fade);
  }
  // Cover the view and crop, never letterbox.
  const QSizeF source = frame_.size();
  const double scale = std::max(width() / source.width(), height() / source.height());
  const QSizeF cropped(width() / scale, height() / scale);
  const QRectF crop((source.width() - cropped.width()) / 2, (source.height() - cropped.height()) / 2, cropped.width(),
                    cropped.height());
  shown_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
  shown_.fill(Qt::transparent);
  QPainter p(&shown_);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(shown_.rect()), frame_, crop);
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  p.drawImage(0, 0, edge_);
}

void AmbientVideo::paintEvent(QPaintEvent*) {
  if (shown_.isNull() || opacity_ <= 0) return;
  QPainter p(this);
  p.setOpacity(opacity_);
  p.drawImage(0, 0, shown_);
}

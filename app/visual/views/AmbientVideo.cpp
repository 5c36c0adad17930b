/*
 * Turns decoded movie frames into cropped, edge-faded pictures of the view's size and paints the
 * latest one. A frame passes from the player through takeFrame and compose to keep, which collects
 * the finished pictures by their place in the loop. Once none is missing, fromKept_ is set and
 * showNextKept supplies the pictures instead. Showing, hiding, reparenting and the watchdog all
 * lead to updatePlayback, which decides between player, frame timer and rest, while dropKept puts
 * the collecting back to its start.
 */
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
  connect(&frameTimer_, &QTimer::timeout, this, &AmbientVideo::showNextKept);
  const QString path = moviePath(mood, movieFolder);
  hasMovie_ = QFile::exists(path);
  if (hasMovie_) {
    player_->onFrame = [this](const AmbientPlayer::Frame& frame) { takeFrame(frame); };
    player_->setSource(path);
  }
}

// The images and timers are destroyed before player_, so a frame delivered during teardown would
// reach members already gone.
AmbientVideo::~AmbientVideo() { player_->onFrame = nullptr; }

void AmbientVideo::takeFrame(const AmbientPlayer::Frame& frame) {
  if (fromKept_) return;  // one still on its way as the player paused
  frame_ = frame.image;
  // Must come before keep, which stores shown_ and not the raw frame.
  compose();
  keep(frame);
  update();
}

void AmbientVideo::keep(const AmbientPlayer::Frame& frame) {
  if (keepingGivenUp_ || shown_.isNull()) return;
  const auto giveUp = [this] {
    // dropKept clears keepingGivenUp_, so the flag is set after it. It then holds until the view
    // leaves the screen or is resized.
    dropKept();
    keepingGivenUp_ = true;
  };
  const qint64 length = frame.end - frame.start;
  if (frame.start < 0 || length <= 0 || (frameLength_ > 0 && length != frameLength_)) return giveUp();
  frameLength_ = length;
  // A start before the last one means the movie has wrapped, so its end is the last start plus one
  // frame. This stands in for the duration when the player reports none.
  if (lastStart_ >= 0 && frame.start < lastStart_) loopEnd_ = std::max(loopEnd_, lastStart_ + length);
  lastStart_ = frame.start;
  const qint64 duration = player_->duration() > 0 ? player_->duration() : loopEnd_;
  // The view's size sets this limit: at 400 by 300 a picture takes 480,000 bytes, so 69 fit into
  // 32 MiB.
  const qsizetype most = std::max<qsizetype>(1, kMaxKeptBytes / shown_.sizeInBytes());
  // Rounds to the nearest place, so slightly uneven times still land right: with 40,000 long
  // frames, a start of 79,990 gives place 2.
  const auto place = std::size_t((frame.start + length / 2) / length);
  const qsizetype frames = duration > 0 ? qsizetype((duration + length / 2) / length) : -1;
  if (place >= std::size_t(most) || frames > most) return giveUp();
  // Skipped frames leave gaps that later rounds may fill. A loop of 50 frames gets 150 tries, and
  // the 151st gives up.
  if (++framesSeen_ > kKeepRounds * (frames > 0 ? frames : most)) return giveUp();
  if (frames > 0 && place >= std::size_t(frames)) return;
  if (kept_.size() <= place) kept_.resize(place + 1);
  kept_[place] = shown_;
  if (frames <= 0 || kept_.size() < std::size_t(frames)) return;
  kept_.resize(std::size_t(frames));
  if (std::any_of(kept_.begin(), kept_.end(), [](const QImage& i) { return i.isNull(); })) return;
  // A whole loop: the player rests and the timer shows the kept frames from here on.
  fromKept_ = true;
  // The frame just stored is the one on view, so the timer goes on with the one after it.
  keptIndex_ = place;
  // Microseconds rounded to whole milliseconds: 33,333 becomes 33. The minimum of 1 keeps very
  // short frames from giving a zero interval.
  frameTimer_.setInterval(int(std::max<qint64>(1, (length + 500) / 1000)));
  updatePlayback();
}

void AmbientVideo::showNextKept() {
  if (!fromKept_ || kept_.empty()) return;
  keptIndex_ = (keptIndex_ + 1) % kept_.size();
  shown_ = kept_[keptIndex_];
  update();
}

void AmbientVideo::dropKept() {
  kept_.clear();
  kept_.shrink_to_fit();
  fromKept_ = false;
  keepingGivenUp_ = false;
  frameTimer_.stop();
  keptIndex_ = 0;
  frameLength_ = -1;
  lastStart_ = -1;
  loopEnd_ = -1;
  framesSeen_ = 0;
}

QString AmbientVideo::moviePath(AmbientMood mood, const QString& movieFolder) {
  return movieFolder + "/" + QString::fromUtf8(rawValue(mood).data(), qsizetype(rawValue(mood).size())) + ".ogv";
}

bool AmbientVideo::onScreen() const { return OnScreen::test(this); }

void AmbientVideo::updatePlayback() {
  const bool visible = onScreen();
  if (!visible) dropKept();
  if (visible && hasMovie_ && !fromKept_) player_->play();
  else player_->pause();
  if (visible && fromKept_) {
    // Starting a running timer would begin its interval again, and each watchdog round would delay
    // a frame.
    if (!frameTimer_.isActive()) frameTimer_.start();
  } else {
    frameTimer_.stop();
  }
  watchdog_.stop();
  // The watchdog fires once and calls this method again, so it rearms itself for as long as the
  // view is on screen.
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
  const bool wasKept = fromKept_;
  dropKept();
  compose();
  // The player was paused while the kept loop ran and has to start again to decode frames for the
  // new size.
  if (wasKept) updatePlayback();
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
  // The larger ratio fills both directions. A 640 by 360 movie in a 400 by 300 view scales by
  // 0.833, so 480 by 360 of it is used, with 80 cut from each side.
  const double scale = std::max(width() / source.width(), height() / source.height());
  const QSizeF cropped(width() / scale, height() / scale);
  const QRectF crop((source.width() - cropped.width()) / 2, (source.height() - cropped.height()) / 2, cropped.width(),
                    cropped.height());
  shown_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
  shown_.fill(Qt::transparent);
  QPainter p(&shown_);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(shown_.rect()), frame_, crop);
  // Keeps the picture only as far as edge_ is opaque, which fades its alpha towards the edges.
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  p.drawImage(0, 0, edge_);
}

void AmbientVideo::paintEvent(QPaintEvent*) {
  if (shown_.isNull() || opacity_ <= 0) return;
  QPainter p(this);
  p.setOpacity(opacity_);
  p.drawImage(0, 0, shown_);
}

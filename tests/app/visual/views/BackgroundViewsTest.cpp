#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

#include "support/QtApp.hpp"
#include "visual/Animations.hpp"
#include "visual/Palette.hpp"
#include "visual/views/AmbientVideo.hpp"
#include "visual/views/Backdrop.hpp"

namespace {

class FakePlayer : public AmbientPlayer {
 public:
  struct Log {
    QString source;
    int plays = 0;
    int pauses = 0;
    bool playing = false;
  };
  explicit FakePlayer(Log& log) : log_(log) {}
  void setSource(const QString& path) override { log_.source = path; }
  void play() override {
    ++log_.plays;
    log_.playing = true;
  }
  void pause() override {
    ++log_.pauses;
    log_.playing = false;
  }
  bool playing() const override { return log_.playing; }

 private:
  Log& log_;
};

TEST(Backdrop, GradientOpacityFollowsReduceTransparency) {
  Backdrop backdrop(Accent::holding);
  EXPECT_EQ(backdrop.look().top, Palette::backdropTop.withOpacity(0.85));
  EXPECT_EQ(backdrop.look().bottom, Palette::backdropBottom.withOpacity(0.92));
  backdrop.setOpaque(true);
  EXPECT_EQ(backdrop.look().top, Palette::backdropTop);
  EXPECT_EQ(backdrop.look().bottom, Palette::backdropBottom);
}

TEST(Backdrop, ANewAccentCrossFadesOverTheEase) {
  double now = 50;
  Backdrop backdrop(Accent::holding, nullptr, [&] { return now; });
  backdrop.setAccent(Accent::low);
  EXPECT_EQ(backdrop.shownAccent(), Accent::holding);
  now += Animations::ease.duration / 2;
  const Accent half = Accent::mix(Accent::holding, Accent::low, 0.5);
  EXPECT_NEAR(backdrop.shownAccent().top.red, half.top.red, 1e-9);
  EXPECT_NEAR(backdrop.shownAccent().bottom.blue, half.bottom.blue, 1e-9);
  now += Animations::ease.duration;
  backdrop.tick();
  EXPECT_EQ(backdrop.shownAccent(), Accent::low);
}

TEST(AmbientVideo, EachMoodNamesItsBundledMovie) {
  for (const auto mood : kAllAmbientMoods) {
    const QString path = AmbientVideo::moviePath(mood);
    EXPECT_EQ(path, ":/motion/" + QString::fromUtf8(rawValue(mood).data()) + ".ogv");
    FakePlayer::Log log;
    AmbientVideo video(mood, nullptr, std::make_unique<FakePlayer>(log));
    EXPECT_TRUE(video.hasMovie()) << path.toStdString();
    EXPECT_EQ(log.source, path);
  }
}

TEST(AmbientVideo, PlaysOnlyWhileItsWindowIsOnScreen) {
  FakePlayer::Log log;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* video = new AmbientVideo(AmbientMood::charging, nullptr, std::make_unique<FakePlayer>(log));
  layout->addWidget(video);
  window.resize(340, 200);
  EXPECT_FALSE(log.playing);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(10);
  EXPECT_TRUE(video->onScreen());
  EXPECT_TRUE(log.playing);
  EXPECT_TRUE(video->watchdogArmed());
  EXPECT_TRUE(video->testAttribute(Qt::WA_TransparentForMouseEvents));

  window.showMinimized();
  QTest::qWait(10);
  window.hide();
  QTest::qWait(10);
  EXPECT_FALSE(log.playing);
  EXPECT_FALSE(video->watchdogArmed());

  window.showNormal();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(10);
  EXPECT_TRUE(log.playing);

  // Leaving the window pauses at once.
  video->setParent(nullptr);
  EXPECT_FALSE(log.playing);
  EXPECT_FALSE(video->watchdogArmed());
  delete video;
}

TEST(AmbientVideo, MissingMovieGivesAnEmptySilentView) {
  FakePlayer::Log log;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* video = new AmbientVideo(AmbientMood::full, nullptr, std::make_unique<FakePlayer>(log), ":/no-such-folder");
  layout->addWidget(video);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(10);
  EXPECT_FALSE(video->hasMovie());
  EXPECT_TRUE(log.source.isEmpty());
  EXPECT_EQ(log.plays, 0);
  EXPECT_TRUE(video->watchdogArmed());  // the updates run as usual
  EXPECT_TRUE(video->frame().isNull());
}

// Plays a bundled movie on the real media framework: frames arrive and the loop comes
// round past the movie's 100 frames.
TEST(AmbientPlayer, PlaysABundledMovieInALoop) {
  auto player = AmbientPlayer::media();
  int frames = 0;
  QImage first;
  player->onFrame = [&](const AmbientPlayer::Frame& frame) {
    if (first.isNull()) first = frame.image;
    ++frames;
  };
  player->setSource(AmbientVideo::moviePath(AmbientMood::charging));
  player->play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 3; }, 5000));
  EXPECT_EQ(first.size(), QSize(340, 200));
  EXPECT_TRUE(player->playing());
  // 40 frames a loop: the count passes them as the loop goes round.
  EXPECT_TRUE(QTest::qWaitFor([&] { return frames > 50; }, 10000)) << frames;
  player->pause();
  EXPECT_FALSE(player->playing());
}

}  // namespace

namespace {

// A player paused after its first frame and dropped at once, one per mood, as the
// gallery does: tearing the pipeline down must not crash.
TEST(AmbientPlayer, DropsAPausedPlayerCleanly) {
  for (const auto mood : kAllAmbientMoods) {
    auto player = AmbientPlayer::media();
    bool framed = false;
    player->onFrame = [&](const AmbientPlayer::Frame&) { framed = true; };
    player->setSource(AmbientVideo::moviePath(mood));
    player->play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return framed; }, 5000)) << rawValue(mood);
    player->pause();
  }
}

}  // namespace

namespace {

// The picture covers the view and fades out towards its edges: no hard border.
TEST(AmbientVideo, FadesOutTowardsItsEdges) {
  struct Player : AmbientPlayer {
    void setSource(const QString&) override {}
    void play() override {}
    void pause() override {}
    bool playing() const override { return false; }
  };
  auto player = std::make_unique<Player>();
  Player* raw = player.get();
  AmbientVideo video(AmbientMood::alert, nullptr, std::move(player));
  video.resize(340, 200);
  QImage frame(340, 200, QImage::Format_RGB32);
  frame.fill(Qt::white);
  raw->onFrame({frame});
  const QImage& shown = video.shown();
  ASSERT_EQ(shown.size(), QSize(340, 200));
  EXPECT_EQ(qAlpha(shown.pixel(170, 100)), 255);  // whole in the middle
  for (const QPoint edge : {QPoint(0, 100), QPoint(339, 100), QPoint(170, 0), QPoint(170, 199), QPoint(0, 0),
                            QPoint(339, 199)})
    EXPECT_LT(qAlpha(shown.pixel(edge)), 16) << edge.x() << "," << edge.y();
  // Half way out it is already fading.
  EXPECT_LT(qAlpha(shown.pixel(300, 100)), 200);
}

}  // namespace

namespace {

// A player fed by the test: a 4 s movie of 100 ms frames, each frame one shade of red by
// its place in the movie, so the test can tell which one is shown.
class FedPlayer : public AmbientPlayer {
 public:
  static constexpr qint64 kFrame = 100'000;
  static constexpr int kFrames = 40;
  void setSource(const QString&) override {}
  void play() override { playing_ = true; }
  void pause() override { playing_ = false; }
  bool playing() const override { return playing_; }
  qint64 duration() const override { return durationKnown ? kFrames * kFrame : -1; }
  void feed(int place, bool timed = true) {
    QImage image(340, 200, QImage::Format_RGB32);
    image.fill(QColor(place * 5, 0, 0));
    onFrame({image, timed ? place * kFrame : -1, timed ? (place + 1) * kFrame : -1});
  }
  bool durationKnown = true;

 private:
  bool playing_ = false;
};

int placeShown(const AmbientVideo& video) { return qRed(video.shown().pixel(170, 100)) / 5; }

struct Shown {
  QWidget window;
  FedPlayer* player;
  AmbientVideo* video;
  explicit Shown(bool durationKnown = true) {
    auto fed = std::make_unique<FedPlayer>();
    fed->durationKnown = durationKnown;
    player = fed.get();
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    video = new AmbientVideo(AmbientMood::charging, nullptr, std::move(fed));
    layout->addWidget(video);
    window.resize(340, 200);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(10);
  }
};

// Once a whole loop has been decoded, from wherever the player was, the player rests and
// the kept frames follow on in order, round the loop's end.
TEST(AmbientVideo, PlaysItsKeptLoopOnceWholeWithThePlayerPaused) {
  for (const bool durationKnown : {true, false}) {
    SCOPED_TRACE(durationKnown);
    Shown s(durationKnown);
    ASSERT_EQ(s.video->size(), QSize(340, 200));
    ASSERT_TRUE(s.player->playing());
    // It starts at the last frame, and the first comes twice as the movie wraps, as the
    // media framework does it. Without the movie's length, the wrap tells where it ends.
    std::vector<int> places{39, 0};
    for (int p = 0; p <= 38; ++p) places.push_back(p);
    for (std::size_t i = 0; i + 1 < places.size(); ++i) s.player->feed(places[i]);
    EXPECT_FALSE(s.video->playingKeptLoop());
    EXPECT_TRUE(s.player->playing());
    EXPECT_FALSE(s.video->frameTimerRunning());
    s.player->feed(places.back());
    EXPECT_TRUE(s.video->playingKeptLoop());
    EXPECT_FALSE(s.player->playing());
    EXPECT_TRUE(s.video->frameTimerRunning());
    ASSERT_EQ(s.video->keptFrames().size(), std::size_t(FedPlayer::kFrames));
    EXPECT_EQ(placeShown(*s.video), 38);

    std::vector<int> seen{38};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          if (placeShown(*s.video) != seen.back()) seen.push_back(placeShown(*s.video));
          return seen.size() >= 4;
        },
        3000));
    EXPECT_EQ(seen, (std::vector<int>{38, 39, 0, 1}));
    // The watchdog leaves the player resting.
    s.video->updatePlayback();
    EXPECT_FALSE(s.player->playing());
    // A frame still on its way as the player paused is not shown.
    s.player->feed(20);
    EXPECT_NE(placeShown(*s.video), 20);

    // Off screen the timer stops and the kept frames go; back on, the player decodes again.
    s.window.hide();
    QTest::qWait(10);
    EXPECT_FALSE(s.video->frameTimerRunning());
    EXPECT_FALSE(s.video->playingKeptLoop());
    EXPECT_TRUE(s.video->keptFrames().empty());
    EXPECT_FALSE(s.player->playing());
    s.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
    QTest::qWait(10);
    EXPECT_TRUE(s.player->playing());
    EXPECT_FALSE(s.video->frameTimerRunning());
    s.player->feed(5);
    EXPECT_EQ(placeShown(*s.video), 5);
  }
}

// A loop that never comes whole or frames without times leave the player playing: after a
// few rounds the view stops keeping frames, and a new size starts over.
TEST(AmbientVideo, KeepsThePlayerWhenNoWholeLoopComes) {
  for (const bool timed : {true, false}) {
    SCOPED_TRACE(timed);
    Shown s;
    for (int round = 0; round < AmbientVideo::kKeepRounds + 1; ++round)
      for (int p = 0; p < FedPlayer::kFrames; ++p)
        if (p != 7 || !timed) s.player->feed(p, timed);
    EXPECT_FALSE(s.video->playingKeptLoop());
    EXPECT_TRUE(s.player->playing());
    EXPECT_TRUE(s.video->keptFrames().empty());
    EXPECT_FALSE(s.video->frameTimerRunning());
  }
  // A whole loop kept, then a new size: the kept frames no longer fit, the player plays again.
  Shown s;
  for (int p = 0; p < FedPlayer::kFrames; ++p) s.player->feed(p);
  ASSERT_TRUE(s.video->playingKeptLoop());
  s.window.resize(400, 240);
  QTest::qWait(10);
  EXPECT_FALSE(s.video->playingKeptLoop());
  EXPECT_FALSE(s.video->frameTimerRunning());
  EXPECT_TRUE(s.player->playing());
}

}  // namespace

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
  player->onFrame = [&](const QImage& image) {
    if (first.isNull()) first = image;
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
    player->onFrame = [&](const QImage&) { framed = true; };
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
  raw->onFrame(frame);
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

// The view tests run one QApplication on the offscreen platform (unless the caller picks
// another, as under a private X server) with a private runtime folder, so they need no
// display and no session.
#include "QtApp.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/QtColour.hpp"

namespace {

class QtApp : public testing::Environment {
 public:
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_MEDIA_BACKEND", "gstreamer", 0);
    runtime_ = std::make_unique<QTemporaryDir>();
    ::setenv("XDG_RUNTIME_DIR", runtime_->path().toLocal8Bit().constData(), 1);
    static int argc = 1;
    static char name[] = "zerith-test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    ASSERT_TRUE(BundledFonts::install());
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QTemporaryDir> runtime_;
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment* const kApp = testing::AddGlobalTestEnvironment(new QtApp);

}  // namespace

QImage saveScreen(QWidget& widget, const QString& name) {
  widget.adjustSize();
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(1);
  {
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, qtColour(Palette::windowTop));
    g.setColorAt(1, qtColour(Palette::windowBottom));
    p.fillRect(image.rect(), g);
  }
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  const QString dir = QStringLiteral(ZERITH_SCREENS_DIR);
  QDir().mkpath(dir);
  image.save(dir + "/" + name + ".png");
  return image;
}

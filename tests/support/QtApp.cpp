// The view tests run one QApplication on the offscreen platform (unless the caller picks
// another, as under a private X server), so they need no display and no session; their
// runtime folder is the one support/private-home.sh gives every test.
#include "QtApp.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/GlowSwitch.hpp"
#include "visual/views/QtColour.hpp"

namespace {

class QtApp : public testing::Environment {
 public:
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_MEDIA_BACKEND", "gstreamer", 0);
    static int argc = 1;
    static char name[] = "zerith-test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    ASSERT_TRUE(BundledFonts::install());
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment* const kApp = testing::AddGlobalTestEnvironment(new QtApp);

/// Where the screens are saved: `<build>/screens`, and in it a folder named after the screen
/// layout file the offscreen platform was given, so that a test run again on another layout
/// keeps its own pictures.
QString screensDir() {
  QString dir = QStringLiteral(ZERITH_SCREENS_DIR);
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  const qsizetype at = platform.indexOf(QStringLiteral("configfile="));
  if (at >= 0) dir += "/" + QFileInfo(platform.mid(at + 11).section(':', 0, 0)).completeBaseName();
  QDir().mkpath(dir);
  return dir;
}

}  // namespace

QImage saveScreen(QWidget& widget, const QString& name, const ScreenMarks& marks) {
  // The screen as it would be painted: styles applied, and every layout worked out afresh
  // (a widget that was never on screen keeps sizes cached from before its rows came and went).
  widget.ensurePolished();
  // What was asked of the widgets and waits in the queue is done first: a widget added to a
  // shown layout is shown by a queued call.
  QCoreApplication::sendPostedEvents();
  // A switch caught sliding is drawn between its sides: slides on the real clock end first (a
  // test that drives its own clock moves them itself). A device picture's intro ends on a
  // timer, and so does an onboarding step's entry fade ("settling" while they run), so a
  // caption or a page is pictured as it stays, not half faded in. What the picture shows counts
  // also where the window is away (the panel closes when the dashboard opens): its movements go on
  // behind, and the picture and the check's own painting would catch them at two moments.
  const auto sliding = [&widget] {
    for (const GlowSwitch* s : ScreenCheck::switches(widget))
      if (s->sliding() && s->isVisibleTo(&widget)) return true;
    for (const QWidget* w : widget.findChildren<QWidget*>())
      if (w->property("settling").toBool() && w->isVisibleTo(&widget)) return true;
    return false;
  };
  for (QDeadlineTimer deadline(3000); sliding() && !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  for (QLayout* layout : widget.findChildren<QLayout*>()) layout->invalidate();
  if (QLayout* layout = widget.layout()) layout->invalidate();
  // As large as the widget asks to be, height for its width included. (adjustSize would keep
  // a window within two thirds of the offscreen screen, squeezing a tall page.)
  QSize size = widget.sizeHint().expandedTo(widget.minimumSize()).boundedTo(widget.maximumSize());
  if (QLayout* layout = widget.layout(); layout && layout->hasHeightForWidth())
    size.setHeight(layout->totalHeightForWidth(size.width()));
  else if (widget.hasHeightForWidth())
    size.setHeight(widget.heightForWidth(size.width()));
  size = size.expandedTo(widget.minimumSize()).boundedTo(widget.maximumSize());
  if (size.isValid()) widget.resize(size);
  if (QLayout* layout = widget.layout()) layout->activate();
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
  image.save(screensDir() + "/" + name + ".png");
  for (const auto& problem : ScreenCheck::problems(widget, image, marks))
    ADD_FAILURE() << "screen " << name.toStdString() << ": " << problem;
  return image;
}

QImage saveDesktop(const QString& name, const std::vector<QWidget*>& windows) {
  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
  const double scale = desktop.width() > 2000 ? 0.5 : 1.0;
  QImage image((QSizeF(desktop.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    p.translate(-desktop.topLeft());
    for (const QScreen* screen : QGuiApplication::screens()) {
      const QRect g = screen->geometry();
      p.fillRect(g.adjusted(2, 2, -2, -2), QColor(0x3a, 0x40, 0x4a));
      p.setPen(QColor(0xc8, 0xcc, 0xd4));
      QFont font = p.font();
      font.setPixelSize(28);
      p.setFont(font);
      p.drawText(g.adjusted(16, 0, -16, -12), Qt::AlignLeft | Qt::AlignBottom,
                 QStringLiteral("%1  %2×%3").arg(screen->name()).arg(g.width()).arg(g.height()));
    }
    for (QWidget* window : windows) {
      if (!window || !window->isVisible()) continue;
      p.drawPixmap(window->geometry().topLeft(), window->grab());
      p.setPen(QPen(QColor(0xff, 0x60, 0x40), 2));
      p.drawRect(window->frameGeometry().adjusted(0, 0, -1, -1));
    }
  }
  image.save(screensDir() + "/" + name + ".png");
  return image;
}

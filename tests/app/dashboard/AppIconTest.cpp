#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "dashboard/AppIcon.hpp"
#include "support/QtApp.hpp"

namespace {

namespace fs = std::filesystem;

TEST(AppIcon, ShowsTheDesktopEntrysIconElseTheSymbolAndRemembersMisses) {
  QTemporaryDir dir;
  const fs::path root = dir.path().toStdString();
  fs::create_directories(root / "applications");
  const fs::path png = root / "editor.png";
  QImage image(48, 48, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(png.string())));
  std::ofstream(root / "applications/org.example.Editor.desktop") << "[Desktop Entry]\nIcon=" << png.string() << "\n";
  std::ofstream(root / "applications/gone.desktop") << "[Desktop Entry]\nIcon=" << (root / "gone.png").string() << "\n";

  AppIcon::reindex({root});
  AppIcon editor(std::string("org.example.Editor"), "gearshape.2.fill");
  EXPECT_FALSE(editor.showsIcon());  // the index is still being built
  ASSERT_TRUE(QTest::qWaitFor([] { return AppIcon::indexReady(); }));
  EXPECT_TRUE(editor.showsIcon());
  EXPECT_EQ(editor.size(), QSize(32, 32));

  // No entry, an icon file that does not exist, or no identifier: the symbol.
  AppIcon unknown(std::string("org.example.Unknown"), "gearshape.2.fill");
  AppIcon gone(std::string("gone"), "gearshape.2.fill");
  AppIcon none(std::nullopt, "ellipsis");
  EXPECT_FALSE(unknown.showsIcon());
  EXPECT_FALSE(gone.showsIcon());
  EXPECT_FALSE(none.showsIcon());

  // Each identifier is resolved once per run: the icon stays after its file is gone, and the
  // miss stays a miss after the file appears.
  fs::copy_file(png, root / "gone.png");
  fs::remove(png);
  EXPECT_TRUE(AppIcon::lookup("org.example.Editor").has_value());
  EXPECT_FALSE(AppIcon::lookup("gone").has_value());

  const QImage shown = saveScreen(editor, "app-icon");
  EXPECT_EQ(shown.pixelColor(16, 16), QColor(Qt::red));
  const QImage symbol = saveScreen(none, "app-icon-symbol");
  EXPECT_NE(symbol.pixelColor(16, 16), QColor(Qt::red));
}

}  // namespace

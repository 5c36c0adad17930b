// The desktop entry's icon: both entries name it by its theme name, and the build draws it into
// a hicolor tree, at the sizes launchers use, as the tray's icon of a full battery.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "model/AppInfo.hpp"
#include "shell/StatusLabel.hpp"
#include "support/QtApp.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kBuiltPackaging = ZERITH_PACKAGING_DIR;
constexpr std::array<int, 7> kLauncherIconSizes{16, 24, 32, 48, 64, 128, 256};

/// Key → value of the group "Desktop Entry" of a desktop entry file.
std::map<std::string, std::string> mainGroupOf(const fs::path& file) {
  std::map<std::string, std::string> out;
  std::ifstream in(file);
  std::string line;
  bool inMain = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[') {
      inMain = line == "[Desktop Entry]";
      continue;
    }
    const auto equals = line.find('=');
    if (inMain && equals != std::string::npos) out[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return out;
}

fs::path appIconFile(int size) {
  const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
  return kBuiltPackaging / "icons" / "hicolor" / dimensions / "apps" / (std::string(AppInfo::icon) + ".png");
}

/// The largest difference of one channel of one pixel, premultiplied, between two images of one size.
int largestChannelDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  int worst = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
      worst = std::max({worst, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                        std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

}  // namespace

TEST(DesktopIcon, BothEntriesNameTheIconByItsThemeNameAndTheBuildDrawsItAtEveryLauncherSize) {
  // The notifications' "desktop-entry" hint names the entry, whose icon they show.
  const fs::path built = kBuiltPackaging / "zerith.desktop";
  EXPECT_EQ(built.stem().string(), AppInfo::desktopEntry);
  for (const fs::path& entry : {fs::path(ZERITH_SOURCE_DIR) / "packaging" / "zerith.desktop", built})
    EXPECT_EQ(mainGroupOf(entry)["Icon"], AppInfo::icon) << entry;

  std::set<fs::path> expected;
  for (int size : kLauncherIconSizes) {
    const fs::path file = appIconFile(size);
    expected.insert(file);
    const QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull()) << file;
    EXPECT_EQ(image.width(), size) << file;
    EXPECT_EQ(image.height(), size) << file;
    EXPECT_TRUE(image.hasAlphaChannel()) << file;
  }
  // Every size the tree holds is one of them, with nothing else in it.
  std::set<fs::path> found;
  for (const auto& item : fs::recursive_directory_iterator(kBuiltPackaging / "icons" / "hicolor"))
    if (!item.is_directory()) found.insert(item.path());
  EXPECT_EQ(found, expected);
}

TEST(DesktopIcon, IsTheTraysIconOfAFullBatteryAtEachSize) {
  MenuBarLabelView full;
  full.snapshot = BatterySnapshot{};
  full.snapshot->percent = 100;
  MenuBarLabelView charging = full;
  charging.snapshot->charging = true;
  for (int size : kLauncherIconSizes) {
    const QImage image(QString::fromStdString(appIconFile(size).string()));
    ASSERT_EQ(image.size(), QSize(size, size)) << size;
    // Drawn again here as the tray draws it: the same up to the rounding of a PNG's colours.
    EXPECT_LE(largestChannelDifference(image, StatusLabel::icon(full, size).toImage()), 2) << size;
    // The charging battery's bolt is a different picture, which the comparison tells apart.
    EXPECT_GT(largestChannelDifference(image, StatusLabel::icon(charging, size).toImage()), 100) << size;
  }
}

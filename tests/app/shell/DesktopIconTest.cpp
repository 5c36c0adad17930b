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

// The icon's edges lie on whole pixels at each size: the outermost row and column on each side
// are solid, not a half-tone fringe of an edge that falls between two pixels, and at the small
// sizes only the rounded corners are half-tone.
TEST(DesktopIcon, ItsOutlineLiesOnWholePixelsAtEachSize) {
  for (int size : kLauncherIconSizes) {
    const QImage image = QImage(QString::fromStdString(appIconFile(size).string())).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(size, size)) << size;
    const auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    // The most opaque pixel of a row (across) or a column (down).
    const auto strongest = [&](int line, bool across) {
      int most = 0;
      for (int i = 0; i < size; ++i) most = std::max(most, across ? alpha(i, line) : alpha(line, i));
      return most;
    };
    const auto outermost = [&](int from, int step, bool across) {
      for (int line = from; line >= 0 && line < size; line += step)
        if (strongest(line, across) > 0) return strongest(line, across);
      return 0;
    };
    EXPECT_GE(outermost(0, 1, true), 200) << "top at " << size;
    EXPECT_GE(outermost(size - 1, -1, true), 200) << "bottom at " << size;
    EXPECT_GE(outermost(0, 1, false), 200) << "left at " << size;
    EXPECT_GE(outermost(size - 1, -1, false), 200) << "right at " << size;
    if (size > 32) continue;
    int halfTone = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) halfTone += alpha(x, y) > 0 && alpha(x, y) < 200;
    EXPECT_LE(halfTone, size / 2) << size;
  }
}

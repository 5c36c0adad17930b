// ZerithDesktopEntry: writes the desktop entry of Zerith, its three shortcuts as desktop actions
// named by the catalog's short titles, and, with an icon folder, each action's icon as a PNG
// drawn from the symbol table. Run at build time.
//   ZerithDesktopEntry <entry file> <command> [<icon folder>]
// <command> starts every Exec line ("Zerith" for the packaged entry, the build's path for a
// local install); it must be a plain path, since it goes into the Exec key unquoted.
#include <cstdio>
#include <filesystem>
#include <cctype>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include "model/AppInfo.hpp"
#include "texts/MeaningIntents.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Icons.hpp"

namespace fs = std::filesystem;

namespace {

struct Action {
  std::string id;
  std::string name;
  std::string arguments;
  std::string symbol;
};

/// Characters the Exec key would need quoted or escaped.
bool plainCommand(const std::string& command) {
  if (command.empty()) return false;
  for (char c : command)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' || c == '_' || c == '+'))
      return false;
  return true;
}

bool writeIcon(const std::string& symbol, const fs::path& file) {
  constexpr int size = 64;
  const QPixmap light = Icons::pixmap(symbol, size, QColor(245, 245, 247));
  const QPixmap dark = Icons::pixmap(symbol, size, QColor(20, 20, 24, 220));
  QPixmap out(size, size);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy)
      if (dx != 0 || dy != 0) painter.drawPixmap(dx, dy, dark);
  painter.drawPixmap(0, 0, light);
  painter.end();
  return out.save(QString::fromStdString(file.string()), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "Usage: ZerithDesktopEntry <entry file> <command> [<icon folder>]\n");
    return 2;
  }
  const fs::path entryFile = argv[1];
  const std::string command = argv[2];
  if (!plainCommand(command)) {
    std::fprintf(stderr, "ZerithDesktopEntry: the command must be a plain path: %s\n", argv[2]);
    return 2;
  }
  const std::vector<Action> actions{
      {"charge-full", Meaning::Intents::chargeFullShortTitle(), "--intent charge-full --hours 8 --notify",
       "battery.100percent.bolt"},
      {"set-limit", Meaning::Intents::setLimitShortTitle(), "--intent set-limit on --notify", "battery.75percent"},
      {"battery-health", Meaning::Intents::healthShortTitle(), "--intent battery-health --notify", "heart.fill"},
  };

  std::optional<fs::path> icons;
  // The icons are drawn with Qt on the offscreen platform; the application object lives
  // until the end of main, before any static is destroyed.
  std::optional<QGuiApplication> app;
  if (argc == 4) {
    icons = fs::absolute(argv[3]);
    fs::create_directories(*icons);
    static int qtArgc = 1;
    static char name[] = "ZerithDesktopEntry";
    static char* qtArgv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app.emplace(qtArgc, qtArgv);
    if (!BundledFonts::install()) return 1;
    for (const auto& a : actions)
      if (!writeIcon(a.symbol, *icons / ("zerith-" + a.id + ".png"))) {
        std::fprintf(stderr, "ZerithDesktopEntry: cannot write the icon of %s\n", a.id.c_str());
        return 1;
      }
  }

  if (!entryFile.parent_path().empty()) fs::create_directories(entryFile.parent_path());
  std::ofstream out(entryFile);
  out << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Name=" << AppInfo::name << "\n"
      << "Exec=" << command << " %U\n"
      << "Terminal=false\n"
      << "Categories=Utility;\n"
      << "MimeType=x-scheme-handler/zerith;\n"
      << "StartupNotify=false\n"
      << "Actions=";
  for (const auto& a : actions) out << a.id << ";";
  out << "\n";
  for (const auto& a : actions) {
    out << "\n[Desktop Action " << a.id << "]\n"
        << "Name=" << a.name << "\n"
        << "Exec=" << command << " " << a.arguments << "\n";
    if (icons) out << "Icon=" << (*icons / ("zerith-" + a.id + ".png")).string() << "\n";
  }
  out.close();
  return out ? 0 : 1;
}

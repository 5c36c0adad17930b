// ZerithDesktopEntry: writes the desktop entry of Zerith, its three shortcuts as desktop actions
// named by the catalog's short titles, and, with an icon folder, each action's icon as a PNG
// drawn from the symbol table, and the application's icon, the tray's icon of a full battery,
// into the folder's hicolor/<N>x<N>/apps at the sizes launchers use. Run at build time, and at
// install time with --theme-icons: the actions' icons are then named by their names in the icon
// theme (zerith-<action>, installed into hicolor/64x64/apps), and nothing is drawn.
//   ZerithDesktopEntry <entry file> <command> [<icon folder> | --theme-icons]
// <command> starts every Exec line ("Zerith" for the packaged entry, the build's path for the
// build's entry, the installed Zerith for an installation's), quoted and escaped as the Exec key
// asks, so the build or installation may stand in a folder of any name.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QGuiApplication>
#include <QPixmap>

#include "model/AppInfo.hpp"
#include "platform/LoginItem.hpp"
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

/// An Exec value: the program, quoted where it needs it, then the arguments (plain words).
std::string execLine(const std::string& program, std::string_view arguments) {
  return LoginItem::escapeValue(LoginItem::quoteExecArgument(program) + " " + std::string(arguments));
}

/// The application's icon is the tray's (StatusLabel::icon) for a full battery that does not charge.
constexpr std::string_view kAppSymbol = "battery.100percent";
/// The sizes of the hicolor theme's application icons that launchers and notifications use.
constexpr std::array<int, 7> kAppIconSizes{16, 24, 32, 48, 64, 128, 256};

bool writeIcon(std::string_view symbol, int size, const fs::path& file) {
  fs::create_directories(file.parent_path());
  return Icons::outlined(symbol, size).save(QString::fromStdString(file.string()), "PNG");
}

bool writeAppIcons(const fs::path& folder) {
  for (int size : kAppIconSizes) {
    const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
    const fs::path file = folder / "hicolor" / dimensions / "apps" / (std::string(AppInfo::icon) + ".png");
    if (!writeIcon(kAppSymbol, size, file)) {
      std::fprintf(stderr, "ZerithDesktopEntry: cannot write %s\n", file.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "Usage: ZerithDesktopEntry <entry file> <command> [<icon folder> | --theme-icons]\n");
    return 2;
  }
  const fs::path entryFile = argv[1];
  const std::string command = argv[2];
  if (command.empty()) {
    std::fprintf(stderr, "ZerithDesktopEntry: the command is empty\n");
    return 2;
  }
  const std::vector<Action> actions{
      {"charge-full", Meaning::Intents::chargeFullShortTitle(), "--intent charge-full --hours 8 --notify",
       "battery.100percent.bolt"},
      {"set-limit", Meaning::Intents::setLimitShortTitle(), "--intent set-limit on --notify", "battery.75percent"},
      {"battery-health", Meaning::Intents::healthShortTitle(), "--intent battery-health --notify", "heart.fill"},
  };

  std::optional<fs::path> icons;
  const bool themeIcons = argc == 4 && std::string_view(argv[3]) == "--theme-icons";
  // The icons are drawn with Qt on the offscreen platform; the application object lives
  // until the end of main, before any static is destroyed.
  std::optional<QGuiApplication> app;
  if (argc == 4 && !themeIcons) {
    icons = fs::absolute(argv[3]);
    fs::create_directories(*icons);
    static int qtArgc = 1;
    static char name[] = "ZerithDesktopEntry";
    static char* qtArgv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app.emplace(qtArgc, qtArgv);
    if (!BundledFonts::install()) return 1;
    for (const auto& a : actions)
      if (!writeIcon(a.symbol, 64, *icons / ("zerith-" + a.id + ".png"))) {
        std::fprintf(stderr, "ZerithDesktopEntry: cannot write the icon of %s\n", a.id.c_str());
        return 1;
      }
    if (!writeAppIcons(*icons)) return 1;
  }

  if (!entryFile.parent_path().empty()) fs::create_directories(entryFile.parent_path());
  std::ofstream out(entryFile);
  out << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Name=" << AppInfo::name << "\n"
      << "Exec=" << execLine(command, "%U") << "\n"
      << "Icon=" << AppInfo::icon << "\n"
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
        << "Exec=" << execLine(command, a.arguments) << "\n";
    if (icons) out << "Icon=" << LoginItem::escapeValue((*icons / ("zerith-" + a.id + ".png")).string()) << "\n";
    if (themeIcons) out << "Icon=zerith-" << a.id << "\n";
  }
  out.close();
  return out ? 0 : 1;
}

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "dashboard/model/PowerSettingsCommand.hpp"

namespace {

PowerSettingsCommand::Finder only(std::set<std::string> present) {
  return [present](std::string_view name) -> std::optional<std::string> {
    if (!present.contains(std::string(name))) return std::nullopt;
    return "/usr/bin/" + std::string(name);
  };
}

using Argv = std::vector<std::string>;

}  // namespace

TEST(PowerSettingsCommand, ToolOfTheDesktopOnPath) {
  const auto all = only({"gnome-control-center", "systemsettings", "systemsettings5", "xfce4-power-manager-settings"});
  struct Case {
    const char* desktop;
    PowerSettingsCommand::Finder find;
    std::optional<Argv> argv;
  };
  const Case cases[] = {
      {"ubuntu:GNOME", all, Argv{"/usr/bin/gnome-control-center", "power"}},
      {"gnome", all, Argv{"/usr/bin/gnome-control-center", "power"}},
      {"KDE", all, Argv{"/usr/bin/systemsettings", "kcm_powerdevilprofilesconfig"}},
      {"KDE", only({"systemsettings5"}), Argv{"/usr/bin/systemsettings5", "powerdevilprofilesconfig"}},
      {"XFCE", all, Argv{"/usr/bin/xfce4-power-manager-settings"}},
      {"GNOME:KDE", only({"systemsettings"}), Argv{"/usr/bin/systemsettings", "kcm_powerdevilprofilesconfig"}},
      {"GNOME", only({"systemsettings"}), std::nullopt},  // the other desktop's tool is not used
      {"X-Cinnamon", all, std::nullopt},
      {"", all, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PowerSettingsCommand::forDesktop(c.desktop, c.find), c.argv) << c.desktop;
}

TEST(PowerSettingsCommand, FindsOnlyExecutableFilesInAbsoluteFolders) {
  const auto dir = std::filesystem::temp_directory_path() / ("zerith-path-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "bin");
  std::ofstream(dir / "bin" / "tool") << "#!/bin/sh\n";
  std::ofstream(dir / "bin" / "plain") << "text\n";
  ::chmod((dir / "bin" / "tool").c_str(), 0755);
  ::chmod((dir / "bin" / "plain").c_str(), 0644);
  std::filesystem::create_directories(dir / "bin" / "folder");
  ::chmod((dir / "bin" / "folder").c_str(), 0755);
  const std::string path = "relative:" + (dir / "missing").string() + ":" + (dir / "bin").string();
  EXPECT_EQ(PowerSettingsCommand::findOnPath("tool", path), (dir / "bin" / "tool").string());
  EXPECT_EQ(PowerSettingsCommand::findOnPath("plain", path), std::nullopt);
  EXPECT_EQ(PowerSettingsCommand::findOnPath("folder", path), std::nullopt);
  EXPECT_EQ(PowerSettingsCommand::findOnPath("../bin/tool", path), std::nullopt);
  EXPECT_EQ(PowerSettingsCommand::findOnPath("tool", "bin"), std::nullopt);  // relative entries are skipped
  std::filesystem::remove_all(dir);
}

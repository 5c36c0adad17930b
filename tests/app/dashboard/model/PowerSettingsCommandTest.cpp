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

// Only KDE Plasma's power settings hold the charge limit's number; GNOME's and Xfce's are not
// offered for it.
TEST(PowerSettingsCommand, OnlyAToolWithTheChargeLimitHoldsIt) {
  const std::pair<const char*, bool> cases[] = {
      {"/usr/bin/systemsettings", true},  {"/usr/bin/systemsettings5", true},
      {"/usr/bin/gnome-control-center", false}, {"/usr/bin/xfce4-power-manager-settings", false},
      {"/opt/systemsettings/bin/other", false},  {"", false},
  };
  for (const auto& [program, holds] : cases) EXPECT_EQ(PowerSettingsCommand::holdsChargeLimit(program), holds) << program;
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

// A session whose PATH lacks the tool's folder still finds it through its desktop entry, by the
// entry's absolute program; the session's desktop comes from the first variable that names one.
TEST(PowerSettingsCommand, FindsTheToolThroughItsDesktopEntry) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "power-settings-entries";
  fs::remove_all(dir);
  const auto make = [&](const fs::path& file, const std::string& text, bool run) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
    if (run) fs::permissions(file, fs::perms::owner_all);
  };
  const fs::path tool = dir / "opt/gnome/bin/gnome-control-center";
  make(tool, "#!/bin/sh\n", true);
  make(dir / "share/applications/org.gnome.Settings.desktop",
       "[Desktop Entry]\nName=Settings\nExec=" + tool.string() + " %U\n", false);
  const std::vector<fs::path> folders{dir / "share"};
  const auto find = PowerSettingsCommand::installed("/nowhere", folders);
  EXPECT_EQ(PowerSettingsCommand::forDesktop("GNOME", find), (Argv{tool.string(), "power"}));
  EXPECT_EQ(PowerSettingsCommand::forDesktop("KDE", find), std::nullopt);

  // An entry that names its program by name only, or another program, or one that is gone.
  for (const std::string& exec : {std::string("gnome-control-center"), (dir / "opt/gnome/bin/other").string(),
                                 (dir / "opt/gone/gnome-control-center").string()}) {
    make(dir / "share/applications/org.gnome.Settings.desktop", "[Desktop Entry]\nExec=" + exec + "\n", false);
    make(dir / "opt/gnome/bin/other", "#!/bin/sh\n", true);
    EXPECT_EQ(PowerSettingsCommand::forDesktop("GNOME", find), std::nullopt) << exec;
  }
  // On PATH it is found first.
  EXPECT_EQ(PowerSettingsCommand::forDesktop(
                "GNOME", PowerSettingsCommand::installed((dir / "opt/gnome/bin").string(), folders)),
            (Argv{tool.string(), "power"}));

  EXPECT_EQ(PowerSettingsCommand::currentDesktop("KDE", "gnome", "xfce"), "KDE");
  EXPECT_EQ(PowerSettingsCommand::currentDesktop("", "gnome", "xfce"), "gnome");
  EXPECT_EQ(PowerSettingsCommand::currentDesktop(nullptr, nullptr, "xfce"), "xfce");
  EXPECT_EQ(PowerSettingsCommand::currentDesktop(nullptr, nullptr, nullptr), "");
  fs::remove_all(dir);
}

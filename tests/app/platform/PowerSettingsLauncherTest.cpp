/*
 * Checks how a desktop name and the set of installed tools become a command line, and how such a
 * command is looked up and started. The choice of command is tested with a fake lookup, while the
 * PATH lookup and the launch run against the real system.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/PowerSettingsLauncher.hpp"

namespace {

using Argv = std::vector<std::string>;

TEST(PowerSettingsLauncher, DesktopPicksItsInstalledTool) {
  // An empty argv means that no command is offered. The "kde" row has both tools installed and
  // expects the newer one, and also shows that letter case doesn't matter.
  const struct {
    const char* desktop;
    std::set<std::string> installed;
    std::optional<Argv> argv;
  } cases[] = {
      {"GNOME", {"gnome-control-center"}, Argv{"gnome-control-center", "power"}},
      {"ubuntu:GNOME", {"gnome-control-center"}, Argv{"gnome-control-center", "power"}},
      {"kde", {"systemsettings", "systemsettings5"}, Argv{"systemsettings", "kcm_powerdevilprofilesconfig"}},
      // Plasma 5 has only the older tool.
      {"KDE", {"systemsettings5"}, Argv{"systemsettings5", "powerdevilprofilesconfig"}},
      {"XFCE", {"xfce4-power-manager-settings"}, Argv{"xfce4-power-manager-settings"}},
      // The first desktop of the list whose tool is there.
      {"Budgie:GNOME", {"gnome-control-center"}, Argv{"gnome-control-center", "power"}},
      // Known desktop, tool missing; unknown desktop; empty.
      {"GNOME", {}, std::nullopt},
      {"Hyprland", {"gnome-control-center"}, std::nullopt},
      {"", {"gnome-control-center"}, std::nullopt},
      // A name is compared whole: "GNOME-Flashback" is not "GNOME".
      {"GNOME-Flashback", {"gnome-control-center"}, std::nullopt},
  };
  for (const auto& c : cases) {
    // The lookup is passed in, so the result depends on the row's set and not on what the test
    // machine has installed.
    const auto argv =
        PowerSettingsLauncher::command(c.desktop, [&](const std::string& tool) { return c.installed.count(tool) > 0; });
    EXPECT_EQ(argv, c.argv) << c.desktop;
  }
}

TEST(PowerSettingsLauncher, PathLookupTakesOnlyPlainNames) {
  EXPECT_TRUE(PowerSettingsLauncher::onPath("sh"));
  // A name with a slash is turned down even though /bin/sh normally exists; only bare names are
  // searched for.
  EXPECT_FALSE(PowerSettingsLauncher::onPath("/bin/sh"));
  EXPECT_FALSE(PowerSettingsLauncher::onPath("../sh"));
  EXPECT_FALSE(PowerSettingsLauncher::onPath("zerith-no-such-tool"));
  // A tool that can't be found has to be reported as false, so the caller can tell that nothing
  // was started.
  EXPECT_FALSE(PowerSettingsLauncher::launch({"zerith-no-such-tool"}));
  EXPECT_TRUE(PowerSettingsLauncher::launch({"true"}));
}

}  // namespace

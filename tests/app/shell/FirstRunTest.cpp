// The first start shows onboarding through the shell's launch; finishing it records that it is
// done and writes the autostart entry; the next start shows none.
#include <gtest/gtest.h>

// Before any Qt header: it names a member "signals".
#include "app/poller/PollerFakes.hpp"

#include <QCoreApplication>
#include <cstdlib>
#include <memory>

#include "platform/LoginItem.hpp"
#include "settings/OnboardingWindow.hpp"
#include "settings/SettingsWiring.hpp"
#include "shell/Shell.hpp"
#include "support/QtApp.hpp"

namespace {

/// Points $XDG_CONFIG_HOME at a folder of the test for its lifetime.
struct ConfigHome {
  std::optional<std::string> saved;
  explicit ConfigHome(const std::filesystem::path& folder) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved = old;
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  ~ConfigHome() {
    if (saved) ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
  }
};

struct Start {
  std::unique_ptr<OnboardingWindow> onboarding;
  std::unique_ptr<Shell> shell;

  Start(PollerRig& rig, SettingsSuite& shared, SettingsSuite& standard) {
    shell = std::make_unique<Shell>(Shell::Parts{
        .makePoller = [&rig] { return rig.make(); },
        .shared = shared,
        .standard = standard,
        .makePanelContent = nullptr,
        .openDashboard = nullptr,
        .createNotch = nullptr,
        .showOnboarding =
            [this, &shared](Poller& model) {
              onboarding =
                  std::make_unique<OnboardingWindow>(SettingsWiring::onboardingServices(model, nullptr), shared);
              onboarding->show(SettingsWiring::onboardingState(model));
            },
        .requestCalendarAccess = nullptr,
    });
    shell->launch();
  }
};

}  // namespace

TEST(FirstRun, OnboardingUntilContinuedToTheEndThenNever) {
  PollerRig rig;
  TempDir dir;
  ConfigHome config(dir.path / "config");
  SettingsSuite shared(dir.path / "defaults.json");
  SettingsSuite standard(dir.path / "standard.json");
  const auto entry = LoginItem::autostartFolder() / LoginItem::entryFileName();
  {
    Start first(rig, shared, standard);
    ASSERT_NE(first.onboarding, nullptr);
    ASSERT_NE(first.onboarding->window(), nullptr);
    EXPECT_TRUE(first.onboarding->window()->isVisible());
    auto* view = first.onboarding->host()->view();
    // Continue to the end, passing over the steps' offers, then Done on the last step.
    for (int i = 0; i < 3; ++i) view->next();
    ASSERT_EQ(view->step(), ::Onboarding::Step::start);
    view->primary();
    QCoreApplication::processEvents();
    EXPECT_EQ(first.onboarding->window(), nullptr);
  }
  EXPECT_EQ(shared.flag("onboarding.done"), true);
  // Open at login starts on: the entry starts Zerith.
  ASSERT_TRUE(std::filesystem::exists(entry)) << entry;
  EXPECT_EQ(LoginItem::status(), LoginItem::Status::on);

  Start second(rig, shared, standard);
  EXPECT_EQ(second.onboarding, nullptr);
}

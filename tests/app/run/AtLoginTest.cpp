// Open at login across an installation that went away, through the assembled application.
#include "app/run/AppRig.hpp"

#include <gtest/gtest.h>

#include "platform/LoginItem.hpp"
#include "support/QtApp.hpp"

using app_rig::AppRig;

// Open at login was switched on by a Zerith installed in ~/.local that was removed since: the
// Zerith that runs now writes the entry again for itself, and the login starts it. An entry
// that names a program still there (another installation) is left to it.
TEST(TidecapApp, AnAutostartEntryWhoseProgramIsGoneStartsTheZerithThatRuns) {
  const auto folder = [](AppRig& rig) { return rig.root() / "config" / "autostart"; };
  {
    AppRig rig;
    LoginItem::set(true, {(rig.root() / "home/.local/bin/Zerith").string()}, folder(rig));
    rig.launch();
    EXPECT_EQ(LoginItem::status(folder(rig)), LoginItem::Status::on);
    EXPECT_EQ(LoginItem::entryProgram(folder(rig)), LoginItem::ownCommand().front());
  }
  {
    AppRig rig;
    const auto other = rig.root() / "home/other install/bin/Zerith";
    std::filesystem::create_directories(other.parent_path());
    std::ofstream(other) << "#!/bin/sh\n";
    LoginItem::set(true, {other.string()}, folder(rig));
    rig.launch();
    EXPECT_EQ(LoginItem::entryProgram(folder(rig)), other.string());
  }
}

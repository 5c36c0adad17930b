#include <gtest/gtest.h>

#include <unistd.h>

#include "FakeProc.hpp"
#include "platform/AppProcesses.hpp"

namespace {

const std::string editorScope =
    "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.example.Editor-4242.scope";
const std::string shellScope = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.gnome.Terminal-9.scope";

}  // namespace

TEST(AppProcesses, TopProcessesAreThoseWhoseParentBelongsToAnotherOwner) {
  TempDir dir;
  FakeProc proc(dir);
  proc.add(100, "gnome-shell", 1, 10, 10, "/usr/bin/gnome-shell", shellScope);
  proc.add(200, "editor", 100, 10, 20, "/opt/editor/editor", editorScope);          // top: parent is the shell's
  proc.add(201, "editor-gpu", 200, 10, 21, "/opt/editor/editor-gpu", editorScope);  // a helper of 200
  proc.add(300, "editor", 1, 10, 30, "/opt/editor/editor", editorScope);            // a second window, top
  proc.add(400, "editor", 999, 10, 40, "/opt/editor/editor", editorScope);          // parent not listed: top
  proc.add(500, "terminal", 1, 10, 50, "/usr/bin/terminal", shellScope);
  proc.add(::getpid(), "me", 1, 10, 60, "/opt/editor/editor", editorScope);  // never this process

  EXPECT_EQ(AppProcesses::topProcesses(proc.root, "org.example.Editor"), (std::vector<std::int32_t>{200, 300, 400}));
  EXPECT_EQ(AppProcesses::ownerOf(proc.root, 201), "org.example.Editor");
  EXPECT_TRUE(AppProcesses::isRunning(proc.root, "org.example.Editor"));
  EXPECT_FALSE(AppProcesses::isRunning(proc.root, "org.example.Other"));
  // A process that is gone, or a bare executable, has no owner id.
  EXPECT_EQ(AppProcesses::ownerOf(proc.root, 12345), std::nullopt);
  proc.add(600, "tool", 1, 10, 70, "/usr/local/bin/tool", "/user.slice/user-1000.slice/session-2.scope");
  EXPECT_EQ(AppProcesses::ownerOf(proc.root, 600), std::nullopt);
}

TEST(AppProcesses, AnotherUsersProcessesAreLeftAlone) {
  TempDir dir;
  FakeProc proc(dir);
  proc.add(200, "editor", 1, 10, 20, "/opt/editor/editor", editorScope);
  proc.add(300, "editor", 1, 10, 30, "/opt/editor/editor", editorScope);
  // Process 300 belongs to someone else (its /proc entry is theirs).
  ASSERT_EQ(::chown((proc.root / "300").c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)), 0);
  EXPECT_EQ(AppProcesses::topProcesses(proc.root, "org.example.Editor"), (std::vector<std::int32_t>{200}));
  EXPECT_EQ(AppProcesses::ownerOf(proc.root, 300), std::nullopt);
}

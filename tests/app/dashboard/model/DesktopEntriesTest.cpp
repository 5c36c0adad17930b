/*
 * Checks how desktop entry files turn into a map from entry id to icon, how an app id is looked up
 * in that map, and which data folders the environment yields. The fixture gives the file-based
 * test an empty folder tree of its own and removes it afterwards. The folder test works on the
 * process environment instead, so it saves the variables first and puts them back at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dashboard/model/DesktopEntries.hpp"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before a test
  // reads the folder.
  std::ofstream(file) << text;
}

class DesktopEntriesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders;
    // the removal below clears what an earlier process with the same id left behind.
    root_ = fs::temp_directory_path() / ("zerith-desktop-" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(DesktopEntriesTest, ReadsTheEntryGroupsIconById) {
  const fs::path user = root_ / "user", system = root_ / "system";
  write(user / "applications/org.example.Editor.desktop",
        "[Desktop Entry]\nName=Editor\nIcon[de]=editor-de\nIcon = org.example.Editor\n"
        "[Desktop Action new]\nIcon=other\n");
  // The user's entry shadows the system's, even without an icon of its own.
  write(user / "applications/viewer.desktop", "[Desktop Entry]\nName=Viewer\n");
  write(system / "applications/viewer.desktop", "[Desktop Entry]\nIcon=viewer\n");
  write(system / "applications/org.example.Editor.desktop", "[Desktop Entry]\nIcon=system-editor\n");
  // Folders below "applications" join the id with "-"; CR LF lines read too.
  write(system / "applications/kde/konsole.desktop", "[Desktop Entry]\r\nIcon=/opt/konsole.png\r\n");
  // Only the entry group counts, and an empty icon is none.
  write(system / "applications/action-only.desktop", "[Desktop Action x]\nIcon=x\n[Desktop Entry]\nName=A\n");
  write(system / "applications/empty.desktop", "[Desktop Entry]\nIcon=\n");
  write(system / "applications/firefox_firefox.desktop", "[Desktop Entry]\nIcon=/snap/firefox/icon.png\n");
  write(system / "applications/notes.txt", "[Desktop Entry]\nIcon=notes\n");

  // The order of the folders is their precedence. The missing one stands in the middle to show
  // that it is passed over and the system folder after it is still read.
  const auto icons = DesktopEntries::icons({user, root_ / "missing", system});
  const std::map<std::string, std::string> expected{{"org.example.Editor", "org.example.Editor"},
                                                    {"kde-konsole", "/opt/konsole.png"},
                                                    {"firefox_firefox", "/snap/firefox/icon.png"}};
  EXPECT_EQ(icons, expected);

  EXPECT_EQ(DesktopEntries::iconFor(icons, "org.example.Editor"), "org.example.Editor");
  // No entry has the plain id "firefox", so the lookup has to find the doubled form
  // "firefox_firefox".
  EXPECT_EQ(DesktopEntries::iconFor(icons, "firefox"), "/snap/firefox/icon.png");  // a snap's entry
  EXPECT_EQ(DesktopEntries::iconFor(icons, "viewer"), std::nullopt);
}

TEST(DesktopEntries, DataFoldersFollowTheXdgVariables) {
  // Copied into strings, since a pointer from getenv may no longer hold once setenv changes the
  // variable.
  const std::string oldHome = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  const std::string oldDirs = getenv("XDG_DATA_DIRS") ? getenv("XDG_DATA_DIRS") : "";
  setenv("XDG_DATA_HOME", "/home/u/data", 1);
  // The empty item between the two colons must yield no folder.
  setenv("XDG_DATA_DIRS", "/a::/b", 1);
  EXPECT_EQ(DesktopEntries::dataDirs(), (std::vector<fs::path>{"/home/u/data", "/a", "/b"}));
  unsetenv("XDG_DATA_DIRS");
  // Set but empty has to count as unset, which gives the default below HOME.
  setenv("XDG_DATA_HOME", "", 1);
  // HOME must have a value here, because a path is built from it below and cannot be built from
  // null.
  setenv("HOME", getenv("HOME") ? getenv("HOME") : "/root", 1);
  const auto dirs = DesktopEntries::dataDirs();
  ASSERT_EQ(dirs.size(), 3u);
  EXPECT_EQ(dirs[0], fs::path(getenv("HOME")) / ".local/share");
  EXPECT_EQ(dirs[1], "/usr/local/share");
  EXPECT_EQ(dirs[2], "/usr/share");
  if (oldHome.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", oldHome.c_str(), 1);
  if (!oldDirs.empty()) setenv("XDG_DATA_DIRS", oldDirs.c_str(), 1);
}

}  // namespace

// The process's decoded copy of the settings file: lookups never read the disk, a change
// by another process or by this one is seen at the next lookup.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FileOpens.hpp"
#include "TempDir.hpp"
#include "platform/JSONFileStore.hpp"
#include "platform/SettingsSuite.hpp"

namespace {

/// Runs `command` in a shell of its own (another process) in `folder`.
void inShell(const std::filesystem::path& folder, const std::string& command) {
  const std::string line = "cd '" + folder.string() + "' && " + command;
  ASSERT_EQ(std::system(line.c_str()), 0) << command;
}

TEST(SettingsCopy, LookupsShareOneCopyAndNeverReadTheFileAgain) {
  TempDir dir;
  const auto file = dir.write("defaults.json", R"({"detail.level":"technical","fullCharge.hours":6,"notch.on":true})");
  FileOpens opens(file);
  ASSERT_TRUE(opens.watching());
  SettingsSuite one(file);
  SettingsSuite other(dir.path / "." / "defaults.json");  // the same file under another spelling
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(one.string("detail.level"), "technical");
    EXPECT_EQ(other.integer("fullCharge.hours"), 6);
    EXPECT_EQ(SettingsSuite(file).flag("notch.on"), true);
    EXPECT_EQ(other.values().size(), 3u);
  }
  EXPECT_EQ(opens.take(), 1);

  // A write of this process is the new copy: neither the write nor the lookups after it
  // read the file, and every suite on it sees the new value.
  one.set("notch.on", false);
  other.remove("fullCharge.hours");
  EXPECT_EQ(other.flag("notch.on"), false);
  EXPECT_EQ(one.integer("fullCharge.hours"), std::nullopt);
  EXPECT_EQ(opens.take(), 0);
  EXPECT_EQ(TempDir::read(file), R"({"detail.level":"technical","notch.on":false})");
}

TEST(SettingsCopy, AChangeByAnotherProcessIsSeenAtTheNextLookup) {
  TempDir dir;
  const auto file = dir.write("defaults.json", R"({"detail.level":"simple"})");
  SettingsSuite suite(file);
  FileOpens opens(file);
  struct Change {
    const char* command;
    std::optional<Json> level;
  };
  const Change changes[] = {
      {R"(printf '{"detail.level":"technical"}' > .next && mv .next defaults.json)", Json("technical")},
      {R"(printf '{"detail.level":"simple"}' > defaults.json)", Json("simple")},
      {"rm defaults.json", std::nullopt},
      {R"(printf '{"detail.level":"technical"}' > defaults.json)", Json("technical")},
      {"mv defaults.json aside.json", std::nullopt},
      {"mv aside.json defaults.json", Json("technical")},
      {R"(printf '{"detail.level": tech' > defaults.json)", std::nullopt},  // no JSON: nothing stored
  };
  EXPECT_EQ(suite.value("detail.level"), Json("simple"));
  for (const auto& change : changes) {
    opens.take();
    inShell(dir.path, change.command);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(suite.value("detail.level"), change.level) << change.command;
    // Read once for the change, not once per lookup.
    EXPECT_LE(opens.take(), 1) << change.command;
  }
}

TEST(SettingsCopy, AFolderThatComesLaterOrIsReplacedIsWatchedAgain) {
  TempDir dir;
  const auto folder = dir.path / "config";
  SettingsSuite suite(folder / "defaults.json");
  EXPECT_EQ(suite.value("notch.on"), std::nullopt);
  inShell(dir.path, R"(mkdir config && printf '{"notch.on":true}' > config/defaults.json)");
  EXPECT_EQ(suite.flag("notch.on"), true);
  // The watched folder goes and another takes its name.
  inShell(dir.path, R"(rm -r config && mkdir config && printf '{"notch.on":false}' > config/defaults.json)");
  EXPECT_EQ(suite.flag("notch.on"), false);
  inShell(dir.path, R"(printf '{}' > config/defaults.json)");
  EXPECT_EQ(suite.flag("notch.on"), std::nullopt);
}

// Changes that leave no event for the file's name in the folder the path names: the copy
// sees each at the next lookup, and the next write of this process keeps it.
TEST(SettingsCopy, ChangesOutsideTheFoldersNameAreSeenAndKeptByTheNextWrite) {
  struct Case {
    const char* name;
    const char* setUp;   // run in "home" before the first lookup; config/defaults.json is the path
    const char* change;  // another process's change in "home": "detail.level" becomes "technical"
    bool watched = true;  // the settings watcher reports it too
  };
  const Case cases[] = {
      {"the folder moved away and made anew (restored from a backup)",
       R"(mkdir config && printf '{"detail.level":"simple"}' > config/defaults.json)",
       R"(mv config config.old && mkdir config && printf '{"detail.level":"technical"}' > config/defaults.json)"},
      {"a folder above it moved away and made anew",
       R"(mkdir config && printf '{"detail.level":"simple"}' > config/defaults.json)",
       R"(cd .. && mv home home.old && mkdir -p home/config &&)"
       R"( printf '{"detail.level":"technical"}' > home/config/defaults.json)",
       false},
      {"a symbolic link into a dotfiles folder, its file edited in place",
       R"(mkdir config dotfiles && printf '{"detail.level":"simple"}' > dotfiles/zerith.json &&)"
       R"( ln -s ../dotfiles/zerith.json config/defaults.json)",
       R"(printf '{"detail.level":"technical"}' > dotfiles/zerith.json)"},
      {"the file made by link(2)", "mkdir config",
       R"(printf '{"detail.level":"technical"}' > staged.json && ln staged.json config/defaults.json)"},
      {"rewritten through a hard link in another folder",
       R"(mkdir config other && printf '{"detail.level":"simple"}' > config/defaults.json &&)"
       R"( ln config/defaults.json other/hard.json)",
       R"(printf '{"detail.level":"technical"}' > other/hard.json)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto home = dir.path / "home";
    std::filesystem::create_directories(home);
    inShell(home, c.setUp);
    const auto file = home / "config" / "defaults.json";
    const bool linked = std::filesystem::is_symlink(file);
    SettingsSuite suite(file);
    SettingsWatcher watcher(file);
    ASSERT_GE(watcher.fd(), 0);
    EXPECT_NE(suite.string("detail.level"), "technical");
    inShell(home, c.change);
    EXPECT_EQ(suite.string("detail.level"), "technical");
    if (c.watched) {
      EXPECT_TRUE(watcher.changed(0));
    }
    // The next change made here merges into what the file holds now; through a link, the
    // link stays and its file takes the change.
    suite.set("notch.on", true);
    EXPECT_EQ(TempDir::read(file), R"({"detail.level":"technical","notch.on":true})");
    EXPECT_EQ(std::filesystem::is_symlink(file), linked);
  }
}

// A writer killed mid-write leaves its temporary file; the next write removes it, but not
// the temporary of a writer that still runs.
TEST(SettingsCopy, AWriteRemovesTheTemporariesOfDeadWritersOnly) {
  TempDir dir;
  const auto file = dir.path / "defaults.json";
  SettingsSuite suite(file);
  const pid_t dead = ::fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  const pid_t live = ::fork();
  ASSERT_GE(live, 0);
  if (live == 0) {
    char byte;
    ::close(gate[1]);
    (void)!::read(gate[0], &byte, 1);
    ::_exit(0);
  }
  ::close(gate[0]);
  const auto deadOnes = StoreFile::temporaryURL(file, dead, 3);
  const auto liveOnes = StoreFile::temporaryURL(file, live, 0);
  for (const auto& temporary : {deadOnes, liveOnes}) dir.write(temporary.filename(), R"({"notch.on":tr)");
  suite.set("notch.on", true);
  EXPECT_FALSE(std::filesystem::exists(deadOnes));
  EXPECT_TRUE(std::filesystem::exists(liveOnes));
  EXPECT_EQ(TempDir::read(file), R"({"notch.on":true})");
  ::close(gate[1]);
  ASSERT_EQ(::waitpid(live, nullptr, 0), live);
}

TEST(SettingsCopy, AChildAfterForkKeepsItsOwnCopy) {
  TempDir dir;
  SettingsSuite suite(dir.path / "defaults.json");
  suite.set("notch.on", true);
  ASSERT_EQ(suite.flag("notch.on"), true);
  // The child writes through the suite it inherited; had it shared the parent's watch, it
  // would take the parent's news of its own write.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int status = 0;
    try {
      if (suite.flag("notch.on") != true) status = 2;
      suite.set("notch.on", false);
    } catch (...) {
      status = 1;
    }
    ::_exit(status);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(suite.flag("notch.on"), false);
}

}  // namespace

// The autostart entry, the support link, the notification settings launcher and the updater.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TempDir.hpp"
#include "platform/LoginItem.hpp"
#include "platform/Updater.hpp"

namespace {

// A space, an empty argument, either kind of quote, a dollar sign, a backtick or a backslash
// forces double quotes; inside them the double quote, dollar, backtick and backslash each get a
// backslash, while the apostrophe needs none. A percent sign is doubled without quoting, because a
// single one starts a field code in an Exec line.
TEST(LoginItemTest, ExecArgumentsAreQuotedAndEscaped) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/usr/bin/Zerith", "/usr/bin/Zerith"},
      {"/opt/My Apps/Zerith", "\"/opt/My Apps/Zerith\""},
      {"", "\"\""},
      {"50%", "50%%"},
      {"a\"b", "\"a\\\"b\""},
      {"$HOME", "\"\\$HOME\""},
      {"`x`", "\"\\`x\\`\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"it's", "\"it's\""},
  };
  for (const auto& [argument, quoted] : cases) EXPECT_EQ(LoginItem::quoteExecArgument(argument), quoted) << argument;
  // The string escape comes on top: one backslash in a quoted argument is four in the file.
  const std::string entry = LoginItem::desktopEntry({"/opt/a\\b/Zerith", "--x"});
  // The eight backslashes of this literal are four characters in the file. The newlines at both
  // ends pin the whole line, so --x must stand unquoted and nothing may follow it.
  EXPECT_NE(entry.find("\nExec=\"/opt/a\\\\\\\\b/Zerith\" --x\n"), std::string::npos) << entry;
  // Searching backwards from position 0 can match only at the start, so this is a prefix check:
  // the group header has to come before the keys.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\nType=Application\nName=Zerith\n", 0), 0u);
}

TEST(LoginItemTest, SetAndStatus) {
  TempDir dir;
  const auto folder = dir.path / "config" / "autostart";
  // Neither the folder nor its parent exists yet. That must read as off, and set() then has to
  // create both levels.
  EXPECT_EQ(LoginItem::status(folder), LoginItem::Status::off);
  LoginItem::set(true, {"/usr/bin/Zerith"}, folder);
  EXPECT_EQ(LoginItem::status(folder), LoginItem::Status::on);
  EXPECT_TRUE(std::filesystem::exists(folder / "com.quorvane.tidecap.desktop"));
  // The user switched it off in the desktop's own settings.
  dir.write("config/autostart/com.quorvane.tidecap.desktop",
            "[Desktop Entry]\nType=Application\nExec=Zerith\nX-GNOME-Autostart-enabled = false\n");
  // The file is still there, so its presence alone does not mean on: the keys decide. The spaces
  // around the equals sign are allowed by the format and must not hide the value.
  EXPECT_EQ(LoginItem::status(folder), LoginItem::Status::off);
  dir.write("config/autostart/com.quorvane.tidecap.desktop", "[Desktop Entry]\nExec=Zerith\nHidden=true\n");
  EXPECT_EQ(LoginItem::status(folder), LoginItem::Status::off);
  LoginItem::set(false, {}, folder);
  EXPECT_EQ(LoginItem::status(folder), LoginItem::Status::off);
  EXPECT_NO_THROW(LoginItem::set(false, {}, folder));  // already off
  // An absolute configuration path is used as given; a relative one is passed over for .config
  // under the home folder.
  EXPECT_EQ(LoginItem::autostartFolder(std::filesystem::path("/cfg"), std::filesystem::path("/home/u")),
            "/cfg/autostart");
  EXPECT_EQ(LoginItem::autostartFolder(std::filesystem::path("cfg"), std::filesystem::path("/home/u")),
            "/home/u/.config/autostart");
}

// The entry is written again only while on and naming by its path a program that is gone; the
// program is read back from the entry as written, whatever its path holds.
TEST(LoginItemTest, AnEntryIsRenewedOnlyWhereItsProgramIsGone) {
  TempDir dir;
  const auto folder = dir.path / "autostart";
  // The space, the apostrophe and the percent sign make this path go through quoting and doubling,
  // both of which entryProgram has to undo to return it unchanged.
  const std::string gone = (dir.path / "gone dir/it's 100%/Zerith").string();
  const std::string there = (dir.path / "there/Zerith").string();
  dir.write("there/Zerith", "#!/bin/sh\n");
  const std::string running = "/opt/now/bin/Zerith";
  struct Case {
    const char* what;
    std::string entry;  // empty: the entry desktopEntry writes for `gone`
    bool renewed;
  };
  const std::vector<Case> cases{
      {"a program that is gone", "", true},
      {"a program that is there", LoginItem::desktopEntry({there, "--x"}), false},
      {"switched off", "[Desktop Entry]\nExec=/gone/Zerith\nHidden=true\n", false},
      {"a program on the PATH", "[Desktop Entry]\nExec=Zerith\n", false},
      {"no Exec line", "[Desktop Entry]\nName=Zerith\n", false},
      {"escaped by hand", "[Desktop Entry]\nExec=/gone\\sdir/Zerith --x\n", true},
  };
  for (const auto& c : cases) {
    // Every case overwrites the entry, so a renewal in one case cannot leak into the next.
    dir.write("autostart/com.quorvane.tidecap.desktop", c.entry.empty() ? LoginItem::desktopEntry({gone}) : c.entry);
    if (c.entry.empty()) {
      EXPECT_EQ(LoginItem::entryProgram(folder), gone);
    }
    EXPECT_EQ(LoginItem::renew({running}, folder), c.renewed) << c.what;
    // This holds in both directions: a renewed entry names the running program, and a refused
    // renewal must not have put it there.
    EXPECT_EQ(LoginItem::entryProgram(folder) == running, c.renewed) << c.what;
  }
  std::filesystem::remove(folder / "com.quorvane.tidecap.desktop");
  // With no entry there is nothing to renew. Writing one here would turn autostart on for a user
  // who has it off.
  EXPECT_FALSE(LoginItem::renew({running}, folder));
  EXPECT_EQ(LoginItem::status(folder), LoginItem::Status::off);
}

TEST(LoginItemTest, SupportMailLink) {
  EXPECT_EQ(LoginItem::supportMailLink(std::nullopt), std::nullopt);
  EXPECT_EQ(LoginItem::supportMailLink(std::string("help@zerith.example")),
            "mailto:help@zerith.example?subject=Zerith%20support");
  // The question mark in the address becomes %3F, since a bare one would begin the query early and
  // cut the address short.
  EXPECT_EQ(LoginItem::supportMailLink(std::string("a b?c@x.example")),
            "mailto:a%20b%3Fc@x.example?subject=Zerith%20support");
  // This build configures no address.
  EXPECT_EQ(LoginItem::supportMailLink(), std::nullopt);
}

TEST(LoginItemTest, NotificationSettingsStartTheFirstProgramThatExists) {
  TempDir dir;
  const auto marker = dir.path / "opened";
  const std::string program = dir.script("settings", "echo \"$1\" > '" + marker.string() + "'");
  // The first candidate does not exist and is passed over together with its own argument: the
  // script must receive "notifications", not "x".
  EXPECT_TRUE(LoginItem::openNotificationSettings(
      {{(dir.path / "missing").string(), {"x"}}, {program, {"notifications"}}}));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The call does not tell when the script has written its file, so the file is polled for up to
  // 20 seconds. Comparing the full text, newline included, also waits out a file that exists but
  // is still empty.
  while (TempDir::read(marker) != "notifications\n" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(TempDir::read(marker), "notifications\n");
  EXPECT_FALSE(LoginItem::openNotificationSettings({{(dir.path / "missing").string(), {}}}));
}

// An updater backend worked by hand: it keeps the observer so that a test can announce changes
// itself, and counts the checks it is asked for.
struct FakeController : UpdaterController {
  bool can = true;
  int checks = 0;
  std::function<void(bool)> observer;
  bool canCheckForUpdates() const override { return can; }
  void observeCanCheck(std::function<void(bool)> o) override { observer = std::move(o); }
  void checkForUpdates() override { ++checks; }
};

TEST(UpdaterTest, InertWithoutAFeed) {
  bool asked = false;
  // Without a feed the factory must not even be called, which the flag shows; a null controller
  // alone would not prove it.
  Updater updater(false, [&] {
    asked = true;
    return std::make_unique<FakeController>();
  });
  EXPECT_FALSE(asked);
  EXPECT_EQ(updater.controller(), nullptr);
  EXPECT_FALSE(updater.canCheck());
  updater.checkForUpdates();  // nothing to do
  EXPECT_EQ(Updater::shared().controller(), nullptr);
  EXPECT_FALSE(Updater::shared().canCheck());
}

TEST(UpdaterTest, FollowsTheController) {
  FakeController* fake = nullptr;
  Updater updater(true, [&] {
    auto c = std::make_unique<FakeController>();
    // Ownership moves to the updater, so this pointer is good only while the updater lives.
    fake = c.get();
    return c;
  });
  ASSERT_NE(fake, nullptr);
  EXPECT_TRUE(updater.canCheck());  // the initial value
  std::vector<bool> seen;
  updater.onCanCheckChange = [&](bool v) { seen.push_back(v); };
  // The updater starts at true. The first false is a change, the second repeats it and is not
  // passed on, and true is a change again: three reports, two notices.
  fake->observer(false);
  fake->observer(false);
  fake->observer(true);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  updater.checkForUpdates();
  EXPECT_EQ(fake->checks, 1);
  EXPECT_EQ(Updater(true, nullptr).controller(), nullptr);  // a feed but no library
}

}  // namespace

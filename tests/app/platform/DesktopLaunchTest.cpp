/*
 * Checks three separate steps: turning a desktop entry's text into an argument vector, resolving
 * an identifier to an entry file among ordered folders, and starting a vector as a process. The
 * first works on text alone, the second on files written to a temporary folder, and the third runs
 * a real program and judges it by the file it leaves behind.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TempDir.hpp"
#include "platform/DesktopLaunch.hpp"

namespace {

// The action group at the end has an Exec of its own, so a parser that ignored group headers and
// took the last one would return "--new-window". The value goes in raw: callers write the file's
// own escapes.
std::string entry(const std::string& exec) {
  return "[Desktop Entry]\nType=Application\nName=Web Browser\nName[de]=Webbrowser\nIcon=browser\nExec=" + exec +
         "\n\n[Desktop Action new-window]\nExec=browser --new-window\n";
}

}  // namespace

TEST(DesktopLaunch, ExecBecomesAnArgumentVectorByTheEntryRules) {
  using Args = std::vector<std::string>;
  struct Case {
    std::string exec;
    std::optional<Args> args;
  };
  // A code standing alone may vanish or become two arguments ("%i" gives "--icon" and "browser"),
  // while "%c" inside an argument keeps its space there. "%U" alone leaves no program, hence no
  // vector.
  const Case cases[] = {
      {"browser %U", Args{"browser"}},
      {"/usr/bin/browser --flag %u", Args{"/usr/bin/browser", "--flag"}},
      {R"("/opt/My Browser/browser" --profile "a b")", Args{"/opt/My Browser/browser", "--profile", "a b"}},
      {R"(browser "quote \" dollar \$ back \\ tick \`")", Args{"browser", "quote \" dollar $ back \\ tick `"}},
      {"browser ; rm -rf ~ && echo $HOME `id`", Args{"browser", ";", "rm", "-rf", "~", "&&", "echo", "$HOME", "`id`"}},
      {"browser %i --name=%c %k 100%%", Args{"browser", "--icon", "browser", "--name=Web Browser", "/e.desktop", "100%"}},
      {"browser --file=%f", Args{"browser", "--file="}},
      {R"(browser "")", Args{"browser", ""}},
      {R"(browser "unclosed)", std::nullopt},
      {"browser %z", std::nullopt},
      {"%U", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopLaunch::command(entry(c.exec), "/e.desktop"), c.args) << c.exec;
  // The value's escapes go first: "\s" is a plain space, which then separates arguments, and
  // "\\\\" a backslash that the quoting then reads as an escaped one.
  EXPECT_EQ(DesktopLaunch::command(entry(R"(browser --title=a\sb "c\\\\d")"), "/e.desktop"),
            (Args{"browser", "--title=a", "b", "c\\d"}));
  // Only the main group counts.
  EXPECT_EQ(DesktopLaunch::command("[Desktop Action x]\nExec=other\n", "/e.desktop"), std::nullopt);
}

TEST(DesktopLaunch, EntriesAreFoundInTheFirstFolderAndNeverOutsideIt) {
  TempDir dir;
  dir.write("home/applications/org.example.Browser.desktop", entry("mine"));
  dir.write("usr/applications/org.example.Browser.desktop", entry("system"));
  dir.write("usr/applications/vendor/tool.desktop", entry("tool"));
  // This file really exists where "../secret" would lead from usr/applications, so finding nothing
  // for it shows a refusal, not a missing file.
  dir.write("usr/secret.desktop", entry("secret"));
  const std::vector<std::filesystem::path> folders{dir.path / "home", dir.path / "usr"};
  EXPECT_EQ(DesktopLaunch::find("org.example.Browser", folders), dir.path / "home/applications/org.example.Browser.desktop");
  EXPECT_EQ(DesktopLaunch::find("vendor-tool", folders), dir.path / "usr/applications/vendor/tool.desktop");
  for (const std::string id : {"../secret", "..", "", "a/b", ".hidden"})
    EXPECT_EQ(DesktopLaunch::find(id, folders), std::nullopt) << id;
}

TEST(DesktopLaunch, StartRunsTheProgramDetachedWithoutAShell) {
  TempDir dir;
  // A shell would split this name at the semicolon and create "injected" in the current folder.
  const auto made = dir.path / "made; touch injected";
  ASSERT_TRUE(DesktopLaunch::start({"touch", made.string()}));
  // The program runs on its own; give a slow machine room.
  for (int i = 0; i < 500 && !std::filesystem::exists(made); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(made));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "injected"));
  EXPECT_FALSE(DesktopLaunch::start({"/nonexistent/program"}));
  EXPECT_FALSE(DesktopLaunch::start({}));
}

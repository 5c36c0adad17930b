#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TempDir.hpp"
#include "platform/CommandRunner.hpp"
#include "platform/Utf8.hpp"

namespace {

using std::chrono::steady_clock;

double secondsSince(steady_clock::time_point start) {
  return std::chrono::duration<double>(steady_clock::now() - start).count();
}

TEST(CommandRunner, GivesTheOutputOnlyForExitStatusZero) {
  TempDir dir;
  struct Case {
    const char* body;
    std::optional<std::string> expected;
  } cases[] = {
      {"exit 0", std::string()},                                 // nothing printed: an empty text
      {"printf 'hello\\nworld'", std::string("hello\nworld")},  // the whole output, unchanged
      {"echo partial; exit 1", std::nullopt},                    // output then a failure: nothing
      {"echo oops >&2; exit 0", std::string()},                  // standard error is discarded
      {"kill -9 $$", std::nullopt},                              // death by a signal
  };
  int n = 0;
  for (const auto& c : cases) {
    const auto tool = dir.script("tool" + std::to_string(n++), c.body);
    EXPECT_EQ(runCommand(tool, {}, 1), c.expected) << c.body;
  }
}

TEST(CommandRunner, PassesArgumentsAsTheyAreWithoutAShell) {
  TempDir dir;
  const auto tool = dir.script("args", "for a in \"$@\"; do printf '[%s]' \"$a\"; done");
  EXPECT_EQ(runCommand(tool, {"-g", "two words", "$(touch x)", "a;b", ""}, 1),
            "[-g][two words][$(touch x)][a;b][]");
  EXPECT_FALSE(std::filesystem::exists(dir.path / "x"));
}

TEST(CommandRunner, AMissingOrUnrunnablePathGivesNothing) {
  TempDir dir;
  EXPECT_EQ(runCommand((dir.path / "absent").string(), {}, 1), std::nullopt);
  const auto plain = dir.write("plain", "echo hi\n");  // not executable
  EXPECT_EQ(runCommand(plain.string(), {}, 1), std::nullopt);
  EXPECT_EQ(runCommand(dir.path.string(), {}, 1), std::nullopt);  // a folder
}

TEST(CommandRunner, ReturnsOutputLargerThanThePipeHolds) {
  TempDir dir;
  // 200 000 bytes, far beyond a 64 KiB pipe buffer, printed before the tool exits.
  const auto tool = dir.script("big", "head -c 200000 /dev/zero | tr '\\0' 'z'");
  const auto text = runCommand(tool, {}, 1);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 200000u);
  EXPECT_EQ(text->find_first_not_of('z'), std::string::npos);
}

TEST(CommandRunner, RepairsInvalidUtf8) {
  TempDir dir;
  const auto tool = dir.script("bytes", "printf 'a\\377b\\303\\251'");
  EXPECT_EQ(runCommand(tool, {}, 1), "a\xEF\xBF\xBD" "b\xC3\xA9");
}

TEST(CommandRunner, StandardInputIsTheNullDevice) {
  TempDir dir;
  // A tool reading its input sees the end at once instead of the caller's input.
  const auto tool = dir.script("reader", "cat; echo done");
  EXPECT_EQ(runCommand(tool, {}, 1), "done\n");
}

TEST(CommandRunner, RunsTheToolInAProcessGroupOfItsOwn) {
  TempDir dir;
  const auto tool = dir.script("group", "read -r line < /proc/$$/stat; set -- $line; echo \"$1 $5\"");
  const auto text = runCommand(tool, {}, 1);
  ASSERT_TRUE(text);
  const auto space = text->find(' ');
  ASSERT_NE(space, std::string::npos);
  EXPECT_EQ(std::stoi(text->substr(0, space)), std::stoi(text->substr(space + 1)));  // pid == process group
}

// The three ways a tool can outstay its timeout; each must end soon after it, with nothing.
TEST(CommandRunner, EndsAToolThatOutstaysItsTimeout) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* body;
  } cases[] = {
      {"sleeper", "echo started; sleep 30"},
      {"stubborn", "trap '' TERM; echo started; while :; do sleep 1; done"},
      {"grandchild", "sleep 30 & echo started; exit 0"},  // exits 0, but its child holds the pipe open
      {"closer", "exec >&-; sleep 30"},                   // closes its output, then never exits
  };
  for (const auto& c : cases) {
    const auto tool = dir.script(c.name, c.body);
    const auto start = steady_clock::now();
    EXPECT_EQ(runCommand(tool, {}, 0.3), std::nullopt) << c.name;
    // Well before the tool's own 30 s, with room for a loaded machine: only a runner that waits
    // for the tool (or for its pipe) takes that long.
    EXPECT_LT(secondsSince(start), 0.3 + kCommandTerminationGraceSeconds + 12) << c.name;
  }
}

TEST(CommandRunner, ATimeoutEndsTheToolsChildrenToo) {
  TempDir dir;
  const auto pidFile = dir.path / "pid";
  const auto tool = dir.script("parent", "sleep 30 & echo $! > '" + pidFile.string() + "'; wait");
  EXPECT_EQ(runCommand(tool, {}, 0.3), std::nullopt);
  const std::string pid = TempDir::read(pidFile);
  ASSERT_FALSE(pid.empty());
  // Gone, or a zombie waiting for its new parent: either way no longer running. A killed
  // process may take a moment to be torn down.
  const std::string stat = "/proc/" + pid.substr(0, pid.find('\n')) + "/stat";
  auto ended = [&] {
    const std::string text = TempDir::read(stat);
    return text.empty() || text[text.rfind(')') + 2] == 'Z';
  };
  const auto start = steady_clock::now();
  while (!ended() && secondsSince(start) < 15) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(ended()) << TempDir::read(stat);
}

TEST(CommandRunner, SaysHowAToolEnded) {
  TempDir dir;
  std::atomic<bool> stop{false};
  using End = CommandOutcome::End;
  struct Case {
    std::string path;
    End end;
  } cases[] = {
      {dir.script("fine", "echo fine"), End::exited},
      {(dir.path / "no-such-tool").string(), End::notStarted},
      {dir.script("fails", "exit 3"), End::failed},
      {dir.script("crashes", "kill -SEGV $$"), End::crashed},
      {dir.script("waits", "exec sleep 30"), End::timedOut},
  };
  for (const auto& c : cases) {
    const auto outcome = runCommandOutcome(c.path, {}, 0.5, stop);
    EXPECT_EQ(outcome.end, c.end) << c.path;
    EXPECT_EQ(outcome.output, c.end == End::exited ? "fine\n" : "") << c.path;
  }
  stop = true;
  EXPECT_EQ(runCommandOutcome(dir.script("stopped", "exec sleep 30"), {}, 30, stop).end, End::stopped);
}

TEST(Utf8Repaired, ReplacesEachMaximalInvalidSubpart) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain ascii", "plain ascii"},
      {"\xC3\xA9\xE2\x80\xAF\xF0\x9F\x94\x8B", "\xC3\xA9\xE2\x80\xAF\xF0\x9F\x94\x8B"},  // é, narrow space, emoji
      {"\xFF", "\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // overlong lead, then a lone continuation
      {"\xE2\x82", "\xEF\xBF\xBD"},                        // truncated at the end: one replacement
      {"\xE2\x82x", "\xEF\xBF\xBDx"},                      // truncated before an ASCII byte
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate is invalid
      {"\xF4\x90\x80\x80", std::string(4 * 3, ' ')},       // beyond U+10FFFF (filled below)
  };
  cases[7].out.clear();
  for (int i = 0; i < 4; ++i) cases[7].out += "\xEF\xBF\xBD";
  for (const auto& c : cases) EXPECT_EQ(utf8Repaired(c.in), c.out);
}

}  // namespace

// The cross-process signal between real processes: a post reaches every listener of its
// name in another process, never waits, and cleans up after listeners that are gone.
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/platform/TempDir.hpp"
#include "platform/CrossSignal.hpp"

namespace fs = std::filesystem;
using namespace CrossSignal;

namespace {

bool readable(int fd, int waitMilliseconds = 5000) {
  pollfd watched{fd, POLLIN, 0};
  return ::poll(&watched, 1, waitMilliseconds) == 1 && (watched.revents & POLLIN);
}

int exitCode(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::size_t socketsIn(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".sock") ++count;
  return count;
}

}  // namespace

TEST(CrossSignal, APostFromAnotherProcessReachesEveryListenerOfItsNameOnly) {
  TempDir dir;
  const auto root = dir.path / "signals";
  int first = 0, second = 0, other = 0;
  Listener a(controlRequest, [&] { ++first; }, root);
  Listener b(controlRequest, [&] { ++second; }, root);
  Listener c(widgetReload, [&] { ++other; }, root);
  ASSERT_GE(a.fd(), 0);

  const pid_t child = ::fork();
  if (child == 0) {
    post(controlRequest, root);
    post(controlRequest, root);
    ::_exit(0);
  }
  ASSERT_EQ(exitCode(child), 0);

  ASSERT_TRUE(readable(a.fd()));
  ASSERT_TRUE(readable(b.fd()));
  // Signals waiting together are told once.
  EXPECT_TRUE(a.dispatch());
  EXPECT_TRUE(b.dispatch());
  EXPECT_FALSE(readable(c.fd(), 0));
  EXPECT_FALSE(c.dispatch());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(other, 0);
  // Nothing is left waiting.
  EXPECT_FALSE(a.dispatch());

  struct stat info {};
  ASSERT_EQ(::stat(root.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(CrossSignal, AListenerInAnotherProcessHearsThePost) {
  TempDir dir;
  const auto root = dir.path / "signals";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    bool heard = false;
    Listener listener(controlReload, [&] { heard = true; }, root);
    const char byte = listener.fd() >= 0 ? 1 : 0;
    (void)!::write(ready[1], &byte, 1);
    const bool arrived = byte && readable(listener.fd());
    listener.dispatch();
    ::_exit(arrived && heard ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  post(controlReload, root);
  EXPECT_EQ(exitCode(child), 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(CrossSignal, PostingNeverWaitsAndRemovesSocketsNobodyListensOn) {
  TempDir dir;
  const auto root = dir.path / "signals";
  // A listener that ended without closing leaves its socket behind.
  const pid_t child = ::fork();
  if (child == 0) {
    new Listener(widgetReload, [] {}, root);
    ::_exit(0);
  }
  ASSERT_EQ(exitCode(child), 0);
  ASSERT_EQ(socketsIn(root / std::string(widgetReload)), 1u);

  int told = 0;
  Listener slow(widgetReload, [&] { ++told; }, root);
  // Far more posts than a socket queues: none waits for the listener that does not read.
  for (int i = 0; i < 2000; ++i) post(widgetReload, root);
  EXPECT_EQ(socketsIn(root / std::string(widgetReload)), 1u);
  EXPECT_TRUE(slow.dispatch());
  EXPECT_EQ(told, 1);
  // Posting with no listener at all is fine too.
  post(controlReload, root);
}

TEST(CrossSignal, OnlyAFolderOfThisUserAloneAndAPlainNameAreUsed) {
  TempDir dir;
  const auto open = dir.path / "open";
  fs::create_directories(open);
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  Listener inOpen(controlRequest, [] {}, open);
  EXPECT_EQ(inOpen.fd(), -1);
  post(controlRequest, open);
  EXPECT_FALSE(fs::exists(open / std::string(controlRequest)));

  const auto root = dir.path / "signals";
  fs::create_directories(dir.path / "elsewhere");
  for (const char* name : {"../elsewhere", "", "a/b", ".."}) {
    Listener bad(name, [] {}, root);
    EXPECT_EQ(bad.fd(), -1) << name;
  }
  EXPECT_TRUE(fs::is_empty(dir.path / "elsewhere"));

  // A symbolic link in place of the name's folder is refused, even to this user's folder.
  fs::create_directories(root);
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directory_symlink(dir.path / "elsewhere", root / std::string(widgetReload));
  Listener linked(widgetReload, [] {}, root);
  EXPECT_EQ(linked.fd(), -1);
}

TEST(CrossSignal, TheRootIsTheRuntimeFolderElseAFolderOfTheUserInTmp) {
  EXPECT_EQ(rootFor(fs::path("/run/user/1000"), "/tmp", 1000), fs::path("/run/user/1000/zerith-signals"));
  EXPECT_EQ(rootFor(std::nullopt, "/tmp", 1000), fs::path("/tmp/zerith-signals-1000"));
  EXPECT_EQ(rootFor(fs::path("relative"), "/var/tmp", 42), fs::path("/var/tmp/zerith-signals-42"));
}

// A signal folder deeper than a socket's address holds (108 bytes): listening and posting
// reach the socket through its folder, and only this user's folder is used as before.
TEST(CrossSignal, AFolderDeeperThanAnAddressHoldsStillCarriesThePost) {
  TempDir dir;
  const auto root = dir.path / std::string(120, 'd') / "signals";
  fs::create_directories(root.parent_path());
  int told = 0;
  Listener listener(widgetReload, [&] { ++told; }, root);
  ASSERT_GE(listener.fd(), 0);
  ASSERT_EQ(socketsIn(root / std::string(widgetReload)), 1u);
  EXPECT_GT(fs::directory_iterator(root / std::string(widgetReload))->path().native().size(), 108u);

  const pid_t child = ::fork();
  if (child == 0) {
    post(widgetReload, root);
    ::_exit(0);
  }
  ASSERT_EQ(exitCode(child), 0);
  ASSERT_TRUE(readable(listener.fd()));
  EXPECT_TRUE(listener.dispatch());
  EXPECT_EQ(told, 1);
}

// A signal posted by another process is heard on the real event loop.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "app/platform/TempDir.hpp"
#include "loop/QtSignalListener.hpp"

TEST(QtSignalListener, APostFromAnotherProcessRunsTheCallbackOnTheLoop) {
  int argc = 1;
  char name[8] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication app(argc, argv);
  TempDir dir;
  const auto root = dir.path / "signals";

  QEventLoop loop;
  int heard = 0;
  QtSignalListener listener(CrossSignal::controlRequest, [&] {
    ++heard;
    loop.quit();
  }, root);
  ASSERT_TRUE(listener.listening());

  const pid_t child = ::fork();
  if (child == 0) {
    CrossSignal::post(CrossSignal::controlRequest, root);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
  ASSERT_EQ(loop.exec(), 0) << "the signal never arrived";
  EXPECT_EQ(heard, 1);
}

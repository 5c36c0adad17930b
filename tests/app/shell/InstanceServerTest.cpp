// The running application's end of the instance socket, on the event loop.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <cstring>
#include <thread>

#include "app/platform/TempDir.hpp"
#include "shell/InstanceServer.hpp"
#include "support/QtApp.hpp"

using InstanceChannel::Reply;
using InstanceChannel::Request;

namespace {

/// Sends `line` from another thread while the event loop runs; the reply.
Reply roundTrip(const std::filesystem::path& socket, const std::string& line, double seconds = 5) {
  Reply reply;
  // The client thread writes the reply before it sets this flag, and the reply is read only after
  // the join, so the plain reply object needs no lock.
  std::atomic<bool> done = false;
  std::thread client([&] {
    reply = InstanceChannel::send(socket, line, seconds);
    done = true;
  });
  // The wait is capped at ten seconds, longer than the five that send gets by default. The loop
  // has to turn here because the server answers on this same thread; a plain join would keep it
  // from replying.
  QElapsedTimer waited;
  waited.start();
  while (!done && waited.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  client.join();
  QCoreApplication::processEvents();
  return reply;
}

}  // namespace

TEST(InstanceServer, AnswersAtReceiptHandsOnTheRequestAndRefusesAnythingElse) {
  TempDir dir;
  ::chmod(dir.path.c_str(), 0700);
  const auto socket = dir.path / "instance.sock";
  std::vector<Request> handled;
  InstanceServer server([&](Request r) { handled.push_back(std::move(r)); });
  ASSERT_TRUE(server.listen(socket));

  const auto open = Request::open({"zerith://settings/about"});
  auto reply = roundTrip(socket, InstanceChannel::encode(open));
  EXPECT_EQ(reply.status, Reply::Status::answered);
  EXPECT_EQ(reply.line, "{\"ok\":true}");
  // The reply goes out at receipt, so it can arrive before the handler has run. This wait gives
  // the loop time to hand the request on.
  QTest::qWait(20);
  EXPECT_EQ(handled, std::vector<Request>{open});

  // An unknown intent, text that is not JSON and an entry of 5000 characters get the same refusal.
  // Each line ends in a newline, so it is refused for its content and not for being unfinished.
  for (const std::string& bad : {std::string("{\"intent\":\"chargeFull\"}\n"), std::string("not json\n"),
                                "{\"open\":[\"" + std::string(5000, 'a') + "\"]}\n"}) {
    reply = roundTrip(socket, bad);
    EXPECT_EQ(reply.status, Reply::Status::answered) << bad.substr(0, 30);
    EXPECT_EQ(reply.line, "{\"ok\":false}") << bad.substr(0, 30);
  }
  // A client that never ends its line is let go after a second, well before its own time.
  QElapsedTimer took;
  took.start();
  // No newline ends this otherwise valid request. The client would wait five seconds, so a refusal
  // in under four shows that the server gave up first.
  reply = roundTrip(socket, "{\"reopen\":true}", 5);
  EXPECT_EQ(reply.status, Reply::Status::answered);
  EXPECT_EQ(reply.line, "{\"ok\":false}");
  EXPECT_LT(took.elapsed(), 4000);
  QTest::qWait(20);
  // Still the one request from the start: no refused line reached the handler.
  EXPECT_EQ(handled.size(), 1u);
}

TEST(InstanceServer, ListeningReplacesASocketLeftBehind) {
  TempDir dir;
  ::chmod(dir.path.c_str(), 0700);
  const auto socket = dir.path / "instance.sock";
  {
    // Binding creates the socket's file and closing the descriptor does not remove it, so a plain
    // bind to the same path would then fail with the address in use.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, socket.c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);  // the process that made it has ended
  }
  int handled = 0;
  InstanceServer server([&](Request) { ++handled; });
  ASSERT_TRUE(server.listen(socket));
  EXPECT_EQ(roundTrip(socket, InstanceChannel::encode(Request::reopen())).status, Reply::Status::answered);
  QTest::qWait(20);
  EXPECT_EQ(handled, 1);
}

// The instance socket's lines, its path, and a later start's side of the exchange.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "TempDir.hpp"
#include "platform/InstanceChannel.hpp"

namespace fs = std::filesystem;
using InstanceChannel::Reply;
using InstanceChannel::Request;

namespace {

/// A listening socket at `path`; -1 when it cannot be made.
int listenAt(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TEST(InstanceChannel, LinesRoundTripAndAnythingElseIsRefused) {
  using Intent = Request::Intent;
  for (const auto& request : {Request::reopen(), Request::open({"zerith://settings/about", "zerith://tab/now"}),
                              Request::open({}), Request::intent({Intent::Kind::chargeFull, 30, std::nullopt}),
                              Request::intent({Intent::Kind::setLimit, std::nullopt, false}),
                              Request::intent({Intent::Kind::batteryHealth, std::nullopt, std::nullopt})}) {
    const auto line = InstanceChannel::encode(request);
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(InstanceChannel::parse(line), request) << line;
  }
  EXPECT_EQ(InstanceChannel::encode(Request::open({"zerith://tab/now"})), "{\"open\":[\"zerith://tab/now\"]}\n");
  for (const std::string bad : {
           "", "reopen", "{}", "[]", "{\"reopen\":false}", "{\"reopen\":1}", "{\"open\":\"zerith://tab/now\"}",
           "{\"open\":[1]}", "{\"open\":[],\"reopen\":true}", "{\"intent\":\"x\"}",
           "{\"intent\":\"chargeFull\",\"hours\":8.5}", "{\"intent\":\"chargeFull\",\"hours\":\"8\"}",
           "{\"intent\":\"setLimit\",\"on\":1}", "{\"intent\":\"setLimit\",\"path\":\"/etc\"}", "{\"intent\":1}",
           "{\"reopen\":true}\n{\"reopen\":true}\n", "{\"reopen\":true", "{\"open\":[\"a\"]}garbage",
       }) {
    EXPECT_EQ(InstanceChannel::parse(bad), std::nullopt) << bad;
  }
  // The longest line is 4 KB with its newline.
  auto fits = [](std::size_t total) {
    const std::string head = "{\"open\":[\"", tail = "\"]}\n";
    return head + std::string(total - head.size() - tail.size(), 'a') + tail;
  };
  EXPECT_TRUE(InstanceChannel::parse(fits(4096)).has_value());
  EXPECT_FALSE(InstanceChannel::parse(fits(4097)).has_value());
}

TEST(InstanceChannel, OneSocketPerStorageRoot) {
  const fs::path signals = "/run/user/1000/zerith-signals";
  const auto a = InstanceChannel::socketFor("/home/ana/.local/share/Tidecap", signals);
  EXPECT_EQ(a.parent_path(), signals);
  EXPECT_EQ(a.filename().string().size(), std::string("instance-0123456789abcdef.sock").size());
  EXPECT_EQ(a, InstanceChannel::socketFor("/home/ana/.local/share/./Tidecap", signals));
  EXPECT_NE(a, InstanceChannel::socketFor("/tmp/other-root", signals));
}

TEST(InstanceChannel, NoServerNoAnswerAndAnswered) {
  TempDir dir;
  ::chmod(dir.path.c_str(), 0700);
  const auto socket = dir.path / "instance.sock";
  const auto line = InstanceChannel::encode(Request::reopen());

  // Nothing there, and a socket left behind by a process that ended.
  EXPECT_EQ(InstanceChannel::send(socket, line, 0.5).status, Reply::Status::noServer);
  ::close(listenAt(socket));
  EXPECT_EQ(InstanceChannel::send(socket, line, 0.5).status, Reply::Status::noServer);

  // prepare removes the socket left behind, and refuses to remove anything that is no socket.
  EXPECT_TRUE(InstanceChannel::prepare(socket));
  EXPECT_FALSE(fs::exists(socket));
  std::ofstream(dir.path / "file.sock") << "keep";
  EXPECT_FALSE(InstanceChannel::prepare(dir.path / "file.sock"));
  EXPECT_TRUE(fs::exists(dir.path / "file.sock"));

  // A server that takes the line and never answers: the client gives up at its time.
  const int quiet = listenAt(socket);
  ASSERT_GE(quiet, 0);
  EXPECT_EQ(InstanceChannel::send(socket, line, 0.3).status, Reply::Status::noAnswer);
  ::close(quiet);
  ::unlink(socket.c_str());

  // A server that answers: the client gets the answer line, and the server the whole request.
  const int server = listenAt(socket);
  ASSERT_GE(server, 0);
  std::string received;
  bool sameUser = false;
  std::thread serve([&] {
    const int peer = ::accept(server, nullptr, nullptr);
    sameUser = InstanceChannel::peerIsThisUser(peer);
    char buffer[256];
    while (received.find('\n') == std::string::npos) {
      const ssize_t n = ::read(peer, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, std::size_t(n));
    }
    const auto answer = InstanceChannel::answer(true);
    [[maybe_unused]] auto w = ::write(peer, answer.data(), answer.size());
    ::close(peer);
  });
  const auto reply = InstanceChannel::send(socket, line, 5);
  serve.join();
  ::close(server);
  EXPECT_EQ(reply.status, Reply::Status::answered);
  EXPECT_EQ(reply.line, "{\"ok\":true}");
  EXPECT_EQ(received, line);
  EXPECT_TRUE(sameUser);
}

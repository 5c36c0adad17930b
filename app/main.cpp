// Zerith: the application. With "--mcp" it serves the Model Context Protocol on standard input
// and output and nothing else (no Qt, no poller, no timer, no lock). Otherwise its arguments are
// links ("zerith://…", as the desktop hands them over): when an instance already runs on this
// storage root, they are handed to it (or "reopen" without any) and Zerith exits 0, or 1 when it
// does not answer within two seconds; when none runs, Zerith becomes ZerithApp, the program
// beside it, which runs until it is told to quit (SIGTERM, SIGINT, SIGHUP, or Quit).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "model/AppInfo.hpp"
#include "platform/InstanceChannel.hpp"
#include "platform/StoreRoot.hpp"
#include "server/MCPServer.hpp"

namespace {

const int nameLength = static_cast<int>(AppInfo::name.size());

/// Replaces this process with ZerithApp from this executable's folder; returns only when
/// that fails, with status 1.
int runApp(char** argv) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "%.*s: cannot find its own folder: %s\n", nameLength, AppInfo::name.data(),
                 ec.message().c_str());
    return 1;
  }
  const auto app = self.parent_path() / "ZerithApp";
  ::execv(app.c_str(), argv);
  std::fprintf(stderr, "%.*s: cannot start %s: %s\n", nameLength, AppInfo::name.data(), app.c_str(),
               std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (wantsMCP(argc, argv)) runMCPServer();
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%.*s %s\n", nameLength, AppInfo::name.data(), applicationVersion().c_str());
    return 0;
  }
  std::vector<std::string> urls;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      std::fprintf(stderr,
                   "%.*s: unknown argument \"%s\". Run it with no argument, with zerith:// links, \"--mcp\" or "
                   "\"--version\".\n",
                   nameLength, AppInfo::name.data(), argv[i]);
      return 2;
    }
    urls.emplace_back(argv[i]);
  }
  const auto request = urls.empty() ? InstanceChannel::Request::reopen() : InstanceChannel::Request::open(urls);
  const auto reply = InstanceChannel::send(InstanceChannel::currentSocket(), InstanceChannel::encode(request),
                                           InstanceChannel::answerSeconds);
  switch (reply.status) {
    case InstanceChannel::Reply::Status::answered:
      if (reply.line == "{\"ok\":true}") return 0;
      std::fprintf(stderr, "%.*s: the running instance refused the request.\n", nameLength, AppInfo::name.data());
      return 1;
    case InstanceChannel::Reply::Status::noAnswer: {
      const auto root = resolveStoreRoot(currentStoreRootInputs());
      std::fprintf(stderr, "%.*s is already running on %s and did not answer.\n", nameLength, AppInfo::name.data(),
                   root.c_str());
      return 1;
    }
    case InstanceChannel::Reply::Status::noServer:
      break;
  }
  return runApp(argv);
}

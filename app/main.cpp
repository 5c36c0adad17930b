// Zerith: the application. With no argument, or with a "zerith:" link to open, it runs the
// poller until it is told to quit (SIGTERM, SIGINT, SIGHUP) by becoming ZerithPoller, the
// program beside it; with "--mcp" it
// serves the Model Context Protocol on standard input and output and nothing else (no Qt, no
// poller, no timer).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "model/AppInfo.hpp"
#include "server/MCPServer.hpp"

namespace {

const int nameLength = static_cast<int>(AppInfo::name.size());

/// Replaces this process with ZerithPoller from this executable's folder; returns only when
/// that fails, with status 1.
int runPoller(char** argv) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "%.*s: cannot find its own folder: %s\n", nameLength, AppInfo::name.data(),
                 ec.message().c_str());
    return 1;
  }
  const auto poller = self.parent_path() / "ZerithPoller";
  ::execv(poller.c_str(), argv);
  std::fprintf(stderr, "%.*s: cannot start %s: %s\n", nameLength, AppInfo::name.data(), poller.c_str(),
               std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (wantsMCP(argc, argv)) runMCPServer();
  if (argc == 1) return runPoller(argv);
  // A start-up link ("zerith://tab/now") goes to the run mode, which opens it or logs it.
  if (argc == 2 && std::strncmp(argv[1], "zerith:", 7) == 0) return runPoller(argv);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%.*s %s\n", nameLength, AppInfo::name.data(), applicationVersion().c_str());
    return 0;
  }
  std::fprintf(stderr, "%.*s: unknown argument \"%s\". Run it with no argument, \"--mcp\" or \"--version\".\n",
               nameLength, AppInfo::name.data(), argv[1]);
  return 2;
}

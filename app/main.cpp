// Zerith: the application. With "--mcp" it serves the Model Context Protocol on standard
// input and output and nothing else; the tray and windows come with their own layers.
#include <cstdio>
#include <cstring>

#include "model/AppInfo.hpp"
#include "server/MCPServer.hpp"

int main(int argc, char** argv) {
  if (wantsMCP(argc, argv)) runMCPServer();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%.*s %s\n", static_cast<int>(AppInfo::name.size()), AppInfo::name.data(),
                  applicationVersion().c_str());
      return 0;
    }
  }
  std::fprintf(stderr, "%.*s: nothing to run yet in this build.\n", static_cast<int>(AppInfo::name.size()),
               AppInfo::name.data());
  return 0;
}

// Zerith: the application. The tray, windows and the protocol server come with
// their own layers; until then the program says what it is and exits.
#include <cstdio>
#include <cstring>

#include "model/AppInfo.hpp"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%.*s 0.1.0\n", static_cast<int>(AppInfo::name.size()), AppInfo::name.data());
      return 0;
    }
  }
  std::fprintf(stderr, "%.*s: nothing to run yet in this build.\n", static_cast<int>(AppInfo::name.size()),
               AppInfo::name.data());
  return 0;
}

/*
 * Looks up one harness by the first argument and feeds it whole inputs, one call per input, from
 * the remaining arguments in the order given or from standard input when there are none. Folders
 * are expanded one argument at a time, so an unreadable file ends the run after the inputs before
 * it have gone through. The harness's return value is dropped: a bad input shows by ending the
 * process.
 */
#include "Replay.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

void runBytes(const FuzzHarness& harness, const std::string& bytes) {
  harness.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

/// The files an argument names: itself, or a folder's files in name order.
std::vector<std::filesystem::path> filesOf(const std::filesystem::path& arg) {
  // With an error code a missing path does not throw here: it counts as no folder, comes back as
  // itself and fails at the open in replayMain.
  std::error_code ec;
  if (!std::filesystem::is_directory(arg, ec)) return {arg};
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(arg, ec))
    if (entry.is_regular_file(ec)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int replayMain(std::span<const FuzzHarness> harnesses, int argc, char** argv) {
  // Without a name the result is end(), so a bare call and an unknown name share the usage text
  // and exit code 2.
  const auto harness = argc > 1 ? std::find_if(harnesses.begin(), harnesses.end(),
                                               [&](const FuzzHarness& h) { return h.name == argv[1]; })
                                : harnesses.end();
  if (harness == harnesses.end()) {
    std::fprintf(stderr, "usage: %s <harness> [file or folder]...\nharnesses:", argc > 0 ? argv[0] : "fuzz_replay");
    for (const auto& h : harnesses) std::fprintf(stderr, " %.*s", static_cast<int>(h.name.size()), h.name.data());
    std::fprintf(stderr, "\n");
    return 2;
  }
  if (argc == 2) {
    runBytes(*harness, std::string(std::istreambuf_iterator<char>(std::cin), {}));
    return 0;
  }
  int ran = 0;
  for (int i = 2; i < argc; ++i) {
    for (const auto& file : filesOf(argv[i])) {
      std::ifstream in(file, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
      }
      runBytes(*harness, std::string(std::istreambuf_iterator<char>(in), {}));
      ++ran;
    }
  }
  std::fprintf(stderr, "%d inputs ran through %s\n", ran, argv[1]);
  return 0;
}

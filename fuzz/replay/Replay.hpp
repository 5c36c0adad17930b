#pragma once
// Replays inputs through the fuzz harnesses without a fuzzing engine: the program that builds
// every harness of fuzz/ into one, for compilers without libFuzzer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct FuzzHarness {
  std::string_view name;
  int (*run)(const std::uint8_t* data, std::size_t size);
};

/// `program <harness> [file or folder]…`: every file named, and every file inside a folder
/// named (in name order), goes once through the harness; without one, standard input does.
/// 0 when every input ran, 1 when one cannot be read, 2 for an unknown harness.
int replayMain(std::span<const FuzzHarness> harnesses, int argc, char** argv);

/*
 * Checks how a processor name is taken from cpuinfo text: the first "model name" line wins, and a
 * blank value, a missing line or an unreadable root gives nullopt, not an empty string.
 */
#include "platform/MachineFacts.hpp"

#include <gtest/gtest.h>

TEST(MachineFacts, ProcessorNameIsTheFirstModelName) {
  // The plain "model" line comes first and must not be mistaken for "model name".
  const char* x86 =
      "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel\t\t: 140\n"
      "model name\t: 11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz\nprocessor\t: 1\n"
      "model name\t: something else\n";
  EXPECT_EQ(MachineFacts::parseProcessorName(std::string_view(x86)), "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz");
  // Many ARM kernels name no model at all.
  EXPECT_EQ(MachineFacts::parseProcessorName(std::string_view("processor\t: 0\nBogoMIPS\t: 48.00\nCPU part\t: 0xd0b\n")),
            std::nullopt);
  EXPECT_EQ(MachineFacts::parseProcessorName(std::string_view("model name\t:   \n")), std::nullopt);
  EXPECT_EQ(MachineFacts::processorName(std::filesystem::path("/nonexistent-root")), std::nullopt);
}

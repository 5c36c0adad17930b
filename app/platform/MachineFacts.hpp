#pragma once
// Two facts the screens show of this machine: the processor's model name and the operating
// system's name.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace MachineFacts {

/// The first "model name" of a cpuinfo text (trimmed); nothing when none is given.
std::optional<std::string> parseProcessorName(std::string_view cpuinfo);
/// The processor's model name from "<procRoot>/cpuinfo".
std::optional<std::string> processorName(const std::filesystem::path& procRoot);

/// The system's name from os-release ("NAME"), else the kernel's name.
std::string systemName();

}  // namespace MachineFacts

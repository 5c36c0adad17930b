#pragma once
// Two facts the screens show of this machine: the processor's model name and the operating
// system's family.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace MachineFacts {

/// The first "model name" of a cpuinfo text (trimmed); nothing when none is given.
std::optional<std::string> parseProcessorName(std::string_view cpuinfo);
/// The processor's model name from "<procRoot>/cpuinfo".
std::optional<std::string> processorName(const std::filesystem::path& procRoot);

/// The system's family, the kernel's name ("Linux"): the title over its release
/// (SystemInfo::osVersion, "Debian GNU/Linux 12 (bookworm)") where the screens show both.
std::string systemName();

}  // namespace MachineFacts

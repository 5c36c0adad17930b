/*
 * Finds the processor's model name in cpuinfo text and names the operating system's family from
 * what the kernel reports.
 */
#include "platform/MachineFacts.hpp"

#include <fstream>
#include <sstream>

#include "platform/SystemInfo.hpp"

namespace MachineFacts {

namespace {
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}
}  // namespace

std::optional<std::string> parseProcessorName(std::string_view cpuinfo) {
  while (!cpuinfo.empty()) {
    const auto end = cpuinfo.find('\n');
    const auto line = cpuinfo.substr(0, end);
    // The last line may lack a newline. Without this case npos + 1 would wrap to 0, the same text
    // would be cut again, and the loop would never end.
    cpuinfo = end == std::string_view::npos ? std::string_view{} : cpuinfo.substr(end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    // cpuinfo pads its keys with tabs, so "model name\t: X" matches only after trimming.
    if (trim(line.substr(0, colon)) != "model name") continue;
    const auto value = trim(line.substr(colon + 1));
    // An empty value does not end the search; a later processor's line may still give a name.
    if (!value.empty()) return std::string(value);
  }
  return std::nullopt;
}

std::optional<std::string> processorName(const std::filesystem::path& procRoot) {
  std::ifstream in(procRoot / "cpuinfo");
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return parseProcessorName(text.str());
}

std::string systemName() {
  // Not os-release's NAME: the release shown beside it (PRETTY_NAME) starts with that already.
  std::string name = SystemInfo::uname().sysname;
  return name.empty() ? "Linux" : name;
}

}  // namespace MachineFacts

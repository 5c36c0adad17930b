// Fuzzes the naming of a process's owner from its executable path and cgroup: whatever the
// bytes of the cgroup, the name and identifier are valid UTF-8 (so every file that stores them
// saves). The path comes repaired, as the sampler reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/Json.hpp"
#include "platform/RusageEnergySource.hpp"
#include "platform/Utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto split = bytes.find('\n');
  const std::string path = split == std::string::npos ? "/usr/bin/x" : utf8Repaired(bytes.substr(0, split));
  const std::string cgroup = split == std::string::npos ? bytes : bytes.substr(split + 1);
  auto [name, bundleId] = RusageEnergySource::identify(path.starts_with("/") ? path : "/usr/bin/x", cgroup);
  Json j{{"name", name}};
  if (bundleId) j["bundleId"] = *bundleId;
  (void)j.dump();  // throws on bytes that are not UTF-8
  return 0;
}

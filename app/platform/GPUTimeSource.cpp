#include "platform/GPUTimeSource.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "platform/Roots.hpp"

namespace {

std::optional<std::string> readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<std::uint64_t> leadingNumber(std::string_view s) {
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || ptr == s.data()) return std::nullopt;
  return value;
}

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

GPUTimeSource::GPUTimeSource(std::filesystem::path procRoot, std::filesystem::path sysfsRoot)
    : procRoot_(std::move(procRoot)), sysfsRoot_(std::move(sysfsRoot)) {}

GPUTimeSource::GPUTimeSource() : GPUTimeSource(Roots::proc(), Roots::sysfs()) {}

GPUTimeSource::Reading GPUTimeSource::sample() {
  std::lock_guard guard(lock_);
  Reading reading;
  std::error_code error;

  for (std::filesystem::directory_iterator it(sysfsRoot_ / "class" / "drm", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with("card") || !allDigits(name.substr(4))) continue;  // not the connectors
    auto text = readText(it->path() / "device" / "gpu_busy_percent");
    if (!text) continue;
    auto percent = leadingNumber(trimmed(*text));
    if (!percent) continue;
    const double u = std::clamp(static_cast<double>(*percent) / 100.0, 0.0, 1.0);
    reading.busy = std::max(reading.busy.value_or(0.0), u);
  }

  error.clear();
  for (std::filesystem::directory_iterator it(procRoot_, error), end; !error && it != end; it.increment(error)) {
    const std::string pidText = it->path().filename().string();
    if (!allDigits(pidText)) continue;
    std::int32_t pid = 0;
    if (std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid).ec != std::errc() || pid < 1) continue;
    std::set<std::string> clients;  // one open DRM file may show under several descriptors
    std::uint64_t sum = 0;
    bool any = false;
    std::error_code fdError;
    for (std::filesystem::directory_iterator fd(it->path() / "fdinfo", fdError), fdEnd; !fdError && fd != fdEnd;
         fd.increment(fdError)) {
      auto text = readText(fd->path());
      if (!text || text->find("drm-client-id:") == std::string::npos) continue;
      std::string client, device;
      std::uint64_t engines = 0;
      std::size_t pos = 0;
      while (pos < text->size()) {
        auto nl = text->find('\n', pos);
        if (nl == std::string::npos) nl = text->size();
        std::string_view line(text->data() + pos, nl - pos);
        pos = nl + 1;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const auto key = line.substr(0, colon);
        const auto value = trimmed(line.substr(colon + 1));
        if (key == "drm-client-id") {
          client = std::string(value);
        } else if (key == "drm-pdev") {
          device = std::string(value);
        } else if (key.starts_with("drm-engine-") && !key.starts_with("drm-engine-capacity-") &&
                   value.ends_with(" ns")) {
          if (auto ns = leadingNumber(value)) engines += *ns;
        }
      }
      if (client.empty() || !clients.insert(device + "/" + client).second) continue;
      sum += engines;
      any = true;
    }
    if (any) reading.times[pid] += sum;
  }
  return reading;
}

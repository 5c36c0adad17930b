#include "platform/MobileDeviceBridge.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/OutsideJson.hpp"
#include "platform/Log.hpp"

namespace fs = std::filesystem;

namespace MobileDeviceBridge {

std::optional<fs::path> folderFromEnvironment() {
  const char* value = std::getenv("ZERITH_DEVICES_DIR");
  if (!value || !*value) return std::nullopt;
  return fs::path(value);
}

std::vector<Json> readDevices(const std::optional<fs::path>& folder) {
  std::vector<Json> replies;
  if (!folder) return replies;
  auto log = Log::category("devices");
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(*folder, ec)) {
    std::error_code typeError;
    if (entry.path().extension() == ".json" && entry.is_regular_file(typeError)) files.push_back(entry.path());
  }
  if (ec) log->warn("cannot list device replies in {}: {}", Log::priv(folder->string()), ec.message());
  std::sort(files.begin(), files.end());

  for (const auto& file : files) {
    std::error_code sizeError;
    const auto size = fs::file_size(file, sizeError);
    if (sizeError || size > kMaxFileBytes) {
      log->warn("skipping device reply {}: {}", Log::priv(file.filename().string()),
                sizeError ? sizeError.message() : std::string("too large"));
      continue;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const Json j = jsonc::parseOutside(text.str());
    if (j.is_object()) {
      replies.push_back(j);
    } else if (j.is_array()) {
      for (const auto& e : j)
        if (e.is_object()) replies.push_back(e);
    } else {
      log->warn("skipping device reply {}: not a JSON object or array", Log::priv(file.filename().string()));
    }
  }
  return replies;
}

std::vector<Json> readDevicesWaiting(double /*seconds*/) { return readDevices(folderFromEnvironment()); }

bool showOnWiFi(const std::string& /*udid*/, double /*seconds*/) { return false; }

}  // namespace MobileDeviceBridge

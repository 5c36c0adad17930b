#include "widget/views/WidgetServices.hpp"

#include <exception>
#include <fstream>
#include <sstream>

#include "model/ControlRequest.hpp"
#include "model/WidgetSnapshot.hpp"

SnapshotReader::Sources snapshotSources(const std::filesystem::path& storeRoot, const SettingsSuite& settings) {
  const auto file = storeRoot / std::string(WidgetSnapshot::fileName);
  return {[file]() -> std::optional<std::string> {
            std::ifstream in(file, std::ios::binary);
            if (!in) return std::nullopt;
            std::ostringstream text;
            text << in.rdbuf();
            if (in.bad()) return std::nullopt;
            return text.str();
          },
          [&settings] { return settings.value(WidgetSnapshot::defaultsKey); }};
}

bool SuiteControlSettings::writeRequest(const Json& request) {
  std::error_code ec;
  // The settings folder is the application's; without it the settings cannot be opened.
  if (!std::filesystem::is_directory(suite_.file().parent_path(), ec)) return false;
  try {
    suite_.set(ControlRequest::requestKey, request);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<Json> SuiteControlSettings::applied() { return suite_.value(ControlRequest::appliedKey); }

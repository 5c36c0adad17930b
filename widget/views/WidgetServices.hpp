#pragma once
// Where the widget finds what the application publishes: the storage root's "snapshot.json"
// and the shared settings file, which it also writes the toggle's request into.
#include <filesystem>
#include <optional>

#include "platform/SettingsSuite.hpp"
#include "widget/model/ControlWait.hpp"
#include "widget/model/SnapshotReader.hpp"

/// The reader's two places in the storage root and the shared settings file.
SnapshotReader::Sources snapshotSources(const std::filesystem::path& storeRoot, const SettingsSuite& settings);

/// The toggle's request and the application's answer in the shared settings file. A request
/// that cannot be written (the settings folder missing or unwritable) counts as settings
/// that cannot be opened.
class SuiteControlSettings final : public ControlSettings {
 public:
  explicit SuiteControlSettings(SettingsSuite& suite) : suite_(suite) {}
  bool writeRequest(const Json& request) override;
  std::optional<Json> applied() override;

 private:
  SettingsSuite& suite_;
};

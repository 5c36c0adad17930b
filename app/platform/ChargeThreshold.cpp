#include "platform/ChargeThreshold.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/JSONFileStore.hpp"
#include "platform/PowerSupplies.hpp"
#include "platform/Log.hpp"
#include "platform/StoreRoot.hpp"
#include "platform/Sysfs.hpp"

namespace fs = std::filesystem;

namespace ChargeThreshold {

namespace {

bool isLimit(int value) { return value >= kLowestWritable && value < 100; }

std::string errorText(int error) { return std::strerror(error); }

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool isSafeBatteryName(std::string_view name) {
  if (name.size() < 4 || name.substr(0, 3) != "BAT") return false;
  return std::all_of(name.begin() + 3, name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

std::optional<fs::path> attribute(const fs::path& sysfsRoot) {
  const auto battery = PowerSupplies::systemBattery(sysfsRoot);
  if (!battery || !isSafeBatteryName(*battery)) return std::nullopt;
  return PowerSupplies::folder(sysfsRoot) / *battery / "charge_control_end_threshold";
}

fs::path defaultStateFile() { return storeRoot() / "chargeLimit.json"; }

std::optional<int> rememberedLimit(const fs::path& stateFile) {
  std::ifstream in(stateFile);
  if (!in) return std::nullopt;
  try {
    const Json j = Json::parse(in);
    const auto stored = jsonc::get<int>(j, "stored");
    if (isLimit(stored)) return stored;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

bool remember(const fs::path& stateFile, int limit) {
  if (!isLimit(limit)) return false;
  try {
    StoreFile::createFolder(stateFile);
    StoreFile::writeAtomically(stateFile, Json{{"stored", limit}}.dump() + "\n");
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

std::optional<std::string> writeThreshold(const fs::path& file, int value) {
  if (value < kLowestWritable || value > kHighestWritable)
    return "refused to write " + std::to_string(value) + ": the limit must be 50 to 100";
  // Never create the attribute, never follow a link in its place.
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errorText(errno);
  const bool written = writeAll(fd, std::to_string(value) + "\n");
  const int writeError = errno;
  if (::close(fd) != 0 && written) return errorText(errno);
  if (!written) return errorText(writeError);
  return std::nullopt;
}

// MARK: Client

Client::Client(fs::path sysfsRoot, fs::path stateFile)
    : sysfsRoot_(std::move(sysfsRoot)), stateFile_(std::move(stateFile)) {}

bool Client::isMCLSupported() {
  const auto file = attribute(sysfsRoot_);
  return file && fs::is_regular_file(*file) && ::access(file->c_str(), W_OK) == 0;
}

std::optional<int> Client::read(std::string& whyNot) {
  const auto file = attribute(sysfsRoot_);
  if (!file) {
    whyNot = "no battery with a charge threshold";
    return std::nullopt;
  }
  const auto value = Sysfs::integer(*file, whyNot);
  if (!value) return std::nullopt;
  if (*value < 0 || *value > 100) {
    whyNot = "unexpected threshold " + std::to_string(*value);
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

void Client::rememberIfLimit(int value) {
  if (!isLimit(value) || rememberedLimit(stateFile_) == value) return;
  if (!remember(stateFile_, value))
    Log::category("switches")->warn("charge limit {}% not remembered in {}", value, stateFile_.string());
}

std::uint64_t Client::getMCLLimit() {
  std::string whyNot;
  const auto value = read(whyNot);
  if (value && *value < 100) {
    rememberIfLimit(*value);
    return static_cast<std::uint64_t>(*value);
  }
  if (auto stored = rememberedLimit(stateFile_)) return static_cast<std::uint64_t>(*stored);
  return static_cast<std::uint64_t>(value.value_or(0));
}

bool Client::isMCLCurrentlyEnabled(ServiceError* error) {
  std::string whyNot;
  const auto value = read(whyNot);
  if (!value) {
    if (error) *error = whyNot;
    return false;
  }
  return *value < 100;
}

bool Client::enableMCL(ServiceError* error) {
  const auto file = attribute(sysfsRoot_);
  if (!file) {
    if (error) *error = "no battery with a charge threshold";
    return false;
  }
  std::string ignored;
  if (const auto current = read(ignored); current && isLimit(*current)) {
    rememberIfLimit(*current);  // already on at a limit of its own: keep it
    return true;
  }
  const int limit = rememberedLimit(stateFile_).value_or(kDefaultLimit);
  if (auto failed = writeThreshold(*file, limit)) {
    if (error) *error = *failed;
    return false;
  }
  return true;
}

bool Client::disableMCL(ServiceError* error) {
  const auto file = attribute(sysfsRoot_);
  if (!file) {
    if (error) *error = "no battery with a charge threshold";
    return false;
  }
  std::string ignored;
  if (const auto current = read(ignored)) rememberIfLimit(*current);  // the kernel forgets it at 100
  if (auto failed = writeThreshold(*file, 100)) {
    if (error) *error = *failed;
    return false;
  }
  return true;
}

// MARK: Service

Service::Service(fs::path sysfsRoot, fs::path stateFile)
    : sysfsRoot_(std::move(sysfsRoot)), stateFile_(std::move(stateFile)) {}

bool Service::load() { return fs::is_directory(PowerSupplies::folder(sysfsRoot_)); }

bool Service::instancesRespondTo(std::string_view operation) {
  return std::find(TidecapBridge::requiredOperations.begin(), TidecapBridge::requiredOperations.end(), operation) !=
         TidecapBridge::requiredOperations.end();
}

std::shared_ptr<ChargeLimitClient> Service::createClient(std::string_view) {
  return std::make_shared<Client>(sysfsRoot_, stateFile_);
}

}  // namespace ChargeThreshold

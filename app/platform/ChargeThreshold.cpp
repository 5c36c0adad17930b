/*
 * Reads and switches the batteries' charge limit through sysfs attribute files, and keeps what
 * sysfs cannot hold in a small JSON state file. Each operation lists the batteries again and reads
 * the first one's end threshold as the current limit; switching goes through applyLimit or
 * liftLimit for each battery in the list. Those two share the record of lowered start thresholds:
 * liftLimit fills it, applyLimit uses it to put the old values back. The order of writes matters,
 * because the start must not reach the end threshold at any step. Service hands its paths and
 * access check to each Client it creates.
 */
#include "platform/ChargeThreshold.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/JSONFileStore.hpp"
#include "platform/Log.hpp"
#include "platform/PowerSupplies.hpp"
#include "platform/StoreRoot.hpp"
#include "platform/Sysfs.hpp"

namespace fs = std::filesystem;

namespace ChargeThreshold {

namespace {

constexpr const char* kNoThreshold = "no battery with a charge threshold";
constexpr const char* kCustom = "Custom";
constexpr const char* kStandard = "Standard";

// 50 to 99 count as a limit. 100 is writable but means no limit, so it is never remembered as one.
bool isLimit(int value) { return value >= kLowestWritable && value < 100; }

std::string errorText(int error) { return std::strerror(error); }

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  // write may take only part of the bytes or be interrupted by a signal, so the loop goes on from
  // the first byte not yet written.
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

// Writes `text` and a line feed into an existing regular file; never creates one, never
// follows a link in its place. Nothing on success, else the system's reason.
std::optional<std::string> writeAttribute(const fs::path& file, const std::string& text) {
  // Non-blocking, so a pipe put in its place fails at once instead of waiting for a reader.
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errorText(errno);
  struct stat info {};
  // Checked on the open descriptor rather than the path, so the answer holds for the very file
  // that will be written.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return "not a regular file";
  }
  const bool written = writeAll(fd, text + "\n");
  // Saved at once, since close may overwrite errno before the reason is turned into text.
  const int writeError = errno;
  // An error can surface only at close, so after a complete write its result still decides between
  // success and failure. After a failed write the earlier error is the one reported.
  if (::close(fd) != 0 && written) return errorText(errno);
  if (!written) return errorText(writeError);
  return std::nullopt;
}

// A percentage attribute 0...100 of a regular file, or why not.
std::optional<int> readPercent(const fs::path& file, std::string& whyNot) {
  if (!Sysfs::isPlainFile(file)) {
    whyNot = "not a regular file";
    return std::nullopt;
  }
  const auto value = Sysfs::integer(file, whyNot);
  if (!value) return std::nullopt;
  // Checked before the narrowing cast below, so the int always holds 0 to 100.
  if (*value < 0 || *value > 100) {
    whyNot = "unexpected threshold " + std::to_string(*value);
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

std::optional<int> readPercent(const fs::path& file) {
  std::string ignored;
  return readPercent(file, ignored);
}

// The battery's charge types, when it offers them.
std::optional<Sysfs::Choices> chargeTypes(const Battery& b) {
  // A battery without this file yields nothing, which thresholdsApply takes as no charge type
  // standing in the way.
  if (!Sysfs::isPlainFile(b.types())) return std::nullopt;
  const auto text = Sysfs::text(b.types());
  if (!text) return std::nullopt;
  return Sysfs::choices(*text);
}

// The thresholds take effect: the battery offers no "Custom" charge type, or it is active.
bool thresholdsApply(const Battery& b) {
  const auto types = chargeTypes(b);
  return !types || !types->offers(kCustom) || types->active == kCustom;
}

// The end threshold of the first battery, or why it could not be read.
std::optional<int> readFirst(const std::vector<Battery>& list, std::string& whyNot) {
  // Callers may pass an empty list; front() would be undefined on it.
  if (list.empty()) {
    whyNot = kNoThreshold;
    return std::nullopt;
  }
  return readPercent(list.front().end(), whyNot);
}

std::string couldNotWrite(const fs::path& file, const std::string& value, const std::string& why) {
  return "Could not write " + value + " to " + file.string() + ": " + why;
}

void warn(const std::string& text) { Log::category("switches")->warn("{}", text); }

// The state file: {"stored": limit, "loweredStarts": {"BAT0": {"was": 75, "lowered": 0}}}.
struct State {
  std::optional<int> stored;
  std::map<std::string, LoweredStart> lowered;
};

State load(const fs::path& stateFile) {
  State state;
  std::ifstream in(stateFile);
  if (!in) return state;
  // A file that does not parse ends in the same empty state as a missing one, so callers fall back
  // to their defaults.
  try {
    const Json j = Json::parse(in);
    // Type and range are checked again on reading, as the file may have been edited: a stored 100
    // or "80" in quotes is ignored.
    if (auto it = j.find("stored"); it != j.end() && it->is_number_integer() && isLimit(it->get<int>()))
      state.stored = it->get<int>();
    if (auto it = j.find("loweredStarts"); it != j.end() && it->is_object()) {
      for (const auto& [name, entry] : it->items()) {
        const auto was = entry.find("was");
        const auto lowered = entry.find("lowered");
        if (!entry.is_object() || was == entry.end() || lowered == entry.end() || !was->is_number_integer() ||
            !lowered->is_number_integer())
          continue;
        const int w = was->get<int>(), l = lowered->get<int>();
        // An entry out of range is dropped by itself; the other batteries' entries are kept.
        if (w >= 0 && w <= 100 && l >= 0 && l <= 100) state.lowered[name] = {w, l};
      }
    }
  } catch (const std::exception&) {
  }
  return state;
}

// Replaces the whole file with `state`. Pass a State that came from load with only the intended
// change, or the other half of the file is lost.
bool save(const fs::path& stateFile, const State& state) {
  Json j = Json::object();
  if (state.stored) j["stored"] = *state.stored;
  if (!state.lowered.empty()) {
    Json lowered = Json::object();
    for (const auto& [name, entry] : state.lowered) lowered[name] = {{"was", entry.was}, {"lowered", entry.lowered}};
    j["loweredStarts"] = std::move(lowered);
  }
  try {
    StoreFile::createFolder(stateFile);
    StoreFile::writeAtomically(stateFile, j.dump() + "\n");
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Writes a start threshold; a failure is logged, never a reason for the switch to fail.
bool writeStart(const Battery& b, int value) {
  if (auto failed = writeAttribute(b.start(), std::to_string(value))) {
    warn(couldNotWrite(b.start(), std::to_string(value), *failed));
    return false;
  }
  return true;
}

// A failure is only logged, so the charge type never makes a switch fail.
void selectType(const Battery& b, const char* type) {
  if (auto failed = writeAttribute(b.types(), type)) warn(couldNotWrite(b.types(), type, *failed));
}

// Puts one battery at `limit`. The error of the end threshold only.
std::optional<std::string> applyLimit(const Battery& b, int limit, std::optional<LoweredStart> lowered) {
  // The start threshold: what a full charge lowered comes back; one at or above the limit goes
  // to 0, since drivers refuse an end threshold below the start.
  const auto start = readPercent(b.start());
  // Stays empty when the start is unreadable or already right, and then no start is written.
  std::optional<int> startTarget;
  if (start) {
    int target = *start;
    // Restored only while the start still reads as it did after lowering; a value set by someone
    // else since then is kept. With {was 75, lowered 0}, a start of 0 and limit 80 the target is
    // 75; with limit 70 the 75 is too high, so it stays 0.
    if (lowered && *start == lowered->lowered) target = lowered->was;
    if (target >= limit) target = 0;
    if (target != *start) startTarget = target;
  }
  // Lowering comes before the end threshold: going to limit 60 with the start at 75, the end would
  // otherwise fall below the start.
  if (startTarget && *startTarget < *start) writeStart(b, *startTarget);

  std::optional<std::string> failure;
  // An unreadable end threshold compares as different, so the write is still tried. One that
  // already holds the limit is not written again.
  if (readPercent(b.end()) != limit)
    if (auto failed = writeThreshold(b.end(), limit)) failure = couldNotWrite(b.end(), std::to_string(limit), *failed);

  // Raising waits until the new end is in place: a start of 75 may not fit under the old end. If
  // the end write failed, the start stays low.
  if (startTarget && *startTarget > *start && !failure) writeStart(b, *startTarget);
  // Thresholds take effect only in the Custom charge type where a battery offers it.
  if (!failure)
    if (const auto types = chargeTypes(b); types && types->offers(kCustom) && types->active != kCustom)
      selectType(b, kCustom);
  return failure;
}

// Lets one battery charge to full. The error of the end threshold only; a start threshold it
// lowered is entered in `lowered`.
std::optional<std::string> liftLimit(const Battery& b, std::map<std::string, LoweredStart>& lowered) {
  std::optional<std::string> failure;
  // The end goes up first, so lowering the start afterwards cannot conflict with it.
  if (readPercent(b.end()) != 100)
    if (auto failed = writeThreshold(b.end(), 100)) failure = couldNotWrite(b.end(), "100", *failed);
  // The start is read back after the write, because applyLimit later recognises its own lowering
  // by that exact value. If it cannot be read, 0 is assumed.
  if (const auto start = readPercent(b.start()); start && *start > 0 && writeStart(b, 0))
    lowered[b.name] = {*start, readPercent(b.start()).value_or(0)};
  if (const auto types = chargeTypes(b); types && types->active == kCustom && types->offers(kStandard))
    selectType(b, kStandard);
  return failure;
}

}  // namespace

bool isSafeBatteryName(std::string_view name) { return Sysfs::isOneComponent(name); }

// Every battery returned has an end threshold file, so callers need only check for an empty list
// before using front().end().
std::vector<Battery> batteries(const fs::path& sysfsRoot) {
  std::vector<Battery> out;
  for (const auto& name : PowerSupplies::systemBatteries(sysfsRoot)) {
    if (!isSafeBatteryName(name)) continue;
    Battery b{name, PowerSupplies::folder(sysfsRoot) / name};
    if (Sysfs::isPlainFile(b.end())) out.push_back(std::move(b));
  }
  return out;
}

std::optional<fs::path> attribute(const fs::path& sysfsRoot) {
  const auto list = batteries(sysfsRoot);
  if (list.empty()) return std::nullopt;
  return list.front().end();
}

fs::path defaultStateFile() { return storeRoot() / "chargeLimit.json"; }

std::optional<int> rememberedLimit(const fs::path& stateFile) { return load(stateFile).stored; }

// Loads first and changes only the limit, so the lowered start thresholds in the same file
// survive.
bool remember(const fs::path& stateFile, int limit) {
  if (!isLimit(limit)) return false;
  State state = load(stateFile);
  state.stored = limit;
  return save(stateFile, state);
}

std::map<std::string, LoweredStart> loweredStarts(const fs::path& stateFile) { return load(stateFile).lowered; }

std::optional<std::string> writeThreshold(const fs::path& file, int value) {
  // Refused before the file is opened, since opening it truncates it.
  if (value < kLowestWritable || value > kHighestWritable)
    return "refused to write " + std::to_string(value) + ": the limit must be 50 to 100";
  return writeAttribute(file, std::to_string(value));
}

LimitState readOnlyState(const fs::path& sysfsRoot, const fs::path& stateFile) {
  const auto list = batteries(sysfsRoot);
  if (list.empty()) return LimitState::unavailable(kNoThreshold);
  std::string whyNot;
  const auto value = readPercent(list.front().end(), whyNot);
  if (!value) return LimitState::unavailable("cannot read " + list.front().end().string() + ": " + whyNot);
  // A value below 100 counts as on only if the charge type lets it work. Otherwise a value from 50
  // is reported as the limit of a switched-off state, and any other gives way to the remembered
  // one.
  if (*value < 100 && thresholdsApply(list.front())) return LimitState::on(*value);
  if (isLimit(*value)) return LimitState::off(*value);
  return LimitState::off(rememberedLimit(stateFile));
}

// MARK: Client

int writeAccess(const fs::path& file) { return ::access(file.c_str(), W_OK) == 0 ? 0 : errno; }

// An empty `access` is replaced here, so access_ can be called without a check.
Client::Client(fs::path sysfsRoot, fs::path stateFile, bool remembers, WriteAccess access)
    : sysfsRoot_(std::move(sysfsRoot)),
      stateFile_(std::move(stateFile)),
      remembers_(remembers),
      access_(access ? std::move(access) : WriteAccess(writeAccess)) {}

bool Client::isMCLSupported() {
  const auto list = batteries(sysfsRoot_);
  // The empty check is needed because all_of is true for an empty list. One battery that may not
  // be written makes the whole limit unsupported.
  return !list.empty() && std::all_of(list.begin(), list.end(), [&](const Battery& b) { return access_(b.end()) == 0; });
}

// Gives the first battery that refuses writing. With no batteries it gives nothing;
// unsupportedReason covers that case.
std::optional<std::string> Client::readOnlyReason() {
  for (const auto& b : batteries(sysfsRoot_))
    if (const int error = access_(b.end()); error != 0)
      return "No write access to " + b.end().string() + " (" + errorText(error) + ")";
  return std::nullopt;
}

std::optional<std::string> Client::unsupportedReason() {
  if (!batteries(sysfsRoot_).empty()) return std::nullopt;
  // Lists the batteries again without the threshold filter, to tell no battery at all from
  // batteries that lack the attribute.
  const auto names = PowerSupplies::systemBatteries(sysfsRoot_);
  if (names.empty()) return "No battery in " + PowerSupplies::folder(sysfsRoot_).string();
  std::string list;
  for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
  return std::string(names.size() == 1 ? "No charge threshold on this battery: " : "No charge threshold on these batteries: ") +
         list + (names.size() == 1 ? " has" : " have") + " no charge_control_end_threshold";
}

void Client::rememberIfLimit(int value) {
  // An unchanged limit is not saved again, so repeated reads leave the file alone.
  if (!remembers_ || !isLimit(value) || rememberedLimit(stateFile_) == value) return;
  if (!remember(stateFile_, value)) warn("charge limit " + std::to_string(value) + "% not remembered in " + stateFile_.string());
}

std::uint64_t Client::getMCLLimit() {
  std::string whyNot;
  const auto value = readFirst(batteries(sysfsRoot_), whyNot);
  // A value below 50 is still returned as read, though rememberIfLimit does not keep it.
  if (value && *value < 100) {
    rememberIfLimit(*value);
    return static_cast<std::uint64_t>(*value);
  }
  if (auto stored = rememberedLimit(stateFile_)) return static_cast<std::uint64_t>(*stored);
  // With nothing remembered, this is 100 when the limit is off and 0 when it could not be read.
  return static_cast<std::uint64_t>(value.value_or(0));
}

// False has two meanings: with `error` set the threshold could not be read, without it the limit
// is simply off.
bool Client::isMCLCurrentlyEnabled(ServiceError* error) {
  const auto list = batteries(sysfsRoot_);
  std::string whyNot;
  const auto value = readFirst(list, whyNot);
  if (!value) {
    if (error) *error = whyNot;
    return false;
  }
  return *value < 100 && thresholdsApply(list.front());
}

bool Client::enableMCL(ServiceError* error) {
  const auto list = batteries(sysfsRoot_);
  if (list.empty()) {
    if (error) *error = kNoThreshold;
    return false;
  }
  // A limit the first battery already holds is kept, else the remembered one, else 80.
  std::string ignored;
  int limit = rememberedLimit(stateFile_).value_or(kDefaultLimit);
  if (const auto current = readFirst(list, ignored); current && isLimit(*current)) {
    rememberIfLimit(*current);
    limit = *current;
  }
  // Loaded after rememberIfLimit, which may have just changed the file; an earlier copy would
  // write the old limit back when saved below.
  State state = load(stateFile_);
  std::optional<std::string> failure;
  for (const auto& b : list) {
    const auto it = state.lowered.find(b.name);
    auto failed = applyLimit(b, limit, it == state.lowered.end() ? std::nullopt : std::optional(it->second));
    // The first failure is the one reported, but the loop still goes on to the remaining
    // batteries.
    if (failed && !failure) failure = failed;
    // The record has served its purpose once the limit is in place; after a failure it stays for
    // the next attempt.
    if (!failed && it != state.lowered.end()) state.lowered.erase(it);
  }
  if (state.lowered != load(stateFile_).lowered && !save(stateFile_, state))
    warn("start thresholds not remembered in " + stateFile_.string());
  if (failure) {
    if (error) *error = *failure;
    return false;
  }
  return true;
}

bool Client::disableMCL(ServiceError* error) {
  const auto list = batteries(sysfsRoot_);
  if (list.empty()) {
    if (error) *error = kNoThreshold;
    return false;
  }
  std::string ignored;
  if (const auto current = readFirst(list, ignored)) rememberIfLimit(*current);  // the kernel forgets it at 100
  State state = load(stateFile_);
  // Compared after the loop, so the file is written only if a start threshold was really lowered.
  const auto before = state.lowered;
  std::optional<std::string> failure;
  for (const auto& b : list)
    if (auto failed = liftLimit(b, state.lowered); failed && !failure) failure = failed;
  if (state.lowered != before && !save(stateFile_, state))
    warn("start thresholds not remembered in " + stateFile_.string());
  if (failure) {
    if (error) *error = *failure;
    return false;
  }
  return true;
}

// MARK: Service

Service::Service(fs::path sysfsRoot, fs::path stateFile, bool remembers, WriteAccess access)
    : sysfsRoot_(std::move(sysfsRoot)),
      stateFile_(std::move(stateFile)),
      remembers_(remembers),
      access_(std::move(access)) {}

bool Service::load() { return fs::is_directory(PowerSupplies::folder(sysfsRoot_)); }

bool Service::instancesRespondTo(std::string_view operation) {
  return std::find(TidecapBridge::requiredOperations.begin(), TidecapBridge::requiredOperations.end(), operation) !=
         TidecapBridge::requiredOperations.end();
}

// The name is ignored. Each call makes a separate client with its own copies of the paths and the
// access check.
std::shared_ptr<ChargeLimitClient> Service::createClient(std::string_view) {
  return std::make_shared<Client>(sysfsRoot_, stateFile_, remembers_, access_);
}

}  // namespace ChargeThreshold

/*
 * Turns one battery reading and the charge-limit service's debug values into two forms: text rows
 * to look at and a JSON record to keep. `DebugInfo::from` first reduces the service's dictionary
 * to two typed values, which `readout` and `recordLine` then combine with the reading. `append`
 * puts a finished line at the end of a file the caller names, and `fileURL` gives the usual one.
 * The formatting functions touch no files and share no state, so they can be called in any order;
 * file failures surface only as exceptions from `append`.
 */
#include "settings/model/Capture.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "model/ChargerReason.hpp"
#include "platform/JSONFileStore.hpp"
#include "texts/MeaningNow.hpp"

namespace Capture {

namespace {

std::string yesNo(bool value) { return value ? "true" : "false"; }

// The states are tried one after another, and "unknown" is what remains when none matches. An off
// state that remembers a percentage shows it, as in "off(stored: 80)".
std::string limitText(const LimitState& limit) {
  if (auto on = limit.as<LimitState::On>()) return "on(" + std::to_string(on->percent) + ")";
  if (auto off = limit.as<LimitState::Off>())
    return off->stored ? "off(stored: " + std::to_string(*off->stored) + ")" : "off";
  if (auto u = limit.as<LimitState::Unavailable>()) return "unavailable(reason: " + u->reason + ")";
  return "unknown";
}

// The reason's own code follows whatever kind was found, so the number stays visible even when the
// kind has a name. An unknown kind also shows the code it carries in its parentheses.
std::string decodedText(const ChargerReason& reason) {
  std::string kind;
  const auto& k = reason.kind;
  if (k.is<ChargerReason::Kind::None>()) kind = "none";
  else if (k.is<ChargerReason::Kind::AtLimit>()) kind = "atLimit";
  else if (k.is<ChargerReason::Kind::Full>()) kind = "full";
  else if (k.is<ChargerReason::Kind::Thermal>()) kind = "thermal";
  else if (k.is<ChargerReason::Kind::WeakCharger>()) kind = "weakCharger";
  else if (auto u = k.as<ChargerReason::Kind::Unknown>()) kind = "unknown(" + std::to_string(u->code) + ")";
  return kind + ", code " + std::to_string(reason.code);
}

}  // namespace

DebugInfo DebugInfo::from(const Json& info) {
  DebugInfo d;
  // Anything but an object keeps the defaults, so the key lookups below run on an object only.
  if (!info.is_object()) return d;
  if (auto it = info.find("obcEngaged"); it != info.end() && it->is_boolean()) d.obcEngaged = it->get<bool>();
  if (auto it = info.find("smartChargingState"); it != info.end()) {
    // The unsigned test comes first because the JSON library also counts unsigned numbers as
    // integers. A value above `LLONG_MAX` is held at that maximum instead of wrapping to a
    // negative number.
    if (it->is_number_unsigned())
      d.smartChargingState = static_cast<long long>(std::min<std::uint64_t>(it->get<std::uint64_t>(), LLONG_MAX));
    else if (it->is_number_integer())
      d.smartChargingState = it->get<long long>();
    else if (it->is_number_float() && std::isfinite(it->get<double>()))
      d.smartChargingState = static_cast<long long>(std::clamp(it->get<double>(), -9.2e18, 9.2e18));
  }
  // A fraction is cut toward zero, so 3.9 is stored as 3. The clamp at 9.2e18 stays just inside
  // the range of `long long`, since converting a double beyond it is undefined; NaN and infinities
  // leave 0.
  return d;
}

std::filesystem::path fileFor(const std::optional<std::string>& xdgCacheHome, const std::string& home) {
  std::filesystem::path cache;
  // A relative value is ignored like an empty one; otherwise the file's place would depend on the
  // working directory.
  if (xdgCacheHome && !xdgCacheHome->empty() && xdgCacheHome->front() == '/') cache = *xdgCacheHome;
  else cache = std::filesystem::path(home) / ".cache";
  return cache / "Tidecap" / "reasons.jsonl";
}

const std::filesystem::path& fileURL() {
  // The environment is read at the first call, and later changes to it have no effect. With
  // neither variable set the path is "/.cache/Tidecap/reasons.jsonl".
  static const std::filesystem::path file = [] {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    return fileFor(cache ? std::optional<std::string>(cache) : std::nullopt, home ? home : "/");
  }();
  return file;
}

std::string bits(std::uint64_t code) {
  std::string out;
  for (int bit = 0; bit < 64; ++bit) {
    // The one is widened to 64 bits before the shift, because shifting a plain `int` that far is
    // undefined. Code 5 gives "0,2".
    if (!(code & (std::uint64_t(1) << bit))) continue;
    if (!out.empty()) out += ',';
    out += std::to_string(bit);
  }
  return out.empty() ? "none" : out;
}

std::vector<std::pair<std::string, std::string>> readout(const BatterySnapshot& r, const DebugInfo& d) {
  std::vector<std::pair<std::string, std::string>> rows;
  // The decimal value and its bits stand side by side: a code of 6 reads "6  (bits 1,2)".
  rows.emplace_back("NotChargingReason", std::to_string(r.notChargingReason) + "  (bits " + bits(r.notChargingReason) + ")");
  rows.emplace_back("SlowChargingReason",
                    std::to_string(r.slowChargingReason) + "  (bits " + bits(r.slowChargingReason) + ")");
  rows.emplace_back("Thermally limited",
                    std::to_string(r.thermallyLimitedSeconds) + " s, thermal " + Meaning::thermalName(r.thermal));
  rows.emplace_back("Battery", std::to_string(r.percent) + "%, plugged " + yesNo(r.pluggedIn) + ", charging " +
                                   yesNo(r.charging) + ", full " + yesNo(r.fullyCharged));
  rows.emplace_back("Limit", limitText(r.limit));
  rows.emplace_back("Adapter", r.adapter ? std::to_string(r.adapter->watts) + " W " + r.adapter->description.value_or("")
                                         : std::string("none"));
  rows.emplace_back("OBC engaged",
                    yesNo(d.obcEngaged) + ", smart charging state " + std::to_string(d.smartChargingState));
  // Decoded from the same reading as the raw rows above, so the two can be compared directly.
  rows.emplace_back("Decoded", decodedText(ChargerReason::decode(r)));
  return rows;
}

std::string recordLine(std::string_view situation, const BatterySnapshot& r, const DebugInfo& d) {
  Json j = Json::object();
  // A missing adapter is written as null, not left out or set to 0, so records keep the same set
  // of keys.
  j["adapterWatts"] = r.adapter ? Json(r.adapter->watts) : Json(nullptr);
  j["at"] = Json(r.at);
  j["charging"] = r.charging;
  // Null covers every state other than on: off, unavailable and unknown look alike in the record,
  // and a stored percentage is not kept.
  j["limit"] = r.limit.is<LimitState::On>() ? Json(r.limit.as<LimitState::On>()->percent) : Json(nullptr);
  j["notChargingReason"] = r.notChargingReason;
  j["obcEngaged"] = d.obcEngaged;
  j["percent"] = r.percent;
  j["pluggedIn"] = r.pluggedIn;
  j["situation"] = std::string(situation);
  j["slowChargingReason"] = r.slowChargingReason;
  j["smartChargingState"] = d.smartChargingState;
  j["thermallyLimited"] = r.thermallyLimitedSeconds;
  return JSONStoreEncoder{}.encode(j) + "\n";
}

void append(const std::filesystem::path& file, const std::string& line) {
  std::error_code error;
  // Folders that already exist are not an error here.
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) throw std::system_error(error, "cannot create " + file.parent_path().string());
  // Appending, never truncating: one write of the whole line lands at the end as one piece.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + file.string());
  ssize_t written;
  do {
    // A write interrupted before it wrote anything returns -1 with `EINTR`, so trying again cannot
    // duplicate the line.
    written = ::write(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  // Saved before `close`, which may overwrite `errno`. Closing ahead of the checks keeps the
  // descriptor from leaking when they throw.
  const int writeError = errno;
  ::close(fd);
  if (written < 0) throw std::system_error(writeError, std::generic_category(), "cannot write " + file.string());
  // A partial write is reported, not continued: a second write could land after another writer's
  // line. `errno` is not set in this case, hence the explicit `EIO`.
  if (static_cast<std::size_t>(written) != line.size())
    throw std::system_error(EIO, std::generic_category(), "short write to " + file.string());
}

}  // namespace Capture

#include "ledgers/SleepDrain.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "texts/MeaningPower.hpp"

namespace SleepDrain {
namespace {

int clampedToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Spaces and tabs trimmed from both ends.
std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A decimal integer: an optional sign, then digits only; nothing for any other text or one beyond an int.
std::optional<int> decimalInteger(const std::string& text) {
  size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (text[0] == '-') value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

int Stretch::lost() const {
  return clampedToInt(std::max(0LL, static_cast<long long>(fromPercent) - static_cast<long long>(toPercent)));
}

int Stretch::minutes() const {
  const double m = std::trunc((end - start) / 60);
  if (std::isnan(m)) return 0;
  if (m >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (m <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(m);
}

std::optional<int> darkWakes(const std::string& pmsetStats) {
  size_t start = 0;
  while (start < pmsetStats.size()) {
    size_t end = pmsetStats.find('\n', start);
    if (end == std::string::npos) end = pmsetStats.size();
    const std::string line = pmsetStats.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    // At the first ":", into at most two pieces, empty pieces dropped.
    std::vector<std::string> pieces;
    const size_t colon = line.find(':');
    for (const std::string& piece :
         {line.substr(0, colon), colon == std::string::npos ? std::string() : line.substr(colon + 1)}) {
      if (!piece.empty()) pieces.push_back(trimmed(piece));
    }
    if (pieces.size() < 2 || pieces[0] != "Dark Wake Count") continue;
    if (auto count = decimalInteger(pieces[1])) return count;
  }
  return std::nullopt;
}

bool ready(const Mark& asleep, std::optional<Date> wokeAt, Date now) {
  return wokeAt && *wokeAt > asleep.at && now - *wokeAt >= settle;
}

Mark settled(Mark awake, int percent, bool pluggedIn) {
  if (!pluggedIn) awake.percent = percent;  // a reading on external power says nothing about the drain
  return awake;
}

std::optional<Stretch> stretch(const Mark& asleep, const Mark& awake) {
  if (asleep.pluggedIn || awake.pluggedIn || !(awake.at - asleep.at >= minimum)) return std::nullopt;
  std::optional<int> wakes;
  // A count that went backwards (a restart) gives no figure rather than a wrong one.
  if (asleep.darkWakes && awake.darkWakes && *awake.darkWakes >= *asleep.darkWakes)
    wakes = clampedToInt(static_cast<long long>(*awake.darkWakes) - *asleep.darkWakes);
  return Stretch{asleep.at, awake.at, asleep.percent, awake.percent, wakes};
}

std::optional<BatteryAlert> alert(const Stretch& stretch, Date at) {
  if (stretch.lost() < alertAt) return std::nullopt;
  const auto line = Meaning::sleepDrain(stretch);
  return BatteryAlert{BatteryAlert::Kind::sleepDrain, at, line.title, line.detail, std::nullopt};
}

std::vector<Stretch> keep(std::vector<Stretch> history, const Stretch& stretch) {
  history.push_back(stretch);
  if (history.size() > static_cast<size_t>(kept))
    history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(history.size() - kept));
  return history;
}

void to_json(Json& j, const Stretch& v) {
  j = Json{{"start", v.start}, {"end", v.end}, {"fromPercent", v.fromPercent}, {"toPercent", v.toPercent}};
  jsonc::putOptional(j, "darkWakes", v.darkWakes);
}

void from_json(const Json& j, Stretch& v) {
  jsonc::object(j);
  v.start = jsonc::get<Date>(j, "start");
  v.end = jsonc::get<Date>(j, "end");
  // A stored percentage outside 0...100 cannot be a reading: it is held to the nearest end,
  // which keeps the rest of the history usable.
  v.fromPercent = std::clamp(jsonc::get<int>(j, "fromPercent"), 0, 100);
  v.toPercent = std::clamp(jsonc::get<int>(j, "toPercent"), 0, 100);
  v.darkWakes = jsonc::getOptional<int>(j, "darkWakes");
}

}  // namespace SleepDrain

/*
 * Turns a listing of power assertions into one row per owning application. parse reads the text
 * line by line into holders, reason sorts a holder's free text into a category, and rows merges
 * the holders whose owners resolve to the same name. None of them keeps state between calls, so
 * each listing is judged on its own.
 */
#include "rules/AwakeHolders.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <regex>

namespace AwakeHolders {

namespace {

// Accepts the text only if all of it is a number that fits T: "12a", an empty string and an
// overflowing value give nothing.
template <class T>
std::optional<T> number(const std::string& text) {
  T value{};
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

std::vector<AwakeHolder> parse(std::string_view text) {
  // Groups: 1 pid, 2 process, 3 to 5 hours, minutes and seconds, 6 type, 7 name. A line such as
  // pid 91(tool): [0x1] 00:10:05 NoIdleSleepAssertion named: "x" gives 605 seconds held. The
  // greedy second group lets a process name contain parentheses.
  static const std::regex holderLine(
      R"re(^\s*pid (\d+)\((.*)\): \[[^\]]*\] (\d+):(\d+):(\d+) (\w+) named: "(.*)"\s*$)re");
  static const std::regex originLine(R"(^\s*Created for PID: (\d+)\.)");
  std::vector<AwakeHolder> holders;
  std::size_t pos = 0;
  // On the last line `pos` becomes one more than the size, which ends the loop even when the body
  // leaves through `continue`.
  while (pos <= text.size()) {
    auto nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string line(text.substr(pos, nl - pos));
    pos = nl + 1;
    std::smatch m;
    bool matched = false;
    // std::regex may throw while matching, for instance when a line is too complex for it; such a
    // line counts as no match so that the rest is still read.
    try {
      matched = std::regex_match(line, m, holderLine);
    } catch (const std::regex_error&) {
      matched = false;
    }
    if (matched) {
      const std::string type = m[6];
      bool screenOnly;
      if (type == "PreventUserIdleSystemSleep" || type == "PreventSystemSleep" || type == "NoIdleSleepAssertion")
        screenOnly = false;
      else if (type == "PreventUserIdleDisplaySleep" || type == "NoDisplaySleepAssertion")
        screenOnly = true;
      else
        continue;
      const std::string name = m[7];
      // By its own name this assertion follows from the display being on, so it would not tell
      // which application keeps it on.
      if (name == "Powerd - Prevent sleep while display is on") continue;
      auto pid = number<std::int32_t>(m[1]);
      auto h = number<long long>(m[3]);
      auto mi = number<long long>(m[4]);
      auto s = number<long long>(m[5]);
      if (!pid || !h || !mi || !s) continue;
      holders.push_back(AwakeHolder{*pid, m[2], screenOnly, name,
                                    static_cast<double>(*h) * 3600 + static_cast<double>(*mi) * 60 + static_cast<double>(*s),
                                    std::nullopt});
      continue;
    }
    bool origin = false;
    try {
      origin = std::regex_search(line, m, originLine, std::regex_constants::match_continuous);
    } catch (const std::regex_error&) {
      origin = false;
    }
    if (origin && !holders.empty()) holders.back().onBehalfOf = number<std::int32_t>(m[1]);
    if (nl == text.size()) break;
  }
  return holders;
}

Reason reason(const AwakeHolder& holder) {
  std::string name = holder.reason;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  // The first match wins, so the order matters: "audio-in" has to be tested before "audio", which
  // it contains. The process name counts only when the text gave no answer.
  if (contains(name, "webrtc") || contains(name, "call")) return Reason::call;
  if (contains(name, "video")) return Reason::video;
  if (contains(name, "microphone") || contains(name, "audio-in")) return Reason::microphone;
  if (contains(name, "speaker") || contains(name, "audio")) return Reason::sound;
  if (holder.process == "caffeinate" || holder.process == "systemd-inhibit") return Reason::terminal;
  return Reason::other;
}

std::vector<Row> rows(const std::vector<AwakeHolder>& holders,
                      const std::function<std::optional<std::string>(std::int32_t)>& appName) {
  std::vector<Row> out;
  for (const auto& holder : holders) {
    // An assertion created for another process is counted under that process, so a helper's holder
    // lands in the row of the application it serves.
    const std::int32_t owner = holder.onBehalfOf.value_or(holder.pid);
    std::string name = appName ? appName(owner).value_or(holder.process) : holder.process;
    const Reason r = reason(holder);
    auto row = std::find_if(out.begin(), out.end(), [&](const Row& x) { return x.name == name; });
    if (row != out.end()) {
      if (std::find(row->reasons.begin(), row->reasons.end(), r) == row->reasons.end()) row->reasons.push_back(r);
      row->heldFor = std::max(row->heldFor, holder.heldFor);
      // One holder that keeps the system awake is enough to make the whole row more than
      // screen-only.
      row->screenOnly = row->screenOnly && holder.screenOnly;
    } else {
      out.push_back(Row{std::move(name), {r}, holder.heldFor, holder.screenOnly});
    }
  }
  // Names are unique among the rows, so the tie-break by name settles the order completely.
  std::stable_sort(out.begin(), out.end(), [](const Row& a, const Row& b) {
    if (a.heldFor != b.heldFor) return a.heldFor > b.heldFor;
    return a.name < b.name;
  });
  return out;
}

}  // namespace AwakeHolders

/*
 * Asks logind through busctl for its inhibitors and rewrites the reply as a text listing with one
 * line per holder. read fetches the reply and passes it to listing, which can also be called
 * directly with a reply. The object remembers when it first saw each holder, so the same instance
 * must be used from call to call for the held times to grow; it does no locking.
 */
#include "platform/LogindInhibitors.hpp"

#include <cmath>
#include <cstdio>
#include <set>

#include "model/Json.hpp"
#include "platform/CommandRunner.hpp"

namespace {

/// Line breaks would split a listing line; the parser reads one line per holder.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

std::optional<std::string> LogindInhibitors::listing(const std::string& busctlJson, Date now) {
  Json reply;
  try {
    reply = Json::parse(busctlJson);
  } catch (const Json::exception&) {
    return std::nullopt;
  }
  if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_array() || reply["data"].empty() ||
      !reply["data"][0].is_array())
    return std::nullopt;

  std::string text = "Listed by owning process:\n";
  std::set<std::string> current;
  for (const auto& item : reply["data"][0]) {
    // One malformed entry is skipped without losing the others. The checks also make the
    // conversions below certain to succeed.
    if (!item.is_array() || item.size() < 6 || !item[0].is_string() || !item[1].is_string() || !item[2].is_string() ||
        !item[3].is_string() || !item[5].is_number_unsigned())
      continue;
    const std::string what = item[0], who = item[1], why = item[2], mode = item[3];
    const auto pid = item[5].get<std::uint64_t>();
    // The upper bound keeps process ids within a positive 32-bit signed number.
    if (mode != "block" || pid > 0x7fffffff) continue;
    const char* type = nullptr;
    // Sleep is tested first, so "idle:sleep" is listed as keeping the system awake, not just the
    // screen.
    if (what.find("sleep") != std::string::npos) type = "PreventUserIdleSystemSleep";
    else if (what.find("idle") != std::string::npos) type = "PreventUserIdleDisplaySleep";
    if (!type) continue;
    const std::string key = std::to_string(pid) + '\0' + what + '\0' + who + '\0' + why;
    current.insert(key);
    // try_emplace leaves an existing time untouched, so a known holder keeps its first sighting.
    const Date since = firstSeen_.try_emplace(key, now).first->second;
    // If the clock was set back, the difference is negative and counts as 0. 3725 seconds print as
    // 01:02:05.
    const long long held = std::max(0LL, static_cast<long long>(std::floor(now - since)));
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", held / 3600, held / 60 % 60, held % 60);
    text += "   pid " + std::to_string(pid) + "(" + oneLine(who) + "): [0x0] " + clock + " " + type + " named: \"" +
            oneLine(why) + "\"\n";
  }
  // Holders missing from this reply are forgotten, so the map does not grow without end, and one
  // that returns later counts from zero.
  std::erase_if(firstSeen_, [&](const auto& entry) { return !current.contains(entry.first); });
  return text;
}

std::optional<std::string> LogindInhibitors::read(Date now) {
  auto reply = runCommand("/usr/bin/busctl",
                          {"--system", "--json=short", "call", "org.freedesktop.login1", "/org/freedesktop/login1",
                           "org.freedesktop.login1.Manager", "ListInhibitors"},
                          2);
  if (!reply) return std::nullopt;
  return listing(*reply, now);
}

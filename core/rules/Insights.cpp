/*
 * Picks the tip to show from those that apply, with a ledger of showings and answers as its
 * memory. No function changes the caller's ledger in place, so the result of pick, notNow or acted
 * must be kept for the next call. The raw names are both ledger keys and JSON text; renaming one
 * cuts its stored entry off from the kind.
 */
#include "rules/Insights.hpp"

#include <algorithm>

#include "rules/BatteryAlert.hpp"

std::string_view rawValue(InsightKind kind) {
  switch (kind) {
    case InsightKind::chargerSlower: return "chargerSlower";
    case InsightKind::drainFast: return "drainFast";
    case InsightKind::nightDrain: return "nightDrain";
    case InsightKind::smartOffer: return "smartOffer";
    case InsightKind::devicesTip: return "devicesTip";
  }
  return "";
}

std::optional<InsightKind> insightKindFromRaw(std::string_view raw) {
  for (auto kind : kAllInsightKinds)
    if (rawValue(kind) == raw) return kind;
  return std::nullopt;
}

bool forGood(InsightKind kind) { return kind == InsightKind::smartOffer || kind == InsightKind::devicesTip; }

void to_json(Json& j, const InsightKind& v) { j = std::string(rawValue(v)); }

void from_json(const Json& j, InsightKind& v) {
  const auto raw = jsonc::decode<std::string>(j);
  auto kind = insightKindFromRaw(raw);
  if (!kind) jsonc::fail("Cannot initialize InsightKind from invalid String value " + raw);
  v = *kind;
}

void to_json(Json& j, const InsightLedger::Entry& v) {
  j = Json{{"done", v.done}};
  jsonc::putOptional(j, "shownAt", v.shownAt);
  jsonc::putOptional(j, "restUntil", v.restUntil);
}

void from_json(const Json& j, InsightLedger::Entry& v) {
  v.shownAt = jsonc::getOptional<Date>(j, "shownAt");
  v.restUntil = jsonc::getOptional<Date>(j, "restUntil");
  v.done = jsonc::get<bool>(j, "done");
}

void to_json(Json& j, const InsightLedger& v) {
  j = Json{{"entries", v.entries}};
  jsonc::putOptional(j, "lastNewAt", v.lastNewAt);
}

void from_json(const Json& j, InsightLedger& v) {
  v.entries = jsonc::getOr<std::map<std::string, InsightLedger::Entry>>(j, "entries", {});
  v.lastNewAt = jsonc::getOptional<Date>(j, "lastNewAt");
}

BatteryAlert BatteryAlert::insight(const Insight& insight, Date at) {
  return {Kind::insight, at, insight.line.title, insight.line.detail, std::nullopt};
}

namespace Insights {

bool blocked(bool urgent, bool fullCharge) { return urgent || fullCharge; }

Pick pick(const std::vector<Insight>& candidates, const InsightLedger& ledger, bool isBlocked, Date now) {
  // A block leaves the ledger alone, so the day of a tip already up keeps running.
  if (isBlocked) return {std::nullopt, ledger, false};
  const bool canNew = !ledger.lastNewAt || now - *ledger.lastNewAt >= newEvery;

  std::vector<Insight> ordered = candidates;
  // Enumerator order is the preference, so reordering the enum changes which tip wins.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Insight& a, const Insight& b) { return a.kind < b.kind; });

  for (const auto& candidate : ordered) {
    InsightLedger::Entry entry;
    if (auto found = ledger.entries.find(std::string(rawValue(candidate.kind))); found != ledger.entries.end())
      entry = found->second;
    if (entry.done) continue;
    if (entry.restUntil && now < *entry.restUntil) continue;
    if (entry.shownAt) {
      // Repeat showings leave shownAt as it was, so the day counts from the first one. As newEvery
      // is as long as up, no fresh tip displaces this one meanwhile.
      if (now < *entry.shownAt + up) return {candidate, ledger, false};
      if (forGood(candidate.kind)) continue;
      // A tip put up at second 0 can return as new from 86400 + 604800 = 691200, eight days on, if
      // no other new tip came within the last day.
      if (!(now >= *entry.shownAt + up + rest && canNew)) continue;
    } else if (!canNew) {
      continue;
    }
    InsightLedger next = ledger;
    next.entries[std::string(rawValue(candidate.kind))] = {now, std::nullopt, false};
    next.lastNewAt = now;
    return {candidate, std::move(next), true};
  }
  return {std::nullopt, ledger, false};
}

namespace {
InsightLedger answered(InsightKind kind, InsightLedger ledger, Date now, double restFor) {
  auto& entry = ledger.entries[std::string(rawValue(kind))];
  // Clearing shownAt takes the tip down at once and lets restUntil alone time its return.
  // lastNewAt stays, so an answer does not make room for another new tip the same day.
  if (forGood(kind)) entry = {std::nullopt, std::nullopt, true};
  else entry = {std::nullopt, now + restFor, false};
  return ledger;
}
}  // namespace

InsightLedger notNow(InsightKind kind, InsightLedger ledger, Date now) {
  return answered(kind, std::move(ledger), now, notNowRest);
}

InsightLedger acted(InsightKind kind, InsightLedger ledger, Date now) {
  return answered(kind, std::move(ledger), now, rest);
}

}  // namespace Insights

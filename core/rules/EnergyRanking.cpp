/*
 * Matches two process snapshots by pid, turns counter growth into average milliwatts and sums it
 * per application, agent or name. The full list is sorted and given shares first, because folding
 * relies on that order to keep the leading rows and pool the rest. Agent totals, name search,
 * battery estimates and the quit check work on finished rows or plain figures and keep no state
 * between calls.
 */
#include "rules/EnergyRanking.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <unordered_map>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "model/AppInfo.hpp"
#include "rules/AgentCatalog.hpp"
#include "texts/MeaningEnergy.hpp"

EnergyLevel energyLevel(double milliwatts) {
  // Tested from the top down with inclusive bounds: 5,000 is workingHard, 4,999 is busy.
  if (milliwatts >= 5000) return EnergyLevel::workingHard;
  if (milliwatts >= 1000) return EnergyLevel::busy;
  return EnergyLevel::idle;
}

namespace EnergyRanking {

std::string everythingElse() { return Meaning::Energy::everythingElse(); }

Group group(const ProcessEnergy& process) {
  if (process.agent) {
    std::optional<std::string> bundleId;
    // An agent that the catalog does not list, or lists without identifiers, still gets its row,
    // just without a bundleId.
    for (const auto& entry : AgentCatalog::all())
      if (entry.name == *process.agent) {
        if (!entry.bundleIds.empty()) bundleId = entry.bundleIds.front();
        break;
      }
    // The prefix keeps an agent's row apart from an application whose identifier or name equals
    // the agent's.
    return {"agent:" + *process.agent, *process.agent, bundleId, true};
  }
  return {process.bundleId.value_or(process.name), process.name, process.bundleId, false};
}

std::vector<Row> all(const std::vector<ProcessEnergy>& previous, const std::vector<ProcessEnergy>& current,
                     double interval) {
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!(interval > 0)) return {};
  std::unordered_map<std::int32_t, const ProcessEnergy*> before;
  before.reserve(previous.size());
  for (const auto& p : previous) before.try_emplace(p.pid, &p);

  std::vector<Row> rows;
  // Keys of applications and executables point into `current`; agent keys live in `agentKeys`.
  std::unordered_map<std::string_view, std::size_t> byKey;
  std::vector<std::unique_ptr<std::string>> agentKeys;
  for (const auto& c : current) {
    auto found = before.find(c.pid);
    if (found == before.end()) continue;
    const ProcessEnergy& p = *found->second;
    // A pid can be reused by another process, so name and start time must match as well. A counter
    // that fell is dropped before the unsigned subtraction could wrap.
    if (p.name != c.name || p.startedAt != c.startedAt || c.energyNanojoules < p.energyNanojoules) continue;
    // Nanojoules per second are nanowatts: 6,000,000,000 nJ over 3 s gives 2,000 mW.
    const double mW = static_cast<double>(c.energyNanojoules - p.energyNanojoules) / interval / 1'000'000.0;
    // Repeats the key rule of group() without building a Group for each process; the two must
    // change together.
    std::string_view key;
    if (c.agent) {
      // The map holds views, so the built text needs an address that stays put. A short string
      // stored directly in the vector would move when the vector grows and leave its view
      // dangling.
      agentKeys.push_back(std::make_unique<std::string>("agent:" + *c.agent));
      key = *agentKeys.back();
    } else {
      key = c.bundleId ? std::string_view(*c.bundleId) : std::string_view(c.name);
    }
    // rows.size() is the index the new row is about to get, so a new key must be followed by its
    // push before the next process is handled.
    auto [slot, isNew] = byKey.try_emplace(key, rows.size());
    if (isNew) {
      Group g = group(c);
      rows.push_back(Row{std::move(g.name), std::move(g.bundleId), 0, 0, g.agent});
    }
    rows[slot->second].milliwatts += mW;
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.milliwatts != b.milliwatts) return a.milliwatts > b.milliwatts;
    return a.name < b.name;
  });
  double total = 0;
  for (const auto& r : rows) total += r.milliwatts;
  for (auto& r : rows) r.share = total > 0 ? r.milliwatts / total : 0;
  return rows;
}

std::vector<Row> fold(const std::vector<Row>& rows) {
  // Stops at the first row under the floor, which needs descending power. Rows of 900, 60, 40 and
  // 30 mW give k = 2, and the catch-all gets 70 of 1,030 mW.
  std::size_t k = 0;
  while (k < rows.size() && k < static_cast<std::size_t>(shown) && rows[k].milliwatts >= floorMilliwatts) ++k;
  if (!rows.empty() && k == 0) k = 1;
  std::vector<Row> out(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(k));
  if (k == rows.size()) return out;
  double rest = 0, total = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    total += rows[i].milliwatts;
    if (i >= k) rest += rows[i].milliwatts;
  }
  out.push_back(Row{everythingElse(), std::nullopt, rest, total > 0 ? rest / total : 0, false});
  return out;
}

std::vector<Row> rank(const std::vector<ProcessEnergy>& previous, const std::vector<ProcessEnergy>& current,
                      double interval) {
  return fold(all(previous, current, interval));
}

// Takes the rows as given: agents that fold() has pooled sit in the catch-all row, which is not
// marked as an agent, and so do not count here.
std::optional<AgentTotal> agentTotal(const std::vector<Row>& rows) {
  AgentTotal total;
  for (const auto& r : rows)
    if (r.agent) {
      total.milliwatts += r.milliwatts;
      total.share += r.share;
    }
  if (total.milliwatts >= floorMilliwatts) return total;
  return std::nullopt;
}

namespace {

/// Case-folded, accents removed, compatibility forms (full width) unfolded: the form two
/// names are compared in when the user searches.
icu::UnicodeString searchForm(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  source.foldCase();
  icu::UnicodeString decomposed = U_SUCCESS(status) ? nfkd->normalize(source, status) : source;
  if (U_FAILURE(status)) decomposed = source;
  icu::UnicodeString out;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    // Decomposition splits an accented letter into its base and a mark, and dropping the mark
    // leaves the base: "é" ends as "e".
    if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
    i += U16_LENGTH(c);
  }
  // Decomposition can expose capitals that the first folding could not reach: the single sign "℡"
  // becomes "TEL" and only now "tel".
  out.foldCase();
  return out;
}

}  // namespace

std::optional<std::vector<Row>> search(const std::vector<Row>& rows, std::string_view query) {
  // Trim white space and line breaks, Unicode ones included.
  icu::UnicodeString q = icu::UnicodeString::fromUTF8(icu::StringPiece(query.data(), static_cast<int32_t>(query.size())));
  int32_t start = 0, end = q.length();
  while (start < end && u_isUWhiteSpace(q.char32At(start))) start += U16_LENGTH(q.char32At(start));
  while (end > start) {
    // Steps back by a whole code point, so a surrogate pair is not split.
    const int32_t last = q.moveIndex32(end, -1);
    if (!u_isUWhiteSpace(q.char32At(last))) break;
    end = last;
  }
  if (start >= end) return std::nullopt;
  std::string trimmed;
  q.tempSubStringBetween(start, end).toUTF8String(trimmed);
  const icu::UnicodeString needle = searchForm(trimmed);
  std::vector<Row> found;
  for (const auto& r : rows)
    if (searchForm(r.name).indexOf(needle) >= 0) found.push_back(r);
  // An empty list means that a search ran and matched nothing, unlike nullopt for a blank query.
  return found;
}

std::optional<int> minutesBack(double milliwatts, const BatterySnapshot& snapshot) {
  if (snapshot.pluggedIn || !snapshot.systemLoadMilliW || *snapshot.systemLoadMilliW <= 0 ||
      snapshot.remainingCapacity <= 0 || snapshot.voltageMilliV <= 0)
    return std::nullopt;
  const double energy = static_cast<double>(snapshot.remainingCapacity) * snapshot.voltageMilliV / 1'000'000.0;
  const double load = *snapshot.systemLoadMilliW / 1000.0;
  // The saving is capped at half of the load, so the divisor below stays positive even if the row
  // claims more than the system draws. With 40 Wh left at 10 W, dropping 2 W gives 300 - 240 = 60
  // minutes.
  const double saved = std::min(load * 0.5, milliwatts / 1000.0);
  const double minutes = std::round(energy / (load - saved) * 60 - energy / load * 60);
  if (!(minutes >= 5)) return std::nullopt;
  return static_cast<int>(minutes);
}

std::optional<double> percentPerHour(double milliwatts, const BatterySnapshot& snapshot) {
  const double capacity = static_cast<double>(snapshot.fullChargeCapacity) * snapshot.voltageMilliV / 1'000'000.0;
  if (!(capacity > 0)) return std::nullopt;
  // A draw of 1,000 mW on a 50 Wh battery is 2 % per hour.
  return milliwatts / 1000.0 / capacity * 100.0;
}

}  // namespace EnergyRanking

namespace RowAction {

std::optional<std::string> quitAllowed(const EnergyRanking::Row& row, const std::optional<std::string>& front) {
  if (row.name == EnergyRanking::everythingElse() || row.name == Meaning::Energy::system()) return std::nullopt;
  if (!row.bundleId) return std::nullopt;
  const std::string& id = *row.bundleId;
  if (id.starts_with("com.apple.") || AppInfo::isOwnBundle(id))
    return std::nullopt;
  // When the front app is unknown, this test refuses nothing.
  if (front && *front == id) return std::nullopt;
  return id;
}

}  // namespace RowAction

/*
 * Builds the energy page's texts, colours and rows from a single input, keeping nothing between
 * calls. make first settles the summary, total and ranking state, then chooses between search
 * results and the ranking and formats each chosen row with the helpers above it. Usage, what keeps
 * the computer awake and the recent sleeps are filled in afterwards, independently of the ranking.
 * Optional inputs that are unset leave their part of the page empty or at a fallback text.
 */
#include "dashboard/model/EnergyPage.hpp"

#include <algorithm>

#include "model/Formatting.hpp"
#include "texts/MeaningEnergy.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningPower.hpp"

namespace {

// Matches by text, so it holds only while the row's name equals what everythingElse() returns now.
bool isCatchAll(const EnergyRanking::Row& row) { return row.name == EnergyRanking::everythingElse(); }
bool isSystem(const EnergyRanking::Row& row) { return row.name == Meaning::Energy::system(); }
std::string rowId(const EnergyRanking::Row& row) { return row.bundleId.value_or(row.name); }

}  // namespace

// The catch-all row keeps the battery colour at any power. For the others, a value exactly on a
// threshold already takes that threshold's colour.
const Accent& EnergyPage::accent(double milliwatts, bool catchAll) {
  if (catchAll) return Accent::battery;
  if (milliwatts >= kWarnMilliwatts) return Accent::warning;
  if (milliwatts >= kBusyMilliwatts) return Accent::holding;
  return Accent::battery;
}

std::string EnergyPage::symbol(const EnergyRanking::Row& row) {
  if (isCatchAll(row)) return "ellipsis";
  if (isSystem(row)) return "apple.logo";
  return "gearshape.2.fill";
}

EnergyPage EnergyPage::make(const Input& in) {
  EnergyPage page;
  page.subtitle = Meaning::Energy::summary(in.rows, in.level, in.snapshot);
  page.search = in.rows.has_value();

  // Sums the ranking and not the search results, so the total stays put while a query narrows the
  // list.
  if (in.rows && !in.rows->empty()) {
    double total = 0;
    for (const auto& r : *in.rows) total += r.milliwatts;
    page.total = total;
    page.totalText = Meaning::Energy::perHour(total, in.snapshot);
    page.totalCaption = Meaning::Energy::totalCaption(in.level);
  }

  if (!in.rows) page.ranking = Ranking::measuring;
  else if (in.rows->empty()) page.ranking = Ranking::nothing;
  else page.ranking = Ranking::rows;

  if (in.rows && !in.rows->empty()) {
    // Searching the full list, where given, can find applications the ranking leaves out. An unset
    // result keeps the ranking; a set but empty one means nothing matched.
    const auto found = EnergyRanking::search(in.all ? *in.all : *in.rows, in.query);
    const std::vector<EnergyRanking::Row>& shown = found ? *found : *in.rows;
    page.noMatch = shown.empty();
    // Bars are relative to the largest row shown, not to the total: 400 and 100 mW give 1 and
    // 0.25. If no row is above 0, the scale stays 0 and the division below is skipped.
    double scale = 0;
    for (const auto& r : shown) scale = std::max(scale, r.milliwatts);
    if (in.all)
      if (auto agents = EnergyRanking::agentTotal(*in.all))
        page.agents = Meaning::Energy::agents(*agents, Meaning::Energy::perHour(agents->milliwatts, in.snapshot), in.level);
    for (const auto& r : shown) {
      Row row;
      row.id = rowId(r);
      row.name = r.name;
      row.bundleId = r.bundleId;
      row.symbol = symbol(r);
      row.agent = r.agent;
      row.catchAll = isCatchAll(r);
      row.milliwatts = r.milliwatts;
      row.fraction = scale > 0 ? r.milliwatts / scale : 0;
      row.accent = accent(r.milliwatts, row.catchAll);
      row.rate = Meaning::Energy::perHour(r.milliwatts, in.snapshot);
      if (!row.catchAll) {
        row.levelText = Meaning::Energy::level(r.milliwatts);
        // Uses the same threshold as accent, so the marked text and the warning colour appear
        // together.
        row.levelWarn = r.milliwatts >= kWarnMilliwatts;
      }
      if (!row.catchAll && !isSystem(r) && in.snapshot)
        if (auto minutes = EnergyRanking::minutesBack(r.milliwatts, *in.snapshot))
          row.minutesBack = Meaning::Energy::minutesBack(*minutes);
      if (in.canQuit) row.quit = RowAction::quitAllowed(r, in.front);
      std::string name;
      std::vector<std::string> parts{row.name};
      if (r.agent) parts.push_back(Meaning::Energy::agentMark());
      parts.push_back(row.rate);
      if (row.levelText) parts.push_back(*row.levelText);
      if (row.minutesBack) parts.push_back(*row.minutesBack);
      // Skipping empty parts avoids doubled commas in the spoken name.
      for (const auto& p : parts) {
        if (p.empty()) continue;
        if (!name.empty()) name += ", ";
        name += p;
      }
      row.accessibleName = std::move(name);
      page.rows.push_back(std::move(row));
    }
  }

  const bool closed = in.usage && !in.usage->isOpen();
  page.usageTitle = Meaning::Energy::usageTitle(closed);
  if (in.usage && in.snapshot) {
    const auto summary = UsageLedger::summary(*in.usage, *in.snapshot);
    page.usageLead = Meaning::Energy::usageLead(summary, in.snapshot->at, in.level);
    for (size_t i = 0; i < summary.apps.size() && i < kUsageApps; ++i)
      page.usage.push_back({summary.apps[i].name, Meaning::Energy::usagePoints(summary.apps[i].points), false});
    if (summary.lost >= 1) page.usage.push_back({Meaning::Energy::usageRest(), Meaning::Energy::usagePoints(summary.rest), false});
  }

  page.awakeNone = in.awakeUnknown ? Meaning::Energy::awakeUnknown() : Meaning::Energy::awakeNone();
  // The list is created before any holder is added, so a known but empty list stays distinct from
  // an unknown one.
  if (in.awake) {
    page.awake.emplace();
    for (const auto& holder : *in.awake) page.awake->push_back({holder.name, Meaning::Energy::awake(holder), false});
  }

  // Ages count from the reading where there is one, so they agree with the data shown and not with
  // the clock.
  const Date now = in.snapshot ? in.snapshot->at : in.now;
  for (size_t i = 0; i < in.sleeps.size() && i < kSleeps; ++i) {
    // Reads from the back: of three sleeps, the indices taken are 2, 1, 0.
    const auto& s = in.sleeps[in.sleeps.size() - 1 - i];
    page.sleeps.push_back({Formatting::relativeDate(s.end, now, in.calendar), Meaning::sleepLine(s),
                           static_cast<long long>(s.fromPercent) - s.toPercent > kSleepWarnAbove});
  }
  return page;
}

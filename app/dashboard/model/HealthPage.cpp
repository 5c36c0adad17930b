/*
 * Builds the page in one pass in which the health percent decides most of the rest. Without a
 * percent the subtitle says the health is unknown and there is no figure, caption or caveat, while
 * the projection, cycle, capacity and service values are still filled in.
 */
#include "dashboard/model/HealthPage.hpp"

#include "model/BatteryService.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHealth.hpp"
#include "texts/MeaningReport.hpp"
#include "visual/Accent.hpp"

HealthPage HealthPage::make(const DashboardData& data, const std::optional<Meaning::Line>& serviceLine) {
  HealthPage page;
  const BatterySnapshot& s = data.snapshot;
  // The current snapshot is turned into a sample and weighed together with the stored history, so
  // the figure need not equal the snapshot's own ratio.
  page.percent = HealthTrend::displayPercent(HealthTrend::Sample::from(s, data.calendar), data.health);
  page.subtitle = page.percent ? Meaning::health(*page.percent, s.cycleCount, data.level).detail : Meaning::healthUnknown();
  if (page.percent) {
    page.percentText = Formatting::percent(*page.percent);
    // 80 itself is still white; 79 is the first figure in the warning colour.
    page.percentColour = *page.percent < kServiceMark ? Accent::warning.top : Colour::white(1);
  }
  page.projection = HealthTrend::projection(data.health, data.now, data.calendar);
  const int days = HealthTrend::daysInWindow(data.health, data.now, data.calendar);
  if (page.percent) {
    // Six stored samples give the empty text and seven the projection caption; `page.projection`
    // is set either way.
    if (data.health.size() < kLeastSamples) {
      page.caption = Meaning::Empty::health();
    } else {
      page.caption = Meaning::healthProjection(page.projection, *page.percent, days, data.level);
      // The caveat needs both a projection and a figure of at least 80.
      if (page.projection && *page.percent >= kServiceMark) page.caveat = Meaning::projectionCaveat();
    }
  }
  page.cyclesLabel = Meaning::Health::cyclesLabel(data.level);
  page.cycles = Meaning::cycles(s.cycleCount, s.designCycleCount, data.level);
  page.figures = Meaning::Health::figures(s.fullChargeCapacity, s.designCapacity, data.level,
                                          static_cast<long long>(s.nominalChargeCapacity));
  page.figuresCaption = Meaning::Health::figuresCaption(data.level);
  // The maker's pages and prices are Apple's: another maker's battery gets the advice alone.
  if (serviceLine)
    page.service = ServiceCardValues{*serviceLine, page.percent && *page.percent < kServiceMark,
                                     data.appleModel ? BatteryService::estimateURL(data.macModel, data.region) : "",
                                     data.appleModel && data.region == "US", data.appleModel, data.appleModel};
  return page;
}

/*
 * Maps the cause named in a heat report to fixes. Causes outside the three branches with a bundle
 * id bring no application fix, which leaves the low power offer or an empty list.
 */
#include "rules/HeatFix.hpp"

#include "model/AppInfo.hpp"

namespace {

/// Apps the user may be offered to quit: not the system's and not this program.
bool quittable(const std::optional<std::string>& bundleId) {
  // The presence test comes first because both later tests dereference the id.
  return bundleId && !bundleId->starts_with("com.apple.") && *bundleId != AppInfo::bundleId;
}

}  // namespace

std::vector<HeatFix> HeatFix::offered(const HeatCheck::Report& report, bool onBattery, bool lowPowerOn) {
  using Cause = HeatCheck::Cause;
  std::vector<HeatFix> fixes;
  if (auto c = report.cause.as<Cause::GraphicsRestarting>()) {
    if (quittable(c->bundleId)) {
      // A browser in this set is offered its restart even while in front; another app must be in
      // the background.
      if (HeatCheck::chromeStyle().contains(*c->bundleId)) fixes.push_back(restartBrowser(*c->bundleId, c->app));
      else if (!report.inFront) fixes.push_back(quit(*c->bundleId, c->app));
    }
  } else if (auto c = report.cause.as<Cause::App>()) {
    if (!report.inFront && quittable(c->bundleId)) fixes.push_back(quit(*c->bundleId, c->name));
  } else if (auto c = report.cause.as<Cause::Graphics>()) {
    if (!report.inFront && quittable(c->bundleId)) fixes.push_back(quit(*c->bundleId, c->app));
  }
  if (onBattery && !lowPowerOn) fixes.push_back(lowPower());
  return fixes;
}

#include "notch/model/NotchLooks.hpp"

#include <algorithm>
#include <cmath>

#include "model/Formatting.hpp"
#include "model/Numbers.hpp"
#include "texts/MeaningHeat.hpp"
#include "texts/MeaningNotch.hpp"

NotchBatteryLayout NotchBatteryLayout::of(double level, double width) {
  const double h = width * 0.5;
  const double fraction = std::isnan(level) ? 0 : std::clamp(level, 0.0, 1.0);
  NotchBatteryLayout l;
  l.body = {0, 0, width, h};
  l.fill = {2.5, 2.5, std::max(0.0, (width - 5) * fraction), std::max(0.0, h - 5)};
  const double tipHeight = 0.36 * h;
  l.tip = {width + 1.5, (h - tipHeight) / 2, 2, tipHeight};
  return l;
}

MomentLayout MomentLayout::of(const NotchSize& shape, const NotchSize& notch) {
  const double side = std::max(0.0, (shape.width - notch.width) / 2);
  MomentLayout l;
  l.left = {0, 0, side, notch.height};
  l.right = {side + notch.width, 0, side, notch.height};
  l.caption = {14, notch.height, std::max(0.0, shape.width - 28), std::max(0.0, shape.height - notch.height)};
  return l;
}

namespace NotchLooks {

std::optional<MomentBattery> momentBattery(NotchMoment moment, const NotchContent& content) {
  switch (moment) {
    case NotchMoment::pluggedIn:
      return MomentBattery{content.snapshot.charging ? Accent::charging : content.accent, content.snapshot.pluggedIn};
    case NotchMoment::unplugged: return MomentBattery{content.accent, false};
    case NotchMoment::low: return MomentBattery{Accent::low, false};
    case NotchMoment::hot: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> momentNumber(NotchMoment moment, const NotchContent& content, double fill) {
  if (moment != NotchMoment::hot) return countUpText(fill * 100);
  if (!content.heat) return std::nullopt;
  if (content.heat->totalWatts) return Formatting::watts(*content.heat->totalWatts);
  if (content.heat->watts > 0) return Formatting::watts(content.heat->watts);
  return std::nullopt;
}

std::string momentCaption(NotchMoment moment, const NotchContent& content) {
  if (moment == NotchMoment::hot && content.heat) return Meaning::Heat::title(*content.heat);
  return Meaning::Notch::caption(moment, content.snapshot, content.headline);
}

double easeOut(double t) {
  t = std::clamp(t, 0.0, 1.0);
  // The curve's control points are (0, 0) and (0.58, 1): x(s) = 1.74(1-s)s² + s³ grows with s,
  // so x(s) = t is solved by bisection and y(s) = 3(1-s)s² + s³ read there.
  double lo = 0, hi = 1;
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    const double x = 1.74 * (1 - mid) * mid * mid + mid * mid * mid;
    (x < t ? lo : hi) = mid;
  }
  const double s = (lo + hi) / 2;
  return 3 * (1 - s) * s * s + s * s * s;
}

double momentFill(double elapsed, double target, bool reduceMotion) {
  if (reduceMotion) return target;
  if (!(elapsed > countUpDelay)) return 0;
  return target * easeOut((elapsed - countUpDelay) / countUpDuration);
}

std::string countUpText(double value) { return Formatting::percent(Numbers::clampedInt(std::round(value))); }

Colour deviceColour(const DeviceItem& device) {
  if (device.stale) return Colour::white(0.5);
  if (device.charging) return Accent::charging.top;
  if (device.percent <= 10) return Accent::low.top;
  if (device.percent > 20) return Accent::battery.top;
  return Accent::warning.top;
}

std::string deviceLabel(const DeviceItem& device) {
  std::string label;
  for (const std::string& part : {device.name, Formatting::percent(device.percent), device.asOf.value_or("")}) {
    if (part.empty()) continue;
    if (!label.empty()) label += ", ";
    label += part;
  }
  return label;
}

double cornerRadius(NotchState::Mode mode) { return mode == NotchState::Mode::idle ? 10 : 20; }

}  // namespace NotchLooks

#include "notch/model/NotchState.hpp"

#include <algorithm>

#include "model/Attention.hpp"
#include "model/ChargerReason.hpp"
#include "texts/MeaningHeadline.hpp"

NotchContent NotchContent::make(const Situation& situation, const Calendar& calendar, DetailLevel level,
                                std::optional<HeatCheck::Report> heat, const std::vector<DeviceItem>& devices) {
  NotchContent c;
  c.snapshot = situation.snapshot;
  c.accent = Accent::of(Attention::of(situation).tone);
  c.headline = Meaning::headline(situation);
  c.detail = Meaning::detail(situation, ChargerReason::decode(situation.snapshot), calendar, level);
  c.heat = std::move(heat);
  c.devices = DeviceStripItems::visibleItems(devices);
  return c;
}

std::string_view rawValue(NotchState::Mode mode) {
  switch (mode) {
    case NotchState::Mode::idle: return "idle";
    case NotchState::Mode::moment: return "moment";
    case NotchState::Mode::card: return "card";
  }
  return "idle";
}

std::string_view rawValue(NotchMoment moment) {
  switch (moment) {
    case NotchMoment::pluggedIn: return "pluggedIn";
    case NotchMoment::unplugged: return "unplugged";
    case NotchMoment::low: return "low";
    case NotchMoment::hot: return "hot";
  }
  return "pluggedIn";
}

namespace NotchSizes {

NotchSize idle(const NotchGeometry& geometry) {
  return {geometry.notch.width, geometry.hasNotch ? geometry.notch.height : 0};
}

NotchSize moment(const NotchSize& notch, NotchMoment moment) {
  return {notch.width + (moment == NotchMoment::hot ? 220 : 156), notch.height + 30};
}

NotchSize card(const NotchSize& notch, const NotchContent& content) {
  double height = notch.height + 84;
  if (content.heat) height += 74;
  if (!content.devices.empty()) height += 40;
  return {std::max(380.0, notch.width + 200), height};
}

}  // namespace NotchSizes

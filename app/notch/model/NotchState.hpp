#pragma once
// What the notch overlay shows: its mode and size, the moment and the content built when a
// moment or the card opened. The controller changes it; the window draws it.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/DetailLevel.hpp"
#include "model/NotchRule.hpp"
#include "model/Situation.hpp"
#include "notch/model/NotchGeometry.hpp"
#include "poller/DeviceItem.hpp"
#include "rules/HeatCheck.hpp"
#include "visual/Accent.hpp"

/// What a moment or the card shows, fixed when it opens.
struct NotchContent {
  BatterySnapshot snapshot;
  Accent accent;
  std::string headline;
  std::string detail;
  std::optional<HeatCheck::Report> heat;
  std::vector<DeviceItem> devices;

  /// The content of a situation: the accent of its attention's tone, its headline and detail
  /// at `level`, the heat report and the visible devices.
  static NotchContent make(const Situation& situation, const Calendar& calendar, DetailLevel level,
                           std::optional<HeatCheck::Report> heat, const std::vector<DeviceItem>& devices);

  bool operator==(const NotchContent&) const = default;
};

struct NotchState {
  enum class Mode { idle, moment, card };
  static constexpr std::array<Mode, 3> allModes{Mode::idle, Mode::moment, Mode::card};

  Mode mode = Mode::idle;
  /// The size the black shape is drawn at.
  NotchSize size;
  /// The notch's size, copied from the geometry.
  NotchSize notch;
  std::optional<NotchMoment> moment;
  std::optional<NotchContent> content;

  bool operator==(const NotchState&) const = default;
};

std::string_view rawValue(NotchState::Mode mode);
std::string_view rawValue(NotchMoment moment);

/// The shape's sizes per mode.
namespace NotchSizes {

/// The notch itself; 0 high without a notch.
NotchSize idle(const NotchGeometry& geometry);
/// 156 wider than the notch (220 for `hot`) and 30 higher.
NotchSize moment(const NotchSize& notch, NotchMoment moment);
/// At least 380 and 200 wider than the notch; 84 higher, plus 74 with a heat report and 40
/// with a device.
NotchSize card(const NotchSize& notch, const NotchContent& content);

}  // namespace NotchSizes

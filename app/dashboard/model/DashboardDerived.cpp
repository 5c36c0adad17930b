/*
 * Turns one DashboardData into values ready for the pages, in free functions that keep no state.
 * Accents go through situation() to Attention and then to Accent; the service cards combine health
 * thresholds with texts from Meaning and prices from BatteryService; tint() picks a colour from
 * the current case of a plan.
 */
#include "dashboard/model/DashboardDerived.hpp"

#include "ledgers/HealthTrend.hpp"
#include "model/BatteryService.hpp"
#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningHabits.hpp"
#include "texts/MeaningService.hpp"
#include "visual/Palette.hpp"

Situation situation(const DashboardData& data) {
  return Situation{data.snapshot, data.watchdog, data.session, data.calibration, data.control};
}

Accent accent(const DashboardData& data) {
  const Attention attention = Attention::of(situation(data));
  return Accent::of(attention.marker.value_or(attention.tone));
}

Accent toneAccent(const DashboardData& data) { return Accent::of(Attention::of(situation(data)).tone); }

std::optional<WeeklyNoteText> weeklyNote(const DashboardData& data) {
  for (const auto& alert : data.events) {
    // Relies on the order of the events: the first match is returned and older notes are not
    // looked at.
    if (alert.kind != BatteryAlert::Kind::weeklyNote) continue;
    return WeeklyNoteText{Meaning::weeklyNoteLabel(), Meaning::alertRow(alert, data.level).body};
  }
  return std::nullopt;
}

std::optional<Meaning::Line> serviceLine(const DashboardData& data) {
  const auto today = HealthTrend::Sample::from(data.snapshot, data.calendar);
  const auto percent = HealthTrend::displayPercent(today, data.health);
  if (!percent) return std::nullopt;
  const auto projection = HealthTrend::projection(data.health, data.now, data.calendar);
  // A low figure or a near projection is enough: 84 gives a card by itself, 88 gives one with 6
  // months left to 80, and 88 with 7 months or no projection gives none.
  if (*percent >= 85 && !(projection && projection->monthsTo80 <= 6)) return std::nullopt;
  // Without an Apple model the line is made from percentage, projection and level alone; no price
  // is looked up.
  if (!data.appleModel) return Meaning::batteryService(*percent, projection, data.level);
  return Meaning::batteryService(*percent, projection, data.macModel, data.macName,
                                 BatteryService::price(data.macModel, data.region), data.region, data.now, data.level);
}

std::vector<DeviceService> deviceServices(const DashboardData& data) {
  std::vector<DeviceService> services;
  for (const auto& device : data.devices) {
    const auto kind = device.kind();
    if (kind != DeviceBattery::Kind::phone && kind != DeviceBattery::Kind::pad) continue;
    // 84 gets a card and 85 does not; a device with no health figure is skipped. `below` splits
    // the cards further: 79 sets it, 80 does not.
    if (!device.health || *device.health > 84) continue;
    services.push_back(DeviceService{
        .id = device.id,
        .line = Meaning::deviceService(device, BatteryService::price(device.model, data.region), data.region, data.now),
        .url = BatteryService::estimateURL(device.model, data.region),
        .below = *device.health < 80,
    });
  }
  return services;
}

Colour tint(Plans::Feature feature, const Plans& plans) {
  const Colour active = Accent::charging.top;
  const Colour attention = Accent::warning.top;
  const Colour quiet = Palette::textSecondary;
  switch (feature) {
    case Plans::Feature::trip: {
      const auto& trip = plans.trip;
      if (auto found = trip.as<Plans::Trip::Found>()) {
        switch (found->window) {
          case Plans::Window::beforeEvening:
          case Plans::Window::evening:
          case Plans::Window::today:
            return active;
          case Plans::Window::checked:
          case Plans::Window::afterEvening:
            return attention;
        }
        return quiet;
      }
      if (trip.is<Plans::Trip::Charging>()) return active;
      if (trip.is<Plans::Trip::NotAsked>() || trip.is<Plans::Trip::NoAccess>() || trip.is<Plans::Trip::NotRead>() ||
          trip.is<Plans::Trip::NoCalendar>() || trip.is<Plans::Trip::Unreadable>())
        return attention;
      // Trip states not named above fall through to the quiet colour.
      return quiet;
    }
    case Plans::Feature::smart: {
      const auto& smart = plans.smart;
      if (smart.is<Plans::Smart::Next>() || smart.is<Plans::Smart::Window>() || smart.is<Plans::Smart::Charging>())
        return active;
      return quiet;
    }
    case Plans::Feature::drain:
      // Drain takes no accent, whatever its plan holds.
      return quiet;
  }
  return quiet;
}

#pragma once
// A place inside the application that something can open, and its "zerith" URL.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/DashboardTab.hpp"
#include "model/SettingsTab.hpp"
#include "rules/BatteryAlert.hpp"

struct Route {
  struct Tab {
    DashboardTab tab = DashboardTab::now;  // unlabelled
    bool operator==(const Tab&) const = default;
  };
  struct Settings {
    SettingsTab tab = SettingsTab::general;  // unlabelled
    bool operator==(const Settings&) const = default;
  };
  struct AllowCalendar {
    bool operator==(const AllowCalendar&) const = default;
  };
  std::variant<Tab, Settings, AllowCalendar> value;

  static Route tab(DashboardTab tab) { return {Tab{tab}}; }
  static Route settings(SettingsTab tab) { return {Settings{tab}}; }
  static Route allowCalendar() { return {AllowCalendar{}}; }

  template <class C> bool is() const { return std::holds_alternative<C>(value); }
  template <class C> const C* as() const { return std::get_if<C>(&value); }

  /// The URL scheme of every route.
  static constexpr std::string_view scheme = "zerith";

  /// The route where the user can act on an alert of this kind.
  static Route of(BatteryAlert::Kind kind);

  /// "zerith://tab/<tab>", "zerith://settings/<section>" or "zerith://calendar/allow".
  std::string url() const;
  /// (init(url:)) The route of a URL text; nothing for any URL that names no route, or no valid URL.
  /// Scheme, host and first path segment are compared exactly; further segments, query and fragment are ignored.
  static std::optional<Route> fromURL(std::string_view url);

  bool operator==(const Route&) const = default;
};

#pragma once
// Where the dashboard window sits: saved under "Dashboard" in the standard settings, and
// put back only onto a screen that is there.
#include <optional>
#include <string_view>
#include <vector>

#include "model/Json.hpp"
#include "visual/Rect.hpp"
#include "visual/WindowFit.hpp"

struct DashboardFrame {
  /// The settings key of the saved frame.
  static constexpr std::string_view settingsKey = "Dashboard";
  /// The first size, and the smallest.
  static constexpr double defaultWidth = 760;
  static constexpr double defaultHeight = 520;
  static constexpr double minimumWidth = 680;
  static constexpr double minimumHeight = 460;
  /// How much of the window's top edge must lie on a screen for a saved frame to be used.
  static constexpr double onScreenStrip = 44;

  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const DashboardFrame&) const = default;

  /// The saved frame; none when missing or not a frame of whole numbers.
  static std::optional<DashboardFrame> read(const std::optional<Json>& saved);
  Json json() const;
  /// Which of `screens` the saved frame's top strip lies on; none where it lies on none.
  static std::optional<std::size_t> screenOf(const DashboardFrame& saved, const std::vector<Rect>& screens);
  /// The frame to open with: the saved one (grown to the minimum size) when its top strip
  /// lies on one of `screens`, moved whole onto that screen, else the default size centred on
  /// the first screen. `frame` is what the desktop draws round the window: with it, the window
  /// stands inside its screen, title bar included, and is never larger than the screen holds,
  /// even where that is less than the minimum size.
  static DashboardFrame place(const std::optional<DashboardFrame>& saved, const std::vector<Rect>& screens,
                              const WindowFit::Frame& frame = {});
};

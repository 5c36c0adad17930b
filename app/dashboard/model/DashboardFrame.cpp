/*
 * Restores a window's frame: read() checks the saved JSON, screenOf() looks for a screen that
 * still shows enough of it, and place() fits it there or centres a default-sized window. A frame
 * that is unreadable or off the screens ends up like no saved frame. json() writes the four keys
 * read() expects.
 */
#include "dashboard/model/DashboardFrame.hpp"

#include <algorithm>
#include <cmath>

#include "visual/WindowFit.hpp"

namespace {

std::optional<int> whole(const Json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  const double value = it->get<double>();
  // The range check comes before the cast, as converting a double too large for int is undefined.
  // 12.0 passes; 12.5 and 2000000 do not.
  if (!std::isfinite(value) || value != std::floor(value) || std::abs(value) > 1e6) return std::nullopt;
  return static_cast<int>(value);
}

DashboardFrame wholeFrame(const Rect& r) {
  return DashboardFrame{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                        static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
}

}  // namespace

std::optional<DashboardFrame> DashboardFrame::read(const std::optional<Json>& saved) {
  if (!saved || !saved->is_object()) return std::nullopt;
  const auto x = whole(*saved, "x"), y = whole(*saved, "y");
  const auto w = whole(*saved, "width"), h = whole(*saved, "height");
  // One bad value rejects the whole frame; x and y may be negative, the sizes may not.
  if (!x || !y || !w || !h || *w <= 0 || *h <= 0) return std::nullopt;
  return DashboardFrame{*x, *y, *w, *h};
}

Json DashboardFrame::json() const { return Json{{"x", x}, {"y", y}, {"width", width}, {"height", height}}; }

std::optional<std::size_t> DashboardFrame::screenOf(const DashboardFrame& saved, const std::vector<Rect>& screens) {
  // Widened as place() will widen it, so the test uses the width that place() asks for.
  const double width = std::max(saved.width, static_cast<int>(minimumWidth));
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const Rect& screen = screens[i];
    const double overlapX = std::min<double>(saved.x + width, screen.right()) - std::max<double>(saved.x, screen.x);
    // Only the strip along the window's top counts, so a window whose top lies off the screen is
    // not matched even if its lower part shows.
    const double overlapY = std::min<double>(saved.y + onScreenStrip, screen.bottom()) - std::max<double>(saved.y, screen.y);
    if (overlapX >= onScreenStrip && overlapY >= onScreenStrip / 2) return i;
  }
  return std::nullopt;
}

DashboardFrame DashboardFrame::place(const std::optional<DashboardFrame>& saved, const std::vector<Rect>& screens,
                                     const WindowFit::Frame& frame) {
  if (saved) {
    // Put back whole on that screen, as every window stays on its screen.
    if (const auto on = screenOf(*saved, screens))
      return wholeFrame(WindowFit::inside(Rect{double(saved->x), double(saved->y),
                                               std::max(double(saved->width), minimumWidth),
                                               std::max(double(saved->height), minimumHeight)},
                                          screens[*on], frame));
  }
  // With no screens listed, a rectangle of the default size at the origin serves as one.
  const Rect screen = screens.empty() ? Rect{0, 0, defaultWidth, defaultHeight} : screens.front();
  return wholeFrame(WindowFit::centred(defaultWidth, defaultHeight, screen, frame));
}

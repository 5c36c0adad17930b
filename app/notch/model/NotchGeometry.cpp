#include "notch/model/NotchGeometry.hpp"

#include <algorithm>

namespace {

/// A whole number from 1 to 99999 written without sign, blank or leading zero.
std::optional<int> dimension(std::string_view text) {
  if (text.empty() || text.size() > 5 || text.front() == '0') return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

/// An output name as the window system gives them: printable ASCII without blanks or ":".
bool plausibleOutput(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7f && c != ':'; });
}

const NotchScreen* primaryOf(const std::vector<NotchScreen>& screens) {
  auto it = std::find_if(screens.begin(), screens.end(), [](const NotchScreen& s) { return s.primary; });
  if (it != screens.end()) return &*it;
  return screens.empty() ? nullptr : &screens.front();
}

NotchGeometry fallback(const std::vector<NotchScreen>& screens) {
  NotchGeometry g;
  g.notch = NotchGeometry::fallbackNotch;
  g.hasNotch = false;
  if (const NotchScreen* primary = primaryOf(screens)) {
    const Rect& f = primary->frame;
    // Hang just under a top panel: a window cannot reliably cover one.
    const double top = std::clamp(primary->available.y, f.y, f.bottom());
    g.screen = {f.x, top, f.width, f.bottom() - top};
    g.centerX = f.centreX();
  } else {
    g.screen = NotchGeometry::noScreen;
    g.centerX = NotchGeometry::noScreen.centreX();
  }
  return g;
}

}  // namespace

std::optional<NotchDescriptor> NotchDescriptor::parse(std::string_view text) {
  NotchDescriptor d;
  const auto colon = text.find(':');
  if (colon != std::string_view::npos) {
    const auto name = text.substr(0, colon);
    if (!plausibleOutput(name)) return std::nullopt;
    d.output = std::string(name);
    text.remove_prefix(colon + 1);
  }
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = dimension(text.substr(0, x));
  const auto h = dimension(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  d.width = *w;
  d.height = *h;
  return d;
}

NotchGeometry::Resolved NotchGeometry::resolve(const std::vector<NotchScreen>& screens,
                                               const std::optional<std::string>& descriptor) {
  if (!descriptor) return {fallback(screens), std::nullopt};
  const auto parsed = NotchDescriptor::parse(*descriptor);
  if (!parsed) return {fallback(screens), "not of the form WxH or OUTPUT:WxH"};
  const NotchScreen* screen = nullptr;
  if (parsed->output) {
    auto it = std::find_if(screens.begin(), screens.end(),
                           [&](const NotchScreen& s) { return s.name == *parsed->output; });
    if (it != screens.end()) screen = &*it;
  } else {
    screen = primaryOf(screens);
  }
  if (!screen) return {fallback(screens), "names no present screen"};
  if (parsed->width >= screen->frame.width || parsed->height >= screen->frame.height)
    return {fallback(screens), "not smaller than its screen"};
  NotchGeometry g;
  g.screen = screen->frame;
  g.centerX = screen->frame.centreX();
  g.notch = {double(parsed->width), double(parsed->height)};
  g.hasNotch = true;
  return {g, std::nullopt};
}

#pragma once
// The process of the window in front on an X11 display: the root window's
// "_NET_ACTIVE_WINDOW" names the window (the window manager keeps it, as the freedesktop
// window-manager hints say), and that window's "_NET_WM_PID" its process. On a Wayland
// session, or without a display, the window in front cannot be known.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ActiveWindow {
 public:
  /// Connects to $DISPLAY unless the session is a Wayland one ($XDG_SESSION_TYPE "wayland",
  /// or $WAYLAND_DISPLAY set), where X11 would show only the older programs' windows.
  ActiveWindow();
  ~ActiveWindow();
  ActiveWindow(const ActiveWindow&) = delete;
  ActiveWindow& operator=(const ActiveWindow&) = delete;

  /// Whether the window in front can be known at all.
  bool known() const;
  /// The process of the active window; nothing when no window is active, it names no
  /// process, or the display went away.
  std::optional<std::int32_t> pid();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/*
 * Each query takes two round trips to the X server: one property of the root window gives a window
 * id, and a property of that window gives the pid. The constructor decides once whether X11 can
 * answer at all, and pid() gives nothing for the object's whole life if it decided no. Otherwise
 * pid() first renews a broken connection, then reads.
 */
#include "platform/ActiveWindow.hpp"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include <xcb/xcb.h>

namespace {

bool waylandSession() {
  const char* type = std::getenv("XDG_SESSION_TYPE");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (type && std::string_view(type) == "wayland") || (wayland && *wayland);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  // Made when missing: a window manager that starts later uses the same atom.
  auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  // A failed request gives XCB_ATOM_NONE, which pid() tests before it uses either atom.
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t a = reply->atom;
  std::free(reply);
  return a;
}

/// The first 32-bit value of a window's property of the given type.
std::optional<std::uint32_t> cardinal(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type) {
  auto cookie = xcb_get_property(c, 0, window, property, type, 0, 1);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
  if (!reply) return std::nullopt;
  std::optional<std::uint32_t> value;
  // A window without the property still gets a reply, with type None and no bytes, and a property
  // of another type comes back without its value. So type, format and length are all checked
  // before four bytes are copied.
  if (reply->type == type && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
    std::uint32_t v = 0;
    std::memcpy(&v, xcb_get_property_value(reply), sizeof v);
    value = v;
  }
  std::free(reply);
  return value;
}

}  // namespace

struct ActiveWindow::Impl {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_atom_t active = XCB_ATOM_NONE, wmPid = XCB_ATOM_NONE;
  bool x11 = false;

  bool connect() {
    // An xcb connection never recovers from an error, so a broken one is closed and replaced.
    if (connection && !xcb_connection_has_error(connection)) return true;
    if (connection) xcb_disconnect(connection);
    connection = nullptr;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, and that object must be disconnected too.
    if (!c || xcb_connection_has_error(c)) {
      if (c) xcb_disconnect(c);
      return false;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // For a display ":0.1" the screen number is 1, so one step reaches the second screen's root.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
      xcb_disconnect(c);
      return false;
    }
    connection = c;
    root = it.data->root;
    // Atom numbers belong to one run of the server, so they are looked up again with each new
    // connection.
    active = atom(c, "_NET_ACTIVE_WINDOW");
    wmPid = atom(c, "_NET_WM_PID");
    return true;
  }
};

ActiveWindow::ActiveWindow() : impl_(std::make_unique<Impl>()) {
  const char* display = std::getenv("DISPLAY");
  impl_->x11 = !waylandSession() && display && *display && impl_->connect();
}

ActiveWindow::~ActiveWindow() {
  if (impl_->connection) xcb_disconnect(impl_->connection);
}

bool ActiveWindow::known() const { return impl_->x11; }

std::optional<std::int32_t> ActiveWindow::pid() {
  if (!impl_->x11 || !impl_->connect() || impl_->active == XCB_ATOM_NONE || impl_->wmPid == XCB_ATOM_NONE)
    return std::nullopt;
  auto window = cardinal(impl_->connection, impl_->root, impl_->active, XCB_ATOM_WINDOW);
  if (!window || *window == 0) return std::nullopt;
  // If the window closed since the first read, this request fails and the answer is nothing.
  auto pid = cardinal(impl_->connection, *window, impl_->wmPid, XCB_ATOM_CARDINAL);
  // A larger value, such as 0x80000000, would not fit the signed result.
  if (!pid || *pid == 0 || *pid > 0x7fffffff) return std::nullopt;
  return static_cast<std::int32_t>(*pid);
}

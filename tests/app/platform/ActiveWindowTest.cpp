/*
 * Checks that ActiveWindow finds the process of the focused window on X11 and reports nothing
 * where it cannot know. DisplayEnv sets the session variables for a test, and XServer starts an
 * Xvfb for the test that needs a real display. That test plays window manager and client over its
 * own xcb connection, while ActiveWindow reads the result as a separate client. Server, variables
 * and ActiveWindow have to be created in this order, and they are destroyed in reverse.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <xcb/xcb.h>

#include "platform/ActiveWindow.hpp"

namespace {

/// The session's display variables, set for one test and put back afterwards.
struct DisplayEnv {
  // Same index as `names`. An empty slot means the variable was not set before, so it is removed
  // again at the end.
  std::optional<std::string> saved[3];
  static constexpr const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"};
  DisplayEnv(std::optional<std::string> display, std::optional<std::string> wayland, std::optional<std::string> type) {
    // All three old values are saved before the first one is overwritten.
    for (int i = 0; i < 3; ++i)
      if (const char* v = std::getenv(names[i])) saved[i] = v;
    set(0, display);
    set(1, wayland);
    set(2, type);
  }
  ~DisplayEnv() {
    for (int i = 0; i < 3; ++i) set(i, saved[i]);
  }
  // No value removes the variable instead of setting it to empty text; a program can tell these
  // two apart.
  static void set(int i, const std::optional<std::string>& value) {
    if (value) ::setenv(names[i], value->c_str(), 1);
    else ::unsetenv(names[i]);
  }
};

/// A private X server (Xvfb) on a display number of its own, for one test.
struct XServer {
  // Stays above 0 only if the fork worked. The destructor checks this because kill with -1 would
  // signal every process the user may signal.
  pid_t pid = -1;
  std::string display;
  std::filesystem::path socket;
  XServer() {
    // Starting from the process id keeps tests that run at the same time apart: process 1234
    // begins at 90 + 34 = 124. A number is skipped if its socket or its lock file exists.
    for (int n = 90 + static_cast<int>(::getpid() % 400); n < 990; ++n) {
      const std::string number = std::to_string(n);
      if (std::filesystem::exists(std::filesystem::path("/tmp/.X11-unix") / ("X" + number)) ||
          std::filesystem::exists(std::filesystem::path("/tmp") / (".X" + number + "-lock")))
        continue;
      display = std::string(":").append(number);
      socket = std::filesystem::path("/tmp/.X11-unix") / ("X" + number);
      break;
    }
    pid = ::fork();
    // If Xvfb cannot be started, the child must leave through _exit, so that it does not run the
    // exit handlers of the test program it was copied from.
    if (pid == 0) {
      ::execlp("Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", "-screen", "0", "320x200x24",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Up to 20 s for the server's socket: slow machines start it slowly.
    for (int i = 0; i < 2000 && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~XServer() {
    // SIGTERM lets the server remove its socket and lock file, and waitpid collects the process so
    // that no zombie remains.
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

// The 0 asks the server to create the atom if no client has used the name yet, as on a fresh Xvfb.
// The reply belongs to the caller and is freed here; without a reply the result is XCB_ATOM_NONE.
xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t a = XCB_ATOM_NONE;
  if (reply) a = reply->atom;
  std::free(reply);
  return a;
}

}  // namespace

TEST(ActiveWindow, UnknownOnWaylandAndWithoutADisplay) {
  {
    DisplayEnv env(std::nullopt, std::nullopt, std::nullopt);
    ActiveWindow window;
    EXPECT_FALSE(window.known());
    EXPECT_EQ(window.pid(), std::nullopt);
  }
  {
    // DISPLAY is set as well, as it is when XWayland runs, and the window must still count as
    // unknown.
    DisplayEnv env(":0", "wayland-0", "wayland");
    ActiveWindow window;
    EXPECT_FALSE(window.known());
  }
}

TEST(ActiveWindow, ReadsTheActiveWindowsProcessFromARealXServer) {
  // Checked first, because without the program XServer would wait its full 20 seconds for a
  // socket.
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
  XServer server;
  DisplayEnv env(server.display, std::nullopt, "x11");
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(server.display.c_str(), &screenNumber);
  ASSERT_FALSE(xcb_connection_has_error(c));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

  ActiveWindow window;
  ASSERT_TRUE(window.known());
  EXPECT_EQ(window.pid(), std::nullopt);  // no window manager has named an active window

  // What a window manager and a client do: the client sets its pid, the manager the active window.
  const xcb_window_t w = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const std::uint32_t pid = 43210;
  // The number need not belong to a running process: it is expected back just as the client set
  // it.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, intern(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
  // The root property holds a window id, not a process id, so ActiveWindow has to take two steps:
  // from the root to the window, then to that window's _NET_WM_PID.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, intern(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &w);
  // xcb buffers requests, and ActiveWindow reads over another connection. The server handles one
  // connection's requests in order, so once this reply is here the properties are set.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // the requests are done
  // The same object gave nothing before, so pid() has to ask the server again on each call.
  EXPECT_EQ(window.pid(), 43210);

  // A window without a pid, and no active window (0), give nothing.
  const xcb_window_t anonymous = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, anonymous, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, intern(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                      &anonymous);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  EXPECT_EQ(window.pid(), std::nullopt);
  const std::uint32_t none = 0;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, intern(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &none);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  EXPECT_EQ(window.pid(), std::nullopt);
  // Closed before the server is stopped at the end of the scope.
  xcb_disconnect(c);
}

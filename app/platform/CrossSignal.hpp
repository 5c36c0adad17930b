#pragma once
// The one system-wide signal both executables use: a name posted by one process reaches
// every process listening for it. Each listener binds a datagram socket in a folder of its
// name under the signal root; posting sends one empty datagram to each socket there without
// waiting. The root and its folders belong to the user alone (mode 0700), and a listener
// drops datagrams whose sender is another user, so only the user can post or listen.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/ControlRequest.hpp"

namespace CrossSignal {

/// The widget asks the application to apply "control.request".
inline constexpr std::string_view controlRequest = ControlRequest::notification;
/// The application wrote a new widget snapshot: the widget reloads its timeline.
inline constexpr std::string_view widgetReload = "com.quorvane.tidecap.widget.reload";
/// The application answered a control request or changed the limit: the toggle reloads.
inline constexpr std::string_view controlReload = "com.quorvane.tidecap.control.reload";

/// "<runtime>/zerith-signals" when $XDG_RUNTIME_DIR is an absolute path, else
/// "<tmp>/zerith-signals-<uid>".
std::filesystem::path rootFor(const std::optional<std::filesystem::path>& runtimeDir,
                              const std::filesystem::path& tmp, std::uint32_t uid);
/// Creates `folder` (mode 0700) when missing; true when it is a real folder of this user that
/// nobody else may enter (logged otherwise).
bool ownFolder(const std::filesystem::path& folder);

/// The root of this process: from $XDG_RUNTIME_DIR, the system's temporary folder and the user.
std::filesystem::path defaultRoot();

/// Tells every listener of `name` once; never waits. A listener whose queue is full already
/// has a signal waiting and is skipped; a socket nobody listens on any more is removed. A
/// name that is not a plain file name, or a root that is not the user's own, posts nothing
/// (logged).
void post(std::string_view name, const std::filesystem::path& root = defaultRoot());

/// Listens for one name while it exists.
class Listener {
 public:
  /// Binds the socket; when that fails (logged), `fd()` is -1 and nothing is ever reported.
  Listener(std::string_view name, std::function<void()> callback,
           const std::filesystem::path& root = defaultRoot());
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  /// The descriptor for the event loop (readable when a signal arrived), or -1.
  int fd() const { return fd_; }
  /// Reads every waiting signal without waiting and calls the callback once when at least one
  /// came from this user. True when it called back.
  bool dispatch();

 private:
  std::function<void()> callback_;
  std::filesystem::path socket_;
  int fd_ = -1;
};

}  // namespace CrossSignal

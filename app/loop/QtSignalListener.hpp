#pragma once
// A cross-process signal heard on the Qt event loop: the listener's socket is watched by the
// loop, and the callback runs there. The header is plain C++, so the services never include Qt.
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/CrossSignal.hpp"

class QtSignalListener {
 public:
  /// Create on the thread that runs the event loop, after the application object.
  QtSignalListener(std::string_view name, std::function<void()> callback,
                   const std::filesystem::path& root = CrossSignal::defaultRoot());
  ~QtSignalListener();
  QtSignalListener(const QtSignalListener&) = delete;
  QtSignalListener& operator=(const QtSignalListener&) = delete;

  /// False when the signal cannot be listened to (logged by the listener).
  bool listening() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

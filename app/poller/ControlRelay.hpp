#pragma once
// The application's side of the widget's limit toggle. The widget writes a request under
// "control.request" in the shared settings and posts the control-request signal; the relay
// reads the request, has the poller apply it, answers under "control.applied" (with a
// refusal text when the limit was not set as asked) and tells the toggle to reload. The
// same pass runs on every tick, so a request whose signal came while the application was
// busy is still honoured while fresh. Between passes the relay holds no request: the
// settings are the only record of what was asked and answered.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <spdlog/logger.h>

#include "model/Clock.hpp"
#include "poller/PollerSettings.hpp"

class ControlRelay {
 public:
  /// Takes the asked state (true: limit on) and gives a refusal text, or nothing when the
  /// limit is as asked.
  using Apply = std::function<std::optional<std::string>(bool on)>;

  /// `reloadControls` tells the toggle to reload (posts the control-reload signal).
  ControlRelay(const Clock& clock, PollerSettings& settings, std::function<void()> reloadControls);

  /// Keeps the apply step that each signal's pass uses.
  void start(Apply apply) { apply_ = std::move(apply); }
  /// One pass for a signal, with the apply step given to `start` (nothing before it).
  void handle();
  /// One check-and-apply pass: applies the request that is fresh (within 3 s either way of
  /// now) and not yet answered, and stores its answer in place of the previous one. Returns
  /// at once while a pass is applying, so the tick a pass runs does not apply it again.
  void handle(const Apply& apply);

  bool applying() const { return applying_; }

 private:
  const Clock& clock_;
  PollerSettings& settings_;
  std::function<void()> reloadControls_;
  Apply apply_;
  bool applying_ = false;
  std::shared_ptr<spdlog::logger> log_;
};

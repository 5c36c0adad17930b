#pragma once
// The toggle's request to the running application, and the wait for its answer. The request
// goes under "control.request" in the shared settings, the control-request signal tells the
// application, and its answer comes back under "control.applied" naming the request it
// answers ("on" and "at", the time compared exactly). The wait checks 30 times, 0.1 s apart,
// the first check 0.1 s after the signal; each wait looks only for the answer to its own
// request, so a quick second toggle can leave the first without one.
#include <functional>
#include <optional>
#include <string>

#include "model/Clock.hpp"
#include "model/ControlRequest.hpp"
#include "model/Json.hpp"

/// The shared settings as the toggle uses them.
class ControlSettings {
 public:
  virtual ~ControlSettings() = default;
  /// Stores the request dictionary in place of any earlier one; false when the settings
  /// cannot be opened or written.
  virtual bool writeRequest(const Json& request) = 0;
  /// The answer dictionary the application stored last, if any.
  virtual std::optional<Json> applied() = 0;
};

class ControlWait {
 public:
  enum class Status { waiting, done, failed, cancelled };

  static constexpr int checks = 30;
  static constexpr double spacing = 0.1;  // seconds before each check

  /// Writes the request for `on` at `now` and posts the signal (`post`). When the settings
  /// cannot take it, the wait has failed at once with the not-running sentence and nothing
  /// was posted.
  ControlWait(ControlSettings& settings, const std::function<void()>& post, bool on, Date now);

  /// One check, `spacing` after the signal or the previous check. Does nothing once ended.
  Status check();
  /// Stops waiting without a sentence of its own.
  void cancel();

  Status status() const { return status_; }
  /// The sentence of a failure: the application's refusal word for word, or the not-running one.
  const std::optional<std::string>& message() const { return message_; }
  const ControlRequest& request() const { return request_; }
  int checksDone() const { return checksDone_; }

 private:
  ControlSettings& settings_;
  ControlRequest request_;
  Status status_ = Status::waiting;
  std::optional<std::string> message_;
  int checksDone_ = 0;
};

/// One whole perform for a caller that may block: waits with `sleep` (seconds; false when the
/// wait was cancelled meanwhile) between checks. The ended wait's status and sentence.
struct ControlOutcome {
  ControlWait::Status status = ControlWait::Status::waiting;
  std::optional<std::string> message;
  bool operator==(const ControlOutcome&) const = default;
};
ControlOutcome performControl(ControlSettings& settings, const std::function<void()>& post, bool on,
                              const Clock& clock, const std::function<bool(double seconds)>& sleep);

#pragma once
// The two power switches the user or the controller can flip: keep-awake (a logind
// "idle" inhibitor lock, held as long as its descriptor is open) and Low Power Mode
// (the power-profiles daemon's "power-saver" profile). A missing or refusing service is
// written to the log with its reason; what the rows show stays what the switches hold, with
// a short line that the switch failed, for a minute or until the situation changes.
// Used on the main thread; only the profile switch runs in the background, on the executor, and
// its result comes back through `runOnMain`.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "platform/Executor.hpp"
#include "platform/Scheduler.hpp"
#include "rules/KeepAwake.hpp"

/// logind's "Inhibit" (org.freedesktop.login1.Manager).
class SleepInhibitor {
 public:
  /// The descriptor that holds the lock (closing it releases the lock), or why there is none.
  struct Lock {
    int fd = -1;
    std::string error;
  };
  virtual ~SleepInhibitor() = default;
  virtual Lock inhibit(const std::string& what, const std::string& who, const std::string& why,
                       const std::string& mode) = 0;
  /// Why no lock can be had at all (no system bus, no logind on it), as the bus says it;
  /// nothing while the service is there or when that cannot be told.
  virtual std::optional<std::string> missing() { return std::nullopt; }
};

/// The power-profiles daemon's "ActiveProfile".
class PowerProfiles {
 public:
  /// The active profile ("power-saver", "balanced", "performance"), or why it cannot be read.
  struct State {
    std::optional<std::string> profile;
    std::string error;
  };
  virtual ~PowerProfiles() = default;
  virtual State active() = 0;
  /// Switches the profile: the error text, empty on success.
  virtual std::string setActive(const std::string& profile) = 0;
  /// Calls `onChange` (on the main thread) whenever the daemon's profile changes.
  virtual void watch(std::function<void()> onChange) = 0;
};

class PowerSwitches {
 public:
  static constexpr const char* inhibitWhat = "idle";
  static constexpr const char* inhibitMode = "block";
  static constexpr const char* lowPowerProfile = "power-saver";
  static constexpr const char* normalProfile = "balanced";

  /// How long a failed switch's line shows, in seconds, unless something clears it first.
  static constexpr double failureShown = 60;

  /// The profile switch runs on `executor` (the profiles object must outlive its work);
  /// `runOnMain` hands a result back to the main thread, and by default runs it at once.
  /// `scheduler` (on the main thread) ends the failure lines.
  PowerSwitches(SleepInhibitor& inhibitor, PowerProfiles& profiles, Executor& executor, Scheduler& scheduler,
                std::function<void(std::function<void()>)> runOnMain = nullptr);
  ~PowerSwitches();
  PowerSwitches(const PowerSwitches&) = delete;
  PowerSwitches& operator=(const PowerSwitches&) = delete;

  // Published state; `onChange` runs after each change.
  const std::optional<KeepAwake>& keepAwake() const { return keepAwake_; }
  bool lowPower() const { return lowPower_; }
  bool switchingLowPower() const { return switching_; }
  /// `Meaning::lowPowerFailed` after a failed switch, for `failureShown` seconds, until the
  /// next attempt, a change of the profile or of the power source; the failure's own text goes
  /// to the log only.
  const std::optional<std::string>& lowPowerError() const { return lowPowerError_.text; }
  /// `Meaning::keepAwakeFailed` after keep-awake could not start, as long and as far as above
  /// (a change of the profile aside).
  const std::optional<std::string>& keepAwakeError() const { return keepAwakeError_.text; }
  /// `Meaning::lowPowerUnavailable` while the power-profiles daemon does not answer: the switch
  /// cannot work, and the row offers none.
  std::optional<std::string> lowPowerUnavailable() const;
  /// `Meaning::keepAwakeUnavailable` while logind is missing (at start, or as a refused lock said).
  std::optional<std::string> keepAwakeUnavailable() const;

  /// What a service's error says of the failure: the service is not there, the system refused
  /// the caller, or something else.
  enum class FailureKind { missing, refused, other };
  static FailureKind failureKind(const std::string& error);
  std::function<void()> onChange;

  /// The inhibitor's reason text: the application's name followed by ": Keep awake".
  static std::string lockName();

  /// Keep-awake on for `minutes` from `now` (nothing: until turned off). One lock at most;
  /// a second call replaces the end time. When the lock cannot be taken nothing changes:
  /// the reason is logged.
  void setKeepAwake(std::optional<int> minutes, Date now);  // keepAwake(minutes:)
  void keepAwakeOff();
  /// Ends keep-awake when its time is up or the battery is low on battery power. A reading
  /// on another power source than the one a switch failed on clears that failure's line. While
  /// the power-profiles daemon does not answer, it is asked again, in the background.
  void checkKeepAwake(const BatterySnapshot& snapshot, Date now);
  /// Switches Low Power Mode; ignored while a switch runs.
  void setLowPower(bool on);
  /// Whether an inhibitor lock is held.
  bool holdsLock() const { return fd_ >= 0; }

 private:
  struct Shared;
  /// A failure's line, the timer that ends it and the power source it failed on.
  struct Failure {
    std::optional<std::string> text;
    Scheduler::TimerId timer = 0;
    std::optional<bool> pluggedIn;
  };
  void readLowPower();
  /// Applies a read of the daemon's profile.
  void takeLowPower(const PowerProfiles::State& state);
  /// Asks the profiles daemon on the executor (`ask`), then hands its answer to `then` on the
  /// main thread, while this object lives.
  template <class Ask, class Then>
  void onProfiles(Ask ask, Then then);
  void changed();
  void fail(Failure PowerSwitches::*which, std::string text);
  /// Clears a failure's line; whether there was one.
  bool clear(Failure& failure);

  SleepInhibitor& inhibitor_;
  PowerProfiles& profiles_;
  Executor& executor_;
  Scheduler& scheduler_;
  std::function<void(std::function<void()>)> runOnMain_;
  std::shared_ptr<Shared> shared_;
  std::optional<KeepAwake> keepAwake_;
  bool lowPower_ = false;
  bool switching_ = false;
  Failure lowPowerError_;
  Failure keepAwakeError_;
  /// The power source of the last reading checked; none before the first.
  std::optional<bool> pluggedIn_;
  /// Whether the daemon answered the last read; its silence is logged once, not per read.
  bool profilesAnswer_ = true;
  /// Whether logind is known to be missing.
  bool logindMissing_ = false;
  /// Whether a background read of the daemon runs.
  bool rechecking_ = false;
  std::string profileBefore_ = normalProfile;
  int fd_ = -1;
};

/*
 * Holds two switches on the main thread: an inhibitor lock that lives as long as its descriptor,
 * and a power profile that is set through the executor. A profile request goes out through
 * onProfiles, and its answer returns through runOnMain to an object that may be gone by then, so
 * callbacks reach it through a weak pointer to Shared. Failed switches leave a timed line that
 * checkKeepAwake, fed with each battery reading, can clear early. The same readings end keep-awake
 * and retry a silent profiles daemon.
 */
#include "platform/PowerSwitches.hpp"

#include <unistd.h>

#include "model/AppInfo.hpp"
#include "platform/Log.hpp"
#include "texts/MeaningPower.hpp"

// What the background switch shares with the object: the object while it lives.
struct PowerSwitches::Shared {
  PowerSwitches* owner = nullptr;
};

PowerSwitches::PowerSwitches(SleepInhibitor& inhibitor, PowerProfiles& profiles, Executor& executor,
                             Scheduler& scheduler, std::function<void(std::function<void()>)> runOnMain)
    : inhibitor_(inhibitor),
      profiles_(profiles),
      executor_(executor),
      scheduler_(scheduler),
      runOnMain_(std::move(runOnMain)),
      shared_(std::make_shared<Shared>()) {
  // The callbacks registered below find the object through this pointer, so it is set before any
  // of them can exist.
  shared_->owner = this;
  if (!runOnMain_) runOnMain_ = [](std::function<void()> task) { task(); };
  // This first read runs directly on the calling thread, so the low power state is known before
  // the constructor returns.
  readLowPower();
  if (auto why = inhibitor_.missing()) {
    logindMissing_ = true;
    Log::category("switches")->warn("keep awake unavailable: {}", *why);
  }
  std::weak_ptr<Shared> weak = shared_;
  profiles_.watch([weak] {
    auto shared = weak.lock();
    if (!shared || !shared->owner) return;
    shared->owner->readLowPower();
    // A changed profile makes an earlier failure line out of date, so it goes even when its minute
    // is not over.
    shared->owner->clear(shared->owner->lowPowerError_);
    shared->owner->changed();
  });
}

PowerSwitches::~PowerSwitches() {
  // Cleared first, so a callback that still gets hold of Shared finds no owner and returns.
  shared_->owner = nullptr;
  for (Failure* failure : {&lowPowerError_, &keepAwakeError_})
    if (failure->timer) scheduler_.cancel(failure->timer);
  profiles_.watch(nullptr);
  if (fd_ >= 0) ::close(fd_);
}

std::string PowerSwitches::lockName() { return std::string(AppInfo::name) + ": Keep awake"; }

// Sorts an error by substrings, testing for a missing service before a refusal. The entry ending
// in "Spawn." is a prefix that covers the whole family, for example
// "org.freedesktop.DBus.Error.Spawn.ServiceNotFound". Text that matches neither list, an empty one
// included, is `other`.
PowerSwitches::FailureKind PowerSwitches::failureKind(const std::string& error) {
  const auto says = [&](std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (error.find(w) != std::string::npos) return true;
    return false;
  };
  if (says({"org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
            "org.freedesktop.DBus.Error.Spawn.", "no system bus"}))
    return FailureKind::missing;
  if (says({"org.freedesktop.DBus.Error.AccessDenied", "org.freedesktop.PolicyKit1.Error.NotAuthorized",
            "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", "org.freedesktop.DBus.Error.AuthFailed",
            "PermissionDenied", "NotAuthorized"}))
    return FailureKind::refused;
  return FailureKind::other;
}

std::optional<std::string> PowerSwitches::lowPowerUnavailable() const {
  if (profilesAnswer_) return std::nullopt;
  return Meaning::lowPowerUnavailable();
}

std::optional<std::string> PowerSwitches::keepAwakeUnavailable() const {
  if (!logindMissing_) return std::nullopt;
  return Meaning::keepAwakeUnavailable();
}

void PowerSwitches::changed() {
  if (onChange) onChange();
}

// Takes a member pointer instead of a reference, so the timer's callback can find the same failure
// again through the living owner. A new failure cancels the previous timer and therefore shows for
// its full 60 seconds.
void PowerSwitches::fail(Failure PowerSwitches::*which, std::string text) {
  Failure& failure = this->*which;
  if (failure.timer) scheduler_.cancel(failure.timer);
  failure.text = std::move(text);
  // Still empty when no reading has been checked yet; checkKeepAwake then fills it from the next
  // one.
  failure.pluggedIn = pluggedIn_;
  std::weak_ptr<Shared> weak = shared_;
  failure.timer = scheduler_.after(failureShown, [weak, which] {
    auto shared = weak.lock();
    if (!shared || !shared->owner) return;
    PowerSwitches& self = *shared->owner;
    (self.*which).timer = 0;
    if (self.clear(self.*which)) self.changed();
  });
}

// Returns whether a line was showing, so callers can skip a notification when nothing visible
// changed. It does not call changed() itself.
bool PowerSwitches::clear(Failure& failure) {
  if (failure.timer) scheduler_.cancel(failure.timer);
  failure.timer = 0;
  failure.pluggedIn.reset();
  const bool had = failure.text.has_value();
  failure.text.reset();
  return had;
}

void PowerSwitches::readLowPower() { takeLowPower(profiles_.active()); }

template <class Ask, class Then>
void PowerSwitches::onProfiles(Ask ask, Then then) {
  std::weak_ptr<Shared> weak = shared_;
  // The background task gets a pointer to the profiles object and never touches `this`, which may
  // be destroyed while the task waits or runs.
  PowerProfiles* profiles = &profiles_;
  auto runOnMain = runOnMain_;
  executor_.run([weak, profiles, runOnMain, ask, then] {
    // The profiles object outlives the executor's work (quit waits for it).
    auto answer = ask(*profiles);
    runOnMain([weak, answer, then] {
      auto shared = weak.lock();
      if (!shared || !shared->owner) return;
      then(*shared->owner, answer);
    });
  });
}

void PowerSwitches::takeLowPower(const PowerProfiles::State& state) {
  // An empty profile compares unequal, so low power reads as off while the daemon gives no answer.
  lowPower_ = state.profile == lowPowerProfile;
  const bool answers = state.profile.has_value();
  // Logs only on a transition. Because profilesAnswer_ starts out true, a daemon that is silent
  // from the start is still logged once.
  if (answers != profilesAnswer_) {
    auto log = Log::category("switches");
    if (answers)
      log->info("power profiles daemon answers again");
    else
      log->warn("low power mode unknown: the power profiles daemon does not answer: {}", state.error);
  }
  profilesAnswer_ = answers;
}

void PowerSwitches::setKeepAwake(std::optional<int> minutes, Date now) {
  auto log = Log::category("switches");
  // A lock already held is kept: turning on 30 minutes and then 60 takes one lock and only
  // replaces the end time.
  if (fd_ < 0) {
    const auto lock = inhibitor_.inhibit(inhibitWhat, std::string(AppInfo::name), lockName(), inhibitMode);
    if (lock.fd < 0) {
      log->error("keep awake inhibitor failed: {}", lock.error);
      // The row stays off and says what is missing or that the system refused it; the service's
      // words stay in the log.
      switch (failureKind(lock.error)) {
        case FailureKind::missing:
          // A missing service is reported through keepAwakeUnavailable(), so the failure line is
          // cleared rather than set.
          logindMissing_ = true;
          clear(keepAwakeError_);
          break;
        case FailureKind::refused: fail(&PowerSwitches::keepAwakeError_, Meaning::keepAwakeNotAllowed()); break;
        case FailureKind::other: fail(&PowerSwitches::keepAwakeError_, Meaning::keepAwakeFailed()); break;
      }
      changed();
      return;
    }
    logindMissing_ = false;
    fd_ = lock.fd;
  }
  clear(keepAwakeError_);
  keepAwake_ = KeepAwake::starting(minutes, now);
  log->info("keep awake on, minutes {}", minutes ? *minutes : -1);
  changed();
}

void PowerSwitches::keepAwakeOff() {
  // Closing the descriptor is what releases the lock; the -1 after it makes holdsLock() false and
  // lets the next setKeepAwake take a new one.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  keepAwake_.reset();
  clear(keepAwakeError_);
  Log::category("switches")->info("keep awake off");
  changed();
}

void PowerSwitches::checkKeepAwake(const BatterySnapshot& snapshot, Date now) {
  pluggedIn_ = snapshot.pluggedIn;
  // Plugged in or unplugged since a switch failed: its line no longer speaks of the situation.
  bool cleared = false;
  for (Failure* failure : {&lowPowerError_, &keepAwakeError_}) {
    if (!failure->text) continue;
    // The failure came before any reading, so this one becomes its reference and the line stays
    // until a later reading differs.
    if (!failure->pluggedIn)
      failure->pluggedIn = snapshot.pluggedIn;
    else if (*failure->pluggedIn != snapshot.pluggedIn)
      cleared = clear(*failure) || cleared;
  }
  if (cleared) changed();
  // A daemon that did not answer may have started since: asked again off the main thread.
  if (!profilesAnswer_ && !switching_ && !rechecking_) {
    rechecking_ = true;
    onProfiles([](PowerProfiles& profiles) { return profiles.active(); },
               [](PowerSwitches& self, const PowerProfiles::State& state) {
                 self.rechecking_ = false;
                 const bool before = self.profilesAnswer_;
                 self.takeLowPower(state);
                 // Notifies only when the daemon's availability changed, so repeated unanswered
                 // rechecks stay quiet.
                 if (self.profilesAnswer_ != before) self.changed();
               });
  }
  if (!keepAwake_) return;
  if (keepAwake_->isOver(snapshot, now)) keepAwakeOff();
}

void PowerSwitches::setLowPower(bool on) {
  if (switching_) return;
  switching_ = true;
  clear(lowPowerError_);
  // Remembers the profile to return to. With "performance" active, turning on stores it and
  // turning off sets "performance" again. If the daemon already reports "power-saver" or nothing,
  // the earlier value stays, "balanced" at first.
  if (on && !lowPower_) {
    if (auto current = profiles_.active().profile; current && *current != lowPowerProfile) profileBefore_ = *current;
  }
  const std::string target = on ? lowPowerProfile : profileBefore_;
  // Announces switching_ before the request starts, since with an executor and runOnMain that run
  // at once the result would arrive inside onProfiles.
  changed();
  onProfiles([target](PowerProfiles& profiles) { return profiles.setActive(target); },
             [](PowerSwitches& self, const std::string& failure) {
               self.switching_ = false;
               // Takes the state from the daemon instead of assuming the target, so after a failed
               // switch lowPower_ still shows what is really active.
               self.readLowPower();
               if (!failure.empty()) {
                 Log::category("switches")->error("low power mode switch failed: {}", failure);
                 // A daemon that went away leaves the row unavailable (its read above says so); else the
                 // line says whether the system refused the switch.
                 const auto kind = failureKind(failure);
                 // Marking the daemon as silent also makes checkKeepAwake ask it again on the next
                 // reading.
                 if (kind == FailureKind::missing) self.profilesAnswer_ = false;
                 else
                   self.fail(&PowerSwitches::lowPowerError_,
                             kind == FailureKind::refused ? Meaning::lowPowerNotAllowed() : Meaning::lowPowerFailed());
               }
               self.changed();
             });
}

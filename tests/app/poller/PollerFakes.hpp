#pragma once
// Test doubles of the poller's services: a scheduler that fires timers as the test moves
// its clock, an executor run step by step, a charge limit, a settings store, a notifier and
// a battery that the test sets.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/platform/TempDir.hpp"
#include "model/Calendar.hpp"
#include "model/Clock.hpp"
#include "platform/Log.hpp"
#include "poller/Poller.hpp"

/// Timers fire in time order while `advance` moves the clock; posted work runs after each.
/// Work posted to a scheduler that is gone ends the program with a message: work that may end
/// after the scheduler posts through its inbox, which drops it then.
class FakeScheduler final : public Scheduler {
 public:
  explicit FakeScheduler(ManualClock& clock)
      : clock_(clock), inbox_(std::make_shared<Inbox>([this](std::function<void()> work) { queue(std::move(work)); })) {
    std::lock_guard lock(livingMutex());
    living().insert(this);
  }
  ~FakeScheduler() override {
    inbox_->close();
    std::lock_guard lock(livingMutex());
    living().erase(this);
  }
  FakeScheduler(const FakeScheduler&) = delete;
  FakeScheduler& operator=(const FakeScheduler&) = delete;

  TimerId every(double seconds, std::function<void()> work) override {
    return add(seconds, seconds, std::move(work));
  }
  TimerId after(double seconds, std::function<void()> work) override {
    return add(seconds, std::nullopt, std::move(work));
  }
  void cancel(TimerId timer) override { timers_.erase(timer); }
  void post(std::function<void()> work) override {
    {
      // Looked up by address only: nothing of a scheduler that is gone is read.
      std::lock_guard lock(livingMutex());
      if (!living().count(this)) {
        std::fputs("work posted to a scheduler that is gone\n", stderr);
        std::abort();
      }
    }
    queue(std::move(work));
  }
  std::shared_ptr<Inbox> inbox() override { return inbox_; }

  /// Runs the queued calls, including those they queue.
  void runPosted() {
    for (;;) {
      std::function<void()> work;
      {
        std::lock_guard lock(mutex_);
        if (posted_.empty()) return;
        work = std::move(posted_.front());
        posted_.pop_front();
      }
      work();
    }
  }

  /// Moves the clock by `seconds`, firing every timer that falls due on the way at its time.
  void advance(double seconds) {
    const Date target = clock_.now() + seconds;
    for (;;) {
      auto next = std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
        return a.second.due < b.second.due || (a.second.due == b.second.due && a.first < b.first);
      });
      if (next == timers_.end() || next->second.due > target) break;
      clock_.set(next->second.due);
      auto work = next->second.work;
      if (next->second.interval) next->second.due += *next->second.interval;
      else timers_.erase(next);
      work();
      runPosted();
    }
    clock_.set(target);
    runPosted();
  }

  std::size_t timerCount() const { return timers_.size(); }

 private:
  struct Timer {
    Date due;
    std::optional<double> interval;
    std::function<void()> work;
  };
  TimerId add(double seconds, std::optional<double> interval, std::function<void()> work) {
    timers_[++lastId_] = Timer{clock_.now() + seconds, interval, std::move(work)};
    return lastId_;
  }
  void queue(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(work));
  }
  static std::set<const FakeScheduler*>& living() {
    static std::set<const FakeScheduler*> schedulers;
    return schedulers;
  }
  static std::mutex& livingMutex() {
    static std::mutex mutex;
    return mutex;
  }

  ManualClock& clock_;
  std::map<TimerId, Timer> timers_;
  TimerId lastId_ = 0;
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  std::shared_ptr<Inbox> inbox_;
};

/// Holds started work until the test runs it.
class FakeExecutor final : public Executor {
 public:
  void run(std::function<void()> work) override { queued_.push_back(std::move(work)); }
  /// Runs the oldest started work; false when there is none.
  bool step() {
    if (queued_.empty()) return false;
    auto work = std::move(queued_.front());
    queued_.pop_front();
    work();
    return true;
  }
  std::size_t pending() const { return queued_.size(); }
  /// Hands the started work over, as it would go on running on its threads past its owner.
  std::deque<std::function<void()>> takeAll() { return std::exchange(queued_, {}); }

 private:
  std::deque<std::function<void()>> queued_;
};

/// A charge limit at `percent` that switches as told, or fails with a set text.
class FakeLimit final : public LimitControl {
 public:
  int percent = 80;
  LimitState current = LimitState::on(80);
  std::optional<std::string> unavailableReason;
  std::optional<std::string> failSwitch;  // setEnabled throws this
  std::optional<std::string> failBegin;   // beginTemporaryFullCharge throws this
  std::function<void()> onSwitch;          // runs as a switch is asked, before it fails or succeeds
  int switches = 0;
  int stateReads = 0;
  int pmsetReads = 0;

  LimitState state() override {
    ++stateReads;
    return current;
  }
  LimitState pmsetState() override {
    ++pmsetReads;
    return current;
  }
  void setEnabled(bool on) override {
    ++switches;
    if (onSwitch) onSwitch();
    if (failSwitch) throw std::runtime_error(*failSwitch);
    current = on ? LimitState::on(percent) : LimitState::off(percent);
  }
  bool beginTemporaryFullCharge() override {
    if (failBegin) throw std::runtime_error(*failBegin);
    current = LimitState::off(percent);
    return true;
  }
  LimitAvailability launchAvailability() override {
    return unavailableReason ? LimitAvailability::unavailable(*unavailableReason) : LimitAvailability::available();
  }
  std::optional<bool> launchSupport() override {
    if (unavailableReason) return std::nullopt;
    return true;
  }
};

/// Settings in memory, with the per-kind alert defaults of the application.
class MemorySettings final : public PollerSettings {
 public:
  std::map<std::string, Json, std::less<>> values;
  int writes = 0;

  std::optional<Json> value(std::string_view key) const override {
    auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  void setValue(std::string_view key, const Json& value) override {
    ++writes;
    values[std::string(key)] = value;
  }
  void removeValue(std::string_view key) override {
    ++writes;
    values.erase(std::string(key));
  }
  bool alertEnabled(BatteryAlert::Kind kind) const override {
    if (auto stored = boolean("alert." + std::string(rawValue(kind)))) return *stored;
    return kind != BatteryAlert::Kind::fullChargeRestored && kind != BatteryAlert::Kind::healthMilestone &&
           kind != BatteryAlert::Kind::powerSource;
  }
  int lowBatteryLevel() const override {
    auto stored = real("alert.lowBattery.level");
    return LowBatteryRule::level(stored ? std::optional<int>(static_cast<int>(*stored)) : std::nullopt);
  }
};

/// Keeps what was posted.
class RecordingNotifier final : public AlertNotifier {
 public:
  std::vector<std::pair<BatteryAlert, bool>> posted;
  OnAction onAction;
  void post(const BatteryAlert& alert, bool withActions) override { posted.emplace_back(alert, withActions); }
  void setOnAction(OnAction callback) override { onAction = std::move(callback); }
};

/// A calendar the test fills; it gives events only while access is granted, as the real one.
class FakeCalendar final : public CalendarSource {
 public:
  CalendarAccess access = CalendarAccess::notAsked;
  std::vector<CalendarTrigger::Event> stored;
  mutable int reads = 0;
  /// The next evening reads (of `CalendarTrigger::lookAhead`) this many are cut short by their
  /// bound: they reach none of `stored`.
  mutable int cutShort = 0;
  /// The next reads (of any window) that do not finish, as beside a calendar that never answers:
  /// they give every stored event, and say they are not complete.
  mutable int unfinished = 0;
  /// The next reads (of any window) that fail with an exception.
  mutable int failing = 0;
  /// The calendars each read says it found.
  std::vector<CalendarSeen> seen{{"Calendar", CalendarSeen::Origin::folder, CalendarSeen::State::read, ""}};
  /// The folder the poller handed over last, and the one reads list without a choice.
  std::string chosen;
  std::string defaultFolder = "/home/ada/.local/share/Tidecap/calendars";

  CalendarAccess authorization() const override { return access; }
  void requestAccess() override {
    if (access == CalendarAccess::notAsked) access = CalendarAccess::granted;
  }
  void setFolder(const std::string& folder) override { chosen = folder; }
  std::string folder() const override { return chosen.empty() ? defaultFolder : chosen; }
  std::vector<CalendarTrigger::Event> events(Date from, Date to, CalendarAccess given) const {
    ++reads;
    if (given != CalendarAccess::granted) return {};
    if (cutShort > 0 && to - from == CalendarTrigger::lookAhead) {
      --cutShort;
      return {};
    }
    std::vector<CalendarTrigger::Event> found;
    for (const auto& event : stored) {
      const Date end = event.start + (event.isAllDay ? 86'400.0 : 3'600.0);
      if (end > from && event.start < to) found.push_back(event);
    }
    return found;
  }
  Read read(Date from, Date to, CalendarAccess given) const override {
    if (failing > 0) {
      --failing;
      ++reads;
      throw std::runtime_error("the calendar folder cannot be listed");
    }
    bool complete = cutShort == 0 || to - from != CalendarTrigger::lookAhead || given != CalendarAccess::granted;
    if (unfinished > 0 && given == CalendarAccess::granted) {
      --unfinished;
      complete = false;
    }
    return {events(from, to, given), complete, seen};
  }
};

/// The battery the test sets; none throws like a machine without one.
struct FakeBattery {
  std::optional<BatterySnapshot> reading;
  int reads = 0;
};

class FakeSource final : public BatterySource {
 public:
  FakeSource(std::shared_ptr<FakeBattery> battery, const Clock& clock, std::function<LimitState()> limit)
      : battery_(std::move(battery)), clock_(clock), limit_(std::move(limit)) {}
  BatterySnapshot read() override {
    ++battery_->reads;
    auto limit = limit_();
    if (!battery_->reading) throw std::runtime_error("no battery");
    auto reading = *battery_->reading;
    reading.at = clock_.now();
    reading.limit = limit;
    return reading;
  }

 private:
  std::shared_ptr<FakeBattery> battery_;
  const Clock& clock_;
  std::function<LimitState()> limit_;
};

/// A battery at 80 % on the adapter, with capacities.
inline BatterySnapshot pluggedReading(int percent = 80) {
  BatterySnapshot s;
  s.percent = percent;
  s.pluggedIn = true;
  s.fullChargeCapacity = 4500;
  s.nominalChargeCapacity = 4600;
  s.designCapacity = 5000;
  s.remainingCapacity = 3600;
  s.cycleCount = 100;
  return s;
}

/// Everything a poller needs, over a fresh storage root.
struct PollerRig {
  TempDir root;
  ManualClock clock{Date(1'800'000'000)};  // 2027-01-15T08:00:00Z
  FakeScheduler scheduler{clock};
  FakeExecutor executor;
  FakeLimit limit;
  MemorySettings settings;
  RecordingNotifier notifier;
  std::shared_ptr<FakeBattery> battery = std::make_shared<FakeBattery>(FakeBattery{pluggedReading(), 0});
  int changes = 0;
  std::vector<std::string> postedSignals;  // posted cross-process signals, in order
  std::shared_ptr<BackgroundSources> background;  // none: nothing is read in the background
  std::string zone = "UTC";           // the user's time zone
  FakeCalendar calendar;
  PollerServices::Mac mac;

  std::unique_ptr<Poller> make() {
    auto makeSource = [this](std::function<LimitState()> limitOf) -> std::unique_ptr<BatterySource> {
      return std::make_unique<FakeSource>(battery, clock, std::move(limitOf));
    };
    PollerServices services{clock,     scheduler, executor, limit, settings, notifier, makeSource, root.path,
                            Calendar::gregorian(zone), "Debian GNU/Linux 12 (bookworm)", nullptr,
                            [this](std::string_view name) { postedSignals.emplace_back(name); }, background,
                            std::shared_ptr<CalendarSource>(std::shared_ptr<void>(), &calendar),
                            mac};
    auto poller = std::make_unique<Poller>(std::move(services));
    poller->changed = [this] { ++changes; };
    return poller;
  }

  std::filesystem::path file(std::string_view name) const { return root.path / std::string(name); }
  /// Runs the background work that waits, and what it hands back, until none is left.
  void runJobs() {
    do {
      while (executor.step()) {
      }
      scheduler.runPosted();
    } while (executor.pending() > 0);
  }
  bool exists(std::string_view name) const { return std::filesystem::exists(file(name)); }
};

/// GoogleTest prints a kind by its raw value.
inline void PrintTo(BatteryAlert::Kind kind, std::ostream* os) { *os << rawValue(kind); }

inline std::vector<BatteryAlert::Kind> kindsOf(const std::vector<BatteryAlert>& alerts) {
  std::vector<BatteryAlert::Kind> kinds;
  for (const auto& a : alerts) kinds.push_back(a.kind);
  return kinds;
}

inline int countKind(const std::vector<BatteryAlert>& alerts, BatteryAlert::Kind kind) {
  int n = 0;
  for (const auto& a : alerts) n += a.kind == kind;
  return n;
}

/// How often the poller logged exactly `text` (Log::recent()).
inline int logged(const std::string& text) {
  int n = 0;
  for (const auto& entry : Log::recent()) n += entry.category == "poller" && entry.message == text;
  return n;
}

/// The moment of a wall-clock time in the time zone `zone`.
inline Date local(const std::string& zone, int y, int mo, int d, int h, int mi = 0) {
  return *Calendar::gregorian(zone).date(y, mo, d, h, mi);
}

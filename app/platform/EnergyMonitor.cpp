#include "platform/EnergyMonitor.hpp"

#include <chrono>
#include <condition_variable>
#include <map>
#include <set>

#include "platform/LogindInhibitors.hpp"

namespace {

bool sleepFor(double seconds, std::stop_token stop) {
  std::mutex m;
  std::condition_variable_any wake;
  std::unique_lock lock(m);
  wake.wait_for(lock, stop, std::chrono::duration<double>(seconds), [] { return false; });
  return !stop.stop_requested();
}

}  // namespace

EnergyMonitor::EnergyMonitor(const Clock& clock)
    : EnergyMonitor(std::make_unique<RusageEnergySource>(), clock, Hooks{}) {}

EnergyMonitor::EnergyMonitor(std::unique_ptr<RusageEnergySource> source, const Clock& clock, Hooks hooks)
    : source_(std::move(source)), clock_(clock), hooks_(std::move(hooks)) {
  if (!hooks_.sleep) hooks_.sleep = sleepFor;
  if (!hooks_.listing) {
    auto inhibitors = std::make_shared<LogindInhibitors>();
    hooks_.listing = [inhibitors, &clock]() { return inhibitors->read(clock.now()); };
  }
  if (!hooks_.publish) hooks_.publish = [](std::function<void()> change) { change(); };
}

void EnergyMonitor::publish(std::function<void()> change) {
  hooks_.publish([this, change = std::move(change)] {
    std::lock_guard guard(lock_);
    change();
  });
}

std::optional<std::vector<AwakeHolders::Row>> EnergyMonitor::readAwake() {
  const auto listing = hooks_.listing();
  if (!listing) return std::nullopt;
  auto holders = AwakeHolders::parse(*listing);
  // A command run under systemd-inhibit names itself by its command line; the holder is the
  // terminal's tool, as the listing of its own program would say.
  for (auto& h : holders)
    if (auto owner = source_->owner(h.pid); owner && owner->process == "systemd-inhibit") h.process = owner->process;
  std::set<std::int32_t> pids;
  for (const auto& h : holders) {
    pids.insert(h.pid);
    if (h.onBehalfOf) pids.insert(*h.onBehalfOf);
  }
  std::map<std::int32_t, std::string> names;
  for (auto pid : pids)
    if (auto owner = source_->owner(pid); owner && owner->bundleId) names.emplace(pid, owner->name);
  return AwakeHolders::rows(holders, [&](std::int32_t pid) -> std::optional<std::string> {
    auto it = names.find(pid);
    if (it == names.end()) return std::nullopt;
    return it->second;
  });
}

void EnergyMonitor::loop(std::stop_token stop, const std::function<bool()>* isPanelHidden) {
  publish([this] {
    rows_.reset();
    all_.reset();
  });
  publishAwake(readAwake());
  auto previous = source_->sample();
  Date then = clock_.now();
  if (stop.stop_requested()) return;

  double pause = 2;
  while (true) {
    if (!hooks_.sleep(pause, stop)) return;
    if (isPanelHidden && (*isPanelHidden)()) {
      // While the panel is closed: no samples and no tool runs.
      do {
        if (!hooks_.sleep(5, stop)) return;
      } while ((*isPanelHidden)());
      // Back on screen, the rates published before stay until a ranking of what runs now. One
      // against the sample from before the close would leave out every process started since
      // (a build's compilers all are) and spread the rest over the closed time, often to
      // nothing at all.
      previous = source_->sample();
      then = clock_.now();
      if (stop.stop_requested()) return;
      pause = 2;
      continue;
    }
    auto current = source_->sample();
    if (stop.stop_requested()) return;
    const Date now = clock_.now();
    auto all = EnergyRanking::all(previous, current, now - then);
    auto rows = EnergyRanking::fold(all);
    publish([this, all = std::move(all), rows = std::move(rows)] {
      all_ = all;
      rows_ = rows;
    });
    publishAwake(readAwake());
    previous = std::move(current);
    then = now;
    if (stop.stop_requested()) return;
    pause = 5;
  }
}

void EnergyMonitor::publishAwake(std::optional<std::vector<AwakeHolders::Row>> awake) {
  publish([this, awake = std::move(awake)] {
    awakeUnknown_ = !awake;
    awake_ = awake.value_or(std::vector<AwakeHolders::Row>{});
  });
}

void EnergyMonitor::run(std::stop_token stop) { loop(std::move(stop), nullptr); }

void EnergyMonitor::runWhileVisible(std::stop_token stop, const std::function<bool()>& isPanelHidden) {
  loop(std::move(stop), &isPanelHidden);
}

std::optional<std::vector<EnergyRanking::Row>> EnergyMonitor::rows() const {
  std::lock_guard guard(lock_);
  return rows_;
}

std::optional<std::vector<EnergyRanking::Row>> EnergyMonitor::all() const {
  std::lock_guard guard(lock_);
  return all_;
}

std::optional<std::vector<AwakeHolders::Row>> EnergyMonitor::awake() const {
  std::lock_guard guard(lock_);
  return awake_;
}

bool EnergyMonitor::awakeUnknown() const {
  std::lock_guard guard(lock_);
  return awakeUnknown_;
}

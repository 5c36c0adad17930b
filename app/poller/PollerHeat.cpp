// Why the machine runs hot: the heat watch, the diagnosis of four passes 5 s apart on the
// executor, the heat log, and the fixes the user can apply.
#include <utility>

#include "platform/Log.hpp"
#include "poller/Poller.hpp"
#include "rules/HeatLog.hpp"

struct Poller::HeatLook {
  std::optional<std::string> front;
  std::vector<std::vector<ProcessEnergy>> reads;
  std::vector<Date> at;
  std::vector<double> busy;
  std::optional<std::map<std::int32_t, std::uint64_t>> firstGPU, lastGPU;
};

namespace {

std::string describe(const HeatFix& fix) {
  if (auto quit = fix.as<HeatFix::Quit>()) return "quit " + quit->bundleId;
  if (auto restart = fix.as<HeatFix::RestartBrowser>()) return "restart browser " + restart->bundleId;
  return "low power mode";
}

}  // namespace

void Poller::checkHeat(const BatterySnapshot& snapshot, Date now) {
  auto [watch, due] = HeatCheck::step(heatWatch_, snapshot, now);
  heatWatch_ = std::move(watch);
  if (!heatWatch_.isHot()) {
    if (state_.heat) state_.heat.reset();
    return;
  }
  if (!due || heatLooking_) return;
  heatLooking_ = true;
  auto look = std::make_shared<HeatLook>();
  look->front = background().frontmost();
  heatPass(std::move(look));
}

void Poller::heatPass(std::shared_ptr<HeatLook> look) {
  auto sources = services_.background;
  // The pass samples as it starts; its time is read here, as the worker never reads the clock
  // (which may be gone before the work ends).
  const Date at = services_.clock.now();
  inBackground(
      [sources, at, look]() -> std::function<void(Poller&)> {
        // The look is touched by one pass at a time: the next starts only after this one came back.
        look->reads.push_back(sources ? sources->heatSample() : std::vector<ProcessEnergy>{});
        look->at.push_back(at);
        GPUTimeSource::Reading gpu;
        if (sources) gpu = sources->gpuSample();
        if (gpu.busy) look->busy.push_back(*gpu.busy);
        if (!look->firstGPU) look->firstGPU = gpu.times;
        look->lastGPU = gpu.times;
        return [look](Poller& poller) {
          if (static_cast<int>(look->reads.size()) < heatPasses) {
            poller.services_.scheduler.after(heatPassGap, poller.guarded([look](Poller& p) { p.heatPass(look); }));
            return;
          }
          poller.finishHeatLook(*look);
        };
      },
      [](Poller& poller) { poller.heatLooking_ = false; });
}

void Poller::finishHeatLook(const HeatLook& look) {
  heatLooking_ = false;
  std::optional<HeatCheck::GPU> gpu;
  if (look.firstGPU && look.lastGPU) gpu = HeatCheck::gpu(*look.firstGPU, *look.lastGPU, look.busy);
  if (!heatWatch_.isHot() || !state_.snapshot) return;
  const BatterySnapshot snapshot = *state_.snapshot;
  auto report = HeatCheck::report(look.reads, look.at, snapshot, gpu, look.front);
  if (!report) return;
  state_.heat = *report;
  appendHeatLog(*report, snapshot);
  // The cause's description names apps: private.
  log_->info("heat check: {} {} {:.1f} W of {:.1f} W, gpu {:.2f}, front {}", report->cause.kind(),
             Log::priv(report->appName().value_or(report->cause.kind())), report->watts,
             report->totalWatts.value_or(0), gpu ? gpu->busy : -1.0, report->inFront);
  if (HeatCheck::notify(heatWatch_, *report)) {
    recordAlerts({BatteryAlert::runningHot(*report)}, services_.clock.now());
    if (onNotch) onNotch(NotchMoment::hot);
  }
  notify();
}

void Poller::appendHeatLog(const HeatCheck::Report& report, const BatterySnapshot& snapshot) {
  // Through the store: an undecodable log is moved aside, and one that cannot be read makes
  // the store refuse the save, so it is never overwritten.
  auto rows = heatLogStore_.load().value_or(std::vector<HeatLog::Row>{});
  rows = HeatLog::append(std::move(rows), HeatLog::Row(report, snapshot.thermal, snapshot.pluggedIn));
  save(heatLogStore_, rows);
}

std::vector<HeatFix> Poller::heatFixes() const {
  if (!state_.heat) return {};
  const bool onBattery = state_.snapshot && !state_.snapshot->pluggedIn;
  // A power saver that cannot switch here is no fix to offer, as if it were on already.
  return HeatFix::offered(*state_.heat, onBattery, background().lowPowerOn() || !background().lowPowerAvailable());
}

void Poller::applyHeatFix(const HeatFix& fix) {
  const auto offered = heatFixes();
  if (std::find(offered.begin(), offered.end(), fix) == offered.end()) return;
  auto sources = services_.background;
  if (auto quit = fix.as<HeatFix::Quit>()) {
    if (background().frontmost() == quit->bundleId) {
      log_->info("heat fix: not quitting the app in front");
      return;
    }
    inBackground(
        [sources, id = quit->bundleId]() -> std::function<void(Poller&)> {
          if (sources) sources->terminate(id);
          return nullptr;
        },
        nullptr);
    state_.heat.reset();
  } else if (auto restart = fix.as<HeatFix::RestartBrowser>()) {
    inBackground(
        [sources, id = restart->bundleId]() -> std::function<void(Poller&)> {
          std::optional<std::string> location;
          if (sources && sources->isRunning(id)) location = sources->location(id);
          if (sources) sources->terminate(id);
          return [id, location](Poller& poller) { poller.relaunch(id, location, 0); };
        },
        nullptr);
    state_.heat.reset();
  } else {
    background().setLowPower(true);
  }
  log_->info("heat fix: {}", Log::priv(describe(fix)));
  notify();
}

void Poller::relaunch(std::string ownerId, std::optional<std::string> location, int checks) {
  auto sources = services_.background;
  inBackground(
      [sources, ownerId, location, checks]() -> std::function<void(Poller&)> {
        const bool running = sources && sources->isRunning(ownerId);
        if (running && checks + 1 < relaunchChecks)
          return [ownerId, location, checks](Poller& poller) {
            poller.services_.scheduler.after(relaunchCheck, poller.guarded([=](Poller& p) {
              p.relaunch(ownerId, location, checks + 1);
            }));
          };
        // Still running after about 20 s, or nowhere to start it from: it is not reopened.
        if (!running && location && sources && !sources->open(*location))
          return [ownerId](Poller& poller) { poller.log_->info("heat fix: {} did not start again", Log::priv(ownerId)); };
        return nullptr;
      },
      nullptr);
}

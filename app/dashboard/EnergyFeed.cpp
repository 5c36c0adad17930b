#include "dashboard/EnergyFeed.hpp"

#include "platform/EnergyMonitor.hpp"

namespace {

/// One monitor for the feed's life (the tab's); each run starts its loop afresh. Runs never
/// overlap: the tab starts one only after the one before has ended.
class MonitorFeed final : public EnergyFeed {
 public:
  explicit MonitorFeed(const Clock& clock) {
    EnergyMonitor::Hooks hooks;
    hooks.publish = [this](std::function<void()> change) {
      change();  // applied under the monitor's lock, on the loop's thread
      if (publish_) (*publish_)({monitor_->rows(), monitor_->all(), monitor_->awake(), monitor_->awakeUnknown()});
    };
    monitor_ = std::make_unique<EnergyMonitor>(std::make_unique<RusageEnergySource>(), clock, std::move(hooks));
  }

  void run(std::stop_token stop, const Publish& publish) override {
    publish_ = &publish;
    monitor_->run(std::move(stop));
    publish_ = nullptr;
  }

 private:
  std::unique_ptr<EnergyMonitor> monitor_;
  const Publish* publish_ = nullptr;
};

}  // namespace

std::unique_ptr<EnergyFeed> monitorFeed(const Clock& clock) { return std::make_unique<MonitorFeed>(clock); }

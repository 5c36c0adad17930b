#pragma once
// The live source of the energy ranking for the energy tab and the panel's energy card:
// samples per-process energy every few seconds, ranks it and reads what keeps the machine
// awake, and publishes the results for the views.
//
// A loop runs on a thread of the caller's (a std::jthread) until its stop token is
// requested; publishing goes through the `publish` hook, which the application points at
// its main thread. Sleeping and the assertion listing are hooks too, so tests drive them.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "model/Clock.hpp"
#include "platform/RusageEnergySource.hpp"
#include "rules/AwakeHolders.hpp"
#include "rules/EnergyRanking.hpp"

class EnergyMonitor {
 public:
  struct Hooks {
    /// Sleeps `seconds`; false when the stop was requested before or during the sleep.
    std::function<bool(double seconds, std::stop_token stop)> sleep;
    /// The power-assertion listing; nothing when it could not be read.
    std::function<std::optional<std::string>()> listing;
    /// Applies a change of the published values where the views read them.
    std::function<void(std::function<void()>)> publish;
  };

  /// With the process's own sampler and hooks: real sleeps, logind's inhibitors, direct publishing.
  explicit EnergyMonitor(const Clock& clock);
  EnergyMonitor(std::unique_ptr<RusageEnergySource> source, const Clock& clock, Hooks hooks);

  /// The energy tab's loop: rankings every 5 seconds (the first after 2).
  void run(std::stop_token stop);
  /// The panel card's loop: as `run`, but samples only while the panel is on screen. Back on
  /// screen it samples afresh and ranks 2 seconds later, the rates it had standing meanwhile.
  void runWhileVisible(std::stop_token stop, const std::function<bool()>& isPanelHidden);
  /// The rows of what keeps the machine awake, named after their applications; nothing when
  /// the listing could not be read (logind does not answer), which is not an empty listing.
  std::optional<std::vector<AwakeHolders::Row>> readAwake();

  /// The folded ranking; nothing while measuring.
  std::optional<std::vector<EnergyRanking::Row>> rows() const;
  /// The full ranking; nothing while measuring.
  std::optional<std::vector<EnergyRanking::Row>> all() const;
  /// What keeps the machine awake; nothing until first read, none while it cannot be read.
  std::optional<std::vector<AwakeHolders::Row>> awake() const;
  /// Whether the last listing of what keeps the machine awake could not be read.
  bool awakeUnknown() const;

 private:
  void loop(std::stop_token stop, const std::function<bool()>* isPanelHidden);
  void publish(std::function<void()> change);
  /// Publishes what keeps the machine awake: the rows, or none and unknown when unread.
  void publishAwake(std::optional<std::vector<AwakeHolders::Row>> awake);

  std::unique_ptr<RusageEnergySource> source_;
  const Clock& clock_;
  Hooks hooks_;
  mutable std::mutex lock_;  // the published values
  std::optional<std::vector<EnergyRanking::Row>> rows_;
  std::optional<std::vector<EnergyRanking::Row>> all_;
  std::optional<std::vector<AwakeHolders::Row>> awake_;
  bool awakeUnknown_ = false;
};

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "model/Clock.hpp"
#include "rules/AwakeHolders.hpp"
#include "rules/EnergyRanking.hpp"

/// What the Energy tab samples from: the energy monitor's loop, or a stand-in in tests.
class EnergyFeed {
 public:
  /// The values the loop publishes, all at once.
  struct Values {
    std::optional<std::vector<EnergyRanking::Row>> rows;
    std::optional<std::vector<EnergyRanking::Row>> all;
    std::optional<std::vector<AwakeHolders::Row>> awake;
    /// What keeps the computer awake could not be read (logind does not answer).
    bool awakeUnknown = false;
    bool operator==(const Values&) const = default;
  };
  using Publish = std::function<void(const Values&)>;

  virtual ~EnergyFeed() = default;
  /// The loop, run on a thread of its own until `stop`: every change is handed to `publish`
  /// (on that thread), starting from the measuring state.
  virtual void run(std::stop_token stop, const Publish& publish) = 0;
};

using EnergyFeedFactory = std::function<std::unique_ptr<EnergyFeed>()>;

/// The energy monitor over this machine's processes.
std::unique_ptr<EnergyFeed> monitorFeed(const Clock& clock);

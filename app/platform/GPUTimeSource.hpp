#pragma once
// How busy the GPU is now and how much GPU time each process has used so far.
//
// Per-process time comes from the DRM client statistics in /proc/<pid>/fdinfo/<fd>: every
// open DRM file shows its "drm-client-id" and "drm-engine-<name>: <ns> ns" counters; a
// process's time is the sum over its distinct clients and engines. The busy fraction is the
// highest "gpu_busy_percent" of <sysfs>/class/drm/card<N>/device, where the driver offers one.
// Linux names no process responsible for another here, so every client counts under its own pid.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

class GPUTimeSource {
 public:
  struct Reading {
    std::optional<double> busy;                   // 0...1; nothing when no GPU reports it
    std::map<std::int32_t, std::uint64_t> times;  // per process, cumulative GPU time (ns)
    bool operator==(const Reading&) const = default;
  };

  GPUTimeSource(std::filesystem::path procRoot, std::filesystem::path sysfsRoot);
  /// Reads $ZERITH_PROC_ROOT and $ZERITH_SYSFS_ROOT.
  GPUTimeSource();

  /// One reading. Never fails: unreadable parts are left out.
  Reading sample();

 private:
  std::filesystem::path procRoot_;
  std::filesystem::path sysfsRoot_;
  std::mutex lock_;  // readings one at a time
};

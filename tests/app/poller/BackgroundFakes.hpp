/*
 * Stands in for the poller's background work. A test sets the answers in public fields, lets the
 * poller run its jobs and then checks the counters and recorded requests. The rig shares one set
 * of sources between test and poller, and starts on battery by default. Its finishJobs() runs one
 * job at a time and then whatever that job posted back, so work started by a result is run as
 * well. The sources must be in place before the poller is made.
 */
#pragma once
// Background sources the test sets and counts, and a poller rig that uses them.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PollerFakes.hpp"
#include "poller/BackgroundSources.hpp"

class FakeSources final : public BackgroundSources {
 public:
  // What the sources answer.
  std::vector<AccessoryBattery> hid;
  // An empty read by default, which is a different answer from nullopt, no read at all.
  std::optional<BluetoothRead> bluetoothAnswer = BluetoothRead{};
  bool bluetoothThrows = false;
  std::vector<Json> deviceReplies;
  DeviceLink deviceLink = DeviceLink::ready;
  bool devicesThrow = false;
  bool wifiAnswer = true;
  // A function and not a fixed list, so a test can change the answer from sample to sample or
  // throw from within.
  std::function<std::vector<ProcessEnergy>()> drain = [] { return std::vector<ProcessEnergy>{}; };
  std::function<std::vector<ProcessEnergy>()> heat = [] { return std::vector<ProcessEnergy>{}; };
  std::optional<std::string> front;
  // Separate from the name above, so a test can tell "nothing in front" from "cannot know what is
  // in front".
  bool frontKnown = true;
  bool logDue = false;
  std::optional<std::string> logText;
  std::set<std::string> running;
  std::map<std::string, std::string> locations;
  bool lowPower = false;
  bool lowPowerWorks = true;

  // What was asked.
  int hidReads = 0, bluetoothReads = 0, deviceReads = 0, wifiAsks = 0, drainSamples = 0, heatSamples = 0,
      gpuSamples = 0, logReads = 0;
  std::vector<std::string> terminated, opened;
  // Requests only. Switching does not change lowPower, so a test that wants lowPowerOn() to follow
  // has to set that field itself.
  std::vector<bool> lowPowerSwitches;
  std::vector<bool> wifiValues;  // the value of each Wi-Fi request, in order

  std::vector<AccessoryBattery> hidAccessories() override {
    ++hidReads;
    return hid;
  }
  std::optional<BluetoothRead> bluetooth() override {
    // Counted before the throw, so failed attempts show up in the count; readDevices does the
    // same.
    ++bluetoothReads;
    if (bluetoothThrows) throw std::runtime_error("bus went away");
    return bluetoothAnswer;
  }
  DeviceRead readDevices(double, bool) override {
    ++deviceReads;
    if (devicesThrow) throw std::runtime_error("bridge failed");
    DeviceRead read;
    read.replies = deviceReplies;
    read.link = deviceLink;
    return read;
  }
  bool canShowOnWiFi() const override { return true; }
  WiFiAnswer showOnWiFi(const std::string&, bool on, double) override {
    wifiValues.push_back(on);
    // Counts refused requests as well, since the answer comes from wifiAnswer and does not affect
    // the count.
    ++wifiAsks;
    return {wifiAnswer};
  }
  std::vector<ProcessEnergy> drainSample() override {
    ++drainSamples;
    return drain();
  }
  std::vector<ProcessEnergy> heatSample() override {
    ++heatSamples;
    return heat();
  }
  GPUTimeSource::Reading gpuSample() override {
    ++gpuSamples;
    return {};
  }
  bool powerLogDue(Date) override { return logDue; }
  std::optional<std::string> powerLog(Date) override {
    ++logReads;
    return logText;
  }
  std::optional<std::string> frontmost() override { return front; }
  bool knowsFrontmost() override { return frontKnown; }
  bool isRunning(const std::string& id) override { return running.contains(id); }
  std::optional<std::string> location(const std::string& id) override {
    auto found = locations.find(id);
    if (found == locations.end()) return std::nullopt;
    return found->second;
  }
  // The id stays in running, so isRunning() keeps saying true until the test removes it.
  void terminate(const std::string& id) override { terminated.push_back(id); }
  bool open(const std::string& location) override {
    opened.push_back(location);
    return true;
  }
  bool lowPowerOn() override { return lowPower; }
  bool lowPowerAvailable() override { return lowPowerWorks; }
  void setLowPower(bool on) override { lowPowerSwitches.push_back(on); }
};

/// A poller rig whose background work the test answers; started on battery unless told.
struct BackgroundRig : PollerRig {
  // Shared, so the test can change answers and read counters on the very object the poller uses.
  std::shared_ptr<FakeSources> sources = std::make_shared<FakeSources>();
  std::unique_ptr<Poller> poller;

  /// `build` false leaves making the poller to the caller.
  explicit BackgroundRig(bool onBattery = true, bool build = true) {
    // The sources and the unplugged reading are set up before make(), so the poller meets both
    // from its start.
    background = sources;
    if (onBattery) unplug();
    if (build) poller = make();
  }
  // Edits a copy of the present reading, so there must be one: with an empty reading the
  // dereference is undefined.
  void unplug() {
    auto reading = *battery->reading;
    reading.pluggedIn = false;
    reading.voltageMilliV = 12000;
    battery->reading = reading;
  }
  // Changes the plug alone; the voltage set by unplug() stays.
  void plugIn() {
    auto reading = *battery->reading;
    reading.pluggedIn = true;
    battery->reading = reading;
  }
  /// Runs every started background job and what it hands back.
  void finishJobs() {
    while (executor.step()) scheduler.runPosted();
  }
  /// Ticks at `at` seconds after the rig's start.
  void tickAt(double at) {
    // Counts from the rig's start and not from the last tick: tickAt(60) followed by tickAt(120)
    // ends at 120 seconds, not 180. With build false, poller must be filled first.
    clock.set(start + at);
    poller->tick();
  }
  // Taken while the rig is constructed, before a test can move the clock.
  Date start = clock.now();
};

#include <gtest/gtest.h>

#include "BackgroundFakes.hpp"
#include "platform/Log.hpp"

namespace {

AccessoryBattery accessory(std::string id, std::string name, int percent) {
  return AccessoryBattery{std::move(id), std::move(name), percent, false, {}};
}

Json phoneReply(const std::string& udid, const std::string& name, int percent) {
  return Json{{"UDID", udid},
              {"ProductType", "iPhone15,2"},
              {"DeviceName", name},
              {"BatteryDomain", {{"BatteryCurrentCapacity", percent}, {"BatteryIsCharging", false}}}};
}

}  // namespace

TEST(PollerDevices, AccessoryAndBluetoothReadsFollowTheirWindowsOverLiveTicks) {
  BackgroundRig rig;
  // Construction ran the first pass and started the first Bluetooth read.
  EXPECT_EQ(rig.sources->hidReads, 1);
  rig.finishJobs();
  EXPECT_EQ(rig.sources->bluetoothReads, 1);
  // An empty first read changes nothing, so the pass keeps its window.
  struct Case {
    double at;
    int hidReads;
    int bluetoothReads;
  };
  const Case cases[] = {{2, 1, 1}, {60, 1, 1}, {118, 1, 1}, {119, 1, 1}, {120, 2, 2}, {239, 2, 2}, {240, 3, 3}};
  for (const auto& c : cases) {
    rig.tickAt(c.at);
    rig.finishJobs();
    EXPECT_EQ(rig.sources->hidReads, c.hidReads) << "at " << c.at;
    EXPECT_EQ(rig.sources->bluetoothReads, c.bluetoothReads) << "at " << c.at;
  }
}

TEST(PollerDevices, WithEveryWindowClosedALiveTickStartsNoReadAndNoSample) {
  BackgroundRig rig(false);  // on the adapter: no energy samples either
  rig.settings.setValue(Poller::devicesAskedKey, true);
  rig.tickAt(1);
  rig.finishJobs();
  const auto reads = std::tuple(rig.sources->hidReads, rig.sources->bluetoothReads, rig.sources->deviceReads,
                                rig.sources->drainSamples, rig.sources->heatSamples);
  rig.poller->setLive(Poller::LiveViewer::now, true);  // the Now tab does not expire the reads
  rig.scheduler.advance(100);
  EXPECT_EQ(rig.executor.pending(), 0u);
  EXPECT_EQ(std::tuple(rig.sources->hidReads, rig.sources->bluetoothReads, rig.sources->deviceReads,
                       rig.sources->drainSamples, rig.sources->heatSamples),
            reads);
}

TEST(PollerDevices, OpeningThePanelOrTheDevicesTabRefreshesOldReads) {
  using Viewer = Poller::LiveViewer;
  struct Case {
    Viewer viewer;
    double after;      // seconds since the last reads
    bool accessories;  // the opening's tick reads the accessories and Bluetooth again
    bool devices;      // and the devices
  };
  const Case cases[] = {
      {Viewer::panel, 20, false, false},   {Viewer::panel, 29, false, false},  {Viewer::panel, 30, true, false},
      {Viewer::panel, 119, true, false},   {Viewer::panel, 120, true, true},   {Viewer::devices, 20, false, false},
      {Viewer::devices, 30, true, false},  {Viewer::devices, 119, true, false}, {Viewer::devices, 120, true, true},
      {Viewer::now, 30, false, false},     {Viewer::now, 119, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.viewer)) + " after " + std::to_string(c.after) + " s");
    // A phone is known, so devices are read only every 900 s on their own.
    BackgroundRig rig(false, false);
    rig.settings.setValue(Poller::devicesAskedKey, true);
    rig.sources->deviceReplies = {phoneReply("U1", "Ada’s phone", 64)};
    rig.poller = rig.make();
    rig.finishJobs();
    ASSERT_EQ(rig.poller->state().devices.size(), 1u);
    const int hid = rig.sources->hidReads, bluetooth = rig.sources->bluetoothReads, devices = rig.sources->deviceReads;
    rig.clock.set(rig.start + c.after);
    rig.poller->setLive(c.viewer, true);
    rig.finishJobs();
    EXPECT_EQ(rig.sources->hidReads, hid + c.accessories);
    EXPECT_EQ(rig.sources->bluetoothReads, bluetooth + c.accessories);
    EXPECT_EQ(rig.sources->deviceReads, devices + c.devices);
  }
}

TEST(PollerDevices, AChangedBluetoothListIsShownAtOnceAndRunsTheLowRuleAtTheNextEvaluation) {
  BackgroundRig rig;
  rig.sources->hid = {accessory("kb", "Keyboard", 50)};
  rig.sources->bluetoothAnswer = BackgroundSources::BluetoothRead{{accessory("ear", "Earbuds", 8)}, {"Earbuds", "Phone"}};
  rig.tickAt(130);  // a pass: the Bluetooth read starts, the rule sees only the keyboard
  EXPECT_TRUE(rig.poller->state().events.empty());
  rig.finishJobs();
  EXPECT_EQ(rig.poller->state().accessories,
            (std::vector<AccessoryBattery>{accessory("kb", "Keyboard", 50), accessory("ear", "Earbuds", 8)}));
  EXPECT_EQ(rig.poller->state().pairedNames, (std::vector<std::string>{"Earbuds", "Phone"}));
  rig.tickAt(132);  // within 120 s of the pass, yet the rule runs on the new list
  ASSERT_EQ(kindsOf(rig.poller->state().events), std::vector{BatteryAlert::Kind::accessoryLow});
  EXPECT_TRUE(rig.exists(Poller::accessoriesFile));
}

TEST(PollerDevices, OnlyABluetoothReadThatSucceededReplacesTheList) {
  BackgroundRig rig;
  const BackgroundSources::BluetoothRead good{{accessory("ear", "Earbuds", 60)}, {"Earbuds"}};
  rig.sources->bluetoothAnswer = good;
  rig.tickAt(120);
  rig.finishJobs();
  ASSERT_EQ(rig.poller->state().accessories, good.accessories);

  // No bus, and a reader that throws: both keep the last list and names.
  rig.sources->bluetoothAnswer.reset();
  rig.tickAt(240);
  rig.finishJobs();
  rig.sources->bluetoothThrows = true;
  rig.tickAt(360);
  rig.finishJobs();
  EXPECT_EQ(rig.poller->state().accessories, good.accessories);
  EXPECT_EQ(rig.poller->state().pairedNames, good.pairedNames);

  // A read that succeeded with nothing connected replaces them.
  rig.sources->bluetoothThrows = false;
  rig.sources->bluetoothAnswer = BackgroundSources::BluetoothRead{};
  rig.tickAt(480);
  rig.finishJobs();
  EXPECT_TRUE(rig.poller->state().accessories.empty());
  EXPECT_TRUE(rig.poller->state().pairedNames.empty());
}

TEST(PollerDevices, DeviceReadsWaitForTheUserAndThenForTheirWindow) {
  BackgroundRig rig;
  // Not asked, nothing known: the evaluate step never reads.
  rig.tickAt(1000);
  rig.finishJobs();
  EXPECT_EQ(rig.sources->deviceReads, 0);

  rig.poller->lookForDevices();
  EXPECT_EQ(rig.settings.boolean(Poller::devicesAskedKey), true);
  EXPECT_TRUE(rig.poller->state().lookingForDevices);
  rig.finishJobs();
  EXPECT_EQ(rig.sources->deviceReads, 1);
  EXPECT_FALSE(rig.poller->state().lookingForDevices);
  EXPECT_FALSE(rig.poller->readingDevices());

  // Nothing found with nothing known: the next read comes 120 s later.
  struct Case {
    double at;
    int reads;
  };
  for (const auto& c : {Case{1119, 1}, Case{1120, 2}}) {
    rig.tickAt(c.at);
    rig.finishJobs();
    EXPECT_EQ(rig.sources->deviceReads, c.reads) << "at " << c.at;
  }

  // Once a phone is known, an empty read waits the full 900 s.
  rig.sources->deviceReplies = {phoneReply("U1", "Ada’s phone", 64)};
  rig.tickAt(1240);
  rig.finishJobs();
  ASSERT_EQ(rig.poller->state().devices.size(), 1u);
  EXPECT_TRUE(rig.exists(Poller::devicesFile));
  rig.sources->deviceReplies.clear();
  for (const auto& c : {Case{2139, 3}, Case{2140, 4}, Case{2260, 4}, Case{3039, 4}, Case{3040, 5}}) {
    rig.tickAt(c.at);
    rig.finishJobs();
    EXPECT_EQ(rig.sources->deviceReads, c.reads) << "at " << c.at;
  }
  // The phone not seen since stays in the roster.
  EXPECT_EQ(rig.poller->state().devices.size(), 1u);
}

TEST(PollerDevices, APhoneWaitingForTrustIsReadAgainSoonAndTheLinkIsShown) {
  BackgroundRig rig;
  // Known devices would otherwise hold the next read for 900 s: the Trust prompt wins.
  rig.sources->deviceReplies = {phoneReply("U1", "Ada’s phone", 64)};
  rig.sources->deviceLink = DeviceLink::trustWaits;
  rig.poller->lookForDevices();
  rig.finishJobs();
  EXPECT_EQ(rig.poller->state().deviceLink, DeviceLink::trustWaits);
  EXPECT_TRUE(rig.poller->state().devicesAddOpen);
  ASSERT_EQ(rig.poller->state().devices.size(), 1u);
  struct Case {
    double after;
    int reads;
    DeviceLink link;
  };
  bool tapped = false;
  for (const auto& c : {Case{Poller::trustRetry - 1, 1, DeviceLink::trustWaits}, Case{Poller::trustRetry, 2, DeviceLink::ready},
                        // Trusted now: the usual window again.
                        Case{Poller::trustRetry * 3, 2, DeviceLink::ready}}) {
    if (c.reads == 2 && !tapped) {
      rig.sources->deviceLink = DeviceLink::ready;
      tapped = true;
    }
    rig.tickAt(c.after);
    rig.finishJobs();
    EXPECT_EQ(rig.sources->deviceReads, c.reads) << c.after;
    EXPECT_EQ(rig.poller->state().deviceLink, c.link) << c.after;
  }
  // A read that failed outright says nothing new of the link.
  rig.sources->deviceLink = DeviceLink::noUsbmuxd;
  rig.poller->lookForDevices();
  rig.finishJobs();
  EXPECT_EQ(rig.poller->state().deviceLink, DeviceLink::noUsbmuxd);
  rig.sources->devicesThrow = true;
  rig.poller->lookForDevices();
  rig.finishJobs();
  EXPECT_EQ(rig.poller->state().deviceLink, DeviceLink::noUsbmuxd);
}

TEST(PollerDevices, AWiFiRequestDuringADeviceReadWaitsAndRunsWhenTheReadEnds) {
  BackgroundRig rig;
  rig.sources->deviceReplies = {phoneReply("U1", "Ada’s phone", 64)};
  rig.poller->lookForDevices();
  rig.finishJobs();
  rig.poller->lookForDevices();  // a second read is running now
  ASSERT_TRUE(rig.poller->readingDevices());

  // The switch back off: the value waits with the request.
  rig.poller->showOnWiFi("U1", false);
  EXPECT_EQ(rig.poller->state().wifiAsk, WiFiAsk::working("U1", false));
  EXPECT_EQ(rig.sources->wifiAsks, 0);
  rig.executor.step();  // the read ends; its result is not applied yet
  EXPECT_EQ(rig.sources->wifiAsks, 0);
  rig.scheduler.runPosted();  // applied: the waiting request starts
  EXPECT_TRUE(rig.poller->readingDevices());
  rig.executor.step();
  EXPECT_EQ(rig.sources->wifiAsks, 1);
  EXPECT_EQ(rig.sources->wifiValues, std::vector<bool>{false});
  const int reads = rig.sources->deviceReads;
  rig.scheduler.runPosted();
  EXPECT_EQ(rig.poller->state().wifiAsk, WiFiAsk::done("Ada’s phone", false));
  EXPECT_NE(rig.poller->state().wifiAsk, WiFiAsk::done("Ada’s phone", true));
  // A successful request reads the devices again at once.
  rig.finishJobs();
  EXPECT_EQ(rig.sources->deviceReads, reads + 1);

  rig.sources->wifiAnswer = false;
  rig.poller->showOnWiFi("U1", true);
  rig.finishJobs();
  EXPECT_EQ(rig.sources->wifiValues, (std::vector<bool>{false, true}));
  EXPECT_EQ(rig.poller->state().wifiAsk, WiFiAsk::failed("U1", true));
  EXPECT_EQ(rig.sources->deviceReads, reads + 1);
}

TEST(PollerDevices, AReadThatThrowsStillEndsTheRead) {
  BackgroundRig rig;
  rig.sources->devicesThrow = true;
  rig.poller->lookForDevices();
  rig.finishJobs();
  EXPECT_FALSE(rig.poller->readingDevices());
  EXPECT_FALSE(rig.poller->state().lookingForDevices);
  // It counts as a read that found nothing: the next one is due 120 s later.
  rig.sources->devicesThrow = false;
  rig.clock.set(rig.clock.now() + 119);
  rig.poller->tick();
  rig.finishJobs();
  EXPECT_EQ(rig.sources->deviceReads, 1);
  rig.clock.set(rig.clock.now() + 1);
  rig.poller->tick();
  rig.finishJobs();
  EXPECT_EQ(rig.sources->deviceReads, 2);
}

TEST(PollerDevices, ResultsArrivingAfterThePollerIsGoneAreDropped) {
  BackgroundRig rig;
  rig.sources->deviceReplies = {phoneReply("U1", "Ada’s phone", 64)};
  rig.poller->lookForDevices();
  rig.tickAt(130);  // and a Bluetooth read
  ASSERT_GE(rig.executor.pending(), 2u);
  rig.poller.reset();
  rig.finishJobs();  // the jobs run and post; nothing is applied, nothing crashes
  EXPECT_FALSE(rig.exists(Poller::devicesFile));
}

TEST(PollerDevices, NamesFromDevicesAreTextNotFormats) {
  BackgroundRig rig;
  const std::string odd = "{} %s %n <b>{:>99}</b>";
  rig.sources->hid = {accessory(odd, odd, 5)};
  Log::clearRecent();
  rig.tickAt(120);
  ASSERT_FALSE(rig.poller->state().events.empty());
  const auto& alert = rig.poller->state().events.front();
  EXPECT_NE(alert.title.find(odd), std::string::npos) << alert.title;
  // The line is whole, the body as it is.
  EXPECT_TRUE(logged("event accessoryLow: " + alert.body));
}

TEST(PollerDevices, ClosingTheDevicesTabClearsAFinishedWiFiAnswerOnly) {
  BackgroundRig rig;
  rig.poller->setLive(Poller::LiveViewer::devices, true);
  rig.poller->showOnWiFi("U1", true);
  rig.poller->setLive(Poller::LiveViewer::devices, false);  // still running: kept
  EXPECT_EQ(rig.poller->state().wifiAsk, WiFiAsk::working("U1"));
  rig.finishJobs();
  rig.poller->setLive(Poller::LiveViewer::devices, true);
  rig.finishJobs();
  ASSERT_EQ(rig.poller->state().wifiAsk, WiFiAsk::done(""));
  rig.poller->setLive(Poller::LiveViewer::now, false);  // another screen closing changes nothing
  EXPECT_TRUE(rig.poller->state().wifiAsk);
  rig.poller->setLive(Poller::LiveViewer::devices, false);
  EXPECT_FALSE(rig.poller->state().wifiAsk);
}

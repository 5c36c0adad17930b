#include <gtest/gtest.h>

#include <unistd.h>

#include "TempDir.hpp"
#include "platform/ChargeThreshold.hpp"
#include "platform/LimitSwitch.hpp"
#include "platform/StoreRoot.hpp"

namespace fs = std::filesystem;

namespace {

// A laptop tree copied to a temporary folder so the threshold can be written, with the state
// file beside it.
struct Laptop {
  TempDir dir;
  fs::path root = dir.path / "sys";
  fs::path stateFile = dir.path / "store" / "chargeLimit.json";
  std::shared_ptr<ChargeThreshold::Service> service;
  std::unique_ptr<TidecapBridge> bridge;
  std::unique_ptr<LimitSwitch> limitSwitch;

  explicit Laptop(const char* fixture = "charge-laptop") {
    fs::copy(fs::path(ZERITH_TEST_DATA) / "sysfs" / fixture, root, fs::copy_options::recursive);
    service = std::make_shared<ChargeThreshold::Service>(root, stateFile);
    bridge = std::make_unique<TidecapBridge>(service);
    limitSwitch = std::make_unique<LimitSwitch>(*bridge, [](auto&&...) { return std::optional<std::string>(); });
  }
  fs::path threshold() const { return root / "class/power_supply/BAT0/charge_control_end_threshold"; }
  std::string file() const { return TempDir::read(threshold()); }
  void set(const std::string& text) const { std::ofstream(threshold()) << text; }
};

TEST(ChargeThreshold, SwitchingOnOffAndAFullCharge) {
  Laptop laptop;
  LimitSwitch& s = *laptop.limitSwitch;
  EXPECT_EQ(s.unavailableReason(), std::nullopt);
  EXPECT_EQ(s.limitSupported(), true);
  EXPECT_EQ(s.state(), LimitState::on(80));

  s.setEnabled(false);
  EXPECT_EQ(laptop.file(), "100\n");
  EXPECT_EQ(s.state(), LimitState::off(80));  // the kernel forgot 80; our state file did not
  EXPECT_EQ(ChargeThreshold::rememberedLimit(laptop.stateFile), 80);

  s.setEnabled(true);
  EXPECT_EQ(laptop.file(), "80\n");
  EXPECT_EQ(s.state(), LimitState::on(80));

  EXPECT_TRUE(s.beginTemporaryFullCharge());  // no suspension on Linux: switched off outright
  EXPECT_EQ(laptop.file(), "100\n");
  EXPECT_EQ(s.state(), LimitState::off(80));
  s.setEnabled(true);  // the limit comes back after the full charge
  EXPECT_EQ(laptop.file(), "80\n");
  EXPECT_EQ(s.state(), LimitState::on(80));
}

TEST(ChargeThreshold, RemembersALimitSetElsewhere) {
  Laptop laptop;
  laptop.set("72\n");  // another tool chose 72
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::on(72));
  laptop.set("100\n");  // ... and switched it off
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::off(72));
  laptop.limitSwitch->setEnabled(true);
  EXPECT_EQ(laptop.file(), "72\n");

  // Switching on while a limit already holds keeps that limit.
  laptop.set("65\n");
  laptop.limitSwitch->setEnabled(true);
  EXPECT_EQ(laptop.file(), "65\n");
  EXPECT_EQ(ChargeThreshold::rememberedLimit(laptop.stateFile), 65);
}

TEST(ChargeThreshold, NothingRememberedSwitchesOnAtEighty) {
  Laptop laptop;
  laptop.set("100\n");
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::off());
  laptop.limitSwitch->setEnabled(true);
  EXPECT_EQ(laptop.file(), "80\n");

  // A remembered limit outside 50...99 (a hand-edited file) is not used.
  laptop.set("100\n");
  fs::create_directories(laptop.stateFile.parent_path());
  std::ofstream(laptop.stateFile) << R"({"stored": 20})";
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::off());
  laptop.limitSwitch->setEnabled(true);
  EXPECT_EQ(laptop.file(), "80\n");
}

TEST(ChargeThreshold, AnUnreadableThresholdIsUnavailableNeverOff) {
  for (const char* text : {"", "abc\n", "101\n", "-1\n"}) {
    Laptop laptop;
    laptop.limitSwitch->setEnabled(false);  // remembers 80, so "off(80)" would be the wrong reading
    laptop.set(text);
    const auto state = laptop.limitSwitch->state();
    ASSERT_TRUE(state.is<LimitState::Unavailable>()) << text;
    EXPECT_EQ(state.as<LimitState::Unavailable>()->reason.rfind("isMCLCurrentlyEnabled: failed: ", 0), 0u);
  }
  Laptop laptop;
  laptop.set("abc\n");
  EXPECT_EQ(laptop.limitSwitch->unavailableReason(), "isMCLCurrentlyEnabled: failed: not a whole number: “abc”");
}

TEST(ChargeThreshold, UnsupportedMachines) {
  bool hardware = false;
  {
    Laptop laptop("energy-laptop");  // no threshold attribute
    EXPECT_EQ(laptop.bridge->unavailableReason(&hardware), "isMCLSupported returned false");
    EXPECT_TRUE(hardware);
    EXPECT_EQ(laptop.limitSwitch->state(), LimitState::unavailable("isMCLSupported returned false"));
    EXPECT_THROW(laptop.limitSwitch->setEnabled(true), LimitSwitchError);
    EXPECT_FALSE(fs::exists(laptop.root / "class/power_supply/BAT1/charge_control_end_threshold"));
  }
  {
    Laptop laptop("no-battery");
    EXPECT_EQ(laptop.bridge->unavailableReason(&hardware), "isMCLSupported returned false");
    EXPECT_TRUE(hardware);
  }
  {
    TempDir empty;  // no power-supply class at all
    TidecapBridge bridge(std::make_shared<ChargeThreshold::Service>(empty.path, empty.path / "s.json"));
    EXPECT_EQ(bridge.unavailableReason(&hardware), "PowerUI.framework did not load");
    EXPECT_FALSE(hardware);
  }
}

TEST(ChargeThreshold, OnlySafeBatteryNamesAreTouched) {
  for (const char* name : {"BAT0", "BAT1", "BATT", "BATa9"}) EXPECT_TRUE(ChargeThreshold::isSafeBatteryName(name));
  for (const char* name : {"BAT", "BAT0/..", "BAT.0", "BAT-0", "BAT 0", "bat0", "CMB0", "xBAT0", "BAT0\n"})
    EXPECT_FALSE(ChargeThreshold::isSafeBatteryName(name)) << name;

  Laptop laptop;
  fs::rename(laptop.root / "class/power_supply/BAT0", laptop.root / "class/power_supply/BAT_0");
  EXPECT_EQ(ChargeThreshold::attribute(laptop.root), std::nullopt);
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::unavailable("isMCLSupported returned false"));
  EXPECT_THROW(laptop.limitSwitch->setEnabled(false), LimitSwitchError);
  EXPECT_EQ(TempDir::read(laptop.root / "class/power_supply/BAT_0/charge_control_end_threshold"), "80\n");
}

TEST(ChargeThreshold, OnlyWholeNumbersFromFiftyToHundredAreWritten) {
  Laptop laptop;
  for (int value : {49, 101, 0, -80, 1000}) {
    EXPECT_TRUE(ChargeThreshold::writeThreshold(laptop.threshold(), value)) << value;  // a reason: refused
  }
  EXPECT_EQ(laptop.file(), "80\n");
  EXPECT_EQ(ChargeThreshold::writeThreshold(laptop.threshold(), 50), std::nullopt);
  EXPECT_EQ(laptop.file(), "50\n");
  // The attribute is never created where there is none.
  const auto absent = laptop.dir.path / "absent";
  EXPECT_TRUE(ChargeThreshold::writeThreshold(absent, 80));
  EXPECT_FALSE(fs::exists(absent));
  // Nor written through a link put in its place.
  const auto elsewhere = laptop.dir.write("elsewhere", "keep\n");
  fs::remove(laptop.threshold());
  fs::create_symlink(elsewhere, laptop.threshold());
  EXPECT_TRUE(ChargeThreshold::writeThreshold(laptop.threshold(), 80));
  EXPECT_EQ(TempDir::read(elsewhere), "keep\n");
}

TEST(ChargeThreshold, AReadOnlyThresholdIsNotSupported) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  Laptop laptop;
  fs::permissions(laptop.threshold(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  bool hardware = false;
  EXPECT_EQ(laptop.bridge->unavailableReason(&hardware), "isMCLSupported returned false");
  EXPECT_TRUE(hardware);
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::unavailable("isMCLSupported returned false"));
}

TEST(ChargeThreshold, StateFileIsWrittenWhole) {
  TempDir dir;
  const auto file = dir.path / "deeper" / "chargeLimit.json";
  EXPECT_EQ(ChargeThreshold::rememberedLimit(file), std::nullopt);
  EXPECT_TRUE(ChargeThreshold::remember(file, 75));
  EXPECT_EQ(TempDir::read(file), "{\"stored\":75}\n");
  EXPECT_FALSE(ChargeThreshold::remember(file, 100));  // only limits are kept
  EXPECT_FALSE(ChargeThreshold::remember(file, 30));
  EXPECT_EQ(ChargeThreshold::rememberedLimit(file), 75);
  std::ofstream(file) << "{not json";
  EXPECT_EQ(ChargeThreshold::rememberedLimit(file), std::nullopt);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(file.parent_path())) ++entries;
  EXPECT_EQ(entries, 1u);  // no temporary file left behind
}

TEST(ChargeThreshold, StateFileLivesInTheStorageRoot) {
  EXPECT_EQ(ChargeThreshold::defaultStateFile(), storeRoot() / "chargeLimit.json");
}

}  // namespace

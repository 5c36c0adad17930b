/*
 * Switches a battery charge limit on and off over copies of sysfs trees, then reads the files back
 * to see what was written. Calls go from LimitSwitch through the bridge to the service, which
 * works on two places: the threshold files, where 100 means no limit, and a state file that keeps
 * the last limit and any start threshold that was lowered. Many tests change a threshold file
 * directly between calls, standing in for the kernel or another tool, so the order of writes and
 * state reads matters. Tests of refused writes set ownership or permissions first and then run
 * their checks without root.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "TempDir.hpp"
#include "platform/ChargeThreshold.hpp"
#include "platform/LimitSwitch.hpp"
#include "platform/StoreRoot.hpp"

namespace fs = std::filesystem;

namespace {

// A laptop tree copied to a temporary folder so the threshold can be written, with the state
// file beside it.
struct Laptop {
  // Stays first: root and stateFile are initialised from dir.path, and members are initialised in
  // declaration order.
  TempDir dir;
  fs::path root = dir.path / "sys";
  // The constructor does not create the store folder, so a new Laptop has nothing remembered.
  fs::path stateFile = dir.path / "store" / "chargeLimit.json";
  std::shared_ptr<ChargeThreshold::Service> service;
  std::unique_ptr<TidecapBridge> bridge;
  std::unique_ptr<LimitSwitch> limitSwitch;

  // Only steers the path helpers below. The service gets just the root and finds batteries itself,
  // so a fixture whose battery is BAT1 works without changing this unless a test uses the helpers.
  std::string battery = "BAT0";

  explicit Laptop(const char* fixture = "charge-laptop", std::string batteryName = "BAT0") : battery(std::move(batteryName)) {
    // Tests write to, delete from and replace files in this tree, so each works on its own copy.
    fs::copy(fs::path(ZERITH_TEST_DATA) / "sysfs" / fixture, root, fs::copy_options::recursive);
    service = std::make_shared<ChargeThreshold::Service>(root, stateFile);
    bridge = std::make_unique<TidecapBridge>(service);
    // The stub returns nothing for whatever it is asked, so results come from the tree and the
    // state file and not from a tool on the host.
    limitSwitch = std::make_unique<LimitSwitch>(*bridge, [](auto&&...) { return std::optional<std::string>(); });
  }
  fs::path folder() const { return root / "class/power_supply" / battery; }
  fs::path threshold() const { return folder() / "charge_control_end_threshold"; }
  fs::path start() const { return folder() / "charge_control_start_threshold"; }
  std::string file() const { return TempDir::read(threshold()); }
  // Writes past the service. The temporary stream closes at the end of the statement, so the text
  // is in the file before the next call reads it.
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
  // This saved number is what the next switch-on writes, as the threshold file itself now holds
  // only 100.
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
  // This read is also what saves 72: nothing else runs before 100 replaces it in the file. Without
  // the save, the next state would have no 72 to report.
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::on(72));
  laptop.set("100\n");  // ... and switched it off
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::off(72));
  laptop.limitSwitch->setEnabled(true);
  EXPECT_EQ(laptop.file(), "72\n");

  // Switching on while a limit already holds keeps that limit.
  laptop.set("65\n");
  // The state file still says 72 from above; the limit found in the threshold file wins and
  // becomes the remembered one.
  laptop.limitSwitch->setEnabled(true);
  EXPECT_EQ(laptop.file(), "65\n");
  EXPECT_EQ(ChargeThreshold::rememberedLimit(laptop.stateFile), 65);
}

TEST(ChargeThreshold, NothingRememberedSwitchesOnAtEighty) {
  Laptop laptop;
  // Written before any state read, so the fixture's 80 is never remembered. That makes the 80
  // expected below the default and not a restored value.
  laptop.set("100\n");
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::off());
  laptop.limitSwitch->setEnabled(true);
  EXPECT_EQ(laptop.file(), "80\n");

  // A remembered limit outside 50...99 (a hand-edited file) is not used.
  laptop.set("100\n");
  // An ofstream does not create folders, and create_directories accepts one that exists, so this
  // holds whether or not the switch above made it.
  fs::create_directories(laptop.stateFile.parent_path());
  std::ofstream(laptop.stateFile) << R"({"stored": 20})";
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::off());
  laptop.limitSwitch->setEnabled(true);
  EXPECT_EQ(laptop.file(), "80\n");
}

TEST(ChargeThreshold, AnUnreadableThresholdIsUnavailableNeverOff) {
  // Empty, not a number, just above 100 and negative. Each text gets a new Laptop, so no case sees
  // what another one saved.
  for (const char* text : {"", "abc\n", "101\n", "-1\n"}) {
    Laptop laptop;
    laptop.limitSwitch->setEnabled(false);  // remembers 80, so "off(80)" would be the wrong reading
    laptop.set(text);
    const auto state = laptop.limitSwitch->state();
    ASSERT_TRUE(state.is<LimitState::Unavailable>()) << text;
    // rfind with position 0 can match only at the start, so 0 means the reason begins with this
    // prefix; the rest varies with the text.
    EXPECT_EQ(state.as<LimitState::Unavailable>()->reason.rfind("Reading the limit failed: ", 0), 0u);
  }
  Laptop laptop;
  laptop.set("abc\n");
  EXPECT_EQ(laptop.limitSwitch->unavailableReason(), "Reading the limit failed: not a whole number: “abc”");
}

TEST(ChargeThreshold, UnsupportedMachines) {
  // Filled in by unavailableReason: true where the batteries themselves rule a limit out, false
  // where something else does. It is shared by all the blocks, so the last one also proves that an
  // earlier true is overwritten.
  bool hardware = false;
  {
    Laptop laptop("energy-laptop");  // no threshold attribute
    const std::string reason = "No charge threshold on this battery: BAT1 has no charge_control_end_threshold";
    EXPECT_EQ(laptop.bridge->unavailableReason(&hardware), reason);
    EXPECT_TRUE(hardware);
    EXPECT_EQ(laptop.limitSwitch->state(), LimitState::unavailable(reason));
    EXPECT_EQ(laptop.limitSwitch->limitSupported(), false);
    EXPECT_EQ(laptop.limitSwitch->switchable(), false);
    EXPECT_THROW(laptop.limitSwitch->setEnabled(true), LimitSwitchError);
    // A refused switch must not leave a new file behind, which would make the battery look
    // supported at the next look.
    EXPECT_FALSE(fs::exists(laptop.root / "class/power_supply/BAT1/charge_control_end_threshold"));
  }
  {
    Laptop laptop("no-battery");
    EXPECT_EQ(laptop.bridge->unavailableReason(&hardware), "No battery in " + (laptop.root / "class/power_supply").string());
    EXPECT_TRUE(hardware);
  }
  {
    Laptop laptop("two-batteries");
    // Both go, so the reason has to list both names and use its plural wording.
    for (const char* b : {"BAT0", "BAT1"}) fs::remove(laptop.root / "class/power_supply" / b / "charge_control_end_threshold");
    EXPECT_EQ(laptop.bridge->unavailableReason(&hardware),
              "No charge threshold on these batteries: BAT0, BAT1 have no charge_control_end_threshold");
  }
  {
    TempDir empty;  // no power-supply class at all
    // Built by hand because Laptop needs a fixture to copy. A missing class folder is told apart
    // from a class folder without batteries, which gives another reason and sets hardware to true.
    TidecapBridge bridge(std::make_shared<ChargeThreshold::Service>(empty.path, empty.path / "s.json"));
    EXPECT_EQ(bridge.unavailableReason(&hardware), "PowerUI.framework did not load");
    EXPECT_FALSE(hardware);
  }
}

TEST(ChargeThreshold, AnyBatteryNameThatStaysOnePathComponent) {
  // Dots, spaces, dashes and underscores inside a name are fine, since the name still adds one
  // folder to the path. Below, a slash, a control character, an empty name, "." and ".." are
  // refused because they could lead elsewhere or garble the path or a message.
  for (const char* name : {"BAT0", "BATT", "CMB0", "macsmc-battery", "max170xx_battery", "BAT.0", "BAT 0"})
    EXPECT_TRUE(ChargeThreshold::isSafeBatteryName(name)) << name;
  for (const char* name : {"", ".", "..", "BAT0/..", "../BAT0", "BAT0\n", "BAT\t0"})
    EXPECT_FALSE(ChargeThreshold::isSafeBatteryName(name)) << name;

  Laptop laptop("smc-battery", "macsmc-battery");
  EXPECT_EQ(laptop.limitSwitch->limitSupported(), true);
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::off());
  laptop.limitSwitch->setEnabled(true);
  EXPECT_EQ(laptop.file(), "80\n");
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::on(80));
}

TEST(ChargeThreshold, AThresholdThatIsALinkIsNeverTouched) {
  Laptop laptop;
  const auto elsewhere = laptop.dir.write("elsewhere", "80\n");
  fs::remove(laptop.threshold());
  fs::create_symlink(elsewhere, laptop.threshold());
  // The search passes over a link, so the battery counts as having no threshold and the reason
  // below is the same as for a missing file.
  EXPECT_EQ(ChargeThreshold::attribute(laptop.root), std::nullopt);
  bool hardware = false;
  const std::string reason = "No charge threshold on this battery: BAT0 has no charge_control_end_threshold";
  EXPECT_EQ(laptop.bridge->unavailableReason(&hardware), reason);
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::unavailable(reason));
  // Switching off would write 100 through the link; it throws instead, and the target keeps its
  // 80.
  EXPECT_THROW(laptop.limitSwitch->setEnabled(false), LimitSwitchError);
  EXPECT_EQ(TempDir::read(elsewhere), "80\n");
}

TEST(ChargeThreshold, EveryBatteryWithAThresholdTakesTheLimit) {
  Laptop laptop("two-batteries");
  // The path helpers of Laptop cover one battery, BAT0 here, so the second path is spelled out.
  const auto bat1 = laptop.root / "class/power_supply/BAT1/charge_control_end_threshold";
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::off());
  laptop.limitSwitch->setEnabled(true);
  EXPECT_EQ(laptop.file(), "80\n");
  EXPECT_EQ(TempDir::read(bat1), "80\n");
  EXPECT_EQ(laptop.limitSwitch->state(), LimitState::on(80));
  EXPECT_TRUE(laptop.limitSwitch->beginTemporaryFullCharge());
  EXPECT_EQ(laptop.file(), "100\n");
  EXPECT_EQ(TempDir::read(bat1), "100\n");
  // A start threshold of 0 is no start threshold: nothing to lower, nothing to put back.
  EXPECT_EQ(TempDir::read(laptop.start()), "0\n");
  EXPECT_TRUE(ChargeThreshold::loweredStarts(laptop.stateFile).empty());
}

// MARK: start threshold and charge types

TEST(ChargeThreshold, AFullChargeLowersTheStartThresholdAndTheLimitPutsItBack) {
  Laptop laptop("start-threshold");  // starts below 75, stops at 80
  LimitSwitch& s = *laptop.limitSwitch;
  EXPECT_EQ(s.state(), LimitState::on(80));

  EXPECT_TRUE(s.beginTemporaryFullCharge());  // at 80 %: it must charge now, not once below 75
  EXPECT_EQ(laptop.file(), "100\n");
  EXPECT_EQ(TempDir::read(laptop.start()), "0\n");
  // The pair is the start that was found and the one written in its place: 75 and 0. It must be on
  // disk, because the start file no longer holds the 75 that the switch-on below restores.
  EXPECT_EQ(ChargeThreshold::loweredStarts(laptop.stateFile),
            (std::map<std::string, ChargeThreshold::LoweredStart>{{"BAT0", {75, 0}}}));
  EXPECT_EQ(s.state(), LimitState::off(80));

  s.setEnabled(true);
  EXPECT_EQ(laptop.file(), "80\n");
  EXPECT_EQ(TempDir::read(laptop.start()), "75\n");
  EXPECT_TRUE(ChargeThreshold::loweredStarts(laptop.stateFile).empty());
  EXPECT_EQ(TempDir::read(laptop.folder() / "charge_behaviour"), "[auto] inhibit-charge force-discharge\n");
}

TEST(ChargeThreshold, AStartThresholdNeverBlocksTheLimit) {
  {
    // A start set by hand while the limit was off is the user's: kept.
    Laptop laptop("start-threshold");
    laptop.limitSwitch->setEnabled(false);
    std::ofstream(laptop.start()) << "60\n";
    laptop.limitSwitch->setEnabled(true);
    EXPECT_EQ(laptop.file(), "80\n");
    // 75 would fit below 80 as well, so only the rule that a hand-set start wins keeps 60 here.
    EXPECT_EQ(TempDir::read(laptop.start()), "60\n");
  }
  {
    // A start at or above the new limit goes to 0 first; drivers refuse an end below the start.
    Laptop laptop("start-threshold");
    laptop.set("100\n");
    std::ofstream(laptop.start()) << "90\n";
    // Makes the coming limit 70 instead of the default 80. The start of 90 is then above it and
    // becomes 0, not 90 again and not some value just below 70.
    ASSERT_TRUE(ChargeThreshold::remember(laptop.stateFile, 70));
    laptop.limitSwitch->setEnabled(true);
    EXPECT_EQ(laptop.file(), "70\n");
    EXPECT_EQ(TempDir::read(laptop.start()), "0\n");
  }
}


TEST(ChargeThreshold, ThresholdsTakeEffectInTheCustomChargeType) {
  Laptop laptop("charge-types");  // Standard active: the 80 in the file does nothing
  const auto types = laptop.folder() / "charge_types";
  // The driver shows every type with the active one in brackets.
  auto driverShows = [&](const std::string& active) {
    std::ofstream out(types);
    for (const std::string t : {"Trickle", "Fast", "Standard", "Adaptive", "Custom"})
      out << (t == "Trickle" ? "" : " ") << (t == active ? "[" : "") << t << (t == active ? "]" : "");
    out << "\n";
  };
  LimitSwitch& s = *laptop.limitSwitch;
  // Off because of the active type, yet the 80 in the file is still taken as the limit to return
  // to.
  EXPECT_EQ(s.state(), LimitState::off(80));
  EXPECT_EQ(ChargeThreshold::readOnlyState(laptop.root, laptop.stateFile), LimitState::off(80));

  s.setEnabled(true);
  EXPECT_EQ(TempDir::read(types), "Custom\n");
  EXPECT_EQ(laptop.file(), "80\n");
  driverShows("Custom");
  EXPECT_EQ(s.state(), LimitState::on(80));

  EXPECT_TRUE(s.beginTemporaryFullCharge());
  EXPECT_EQ(TempDir::read(types), "Standard\n");
  EXPECT_EQ(laptop.file(), "100\n");
  EXPECT_EQ(TempDir::read(laptop.start()), "0\n");
  driverShows("Standard");

  s.setEnabled(true);
  EXPECT_EQ(TempDir::read(types), "Custom\n");
  // The file held 0 a moment ago, so this 50 comes from the saved start.
  EXPECT_EQ(TempDir::read(laptop.start()), "50\n");
  EXPECT_EQ(laptop.file(), "80\n");
}

// MARK: read-only

// Runs `body` as a user who may read the tree but not write it: here when the tests do not run
// as root, else in a child process that gave root up. Gives the body's failures, or a skip reason.
struct Unprivileged {
  // One line for each failed check; empty when the body passed.
  std::string failures;
  // Set only when the body could not be run without root, so that callers skip the test instead of
  // failing it.
  std::string skipped;
};

// Failures recorded by the test framework in a forked child would stay in the child's memory, so
// the body reports by returning text, which comes back through a pipe. Variables the body changes
// are lost in the same way, while its changes to files remain.
Unprivileged asUnprivileged(const std::function<std::string()>& body) {
  if (::geteuid() != 0) return {body(), ""};
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {"", "no pipe"};
  const pid_t child = ::fork();
  if (child < 0) return {"", "no child process"};
  if (child == 0) {
    ::close(pipeEnds[0]);
    // Groups go first and the user last, since changing groups needs the rights that setuid gives
    // up. A leading \x01 marks a reason to skip, so the parent can tell it from a failure text.
    std::string text = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0
                           ? body()
                           : std::string("\x01could not give root up");
    // _exit ends the child at once, without unwinding into the copied test and its destructors,
    // which would act on the parent's temporary folder.
    if (!text.empty() && ::write(pipeEnds[1], text.data(), text.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[512];
  // Reads until the child's end closes, which is why the parent closed its own write end first.
  // Reading comes before waitpid because a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!text.empty() && text[0] == '\x01') return {"", text.substr(1)};
  // A child that crashed may have sent nothing, and empty text alone would count as a pass.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += "child process failed";
  return {text, ""};
}

// Needs a string named failures in scope. It adds the condition's source text and goes on, so one
// run reports every check that failed.
#define CHECK_AS(cond) \
  if (!(cond)) failures += std::string(#cond) + "\n"

TEST(ChargeThreshold, AReadOnlyThresholdReadsButDoesNotSwitch) {
  Laptop laptop("read-only-threshold", "CMB0");
  // Set before the fork, while the file can still be changed. Root ignores these bits, hence the
  // unprivileged run below.
  fs::permissions(laptop.threshold(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  bool toolRan = false;
  // A switch of its own, because the one in Laptop has no read-only fallback and its stub does not
  // record calls.
  LimitSwitch limitSwitch(
      *laptop.bridge,
      [&](auto&&...) {
        toolRan = true;
        return std::optional<std::string>();
      },
      [&] { return ChargeThreshold::readOnlyState(laptop.root, laptop.stateFile); });
  const std::string expectedReason = "No write access to " + laptop.threshold().string() +
                                     " (Permission denied)";

  const auto result = asUnprivileged([&] {
    std::string failures;
    // Starts as true, so the check below passes only if the call really writes false.
    bool hardware = true;
    const auto reason = laptop.bridge->unavailableReason(&hardware);
    CHECK_AS(reason == expectedReason);
    CHECK_AS(!hardware);  // the machine has a limit: the compatibility check must not say otherwise
    // Three answers are possible: true, false for hardware without a threshold, and nothing when
    // the limit exists but cannot be written, as here.
    CHECK_AS(limitSwitch.limitSupported() == std::nullopt);
    CHECK_AS(limitSwitch.switchable() == false);  // what the compatibility check is fed
    CHECK_AS(limitSwitch.unavailableReason() == expectedReason);
    CHECK_AS(limitSwitch.state() == LimitState::unavailable(expectedReason));
    // The fallback can still read 75 although state() reports the limit as unavailable.
    CHECK_AS(limitSwitch.pmsetState() == LimitState::on(75));
    // Checked inside the body, since a forked child sets its own copy of toolRan.
    CHECK_AS(!toolRan);
    try {
      limitSwitch.setEnabled(false);
      failures += "switching off did not fail\n";
    } catch (const LimitSwitchError& e) {
      CHECK_AS(std::string(e.what()) == "Could not write 100 to " + laptop.threshold().string() +
                                             ": Permission denied");
    }
    return failures;
  });
  if (!result.skipped.empty()) GTEST_SKIP() << result.skipped;
  EXPECT_EQ(result.failures, "");
  EXPECT_EQ(laptop.file(), "75\n");
}

TEST(ChargeThreshold, AStartThresholdThatCannotBeWrittenDoesNotFailTheSwitch) {
  Laptop laptop("start-threshold");
  laptop.set("100\n");
  std::ofstream(laptop.start()) << "90\n";  // above the limit, and only the end may be written
  if (::geteuid() == 0) {
    // Root hands the end threshold to the user the child becomes and keeps the start threshold.
    // Without root the owner cannot be changed, so the other branch takes write permission off the
    // start instead, after the 90 has been written.
    ASSERT_EQ(::chown(laptop.threshold().c_str(), 65534, 65534), 0);
  } else {
    fs::permissions(laptop.start(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  const auto result = asUnprivileged([&] {
    try {
      laptop.limitSwitch->setEnabled(true);
    } catch (const std::exception& e) {
      return std::string("switching on failed: ") + e.what();
    }
    return std::string();
  });
  if (!result.skipped.empty()) GTEST_SKIP() << result.skipped;
  EXPECT_EQ(result.failures, "");
  EXPECT_EQ(laptop.file(), "80\n");
  // The limit of 80 is in force although the start stays above it: a failed start write gives way
  // to the limit.
  EXPECT_EQ(TempDir::read(laptop.start()), "90\n");
}

TEST(ChargeThreshold, TheReadOnlyFallbackReadsTheFile) {
  Laptop laptop("read-only-threshold", "CMB0");
  EXPECT_EQ(ChargeThreshold::readOnlyState(laptop.root, laptop.stateFile), LimitState::on(75));
  laptop.set("100\n");
  // No number, although 75 was read just before: this function saves nothing, unlike state() on
  // the switch. Only the explicit remember below adds the 70.
  EXPECT_EQ(ChargeThreshold::readOnlyState(laptop.root, laptop.stateFile), LimitState::off());
  ASSERT_TRUE(ChargeThreshold::remember(laptop.stateFile, 70));
  EXPECT_EQ(ChargeThreshold::readOnlyState(laptop.root, laptop.stateFile), LimitState::off(70));
  laptop.set("abc\n");
  EXPECT_EQ(ChargeThreshold::readOnlyState(laptop.root, laptop.stateFile),
            LimitState::unavailable("cannot read " + laptop.threshold().string() + ": not a whole number: “abc”"));
  EXPECT_EQ(ChargeThreshold::readOnlyState(laptop.dir.path / "nothing", laptop.stateFile),
            LimitState::unavailable("no battery with a charge threshold"));
}

TEST(ChargeThreshold, OnlyWholeNumbersFromFiftyToHundredAreWritten) {
  Laptop laptop;
  // 49 and 101 sit just outside the accepted range of 50 to 100. writeThreshold returns a reason
  // on refusal and nothing on success, so a true result here means that no write happened.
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

TEST(ChargeThreshold, StateFileIsWrittenWhole) {
  TempDir dir;
  // The folder does not exist yet; remember has to create it.
  const auto file = dir.path / "deeper" / "chargeLimit.json";
  EXPECT_EQ(ChargeThreshold::rememberedLimit(file), std::nullopt);
  EXPECT_TRUE(ChargeThreshold::remember(file, 75));
  EXPECT_EQ(TempDir::read(file), "{\"stored\":75}\n");
  // 100 is a valid threshold to write but means no limit, so remembering it would leave nothing to
  // switch back on. A refused value leaves the earlier 75 in place.
  EXPECT_FALSE(ChargeThreshold::remember(file, 100));  // only limits are kept
  EXPECT_FALSE(ChargeThreshold::remember(file, 30));
  EXPECT_EQ(ChargeThreshold::rememberedLimit(file), 75);
  // Damaged text counts as nothing remembered and does not throw.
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

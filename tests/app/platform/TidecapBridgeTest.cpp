#include <gtest/gtest.h>

#include <set>

#include "platform/LimitSwitch.hpp"
#include "platform/TidecapBridge.hpp"

namespace {

struct FakeClient : ChargeLimitClient {
  bool supported = true;
  std::uint64_t limit = 80;
  bool enabled = true;
  ServiceError enabledError;
  bool switchWorks = true;
  ServiceError switchError;
  std::optional<bool> temporary;
  std::optional<bool> obc;
  std::optional<std::uint64_t> smart;
  std::vector<std::string> calls;

  bool isMCLSupported() override { return supported; }
  std::uint64_t getMCLLimit() override { return limit; }
  bool isMCLCurrentlyEnabled(ServiceError* error) override {
    if (error && enabledError) *error = enabledError;
    return enabled;
  }
  bool enableMCL(ServiceError* error) override {
    calls.push_back("enableMCL:");
    if (!switchWorks && error) *error = switchError;
    return switchWorks;
  }
  bool disableMCL(ServiceError* error) override {
    calls.push_back("disableMCL:");
    if (!switchWorks && error) *error = switchError;
    return switchWorks;
  }
  std::optional<bool> temporarilyDisableMCL() override {
    if (temporary) calls.push_back("temporarilyDisableMCL:");
    return temporary;
  }
  std::optional<bool> isOBCEngaged() override { return obc; }
  std::optional<std::uint64_t> smartChargingUIState() override { return smart; }
  std::optional<std::string> readOnly;
  std::optional<std::string> readOnlyReason() override { return readOnly; }
};

struct FakeService : ChargeLimitService {
  bool loads = true;
  bool hasClass = true;
  std::set<std::string, std::less<>> missing;
  std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>();
  int created = 0;
  std::string clientName;

  bool load() override { return loads; }
  bool hasClientClass() override { return hasClass; }
  bool instancesRespondTo(std::string_view operation) override { return !missing.count(operation); }
  std::shared_ptr<ChargeLimitClient> createClient(std::string_view name) override {
    ++created;
    clientName = name;
    return client;
  }
};

struct Fixture {
  std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
  TidecapBridge bridge{service};
  FakeClient& client() { return *service->client; }
};

TEST(TidecapBridge, ChecksInOrderWithTheirTexts) {
  bool hardware = true;
  {
    Fixture f;
    f.service->loads = false;
    f.service->hasClass = false;
    EXPECT_EQ(f.bridge.unavailableReason(&hardware), "PowerUI.framework did not load");
    EXPECT_FALSE(hardware);
    EXPECT_FALSE(f.bridge.isSupported());
    EXPECT_EQ(f.bridge.activeLimit(), 0);
    EXPECT_EQ(f.bridge.storedLimit(), 0);
  }
  {
    Fixture f;
    f.service->hasClass = false;
    EXPECT_EQ(f.bridge.unavailableReason(&hardware), "PowerUISmartChargeClient is missing");
  }
  {
    Fixture f;
    f.service->missing = {"enableMCL:", "disableMCL:"};
    EXPECT_EQ(f.bridge.unavailableReason(&hardware), "PowerUISmartChargeClient does not respond to enableMCL:");
    EXPECT_EQ(f.service->created, 0);  // no client is ever created
    ServiceError error;
    EXPECT_FALSE(f.bridge.setEnabled(true, &error));
    EXPECT_EQ(error, std::nullopt);
    bool temporary = true;
    EXPECT_FALSE(f.bridge.beginTemporaryFullCharge(&temporary, &error));
    EXPECT_FALSE(temporary);
    EXPECT_EQ(f.bridge.debugInfo(), (Json{{"obcEngaged", false}, {"smartChargingState", 0}}));
  }
  {
    Fixture f;
    f.service->client = nullptr;
    EXPECT_EQ(f.bridge.unavailableReason(&hardware), "PowerUISmartChargeClient could not be created");
    EXPECT_FALSE(hardware);
  }
  {
    Fixture f;
    f.client().supported = false;
    EXPECT_EQ(f.bridge.unavailableReason(&hardware), "isMCLSupported returned false");
    EXPECT_TRUE(hardware);
  }
  {
    // The limit is there but may only be read: that reason, and the hardware is not blamed.
    Fixture f;
    f.client().supported = false;
    f.client().readOnly = "No write access";
    EXPECT_EQ(f.bridge.unavailableReason(&hardware), "No write access");
    EXPECT_FALSE(hardware);
    f.client().supported = true;  // a read-only reason counts only when switching is not supported
    EXPECT_EQ(f.bridge.unavailableReason(&hardware), std::nullopt);
  }
  {
    Fixture f;
    f.client().enabledError = "Input/output error";
    EXPECT_EQ(f.bridge.unavailableReason(&hardware), "Reading the limit failed: Input/output error");
    EXPECT_FALSE(hardware);
  }
  {
    Fixture f;
    f.client().enabled = false;  // only the error counts, not the answer
    EXPECT_EQ(f.bridge.unavailableReason(&hardware), std::nullopt);
    EXPECT_EQ(f.bridge.unavailableReason(nullptr), std::nullopt);
    EXPECT_EQ(f.service->created, 1);
    EXPECT_EQ(f.service->clientName, "com.quorvane.tidecap");
  }
}

TEST(TidecapBridge, Limits) {
  struct Case {
    bool enabled;
    std::uint64_t limit;
    int active, stored;
  } cases[] = {
      {true, 80, 80, 80},
      {false, 80, 0, 80},
      {true, 100, 0, 100},
      {true, 256 + 75, 75, 75},  // taken as an unsigned byte
  };
  for (const auto& c : cases) {
    Fixture f;
    f.client().enabled = c.enabled;
    f.client().limit = c.limit;
    EXPECT_EQ(f.bridge.activeLimit(), c.active) << c.limit;
    EXPECT_EQ(f.bridge.storedLimit(), c.stored) << c.limit;
  }
}

TEST(TidecapBridge, FullChargePrefersTheTemporarySuspension) {
  {
    Fixture f;
    f.client().temporary = true;
    bool temporary = false;
    EXPECT_TRUE(f.bridge.beginTemporaryFullCharge(&temporary, nullptr));
    EXPECT_TRUE(temporary);
    EXPECT_EQ(f.client().calls, std::vector<std::string>{"temporarilyDisableMCL:"});
  }
  for (std::optional<bool> offered : {std::optional<bool>(false), std::optional<bool>()}) {
    Fixture f;
    f.client().temporary = offered;
    f.client().switchWorks = false;
    f.client().switchError = "Permission denied";
    bool temporary = true;
    ServiceError error;
    EXPECT_FALSE(f.bridge.beginTemporaryFullCharge(&temporary, &error));
    EXPECT_FALSE(temporary);
    EXPECT_EQ(error, "Permission denied");
    EXPECT_EQ(f.client().calls.back(), "disableMCL:");
  }
}

TEST(TidecapBridge, DebugInfo) {
  Fixture f;
  EXPECT_EQ(f.bridge.debugInfo(), (Json{{"obcEngaged", false}, {"smartChargingState", 0}}));
  f.client().obc = true;
  f.client().smart = 3;
  EXPECT_EQ(f.bridge.debugInfo(), (Json{{"obcEngaged", true}, {"smartChargingState", 3}}));
}

// MARK: the switch over the bridge

LimitSwitch::Runner tool(std::optional<std::string> output, int* calls = nullptr) {
  return [output, calls](const std::string& path, const std::vector<std::string>& args, double timeout) {
    if (calls) ++*calls;
    EXPECT_EQ(path, "/usr/bin/pmset");
    EXPECT_EQ(args, (std::vector<std::string>{"-g", "battlimit"}));
    EXPECT_EQ(timeout, 2);
    return output;
  };
}

TEST(LimitSwitch, StateThroughTheBridge) {
  struct Case {
    bool enabled;
    std::uint64_t limit;
    LimitState expected;
  } cases[] = {
      {true, 80, LimitState::on(80)},   {false, 80, LimitState::off(80)}, {false, 45, LimitState::off()},
      {false, 100, LimitState::off()},  {true, 100, LimitState::off()},   {false, 50, LimitState::off(50)},
      {false, 99, LimitState::off(99)},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.client().enabled = c.enabled;
    f.client().limit = c.limit;
    LimitSwitch limitSwitch(f.bridge, tool(std::nullopt));
    EXPECT_EQ(limitSwitch.state(), c.expected) << c.enabled << " " << c.limit;
  }
  Fixture unsupported;
  unsupported.client().supported = false;
  EXPECT_EQ(LimitSwitch(unsupported.bridge, tool(std::nullopt)).state(),
            LimitState::unavailable("isMCLSupported returned false"));
  Fixture noClient;
  noClient.service->hasClass = false;
  EXPECT_EQ(LimitSwitch(noClient.bridge, tool(std::nullopt)).state(),
            LimitState::unavailable("isMCLSupported returned false"));

  // A limit that cannot be read is unavailable, never "off" (which would look like a limit turned off).
  Fixture failing;
  failing.client().enabled = false;
  failing.client().enabledError = "Input/output error";
  EXPECT_EQ(LimitSwitch(failing.bridge, tool(std::nullopt)).state(),
            LimitState::unavailable("Reading the limit failed: Input/output error"));
}

TEST(LimitSwitch, PmsetFallback) {
  Fixture f;
  EXPECT_EQ(LimitSwitch(f.bridge, tool(std::nullopt)).pmsetState(),
            LimitState::unavailable("pmset -g battlimit failed"));
  EXPECT_EQ(LimitSwitch(f.bridge, tool("garbage")).pmsetState(),
            LimitState::unavailable("pmset -g battlimit was not readable"));
  EXPECT_EQ(LimitSwitch(f.bridge, tool("chargeSocLimitSoc = 80;\n")).pmsetState(), LimitState::on(80));
  // With a read-only reader the tool is never run.
  bool ran = false;
  LimitSwitch reading(
      f.bridge,
      [&](auto&&...) {
        ran = true;
        return std::optional<std::string>("chargeSocLimitSoc = 80;\n");
      },
      [] { return LimitState::off(70); });
  EXPECT_EQ(reading.pmsetState(), LimitState::off(70));
  EXPECT_FALSE(ran);
}

TEST(LimitSwitch, SwitchingThrowsTheServicesError) {
  Fixture f;
  LimitSwitch limitSwitch(f.bridge, tool(std::nullopt));
  limitSwitch.setEnabled(true);
  limitSwitch.setEnabled(false);
  EXPECT_EQ(f.client().calls, (std::vector<std::string>{"enableMCL:", "disableMCL:"}));
  EXPECT_TRUE(limitSwitch.beginTemporaryFullCharge());  // no suspension offered: switched off outright
  f.client().temporary = true;
  EXPECT_FALSE(limitSwitch.beginTemporaryFullCharge());

  f.client().temporary.reset();
  f.client().switchWorks = false;
  f.client().switchError = "Permission denied";
  try {
    limitSwitch.setEnabled(true);
    FAIL();
  } catch (const LimitSwitchError& e) {
    EXPECT_STREQ(e.what(), "Permission denied");
  }
  EXPECT_THROW(limitSwitch.beginTemporaryFullCharge(), LimitSwitchError);

  Fixture noClient;
  noClient.service->client = nullptr;
  try {
    LimitSwitch(noClient.bridge, tool(std::nullopt)).setEnabled(false);
    FAIL();
  } catch (const LimitSwitchError& e) {
    EXPECT_STREQ(e.what(), LimitSwitch::kGenericFailure);
  }
}

TEST(LimitSwitch, AvailabilityIsAskedOnce) {
  struct Case {
    bool supported;
    ServiceError error;
    std::optional<bool> limitSupported;
  } cases[] = {
      {true, std::nullopt, true},
      {false, std::nullopt, false},
      {true, std::string("Input/output error"), std::nullopt},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.client().supported = c.supported;
    f.client().enabledError = c.error;
    LimitSwitch limitSwitch(f.bridge, tool(std::nullopt));
    EXPECT_EQ(limitSwitch.limitSupported(), c.limitSupported);
    const auto reason = limitSwitch.unavailableReason();
    EXPECT_EQ(reason.has_value(), c.limitSupported != true);
    EXPECT_EQ(limitSwitch.launchAvailability(),
              reason ? LimitAvailability::unavailable(*reason) : LimitAvailability::available());
    // The answer is kept even when the service changes its mind.
    f.client().supported = !c.supported;
    f.client().enabledError.reset();
    EXPECT_EQ(limitSwitch.unavailableReason(), reason);
  }
}

}  // namespace

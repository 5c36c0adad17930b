#include <gtest/gtest.h>

#include "poller/PlatformBackground.hpp"

namespace {

struct FakeBluez final : BluetoothSource {
  std::optional<std::vector<BlueZDevice>> answer;
  std::optional<std::vector<BlueZDevice>> devices() override { return answer; }
};

}  // namespace

TEST(PlatformBackground, ABluetoothDaemonThatDoesNotAnswerIsAFailedReadNotAnEmptyOne) {
  auto owned = std::make_unique<FakeBluez>();
  FakeBluez& bluez = *owned;
  PlatformBackground sources(std::move(owned), nullptr);
  EXPECT_EQ(sources.bluetooth(), std::nullopt);

  bluez.answer = std::vector<BlueZDevice>{};
  EXPECT_EQ(sources.bluetooth(), BackgroundSources::BluetoothRead{});

  BlueZDevice earbuds{"/org/bluez/hci0/dev_AA", "AA:BB", "Buds", "Ada’s Buds", true, true, 42};
  BlueZDevice phone{"/org/bluez/hci0/dev_CC", "CC:DD", "iPhone", std::nullopt, true, false, std::nullopt};
  bluez.answer = std::vector<BlueZDevice>{earbuds, phone};
  auto read = sources.bluetooth();
  ASSERT_TRUE(read);
  ASSERT_EQ(read->accessories.size(), 1u);
  EXPECT_EQ(read->accessories[0].name, "Ada’s Buds");
  EXPECT_EQ(read->pairedNames, (std::vector<std::string>{"Ada’s Buds", "iPhone"}));

  PlatformBackground none(nullptr, nullptr);
  EXPECT_EQ(none.bluetooth(), std::nullopt);
  EXPECT_FALSE(none.lowPowerOn());
}

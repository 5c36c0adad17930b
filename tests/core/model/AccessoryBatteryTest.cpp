/*
 * Pins the JSON form of an accessory's battery and how strictly it is read back: unknown keys
 * pass, while missing keys, wrong types and unknown part names throw. Equality covers the parts in
 * their order.
 */
#include <gtest/gtest.h>

#include "model/AccessoryBattery.hpp"

namespace {

using Part = AccessoryBattery::Part;
using Kind = Part::Kind;

TEST(AccessoryBattery, JsonFormAndStrictDecoding) {
  const AccessoryBattery buds{"bt-4c:20", "Studio Buds", 40, false,
                              {{Kind::left, 80}, {Kind::right, 75}, {Kind::case_, 40}}};
  // The other cases damage copies of this value, one change each, so a failure points to a single
  // rule.
  const Json j = buds;
  EXPECT_EQ(j.dump(),
            R"({"charging":false,"id":"bt-4c:20","name":"Studio Buds","parts":[{"part":"left","percent":80},)"
            R"({"part":"right","percent":75},{"part":"case","percent":40}],"percent":40})");
  EXPECT_EQ(j.get<AccessoryBattery>(), buds);

  auto withExtra = j;
  withExtra["vendor"] = "x";
  EXPECT_EQ(withExtra.get<AccessoryBattery>(), buds);

  // Part names are case-sensitive. Decoding throws on an unknown one, whereas the plain lookup
  // below returns nullopt.
  auto capital = j;
  capital["parts"][0]["part"] = "Left";
  EXPECT_THROW((void)capital.get<AccessoryBattery>(), jsonc::DecodingError);
  auto noParts = j;
  noParts.erase("parts");
  EXPECT_THROW((void)noParts.get<AccessoryBattery>(), jsonc::DecodingError);
  auto textPercent = j;
  textPercent["percent"] = "40";
  EXPECT_THROW((void)textPercent.get<AccessoryBattery>(), jsonc::DecodingError);

  EXPECT_EQ(accessoryPartKindFromRaw("case"), Kind::case_);
  EXPECT_EQ(accessoryPartKindFromRaw("Case"), std::nullopt);
}

TEST(AccessoryBattery, PartsCompareInOrder) {
  const AccessoryBattery a{"id", "Buds", 75, false, {{Kind::left, 80}, {Kind::right, 75}}};
  auto b = a;
  // The same two parts swapped make a different value; code that compares accessories has to keep
  // a stable order.
  std::swap(b.parts[0], b.parts[1]);
  EXPECT_NE(a, b);
}

}  // namespace

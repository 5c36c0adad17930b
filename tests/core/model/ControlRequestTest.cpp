/*
 * Follows a stored on/off request through its life: read from JSON, judged pending by its age, and
 * matched against the answer stored for it. A request stops pending once an answer repeats its
 * `on` and `at`, so both must survive being written as text and read again.
 */
#include <gtest/gtest.h>

#include "model/ControlRequest.hpp"

namespace {

// Has a fraction, so the times built from it are not whole seconds.
const Date now(1'780'000'000.123456);

TEST(ControlRequest, ReadsOnlyWellFormedDictionaries) {
  EXPECT_EQ(ControlRequest::from(Json::parse(R"({"on":true,"at":1780000000.5})")),
            (ControlRequest{true, Date(1'780'000'000.5)}));
  EXPECT_EQ(ControlRequest::from(Json::parse(R"({"on":false,"at":1780000000,"refusal":"No."})")),
            (ControlRequest{false, Date(1'780'000'000)}));
  // Types are strict: neither "true" nor 1 passes for a Boolean, and a time in text is refused.
  for (const char* bad : {R"({"on":"true","at":1})", R"({"on":1,"at":1})", R"({"at":1})", R"({"on":true})",
                          R"({"on":true,"at":"1"})", R"({})", R"([true,1])", R"(null)"})
    EXPECT_EQ(ControlRequest::from(Json::parse(bad)), std::nullopt) << bad;
  EXPECT_EQ(ControlRequest::from(std::nullopt), std::nullopt);
}

// Exactly 3 s still counts, 3.001 s does not; times ahead of `now` get the same allowance.
TEST(ControlRequest, FreshWithinThreeSecondsEitherWay) {
  const auto stored = [](Date at) { return std::optional<Json>(ControlRequest{true, at}.dictionary()); };
  EXPECT_TRUE(ControlRequest::pending(stored(now - 3.0), std::nullopt, now));
  EXPECT_FALSE(ControlRequest::pending(stored(now - 3.001), std::nullopt, now));
  EXPECT_TRUE(ControlRequest::pending(stored(now + 2), std::nullopt, now));
  EXPECT_FALSE(ControlRequest::pending(stored(now + 3.5), std::nullopt, now));
}

TEST(ControlRequest, AnsweredRequestsAreNotPending) {
  const ControlRequest asked{true, now - 1};
  const auto request = asked.dictionary();

  // The answer repeats the stored values; a refusal does not change the match.
  auto answer = request;
  answer["refusal"] = "The charge limit could not be set.";
  EXPECT_EQ(ControlRequest::pending(request, answer, now), std::nullopt);
  EXPECT_EQ(ControlRequest::from(answer), ControlRequest::from(request));

  // Same time but the other `on`: this answers something else, so the request stays pending, as it
  // does beside an unreadable answer.
  auto opposite = request;
  opposite["on"] = false;
  EXPECT_EQ(ControlRequest::pending(request, opposite, now), asked);
  EXPECT_EQ(ControlRequest::pending(request, Json::parse(R"({"garbage":1})"), now), asked);
}

TEST(ControlRequest, StoredValuesReadBackEqualWhateverTheFraction) {
  for (double fraction : {0.0, 0.1, 0.123456789, 0.999999999}) {
    const ControlRequest made{false, Date(1'780'000'000 + fraction)};
    // Through the settings file: written as text and parsed again.
    const auto stored = Json::parse(made.dictionary().dump());
    const auto answer = Json::parse(ControlRequest::from(stored)->dictionary().dump());
    EXPECT_EQ(ControlRequest::from(stored), ControlRequest::from(answer)) << fraction;
    // At `made.at` the age is about zero, so only the matching answer can end the request.
    EXPECT_EQ(ControlRequest::pending(stored, answer, made.at), std::nullopt) << fraction;
  }
}

}  // namespace

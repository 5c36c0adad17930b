// Every test program starts from the same locale and time zone, whatever the machine
// or the shell that runs it sets: tests that need another one set it themselves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/LocaleScope.hpp"

namespace {

class PinnedLocale : public testing::Environment {
 public:
  void SetUp() override {
    LocaleScope::pinEnglish();
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
};

[[maybe_unused]] testing::Environment* const kPinned = testing::AddGlobalTestEnvironment(new PinnedLocale);

}  // namespace

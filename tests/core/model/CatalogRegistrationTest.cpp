#include <gtest/gtest.h>

#include <string>

#include "texts/Catalog.hpp"

namespace {

// This program calls none of these topics, yet the catalog lists them: every program
// that links the library registers every entry.
TEST(CatalogRegistration, EveryTopicIsListedWithoutBeingCalled) {
  bool compat = false, detailLevel = false, chargerCard = false;
  for (const auto* entry : Meaning::allEntries()) {
    const std::string key = entry->key;
    compat = compat || key.rfind("compat.", 0) == 0;
    detailLevel = detailLevel || key.rfind("detailLevel.", 0) == 0;
    chargerCard = chargerCard || key.rfind("chargerCard.", 0) == 0;
  }
  EXPECT_TRUE(compat);
  EXPECT_TRUE(detailLevel);
  EXPECT_TRUE(chargerCard);
}

}  // namespace

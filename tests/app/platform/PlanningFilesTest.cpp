// The planning records survive a save and a load through the store.
#include <gtest/gtest.h>

#include "ledgers/DepartureLedger.hpp"
#include "ledgers/SmartTopUp.hpp"
#include "platform/JSONFileStore.hpp"
#include "TempDir.hpp"

namespace {

TEST(PlanningFiles, DeparturesAndSmartTopUpRoundTrip) {
  TempDir dir;
  // The two entries cover the optional date both empty and filled. The second starts 86,400
  // seconds, one day, after the first, and its optional date is 3,600 seconds later still.
  const DepartureLedger ledger{{{Date(1'780'000'000), true, std::nullopt},
                                {Date(1'780'086'400), false, Date(1'780'090'000)}}};
  JSONFileStore<DepartureLedger>(dir.path / "departures.json").save(ledger);
  // A second store object on the same path does the loading, so the values have to come through
  // the file.
  EXPECT_EQ(JSONFileStore<DepartureLedger>(dir.path / "departures.json").load(), ledger);

  const SmartTopUp smart{"2026-05-28", std::nullopt, {55, 61, 70}};
  JSONFileStore<SmartTopUp>(dir.path / "smartTopUp.json").save(smart);
  // The exact text pins the saved format: the empty optional leaves no key behind, not even a
  // null.
  EXPECT_EQ(TempDir::read(dir.path / "smartTopUp.json"), R"({"lastStartedDay":"2026-05-28","topUpMinutes":[55,61,70]})");
  EXPECT_EQ(JSONFileStore<SmartTopUp>(dir.path / "smartTopUp.json").load(), smart);
}

}  // namespace

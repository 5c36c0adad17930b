// The walk over a struct of hooks: every empty callback or pointer is found, whatever its
// place, unless named as one that may stay empty; values, references and nested structs are
// not hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Wiring.hpp"

namespace {

struct Service {};

struct Hooks {
  Service& service;
  std::function<void()> first;
  std::optional<std::string> text = {};
  std::filesystem::path folder = {};
  struct Inner {
    std::function<void()> notAHook;
  } inner = {};
  bool flag = false;
  std::shared_ptr<Service> shared = {};
  std::unique_ptr<Service> owned = {};
  Service* pointer = nullptr;
  std::function<int(int)> last;
};

std::vector<std::size_t> fieldsOf(const std::vector<Wiring::Gap>& gaps) {
  std::vector<std::size_t> fields;
  for (const auto& gap : gaps) fields.push_back(gap.field);
  return fields;
}

TEST(Wiring, FindsEveryEmptyHookByItsPlace) {
  Service service;
  const Hooks empty{.service = service, .first = nullptr, .last = nullptr};
  const auto gaps = Wiring::gaps("Hooks", empty);
  EXPECT_EQ(fieldsOf(gaps), (std::vector<std::size_t>{1, 6, 7, 8, 9}));
  ASSERT_FALSE(gaps.empty());
  EXPECT_EQ(gaps.front().where, "Hooks");
  EXPECT_EQ(Wiring::describe(gaps.back()), "Hooks field 9 (std::function<int(int)>) is empty");

  Hooks full{.service = service,
             .first = [] {},
             .shared = std::make_shared<Service>(),
             .owned = std::make_unique<Service>(),
             .pointer = &service,
             .last = [](int x) { return x; }};
  EXPECT_TRUE(Wiring::gaps("Hooks", full).empty());
  // One left empty is found again, wherever it sits.
  full.last = nullptr;
  EXPECT_EQ(fieldsOf(Wiring::gaps("Hooks", full)), (std::vector<std::size_t>{9}));
  full.pointer = nullptr;
  EXPECT_EQ(fieldsOf(Wiring::gaps("Hooks", full)), (std::vector<std::size_t>{8, 9}));
}

TEST(Wiring, NamedFieldsMayStayEmptyAndNoOthers) {
  Service service;
  const Hooks empty{.service = service, .first = nullptr, .last = nullptr};
  EXPECT_EQ(fieldsOf(Wiring::gaps("Hooks", empty, &Hooks::first, &Hooks::pointer)),
            (std::vector<std::size_t>{6, 7, 9}));
  EXPECT_TRUE(Wiring::gaps("Hooks", empty, &Hooks::first, &Hooks::shared, &Hooks::owned, &Hooks::pointer, &Hooks::last)
                  .empty());
  EXPECT_EQ(Wiring::unset("Poller::changed", false).size(), 1u);
  EXPECT_TRUE(Wiring::unset("Poller::changed", true).empty());
}

}  // namespace

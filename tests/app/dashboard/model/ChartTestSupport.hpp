/*
 * Parses ISO 8601 text for tests; bad text records a failure and yields a default Date, so the
 * test runs on.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/Date.hpp"

inline Date iso(const std::string& text) {
  auto d = Date::fromISO8601(text);
  EXPECT_TRUE(d.has_value()) << text;
  return d.value_or(Date());
}

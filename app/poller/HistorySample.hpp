#pragma once
// One point of the recent-history strip; kept in memory only.
#include "model/Date.hpp"

struct HistorySample {
  Date at;
  int percent = 0;
  bool charging = false;
  bool operator==(const HistorySample&) const = default;
};

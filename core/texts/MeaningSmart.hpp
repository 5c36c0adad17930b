#pragma once
// Smart top-up: its settings, its offer, what it has learned of the unplug times,
// and the building blocks of its plan line.
#include <optional>
#include <string>
#include <vector>

#include "ledgers/DepartureModel.hpp"
#include "model/DetailLevel.hpp"
#include "texts/Catalog.hpp"

namespace Meaning::Smart {

std::string header();
std::string toggle();
std::string toggleDetail();
std::string offerTitle();
std::string turnOn();
std::string forget();
std::string forgetQuestion();
std::string forgetDetail();
std::string forgetConfirm();
/// The dismiss button of the offer (the same text as an insight card's).
std::string notNow();

/// The widest spread, in minutes, of the usual weekday times that still count as one time.
inline constexpr int groupWithin = 20;

/// What is known of the unplug times per weekday; the learning sentence while nothing is.
std::string learned(const std::vector<DepartureModel::Day>& days, int soFar, DetailLevel level);
/// Why smart top-up offers itself, for a weekday (or for weekdays when they share a time).
std::string offer(const std::vector<DepartureModel::Day>& days, int weekday, DetailLevel level);
/// Still learning, after this many days.
std::string learning(int days);
/// Two clock times of the day, the first without its day period when both share it.
std::string between(int first, int second);
/// The one usual time of Monday to Friday, when all five are known and close together.
std::optional<int> weekdayMinute(const std::vector<DepartureModel::Day>& days);

}  // namespace Meaning::Smart

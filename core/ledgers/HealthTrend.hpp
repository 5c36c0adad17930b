#pragma once
// Battery health from one capacity reading per local day: the health of a reading, the
// figure to show today (a median over the last week), the chart series, the milestone input
// and a projection of the months left until health reaches 80 %. "health.json" holds the
// samples, oldest first.
#include <optional>
#include <string>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"

namespace HealthTrend {

/// One reading of the battery's capacities, at most one per local day.
struct Sample {
  std::string day;  // local day key (Formatting::day)
  long long fullChargeCapacity = 0;  // mAh
  long long designCapacity = 0;      // mAh
  long long cycleCount = 0;
  std::optional<long long> nominalChargeCapacity;  // mAh; absent in older samples

  /// The sample of a reading on its local day; the nominal capacity is always present (also when 0).
  static Sample from(const BatterySnapshot& snapshot, const Calendar& calendar);

  /// Capacity over design in percent, at most 100, not rounded: the nominal capacity when it is
  /// usable, else the full-charge capacity. Nothing without a design capacity.
  std::optional<double> percent() const;
  bool hasNominal() const { return nominalChargeCapacity && *nominalChargeCapacity > 0; }

  bool operator==(const Sample&) const = default;
};

/// A straight-line projection of health down to 80 %.
struct Projection {
  double monthsTo80 = 0;
  double slopePerMonth = 0;  // percentage points per month, negative
  int basedOnDays = 0;       // samples the line was fitted to
  bool operator==(const Projection&) const = default;
};

/// One point of the chart series.
struct Point {
  std::string day;
  double percent = 0;
  bool operator==(const Point&) const = default;
};

/// Days in an average month.
inline constexpr double daysPerMonth = 30.4375;
/// The days the projection and the window count look back over.
inline constexpr int windowDays = 180;
/// Samples kept by the controller.
inline constexpr size_t keptSamples = 1000;

/// The whole-number health of one sample.
std::optional<int> healthPercent(const Sample& sample);
/// The samples with missing nominal capacities filled in from the first sample that has one,
/// so that every sample reads on the nominal scale.
std::vector<Sample> comparable(const std::vector<Sample>& samples);
/// The health to show now: the median of today and the six stored days before it.
std::optional<int> displayPercent(const Sample& today, const std::vector<Sample>& samples);
/// The median of the last seven stored samples, only when all seven have a design capacity.
std::optional<int> milestoneInput(const std::vector<Sample>& samples);
/// A running median of width seven, one point per sample.
std::vector<Point> smoothed(const std::vector<Sample>& samples);
/// Samples of the last 180 days.
int daysInWindow(const std::vector<Sample>& samples, Date now, const Calendar& calendar);
/// A least-squares line through the last 180 days, when it falls at least a point and is still above 80.
std::optional<Projection> projection(const std::vector<Sample>& samples, Date now, const Calendar& calendar);
/// The start of the day of a key "2024-03-07" (also "2024-3-7"); nothing for any other text.
std::optional<Date> date(const std::string& day, const Calendar& calendar);
/// Whether a new sample is due: none yet, or the last one is of another day.
bool shouldSample(const std::optional<Sample>& last, Date now, const Calendar& calendar);

void to_json(Json& j, const Sample& v);
void from_json(const Json& j, Sample& v);

}  // namespace HealthTrend

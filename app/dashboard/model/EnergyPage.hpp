#pragma once
// What the Energy tab shows, worked out from the sampler's published values, the dashboard's
// ledgers and the tab's small state (search text, frontmost application): the ranking as
// rows with their bars, rates, levels and quit offers, the total, the AI-agent line, and the
// usage, awake and sleep cards.
#include <optional>
#include <string>
#include <vector>

#include "ledgers/SleepDrain.hpp"
#include "ledgers/UsageLedger.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/DetailLevel.hpp"
#include "rules/AwakeHolders.hpp"
#include "rules/EnergyRanking.hpp"
#include "visual/Accent.hpp"

struct EnergyPage {
  /// What the tab is given and keeps.
  struct Input {
    std::optional<std::vector<EnergyRanking::Row>> rows;  // folded; nothing while measuring
    std::optional<std::vector<EnergyRanking::Row>> all;   // every row
    std::optional<std::vector<AwakeHolders::Row>> awake;
    /// What keeps the computer awake could not be read.
    bool awakeUnknown = false;
    DetailLevel level = DetailLevel::simple;
    std::optional<BatterySnapshot> snapshot;
    std::vector<SleepDrain::Stretch> sleeps;  // oldest first
    std::optional<std::string> usualDrain;
    std::optional<UsageLedger> usage;
    std::string query;
    /// The frontmost application's identifier; nothing where it is unknown.
    std::optional<std::string> front;
    /// Whether a quit action is installed.
    bool canQuit = false;
    /// The current time, used for the sleep card without a reading.
    Date now;
    Calendar calendar = Calendar::current();
  };

  /// One row of the ranking.
  struct Row {
    std::string id;
    std::string name;
    std::optional<std::string> bundleId;
    std::string symbol;  // shown when the application has no icon
    bool agent = false;
    bool catchAll = false;
    double milliwatts = 0;
    /// The share bar's fill: this row's draw over the largest shown (0 when that is 0).
    double fraction = 0;
    Accent accent = Accent::battery;
    std::string rate;
    std::optional<std::string> levelText;  // none on the catch-all row
    bool levelWarn = false;                // 5000 mW or more
    std::optional<std::string> minutesBack;
    /// The identifier to quit; present only when quitting is allowed and installed.
    std::optional<std::string> quit;
    /// The row as one accessibility element.
    std::string accessibleName;
    bool operator==(const Row&) const = default;
  };

  /// A row of the usage, awake and sleep cards.
  struct Line {
    std::string title;
    std::string detail;
    bool warn = false;
    bool operator==(const Line&) const = default;
  };

  enum class Ranking { measuring, nothing, rows };

  std::string subtitle;
  /// The total draw of the folded rows and its words; only with rows.
  std::optional<double> total;
  std::string totalText;
  std::string totalCaption;
  bool search = false;
  Ranking ranking = Ranking::measuring;
  /// A search found nothing.
  bool noMatch = false;
  std::optional<std::string> agents;
  std::vector<Row> rows;

  std::string usageTitle;
  /// The usage lead and rows; nothing shows `Meaning::Energy::usageNone` instead.
  std::optional<std::string> usageLead;
  std::vector<Line> usage;
  /// The awake card; nothing before the holders were read (no card at all).
  std::optional<std::vector<Line>> awake;
  /// What the awake card says without rows: nothing keeps it awake, or it cannot be told.
  std::string awakeNone;
  std::vector<Line> sleeps;

  static constexpr double kWarnMilliwatts = 5000;
  static constexpr double kBusyMilliwatts = 1000;
  static constexpr size_t kUsageApps = 5;
  static constexpr size_t kSleeps = 5;
  /// A sleep that cost more than this many points is drawn in the warning colour.
  static constexpr int kSleepWarnAbove = 9;

  static EnergyPage make(const Input& input);

  /// The accent of a row by its draw (the catch-all row always the battery's).
  static const Accent& accent(double milliwatts, bool catchAll);
  /// The symbol of a row without an application icon.
  static std::string symbol(const EnergyRanking::Row& row);

  bool operator==(const EnergyPage&) const = default;
};

#pragma once
// What the Health tab shows besides its chart, from one dashboard data: the health figure
// and its colour, the subtitle, the projection caption, the cycle and capacity figures, and
// the battery-service card.
#include <optional>
#include <string>
#include <vector>

#include "dashboard/model/ServiceCardValues.hpp"
#include "ledgers/HealthTrend.hpp"
#include "poller/DashboardData.hpp"
#include "texts/Catalog.hpp"
#include "visual/Colour.hpp"

struct HealthPage {
  /// The health figure shown today; nothing when it cannot be worked out.
  std::optional<int> percent;
  std::string subtitle;
  /// The figure in large type: warning below 80, white from 80 up.
  std::optional<std::string> percentText;
  Colour percentColour = Colour::white(1);
  /// The projection caption, with the caveat in a quieter colour after it; none without a figure.
  std::optional<std::string> caption;
  std::optional<std::string> caveat;
  std::optional<HealthTrend::Projection> projection;
  std::string cyclesLabel;
  Meaning::Line cycles;
  std::vector<Meaning::Line> figures;
  std::string figuresCaption;
  std::optional<ServiceCardValues> service;

  static constexpr int kServiceMark = 80;
  /// Fewer samples than this give the "not enough history yet" caption.
  static constexpr size_t kLeastSamples = 7;

  /// `serviceLine` is the data's battery-service line, when it has one.
  static HealthPage make(const DashboardData& data, const std::optional<Meaning::Line>& serviceLine);

  bool operator==(const HealthPage&) const = default;
};

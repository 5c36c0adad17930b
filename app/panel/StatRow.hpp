#pragma once
// One figure of a panel card: icon tile, label, an optional large value (or a chevron when
// the row opens something), and a detail line that wraps. With an action the whole row is
// a button that lightens under the pointer. A changing value rolls its digits.
#include <QLabel>
#include <functional>
#include <optional>
#include <string>

#include "panel/PanelKit.hpp"
#include "panel/PanelMotion.hpp"
#include "visual/Colour.hpp"

class StatRow : public ClickRow {
 public:
  struct Content {
    std::string icon;
    Colour tint;
    std::string label;
    std::optional<std::string> value;
    std::string detail;
    std::string help;
    bool operator==(const Content&) const = default;
  };

  explicit StatRow(AnimationClock clock = steadyAnimationClock(), QWidget* parent = nullptr);
  /// With reduce motion (or while the panel is away) a new value shows at once.
  void setReduceMotion(bool reduce);
  /// Updates the row in place; an empty action makes it plain.
  void set(const Content& content, std::function<void()> action);
  const Content& content() const { return content_; }

  QLabel* labelView() const { return label_; }
  RollingLabel* valueView() const { return value_; }
  QLabel* detailView() const { return detail_; }
  /// Whether the chevron shows.
  bool showsChevron() const;

 private:
  Content content_;
  IconTile* tile_;
  QLabel* label_;
  RollingLabel* value_;
  IconTile* chevron_;
  QLabel* detail_;
};

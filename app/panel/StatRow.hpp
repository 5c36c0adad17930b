#pragma once
// One figure of a panel card: icon tile, label, an optional large value (or a chevron when
// the row opens something), and a detail line that wraps. With an action the whole row is
// a button that lightens under the pointer.
#include <QLabel>
#include <functional>
#include <optional>
#include <string>

#include "panel/PanelKit.hpp"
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

  explicit StatRow(QWidget* parent = nullptr);
  /// Updates the row in place; an empty action makes it plain.
  void set(const Content& content, std::function<void()> action);
  const Content& content() const { return content_; }

  QLabel* labelView() const { return label_; }
  QLabel* valueView() const { return value_; }
  QLabel* detailView() const { return detail_; }
  /// Whether the chevron shows.
  bool showsChevron() const;

 private:
  Content content_;
  IconTile* tile_;
  QLabel* label_;
  QLabel* value_;
  IconTile* chevron_;
  QLabel* detail_;
};

#pragma once
// The tinted banner near the panel's top (or bottom): an icon tile, the line's title and
// detail, and at most one text button.
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "panel/PanelKit.hpp"
#include "texts/Catalog.hpp"
#include "visual/Accent.hpp"

class AlertBanner : public QWidget {
 public:
  struct Action {
    std::string title;
    std::function<void()> run;
  };

  explicit AlertBanner(QWidget* parent = nullptr);
  /// Updates the banner in place. No icon: the warning triangle.
  void set(const Meaning::Line& line, const Accent& accent, const std::optional<std::string>& icon,
           std::optional<Action> action);

  QLabel* titleView() const { return title_; }
  QLabel* detailView() const { return detail_; }
  /// The action's button, or null when the banner has none.
  TextButton* actionButton() const { return button_; }
  const Accent& accent() const { return accent_; }
  const IconTile* tile() const { return tile_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Accent accent_ = Accent::warning;
  IconTile* tile_;
  QLabel* title_;
  QLabel* detail_;
  QWidget* column_;
  QWidget* buttonRow_ = nullptr;
  TextButton* button_ = nullptr;
  std::function<void()> run_;
};

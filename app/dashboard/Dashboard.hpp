#pragma once
// The content of the dashboard window: the sidebar, a hairline and the scrolling page
// column over the window's backdrop. It lives as long as the window; `setInputs` brings
// each new moment. The page of the selected tab is made when the tab is chosen and
// destroyed when another one is.
#include <QScrollArea>
#include <functional>
#include <optional>
#include <string>

#include "dashboard/DashboardPage.hpp"
#include "dashboard/Sidebar.hpp"
#include "dashboard/TextBlock.hpp"
#include "dashboard/WindowBackdrop.hpp"

class Dashboard : public QWidget {
 public:
  /// The page column's padding and the page's widest width.
  static constexpr int kPageMaxWidth = 620;
  static constexpr int kPadX = 36;
  static constexpr int kPadTop = 30;
  static constexpr int kPadBottom = 28;

  struct Inputs {
    DashboardTab tab = DashboardTab::now;
    /// None until the first reading; its `level` is `level`.
    const DashboardData* data = nullptr;
    DetailLevel level = DetailLevel::simple;
    std::optional<std::string> selectedEvent;
    bool visible = false;
  };

  /// `actions` and `environment` outlive the dashboard.
  Dashboard(const DashboardActions& actions, const DashboardEnvironment& environment, QWidget* parent = nullptr);
  void setInputs(const Inputs& inputs);
  /// The environment's reduce motion or reduce transparency changed: the backdrop follows, and
  /// the page is made again by the next `setInputs`.
  void environmentChanged();

  /// The sidebar asks for another tab or level, or the settings.
  std::function<void(DashboardTab)> onTab;
  std::function<void(DetailLevel)> onLevel;

  Sidebar* sidebar() const { return sidebar_; }
  WindowBackdrop* backdrop() const { return backdrop_; }
  QScrollArea* column() const { return column_; }
  /// The page shown, or none (without data).
  DashboardPage* page() const { return page_; }
  std::optional<DashboardTab> pageTab() const { return page_ ? std::optional(pageTab_) : std::nullopt; }
  /// The line shown in place of every page before the first reading.
  const TextBlock* noBattery() const { return noBattery_; }
  /// The height the sidebar needs.
  int sidebarHeight() const;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  const DashboardActions& actions_;
  const DashboardEnvironment& environment_;
  WindowBackdrop* backdrop_;
  Sidebar* sidebar_;
  QScrollArea* column_;
  QWidget* content_;
  /// The page's column in `content_`: at most `kPageMaxWidth` wide, aligned left.
  QWidget* pageColumn_;
  TextBlock* noBattery_;
  DashboardPage* page_ = nullptr;
  DashboardTab pageTab_ = DashboardTab::now;
  bool hadData_ = false;
};

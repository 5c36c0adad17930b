#pragma once
// The dashboard's fixed left column: the product mark, a button per page, the settings
// door, the detail-level picker and, off the Now page, the battery's percent and headline.
#include <QLabel>
#include <array>
#include <functional>
#include <optional>

#include "dashboard/CapsulePicker.hpp"
#include "dashboard/SidebarDoor.hpp"
#include "dashboard/TextBlock.hpp"
#include "model/DashboardTab.hpp"
#include "model/DetailLevel.hpp"
#include "poller/DashboardData.hpp"
#include "visual/Accent.hpp"

/// The product mark's symbol, filled with the accent's gradient.
class MarkSymbol : public QWidget {
 public:
  explicit MarkSymbol(QWidget* parent = nullptr);
  void setAccent(const Accent& accent);
  const Accent& accent() const { return accent_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Accent accent_ = Accent::battery;
};

class Sidebar : public QWidget {
 public:
  static constexpr int kWidth = 184;
  struct Inputs {
    DashboardTab tab = DashboardTab::now;
    DetailLevel level = DetailLevel::simple;
    /// The data, when there is a reading.
    const DashboardData* data = nullptr;
    Accent accent = Accent::battery;
    /// Whether the settings can be opened (the door shows only then).
    bool settings = false;
  };

  explicit Sidebar(QWidget* parent = nullptr);
  void setInputs(const Inputs& inputs);

  std::function<void(DashboardTab)> onTab;
  std::function<void(DetailLevel)> onLevel;
  std::function<void()> onSettings;

  const MarkSymbol* mark() const { return mark_; }
  PageButton* pageButton(DashboardTab tab) const;
  SidebarDoor* settingsDoor() const { return settings_; }
  /// The hairline and the settings door.
  QWidget* settingsBlock() const { return settingsBlock_; }
  CapsulePicker* levelPicker() const { return picker_; }
  /// The percent and headline under the picker; hidden on the Now page and without data.
  QWidget* status() const { return status_; }
  const QLabel* statusPercent() const { return percent_; }
  const TextBlock* statusHeadline() const { return headline_; }

 private:
  MarkSymbol* mark_;
  std::array<PageButton*, 6> pages_{};
  QWidget* settingsBlock_;
  SidebarDoor* settings_;
  CapsulePicker* picker_;
  QWidget* status_;
  QLabel* percent_;
  TextBlock* headline_;
};

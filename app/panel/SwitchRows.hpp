#pragma once
// The keep-awake row (a menu of durations) and the Low Power Mode row (a switch), each
// with its switch icon: the holding blue while on, white at 0.62 while off.
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "model/Date.hpp"
#include "panel/PanelKit.hpp"
#include "panel/model/PanelInputs.hpp"

class GlowSwitch;
class QMenu;

/// The icon of a switch row.
class SwitchIcon : public IconTile {
 public:
  SwitchIcon(const std::string& symbol, bool on, QWidget* parent = nullptr);
  void setOn(bool on);
  bool on() const { return on_; }

 private:
  bool on_;
};

class KeepAwakeRow : public QWidget {
 public:
  using Model = KeepAwakeRowModel;

  explicit KeepAwakeRow(QWidget* parent = nullptr);
  /// Updates the row in place; an open menu stays open and is refilled.
  void set(const Model& model, Date now);

  QToolButton* menuButton() const { return button_; }
  QMenu* menu() const { return menu_; }
  QLabel* statusView() const { return status_; }

 private:
  void fillMenu();

  Model model_;
  bool menuHasTurnOff_ = false;
  SwitchIcon* icon_;
  QLabel* status_;
  QToolButton* button_;
  QMenu* menu_;
};

class LowPowerRow : public QWidget {
 public:
  using Model = LowPowerRowModel;
  /// The switch's opacity while it switches, and while its service is missing.
  static constexpr double kBusyOpacity = 0.6;
  static constexpr double kUnavailableOpacity = 0.35;

  explicit LowPowerRow(QWidget* parent = nullptr);
  void set(const Model& model);

  GlowSwitch* toggle() const { return switch_; }
  QLabel* detailView() const { return detail_; }

 private:
  Model model_;
  SwitchIcon* icon_;
  QLabel* detail_;
  GlowSwitch* switch_;
};

#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "dashboard/model/ServiceCardValues.hpp"
#include "texts/Catalog.hpp"
#include "visual/Accent.hpp"
#include "visual/views/GlassCard.hpp"

class PillButton;
class QLabel;
class QHBoxLayout;

/// The battery-service card: the service advice with a wrench, tinted in the warning colour
/// when health is under 80 %, and buttons to the maker's coverage check, the repair estimate
/// and (where offered) the repair request, over a note on where the prices come from (where it
/// quotes the maker's prices). A page without an address has no button, and without buttons
/// their row takes no room. Pages open through `openURL`, in the user's browser by default.
/// The Health tab shows it for this machine, the Devices tab for each paired phone or tablet.
class ServiceCard : public GlassCard {
 public:
  using Values = ServiceCardValues;
  using OpenURL = std::function<void(const QUrl&)>;

  explicit ServiceCard(Values values, OpenURL openURL = {}, QWidget* parent = nullptr);

  /// Shows other values in place.
  void setValues(Values values);
  const Values& values() const { return values_; }
  /// The tint of the icon: warning when `below`, else holding.
  static const Accent& tint(bool below) { return below ? Accent::warning : Accent::holding; }
  /// The footer's buttons in order, with the page each opens.
  struct Button {
    PillButton* button;
    QUrl url;
  };
  std::vector<Button> buttons() const { return buttons_; }

 private:
  void rebuildButtons();

  Values values_;
  OpenURL openURL_;
  QWidget* icon_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* detail_ = nullptr;
  QWidget* buttonRow_ = nullptr;
  QWidget* buttonSlot_ = nullptr;
  QHBoxLayout* buttonLayout_ = nullptr;
  QLabel* priceCaption_ = nullptr;
  std::vector<Button> buttons_;
};

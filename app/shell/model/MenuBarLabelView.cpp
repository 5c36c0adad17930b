#include "shell/model/MenuBarLabelView.hpp"

#include "model/AppInfo.hpp"

int MenuBarLabelView::level() const {
  if (!snapshot) return 0;
  const int p = snapshot->percent;
  if (p > 87) return 100;
  if (p > 62) return 75;
  if (p > 37) return 50;
  if (p > 12) return 25;
  return 0;
}

std::string MenuBarLabelView::symbol() const {
  if (snapshot && snapshot->charging) return "battery.100percent.bolt";
  return "battery." + std::to_string(level()) + "percent";
}

std::optional<std::string> MenuBarLabelView::text() const {
  if (!snapshot) return std::nullopt;
  return ::text(style, *snapshot, pace);
}

std::string_view MenuBarLabelView::accessibleName() const { return AppInfo::name; }

std::string MenuBarLabelView::accessibleValue() const { return headline.value_or(std::string()); }

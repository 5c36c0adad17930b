#pragma once
// A glass card with a tinted symbol, a title, a wrapped detail, an optional footer and,
// when it opens something, a chevron.
#include <QLabel>
#include <QVBoxLayout>
#include <string_view>

#include "dashboard/Labels.hpp"
#include "dashboard/TextBlock.hpp"
#include "texts/Catalog.hpp"
#include "visual/Colour.hpp"
#include "visual/views/GlassCard.hpp"

class InfoCard : public GlassCard {
 public:
  InfoCard(std::string_view icon, const Colour& tint, const Meaning::Line& line, bool opens, QWidget* parent = nullptr);
  void setIcon(std::string_view icon) { icon_->setSymbol(icon); }
  void setTint(const Colour& tint) { icon_->setTint(tint); }
  void setLine(const Meaning::Line& line);
  void setOpens(bool opens);
  /// Shows or hides the title (a card under a label that already reads it shows only its detail).
  void setTitleShown(bool shown);
  /// Puts `footer` under the detail (the card takes it).
  void setFooter(QWidget* footer);

  const SymbolTile* icon() const { return icon_; }
  const QLabel* title() const { return title_; }
  const TextBlock* detail() const { return detail_; }
  bool opens() const;

 private:
  SymbolTile* icon_;
  QLabel* title_;
  TextBlock* detail_;
  QVBoxLayout* texts_;
  QWidget* footer_ = nullptr;
  SymbolView* chevron_;
};

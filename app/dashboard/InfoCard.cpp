/*
 * Lays the card out as one row: the symbol tile, a column of title over detail that takes the
 * spare width, and the chevron. The constructor creates these children once and the setters change
 * them in place, keeping the title and the accessible name on the same text. Whether the card
 * opens something is kept nowhere but in the chevron's hidden flag.
 */
#include "dashboard/InfoCard.hpp"

#include <QHBoxLayout>

#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"

InfoCard::InfoCard(std::string_view icon, const Colour& tint, const Meaning::Line& line, bool opens, QWidget* parent)
    : GlassCard(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  icon_ = new SymbolTile(icon, Fonts::label.size, tint, 28, 8, 0.14, this);
  row->addWidget(icon_, 0, Qt::AlignTop);
  texts_ = new QVBoxLayout;
  texts_->setSpacing(3);
  title_ = plainLabel(qText(line.title), Fonts::section, Palette::text, this);
  detail_ = new TextBlock(qText(line.detail), Fonts::body, Palette::textSecondary, this);
  detail_->setLineSpacing(2);
  texts_->addWidget(title_);
  texts_->addWidget(detail_);
  row->addLayout(texts_, 1);
  chevron_ = new SymbolView("chevron.right", 11, Palette::textTertiary, this);
  chevron_->setFixedSize(12, 28);
  row->addWidget(chevron_, 0, Qt::AlignTop);
  chevron_->setVisible(opens);
  setAccessibleName(qText(line.title));
}

void InfoCard::setLine(const Meaning::Line& line) {
  title_->setText(qText(line.title));
  detail_->setText(qText(line.detail));
  setAccessibleName(qText(line.title));
}

void InfoCard::setOpens(bool opens) { chevron_->setVisible(opens); }

void InfoCard::setTitleShown(bool shown) { title_->setVisible(shown); }

// Reads the chevron's own flag, so the answer also holds while the card itself is off screen, when
// isVisible() would be false.
bool InfoCard::opens() const { return !chevron_->isHidden(); }

void InfoCard::setFooter(QWidget* footer) {
  // The old footer lives on until control returns to the event loop. A null footer just removes
  // the old one.
  if (footer_) footer_->deleteLater();
  footer_ = footer;
  if (footer_) texts_->addWidget(footer_);
}

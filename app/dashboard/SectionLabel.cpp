/*
 * Builds a QLabel that takes its text as plain text, so markup shows literally, in the section
 * font and tertiary colour.
 */
#include "dashboard/SectionLabel.hpp"

#include "dashboard/Labels.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/QtColour.hpp"

SectionLabel::SectionLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setText(text);
  setFont(BundledFonts::font(Fonts::section));
  setLabelColour(this, qtColour(Palette::textTertiary));
}

#pragma once

#include <QLabel>
#include <QString>
#include <string>

#include "visual/Colour.hpp"
#include "visual/Fonts.hpp"

/// A label of the tabs: plain text (never markup) in a font token and a colour, on one line or
/// wrapping onto as many lines as it needs.
QLabel* tabText(const QString& text, const FontToken& font, const Colour& colour, bool wrap, QWidget* parent = nullptr);
inline QLabel* tabText(const std::string& text, const FontToken& font, const Colour& colour, bool wrap,
                       QWidget* parent = nullptr) {
  return tabText(QString::fromStdString(text), font, colour, wrap, parent);
}
/// Changes a label's colour.
void setTextColour(QLabel* label, const Colour& colour);

#pragma once
// Single-line plain texts and drawn symbols, as every dashboard view uses them.
#include <QLabel>
#include <QWidget>
#include <string>
#include <string_view>

#include "visual/Colour.hpp"
#include "visual/Fonts.hpp"

/// A plain-text label (never rich text) in a font token and a colour.
QLabel* plainLabel(const QString& text, const FontToken& font, const Colour& colour, QWidget* parent = nullptr);
/// Changes a label's colour.
void setLabelColour(QLabel* label, const QColor& colour);
inline QString qText(const std::string& text) { return QString::fromStdString(text); }

/// A symbol of the kit drawn centred in the widget's frame.
class SymbolView : public QWidget {
 public:
  SymbolView(std::string_view symbol, double pixelSize, const Colour& colour, QWidget* parent = nullptr);
  void setSymbol(std::string_view symbol);
  const std::string& symbol() const { return symbol_; }
  void setColour(const QColor& colour);
  const QColor& colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::string symbol_;
  double pixelSize_;
  QColor colour_;
};

/// A symbol on a rounded square tile of its tint (the icons of cards).
class SymbolTile : public QWidget {
 public:
  /// `side` square, corner `radius`, the tile filled with `tint` at `fillOpacity`.
  SymbolTile(std::string_view symbol, double pixelSize, const Colour& tint, double side, double radius,
             double fillOpacity, QWidget* parent = nullptr);
  void setSymbol(std::string_view symbol);
  const std::string& symbol() const { return symbol_; }
  void setTint(const Colour& tint);
  const Colour& tint() const { return tint_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::string symbol_;
  double pixelSize_;
  Colour tint_;
  double radius_;
  double fillOpacity_;
};

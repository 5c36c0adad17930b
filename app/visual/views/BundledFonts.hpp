#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include "visual/Fonts.hpp"

class QPainter;

/// The fonts the application carries as resources, so every screen (and every screenshot)
/// looks the same whatever the machine has installed: Inter sets the default design,
/// Quicksand Bold the rounded one, DejaVu Sans Mono fixed-width text, Material Icons the
/// symbols. Sizes are pixel sizes: one point is one logical pixel.
namespace BundledFonts {

inline constexpr const char* kInter = "Inter";
inline constexpr const char* kRounded = "Quicksand";
inline constexpr const char* kMono = "DejaVu Sans Mono";
inline constexpr const char* kIcons = "Material Icons";

/// Registers the bundled fonts with Qt; safe to call more than once. False when a
/// resource could not be loaded.
bool install();

/// The font of a token.
QFont font(const FontToken& token);
/// The icon font at a pixel size.
QFont icons(double pixelSize);
/// The fixed-width font at a pixel size.
QFont mono(double pixelSize);

/// The width of a figure of `font`, the zero's: digits drawn with `drawFigures` sit in cells
/// this wide (a wider digit reaches into its side bearings).
double digitCell(const QFont& font);
/// The width `text` takes with every digit in a figure cell.
double figuresWidth(const QFont& font, const QString& text);
/// Draws `text` centred in `frame`, every digit centred in a figure cell, so changing figures
/// do not shift (the font has no tabular-figures switch here).
void drawFigures(QPainter& painter, const QRectF& frame, const QString& text);

}  // namespace BundledFonts

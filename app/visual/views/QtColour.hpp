#pragma once

#include <QColor>

#include "visual/Colour.hpp"

/// The kit's colour as Qt's (sRGB, components kept as doubles).
inline QColor qtColour(const Colour& c) { return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.opacity)); }

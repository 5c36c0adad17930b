#pragma once
// Paints the parts of the notch's content: the small battery, a moment, the card and a device.
#include <QImage>
#include <functional>
#include <optional>
#include <string>

#include "notch/model/NotchState.hpp"

class QPainter;
class QRectF;

namespace NotchPaint {

/// A device's picture by model code; none draws the device's symbol.
using DeviceArt = std::function<std::optional<QImage>(const std::string& model)>;

/// The battery glyph with its body's top-left at `origin`.
void battery(QPainter& p, QPointF origin, double level, const Accent& accent, bool bolt, double width);
/// A moment inside a shape of `shape` at the painter's origin.
void moment(QPainter& p, NotchMoment moment, const NotchContent& content, const NotchSize& notch,
            const NotchSize& shape, double fill);
/// The card inside a shape `width` wide at the painter's origin.
void card(QPainter& p, const NotchContent& content, const NotchSize& notch, double width, const DeviceArt& art = {});

}  // namespace NotchPaint

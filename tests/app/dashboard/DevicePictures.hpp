#pragma once
// Drawn device pictures for the device art and picture tests: a phone with a flat screen, a
// ring whose centre is transparent, and a source that hands them out by model code and counts
// how often it was asked.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <map>
#include <memory>
#include <string>

#include "dashboard/DeviceArt.hpp"

/// A phone seen from the front: a dark rounded body and a flat screen inset in it.
inline QImage drawnPhone(QSize size = {512, 512}) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = size.width(), h = size.height();
  QPainterPath body;
  body.addRoundedRect(QRectF(w * 0.27, h * 0.06, w * 0.46, h * 0.88), w * 0.07, w * 0.07);
  p.fillPath(body, QColor(178, 182, 194));
  QPainterPath screen;
  screen.addRoundedRect(QRectF(w * 0.295, h * 0.085, w * 0.41, h * 0.83), w * 0.05, w * 0.05);
  p.fillPath(screen, QColor(22, 24, 33));
  return image;
}

/// A ring: opaque outside, transparent in the middle.
inline QImage drawnRing() {
  QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath ring;
  ring.addEllipse(QPointF(256, 256), 220, 220);
  ring.addEllipse(QPointF(256, 256), 120, 120);
  p.fillPath(ring, QColor(200, 90, 60));
  return image;
}

class FixturePictures final : public DeviceArtSource {
 public:
  std::map<std::string, QImage> pictures;
  std::shared_ptr<int> asked = std::make_shared<int>(0);

  std::optional<QImage> picture(const std::string& model) override {
    ++*asked;
    if (auto it = pictures.find(model); it != pictures.end()) return it->second;
    return std::nullopt;
  }
};

/// A source with the phone under "iPhone15,2" and the ring under "Ring1,1".
inline std::unique_ptr<FixturePictures> fixturePictures() {
  auto source = std::make_unique<FixturePictures>();
  source->pictures["iPhone15,2"] = drawnPhone({300, 600});
  source->pictures["Ring1,1"] = drawnRing();
  return source;
}

#include "visual/views/Glow.hpp"

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

// Three box blurs in a row come close to a Gaussian of the same radius.
void boxBlur(QImage& img, int r) {
  if (r <= 0) return;
  const int w = img.width(), h = img.height();
  std::vector<int> line(std::max(w, h));
  auto pass = [&](bool horizontal) {
    const int n = horizontal ? w : h, m = horizontal ? h : w;
    for (int j = 0; j < m; ++j) {
      auto at = [&](int i) -> uchar& { return horizontal ? img.scanLine(j)[i] : img.scanLine(i)[j]; };
      for (int i = 0; i < n; ++i) line[i] = at(i);
      int sum = 0;
      for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? line[i] : 0;
      for (int i = 0; i < n; ++i) {
        at(i) = uchar(sum / (2 * r + 1));
        const int out = i - r, in = i + r + 1;
        sum += (in < n ? line[in] : 0) - (out >= 0 ? line[out] : 0);
      }
    }
  };
  for (int k = 0; k < 3; ++k) {
    pass(true);
    pass(false);
  }
}

std::atomic<long long> blurCount{0};

QCache<QByteArray, QImage>& cache() {
  static QCache<QByteArray, QImage> c(64);
  return c;
}

// The masks tinted in a colour, by mask and colour: a glow that repaints with its view (a
// pulse, moving dashes above it) is one copy. Costs are kilobytes, 4 MB at most.
QCache<QByteArray, QImage>& tintedCache() {
  static QCache<QByteArray, QImage> c(4096);
  return c;
}

// A mask's key: its size, radius and outline, in hundredths of a point.
QByteArray maskKey(const QPainterPath& local, const QRectF& bounds, double radius) {
  std::vector<qint64> numbers{std::llround(bounds.width() * 100), std::llround(bounds.height() * 100),
                              std::llround(radius * 100)};
  numbers.reserve(numbers.size() + 3 * static_cast<std::size_t>(local.elementCount()));
  for (int i = 0; i < local.elementCount(); ++i) {
    const auto e = local.elementAt(i);
    numbers.push_back(e.type);
    numbers.push_back(std::llround(e.x * 100));
    numbers.push_back(std::llround(e.y * 100));
  }
  return QByteArray(reinterpret_cast<const char*>(numbers.data()),
                    static_cast<qsizetype>(numbers.size() * sizeof(qint64)));
}

}  // namespace

void Glow::draw(QPainter& painter, const QPainterPath& shape, const QColor& colour, double radius, QPointF offset) {
  if (colour.alpha() == 0 || shape.isEmpty()) return;
  const QRectF bounds = shape.boundingRect();
  const int margin = int(std::ceil(radius * 1.5)) + 1;
  const QPainterPath local = shape.translated(-bounds.topLeft());
  QByteArray key = maskKey(local, bounds, radius);
  const QByteArray shapeKey = key;
  const quint64 rgba = colour.rgba64();
  key.append(reinterpret_cast<const char*>(&rgba), sizeof rgba);
  // The tinted copy first: where it is kept, its mask is not needed (nor blurred again when
  // other shapes have pushed it out of its own cache).
  if (const QImage* tinted = tintedCache().object(key)) {
    painter.drawImage(bounds.topLeft() + offset - QPointF(margin, margin), *tinted);
    return;
  }
  QImage* mask = cache().object(shapeKey);
  if (!mask) {
    auto* img = new QImage(int(std::ceil(bounds.width())) + 2 * margin, int(std::ceil(bounds.height())) + 2 * margin,
                           QImage::Format_Alpha8);
    img->fill(0);
    {
      QPainter p(img);
      p.setRenderHint(QPainter::Antialiasing);
      p.translate(margin, margin);
      p.fillPath(local, Qt::black);
    }
    // A shadow radius is about twice the Gaussian's deviation; a box of that size blurs alike.
    boxBlur(*img, int(std::lround(radius / 2)));
    ++blurCount;
    cache().insert(shapeKey, img);
    mask = img;
  }
  QImage tinted(mask->size(), QImage::Format_ARGB32_Premultiplied);
  tinted.fill(colour);
  {
    QPainter p(&tinted);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, *mask);
  }
  painter.drawImage(bounds.topLeft() + offset - QPointF(margin, margin), tinted);
  // The cache holds a shared copy (it drops one larger than all it may hold).
  tintedCache().insert(key, new QImage(tinted), std::max<qsizetype>(1, tinted.sizeInBytes() / 1024));
}

long long Glow::blurs() { return blurCount.load(); }

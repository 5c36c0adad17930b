#include "notch/NotchPaint.hpp"

#include <QCache>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "model/Formatting.hpp"
#include "notch/model/NotchLooks.hpp"
#include "texts/MeaningHeat.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

using W = FontToken::Weight;
using D = FontToken::Design;

constexpr FontToken captionFont{11.5, W::medium, D::standard};
constexpr FontToken smallFont{11.5, W::regular, D::standard};
constexpr FontToken titleFont{13, W::semibold, D::standard};
constexpr FontToken devicePercentFont{13, W::semibold, D::standard};
constexpr FontToken momentNumberFont{15, W::semibold, D::rounded};
constexpr FontToken cardPercentFont{24, W::bold, D::rounded};

QString qs(const std::string& s) { return QString::fromStdString(s); }

QLinearGradient vertical(const Accent& accent, double top, double bottom) {
  QLinearGradient g(0, top, 0, bottom);
  g.setColorAt(0, qtColour(accent.top));
  g.setColorAt(1, qtColour(accent.bottom));
  return g;
}

/// A symbol filled with the warning accent's gradient, top to bottom, centred in `frame`.
void gradientSymbol(QPainter& p, const char* name, const QRectF& frame, double pixelSize) {
  const int side = int(std::ceil(pixelSize * 1.25));
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter ip(&image);
    Icons::draw(ip, name, QRectF(0, 0, side, side), pixelSize, Qt::white);
    ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
    ip.fillRect(image.rect(), vertical(Accent::warning, 0, side));
  }
  p.drawImage(QPointF(frame.center().x() - side / 2.0, frame.center().y() - side / 2.0), image);
}

/// One line of `text` in `frame`: shrunk down to `minScale` of the font's size to fit, then cut
/// with an ellipsis.
void oneLine(QPainter& p, const QString& text, const QRectF& frame, const FontToken& token, double minScale,
             Qt::Alignment align) {
  QFont font = BundledFonts::font(token);
  double width = QFontMetricsF(font).horizontalAdvance(text);
  if (width > frame.width() && width > 0) {
    const double scale = std::max(minScale, frame.width() / width);
    font.setPixelSize(std::max(1, int(std::floor(token.size * scale))));
  }
  p.setFont(font);
  const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, frame.width());
  p.drawText(frame, int(align | Qt::TextSingleLine), shown);
}

/// Lays `text` out in lines `width` wide, at most `maxLines` (the last one cut with an
/// ellipsis); gives the lines' height, and draws them at `origin` when `draw`.
double wrapped(QPainter& p, const QString& text, QPointF origin, double width, const FontToken& token, int maxLines,
               bool draw) {
  const QFont font = BundledFonts::font(token);
  const QFontMetricsF m(font);
  QTextLayout layout(text, font);
  layout.beginLayout();
  std::vector<QString> lines;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (int(lines.size()) == maxLines - 1) {
      lines.push_back(m.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
      break;
    }
    lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  if (draw) {
    p.setFont(font);
    double y = origin.y();
    for (const QString& line : lines) {
      p.drawText(QRectF(origin.x(), y, width, m.height()), int(Qt::AlignLeft | Qt::AlignVCenter), line);
      y += m.height();
    }
  }
  return double(lines.size()) * m.height();
}

/// Title over detail, spacing 2; gives the height.
double titleAndDetail(QPainter& p, const QString& title, const QString& detail, QPointF origin, double width,
                      bool draw) {
  const double titleHeight = QFontMetricsF(BundledFonts::font(titleFont)).height();
  if (draw) {
    p.setPen(Qt::white);
    p.setFont(BundledFonts::font(titleFont));
    const QString shown = QFontMetricsF(p.font()).elidedText(title, Qt::ElideRight, width);
    p.drawText(QRectF(origin.x(), origin.y(), width, titleHeight), int(Qt::AlignLeft | Qt::AlignVCenter), shown);
    p.setPen(qtColour(Colour::white(0.65)));
  }
  return titleHeight + 2 + wrapped(p, detail, {origin.x(), origin.y() + titleHeight + 2}, width, smallFont, 3, draw);
}

void device(QPainter& p, const DeviceItem& d, QPointF origin, double height, const NotchPaint::DeviceArt& art,
            double* widthOut) {
  const QFont percentFont = BundledFonts::font(devicePercentFont);
  const QString percent = qs(Formatting::percent(d.percent));
  const double percentWidth = BundledFonts::figuresWidth(percentFont, percent);
  const QFont ageFont = BundledFonts::font(smallFont);
  const double ageWidth = d.age ? QFontMetricsF(ageFont).horizontalAdvance(qs(*d.age)) : 0;
  const double width = 26 + 6 + percentWidth + (d.age ? 6 + ageWidth : 0);
  if (widthOut) *widthOut = width;

  // A stale entry is drawn in grey: into a layer that is then desaturated.
  QImage layer(int(std::ceil(width)) + 2, int(std::ceil(height)) + 2, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    lp.setRenderHint(QPainter::SmoothPixmapTransform);
    lp.setRenderHint(QPainter::TextAntialiasing);
    const QRectF pic(0, (height - 26) / 2, 26, 26);
    std::optional<QImage> image = art ? art(d.model) : std::nullopt;
    if (image && !image->isNull())
      lp.drawImage(pic, *image);
    else
      Icons::draw(lp, d.symbol, pic, 15, qtColour(Colour::white(0.8)));
    lp.setPen(qtColour(NotchLooks::deviceColour(d)));
    lp.setFont(percentFont);
    BundledFonts::drawFigures(lp, QRectF(32, 0, percentWidth, height), percent);
    if (d.age) {
      lp.setPen(qtColour(Colour::white(0.5)));
      lp.setFont(ageFont);
      lp.drawText(QRectF(32 + percentWidth + 6, 0, ageWidth + 1, height), int(Qt::AlignLeft | Qt::AlignVCenter),
                  qs(*d.age));
    }
  }
  if (d.stale) {
    for (int y = 0; y < layer.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
      for (int x = 0; x < layer.width(); ++x) {
        const int grey = qGray(line[x]);
        line[x] = qRgba(std::min(grey, qAlpha(line[x])), std::min(grey, qAlpha(line[x])),
                        std::min(grey, qAlpha(line[x])), qAlpha(line[x]));
      }
    }
  }
  p.drawImage(origin, layer);
}

}  // namespace

namespace NotchPaint {

static void drawBattery(QPainter& p, QPointF origin, double level, const Accent& accent, bool bolt, double width) {
  const auto l = NotchBatteryLayout::of(level, width);
  const double h = l.body.height;
  p.save();
  p.translate(origin);
  p.setRenderHint(QPainter::Antialiasing);
  // Outline.
  p.setPen(QPen(qtColour(Colour::white(0.45)), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(roundedShape(qtRect(l.body).adjusted(0.6, 0.6, -0.6, -0.6), 0.3 * h));
  // Fill with its glow and gloss.
  if (l.fill.width > 0 && l.fill.height > 0) {
    const QPainterPath fill = roundedShape(qtRect(l.fill), 0.2 * h);
    // The glow's shape in whole points: a count-up then blurs a few dozen shapes once each
    // (the glows are cached by shape) instead of one per frame.
    QRectF glowRect = qtRect(l.fill);
    glowRect.setWidth(std::max(1.0, std::round(glowRect.width())));
    Glow::draw(p, roundedShape(glowRect, 0.2 * h), qtColour(accent.top.faded(0.6)), 4);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(accent, l.fill.y, l.fill.bottom()));
    p.drawPath(fill);
    QLinearGradient gloss(0, l.fill.y, 0, l.fill.centreY());
    gloss.setColorAt(0, qtColour(Colour::white(0.35)));
    gloss.setColorAt(1, qtColour(Colour::clear()));
    p.setBrush(gloss);
    p.drawPath(fill);
  }
  // Bolt across the whole body.
  if (bolt) {
    const double size = 0.62 * h;
    const QRectF frame = qtRect(l.body);
    QPainterPath shadowShape;
    shadowShape.addEllipse(frame.center(), size * 0.3, size * 0.45);
    Glow::draw(p, shadowShape, qtColour(Colour::black(0.4)), 1.5);
    Icons::draw(p, "bolt.fill", frame, size * 1.15, Qt::white);
  }
  // Tip.
  p.setPen(Qt::NoPen);
  p.setBrush(qtColour(Colour::white(0.45)));
  p.drawPath(roundedShape(qtRect(l.tip), 1));
  p.restore();
}

void battery(QPainter& p, QPointF origin, double level, const Accent& accent, bool bolt, double width) {
  // Drawn once per look and kept: a count-up shows each look in turn, frame after frame.
  // The fill is kept in quarter points, finer than a pixel shows.
  const double fraction = std::isnan(level) ? 0 : std::clamp(level, 0.0, 1.0);
  const double quarters = std::round(std::max(0.0, width - 5) * fraction * 4);
  const double shown = width > 5 ? quarters / 4 / (width - 5) : 0;
  const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QString key = QString::asprintf("%g/%g/%g/%d/%08x/%08x", width, quarters, ratio, int(bolt),
                                        qtColour(accent.top).rgba(), qtColour(accent.bottom).rgba());
  static QCache<QString, QImage> cache(256);
  constexpr double margin = 8;  // room for the fill's glow
  QImage* image = cache.object(key);
  if (!image) {
    const double total = NotchBatteryLayout::totalWidth(width) + 2 * margin;
    const double height = width / 2 + 2 * margin;
    image = new QImage(int(std::ceil(total * ratio)), int(std::ceil(height * ratio)),
                       QImage::Format_ARGB32_Premultiplied);
    image->setDevicePixelRatio(ratio);
    image->fill(Qt::transparent);
    {
      QPainter ip(image);
      drawBattery(ip, {margin, margin}, shown, accent, bolt, width);
    }
    cache.insert(key, image);
  }
  p.drawImage(origin - QPointF(margin, margin), *image);
}

void moment(QPainter& p, NotchMoment m, const NotchContent& content, const NotchSize& notch, const NotchSize& shape,
            double fill) {
  const auto layout = MomentLayout::of(shape, notch);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Left of the notch: the battery, or the thermometer when hot.
  if (auto b = NotchLooks::momentBattery(m, content)) {
    const double width = 34;
    const double total = NotchBatteryLayout::totalWidth(width);
    const QRectF left = qtRect(layout.left);
    battery(p, {left.center().x() - total / 2, left.center().y() - width / 4}, fill, b->accent, b->bolt, width);
  } else {
    gradientSymbol(p, "thermometer.high", qtRect(layout.left), 17);
  }
  // Right of it: the number.
  if (auto number = NotchLooks::momentNumber(m, content, fill)) {
    p.setPen(Qt::white);
    p.setFont(BundledFonts::font(momentNumberFont));
    BundledFonts::drawFigures(p, qtRect(layout.right), qs(*number));
  }
  // Below: the caption.
  // The caption stays while the moment shows: laid out once and kept as an image.
  const QString caption = qs(NotchLooks::momentCaption(m, content));
  const QRectF frame = qtRect(layout.caption);
  const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  static QCache<QString, QImage> captions(8);
  const QString key = QString::asprintf("%g/%g/%g/", frame.width(), frame.height(), ratio) + caption;
  QImage* image = captions.object(key);
  if (!image && frame.width() > 0 && frame.height() > 0) {
    image = new QImage(int(std::ceil(frame.width() * ratio)), int(std::ceil(frame.height() * ratio)),
                       QImage::Format_ARGB32_Premultiplied);
    image->setDevicePixelRatio(ratio);
    image->fill(Qt::transparent);
    {
      QPainter ip(image);
      ip.setRenderHint(QPainter::TextAntialiasing);
      ip.setPen(qtColour(Colour::white(0.75)));
      oneLine(ip, caption, QRectF(0, 0, frame.width(), frame.height()), captionFont, 0.8, Qt::AlignCenter);
    }
    captions.insert(key, image);
  }
  if (image) p.drawImage(frame.topLeft(), *image);
  p.restore();
}

void card(QPainter& p, const NotchContent& content, const NotchSize& notch, double width, const DeviceArt& art) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double left = 18;
  const double inner = width - 36;
  double y = std::max(0.0, notch.height - 6) + 12;

  // The battery, the percent, the headline and the detail.
  {
    const double batteryWidth = 46;
    const double batteryTotal = NotchBatteryLayout::totalWidth(batteryWidth);
    const QFont percentFont = BundledFonts::font(cardPercentFont);
    const QString percent = qs(Formatting::percent(content.snapshot.percent));
    const double percentWidth = BundledFonts::figuresWidth(percentFont, percent);
    const double textX = left + batteryTotal + 14 + percentWidth + 14;
    const double textWidth = std::max(0.0, left + inner - textX);
    const double textHeight = titleAndDetail(p, qs(content.headline), qs(content.detail), {textX, y}, textWidth, false);
    const double rowHeight = std::max({textHeight, batteryWidth / 2, QFontMetricsF(percentFont).height()});
    const double mid = y + rowHeight / 2;
    battery(p, {left, mid - batteryWidth / 4}, content.snapshot.percent / 100.0, content.accent,
            content.snapshot.charging, batteryWidth);
    p.setPen(Qt::white);
    p.setFont(percentFont);
    BundledFonts::drawFigures(p, QRectF(left + batteryTotal + 14, y, percentWidth, rowHeight), percent);
    titleAndDetail(p, qs(content.headline), qs(content.detail), {textX, mid - textHeight / 2}, textWidth, true);
    y += rowHeight + 12;
  }

  // The heat report.
  if (content.heat) {
    const double textX = left + 46 + 10;
    const double textWidth = std::max(0.0, left + inner - textX);
    gradientSymbol(p, "thermometer.high", QRectF(left, y, 46, QFontMetricsF(BundledFonts::font(titleFont)).height()),
                   13);
    const double h = titleAndDetail(p, qs(Meaning::Heat::title(*content.heat)), qs(Meaning::Heat::fix(*content.heat)),
                                    {textX, y}, textWidth, true);
    y += h + 12;
  }

  // The devices.
  if (!content.devices.empty()) {
    double x = left;
    const double rowHeight = 26;
    for (const DeviceItem& d : content.devices) {
      double w = 0;
      device(p, d, {x, y}, rowHeight, art, &w);
      x += w + 16;
      if (x > left + inner) break;
    }
  }
  p.restore();
}

}  // namespace NotchPaint

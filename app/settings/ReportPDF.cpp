/*
 * Lays out a health report on one page and returns it as PDF bytes. render() sets up a writer
 * whose unit is one point and passes a painter to drawPage(), which works downwards: each section
 * draws at a running y and adds the height it used, while the footer is placed from the bottom
 * edge. The text and table helpers return their height and can measure without drawing. The health
 * card depends on this, since its background must be sized and painted before the words on it.
 */
#include "settings/ReportPDF.hpp"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "model/AppInfo.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningCharger.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Icons.hpp"

namespace {

using W = FontToken::Weight;
using D = FontToken::Design;

const QColor kInk = QColor::fromRgbF(0.07f, 0.08f, 0.11f);
const QColor kSecondary = QColor::fromRgbF(0.29f, 0.31f, 0.36f);
const QColor kMuted = QColor::fromRgbF(0.40f, 0.42f, 0.48f);
const QColor kHairline = QColor::fromRgbF(0.89f, 0.90f, 0.92f);
const QColor kCardFill = QColor::fromRgbF(0.96f, 0.97f, 0.98f);
const QColor kBlueTop = QColor::fromRgbF(0.18f, 0.55f, 0.85f);
const QColor kBlue = QColor::fromRgbF(0.23f, 0.42f, 1.00f);
const QColor kServiceOrange = QColor::fromRgbF(0.88f, 0.48f, 0.12f);
const QColor kServiceText = QColor::fromRgbF(0.70f, 0.36f, 0.05f);

QString qs(const std::string& s) { return QString::fromStdString(s); }

QFont font(double size, W weight = W::regular, D design = D::standard) {
  QFont f = BundledFonts::font(FontToken{size, weight, design});
  // Without shaping: the font's contextual forms (a bracket before a capital, a dash between
  // figures) would be glyphs the PDF cannot map back to text, lost to search and copy.
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

// `top` and `bottom` are positions on the page, not relative to a shape, so they must match the
// place where the gradient is painted.
QLinearGradient blue(double top, double bottom) {
  QLinearGradient g(0, top, 0, bottom);
  g.setColorAt(0, kBlueTop);
  g.setColorAt(1, kBlue);
  return g;
}

/// Wrapped text in a column `width` wide; gives its height and draws it at (x, y) when asked.
/// `extra` adds space between lines.
double text(QPainter& p, const QString& s, double x, double y, double width, const QFont& f, const QColor& c,
            bool draw = true, Qt::Alignment align = Qt::AlignLeft, double extra = 0) {
  const QFontMetricsF m(f);
  // Qt's own wrapping takes no extra line spacing, so only a positive `extra` needs the line
  // breaking further down.
  if (extra <= 0) {
    // The huge height leaves the width as the only limit. Drawing uses the same wrap flag and
    // width, so the lines fall as they were measured.
    const QRectF box = m.boundingRect(QRectF(0, 0, width, 1e6), int(Qt::TextWordWrap | align), s);
    if (draw) {
      p.setFont(f);
      p.setPen(c);
      p.drawText(QRectF(x, y, width, box.height()), int(Qt::TextWordWrap | align | Qt::AlignTop), s);
    }
    return box.height();
  }
  // With extra line spacing: break into lines first.
  QStringList lines;
  QString line;
  // Fills each line with as many words as fit, breaking only at spaces. A word wider than the
  // column is not split: the check for an empty line lets it stand on a line of its own.
  for (const QString& word : s.split(' ')) {
    const QString candidate = line.isEmpty() ? word : line + ' ' + word;
    if (!line.isEmpty() && m.horizontalAdvance(candidate) > width) {
      lines << line;
      line = word;
    } else {
      line = candidate;
    }
  }
  if (!line.isEmpty()) lines << line;
  const double step = m.height() + extra;
  if (draw) {
    p.setFont(f);
    p.setPen(c);
    for (int i = 0; i < lines.size(); ++i)
      p.drawText(QRectF(x, y + i * step, width, m.height()), int(align | Qt::AlignTop), lines[i]);
  }
  // The space after the last line is taken off again: three lines of height 12 with 1.5 extra have
  // a step of 13.5 and give 40.5 - 1.5 = 39.
  return lines.isEmpty() ? 0 : lines.size() * step - extra;
}

void hairline(QPainter& p, double x, double y, double width, double height) { p.fillRect(QRectF(x, y, width, height), kHairline); }

/// A table: its title, then each row between hairlines; gives its height.
double table(QPainter& p, const QString& title, const std::vector<HealthReport::Row>& rows, double x, double y,
             double width, bool draw) {
  double at = y;
  at += text(p, title, x, at, width, font(11, W::semibold), kInk, draw) + 6;
  const QFont labelFont = font(10);
  const QFont valueFont = font(10, W::medium);
  const QFont noteFont = font(9);
  for (const auto& row : rows) {
    if (draw) hairline(p, x, at, width, 1);
    at += 1;
    const QString label = qs(row.label);
    const double labelWidth = QFontMetricsF(labelFont).horizontalAdvance(label);
    // The value gets what the label leaves after a gap of 12, and at least 20. With a width of 240
    // and a label of 90 that is 138, so the value column starts at x + 102 and ends at the right
    // edge.
    const double valueWidth = std::max(20.0, width - labelWidth - 12);
    const double valueX = x + width - valueWidth;
    // `right` is the height of the value, plus that of the note and a gap of 2 when there is one.
    double right = text(p, qs(row.value), valueX, at + 6, valueWidth, valueFont, kInk, draw, Qt::AlignRight);
    if (row.note)
      right += 2 + text(p, qs(*row.note), valueX, at + 6 + right + 2, valueWidth, noteFont, kMuted, draw, Qt::AlignRight);
    // One unit more than measured, so that rounding does not wrap the label.
    const double left = text(p, label, x, at + 6, labelWidth + 1, labelFont, kSecondary, draw);
    // The taller side sets the row height. A value of 12 with a note of 11 gives 12 + 2 + 11 = 25,
    // so a one-line label still gets a row of 37 with the padding.
    at += 6 + std::max(left, right) + 6;
  }
  if (draw) hairline(p, x, at, width, 1);
  // The extra 1 is the closing hairline, which is drawn even when there are no rows.
  return at + 1 - y;
}

void chart(QPainter& p, const ReportPage::Chart& c, const QRectF& area, const Calendar& calendar) {
  const QFont axis = font(8.5);
  const QFontMetricsF m(axis);
  // The label for 100 percent sets the room to the left of the plot, with a gap of 6; the room
  // below it is one line for the dates and a gap of 4.
  const double axisWidth = m.horizontalAdvance(qs(Formatting::percent(100))) + 6;
  const QRectF plot(area.left() + axisWidth, area.top(), area.width() - axisWidth, area.height() - m.height() - 4);
  const auto px = [&](Date d) { return plot.left() + c.xFraction(d) * plot.width(); };
  // Page coordinates grow downwards, so the fraction is taken off the bottom: in a plot 160 high,
  // 0.25 lies 40 above the lower edge.
  const auto py = [&](double v) { return plot.bottom() - c.yFraction(v) * plot.height(); };

  p.setFont(axis);
  for (double v : c.valueMarks()) {
    // Half the line's thickness is taken off, so that it is centred on its value.
    hairline(p, plot.left(), py(v) - 0.25, plot.width(), 0.5);
    p.setPen(kMuted);
    p.drawText(QRectF(area.left(), py(v) - m.height() / 2, axisWidth - 6, m.height()), int(Qt::AlignRight | Qt::AlignVCenter),
               qs(Formatting::percent(int(v))));
  }
  for (Date d : c.dayMarks(calendar)) {
    hairline(p, px(d) - 0.25, plot.top(), 0.5, plot.height());
    const QString label = qs(Formatting::monthDay(d, calendar));
    const double w = m.horizontalAdvance(label);
    // Centred under its mark but kept inside the area. If the area ends at 547, a label 30 wide at
    // mark 545 would start at 530 and is moved to 517. The label must be narrower than the area,
    // or the clamp's bounds would cross.
    const double x = std::clamp(px(d) - w / 2, area.left(), area.right() - w);
    p.setPen(kMuted);
    p.drawText(QRectF(x, plot.bottom() + 4, w + 1, m.height()), int(Qt::AlignLeft | Qt::AlignTop), label);
  }

  p.save();
  // Cuts off whatever falls outside the plot; the restore at the end lifts the clip again.
  p.setClipRect(plot);
  // The 80 % rule and its note.
  QPen dashed(kServiceOrange, 1, Qt::CustomDashLine, Qt::FlatCap);
  // Dash lengths count in pen widths, so with a pen of 1 they are 4 points drawn and 3 left out.
  dashed.setDashPattern({4, 3});
  p.setPen(dashed);
  p.drawLine(QPointF(plot.left(), py(80)), QPointF(plot.right(), py(80)));
  const QFont note = font(8.5, W::semibold);
  p.setFont(note);
  p.setPen(kServiceText);
  p.drawText(QRectF(plot.left() + 2, py(80) - 2 - QFontMetricsF(note).height(), plot.width(), QFontMetricsF(note).height()),
             int(Qt::AlignLeft | Qt::AlignBottom), qs(Meaning::serviceLine()));
  // The health line through every point, without bumps the data does not have.
  std::vector<std::pair<double, double>> xy;
  for (const auto& point : c.points) xy.emplace_back(px(point.date), py(point.percent));
  // Without points the grid and the 80 percent rule stand alone.
  if (!xy.empty()) {
    QPainterPath path(QPointF(xy.front().first, xy.front().second));
    for (const auto& curve : ReportPage::monotoneCurves(xy))
      path.cubicTo(curve.c1x, curve.c1y, curve.c2x, curve.c2y, curve.x, curve.y);
    p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The last point: a dot of 28 square points.
    const double r = std::sqrt(28.0) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(xy.back().first, xy.back().second), r, r);
  }
  p.restore();
}

}  // namespace

namespace ReportPDF {

void drawPage(QPainter& p, const HealthReport& report, ReportPage::Size size, const Calendar& calendar) {
  // Paired with the restore at the end, so the caller's painter keeps its own pen, brush, font and
  // hints.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.fillRect(QRectF(0, 0, size.width, size.height), Qt::white);
  const double left = 48;
  // Takes off the left margin of 48 and an equal one on the right: a page 595 wide leaves 499.
  const double width = size.width - 96;
  double y = 44;

  // Brand row: badge, product name, date.
  {
    QPainterPath badge;
    badge.addRoundedRect(QRectF(left, y, 18, 18), 5, 5);
    p.fillPath(badge, blue(y, y + 18));
    Icons::draw(p, "bolt.fill", QRectF(left, y, 18, 18), 11, Qt::white);
    const QFont name = font(11, W::semibold);
    p.setFont(name);
    p.setPen(kInk);
    p.drawText(QRectF(left + 25, y, width / 2, 18), int(Qt::AlignLeft | Qt::AlignVCenter), qs(std::string(AppInfo::name)));
    p.setFont(font(10));
    p.setPen(kMuted);
    p.drawText(QRectF(left + width / 2, y, width / 2, 18), int(Qt::AlignRight | Qt::AlignVCenter), qs(report.date));
    y += 18 + 18;
  }
  y += text(p, qs(report.title), left, y, width, font(26, W::bold), kInk);

  // Health card.
  y += 22;
  {
    const double pad = 18;
    const double figureWidth = 104;
    // Padding, figure column, then a divider of 0.75 with 22 on either side. From a left margin of
    // 48 this gives 214.75, and on a page 595 wide the text column is 314.25.
    const double textX = left + pad + figureWidth + 22 + 0.75 + 22;
    const double textWidth = left + width - pad - textX;
    const QFont figureFont =
        report.healthPercent ? font(44, W::bold, D::rounded) : font(22, W::bold, D::rounded);
    const QString figure = report.healthPercent ? qs(Formatting::percent(double(*report.healthPercent)))
                                                : qs(Meaning::Report::healthUnknown());
    const QFont label = font(10, W::medium);
    // This pass only measures. The drawing below must use the same fonts, widths and spacing, or
    // the words no longer match the card's height. The label is counted as a single line.
    const double figureHeight = text(p, figure, 0, 0, figureWidth, figureFont, kInk, false, Qt::AlignHCenter) +
                                QFontMetricsF(label).height();
    const double detail = text(p, qs(report.healthDetail), 0, 0, textWidth, font(12.5, W::medium), kInk, false);
    const double definition = text(p, qs(report.definition), 0, 0, textWidth, font(10), kSecondary, false,
                                   Qt::AlignLeft, 1.5);
    // The taller column sets the card's height and the shorter one is centred beside it. With a
    // figure of 60 and a text of 80, the card is 80 + 36 = 116 high and the figure starts 10 lower
    // than the text.
    const double inner = std::max(figureHeight, detail + 6 + definition);
    const QRectF card(left, y, width, inner + 2 * pad);
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    p.fillPath(shape, kCardFill);
    p.setPen(QPen(kHairline, 0.75));
    p.setBrush(Qt::NoBrush);
    p.drawPath(QPainterPath(shape).translated(0, 0));
    const double top = y + pad;
    // The figure, painted with the blue gradient, over its label.
    const double figureTop = top + (inner - figureHeight) / 2;
    const double figureTextHeight = figureHeight - QFontMetricsF(label).height();
    p.setFont(figureFont);
    // A pen with a gradient brush colours the glyphs themselves; the gradient spans just the
    // figure, so its whole range shows there.
    p.setPen(QPen(QBrush(blue(figureTop, figureTop + figureTextHeight)), 1));
    p.drawText(QRectF(left + pad, figureTop, figureWidth, figureTextHeight), int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap),
               figure);
    text(p, qs(Meaning::Report::healthLabel()), left + pad, figureTop + figureTextHeight, figureWidth, label, kMuted, true,
         Qt::AlignHCenter);
    hairline(p, left + pad + figureWidth + 22, top + 4, 0.75, inner - 8);
    const double textTop = top + (inner - (detail + 6 + definition)) / 2;
    text(p, qs(report.healthDetail), textX, textTop, textWidth, font(12.5, W::medium), kInk);
    text(p, qs(report.definition), textX, textTop + detail + 6, textWidth, font(10), kSecondary, true, Qt::AlignLeft,
         1.5);
    y += card.height();
  }

  // Chart section.
  y += 26;
  {
    y += text(p, qs(Meaning::Report::sectionChart()), left, y, width, font(11, W::semibold), kInk) + 8;
    const auto c = ReportPage::Chart::of(report.chart, calendar);
    // When there is nothing to draw, the section takes no height and the caption moves up under
    // the title.
    if (c.drawn()) {
      chart(p, c, QRectF(left, y, width, 180), calendar);
      y += 180 + 8;
    }
    y += text(p, qs(report.chartCaption), left, y, width, font(10), kSecondary);
  }

  // Detail columns.
  y += 26;
  {
    // Two equal columns with 32 between them: a width of 499 gives 233.5 each, and the right one
    // starts at 313.5 on the page.
    const double column = (width - 32) / 2;
    // The height is not needed, since nothing is placed below the left column by a running
    // position.
    table(p, qs(Meaning::Report::sectionFigures()), report.figures, left, y, column, true);
    const double right = left + column + 32;
    double at = y + table(p, qs(Meaning::Report::sectionHighCharge()), report.highCharge, right, y, column, true);
    at += 8;
    at += text(p, qs(report.highChargeCaption), right, at, column, font(10), kSecondary);
    at += 6;
    text(p, qs(report.limitLine), right, at, column, font(10), kSecondary, true, Qt::AlignLeft, 1.5);
  }

  // Footer at the bottom margin.
  {
    // Measured first, because it is placed from the bottom up. On a page 842 high a footer of 11
    // starts at 842 - 44 - 11 = 787, and its hairline at 778.25.
    const double footer = text(p, qs(report.footer), left, 0, width, font(9), kMuted, false);
    const double footerTop = size.height - 44 - footer;
    hairline(p, left, footerTop - 8 - 0.75, width, 0.75);
    text(p, qs(report.footer), left, footerTop, width, font(9), kMuted);
  }
  p.restore();
}

std::optional<QByteArray> render(const HealthReport& report, ReportPage::Size size, const Calendar& calendar) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
  {
    // The block ends the painter's and the writer's lives before the buffer they write to is
    // closed.
    QPdfWriter writer(&buffer);
    // drawPage() counts in points, and 72 dots per inch make one unit exactly one point.
    writer.setResolution(72);
    // An exact match keeps the given size instead of a standard size close to it.
    writer.setPageSize(QPageSize(QSizeF(size.width, size.height), QPageSize::Point, QString(), QPageSize::ExactMatch));
    // The page draws its own margins; any set here would be added to them.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setCreator(QString());
    writer.setTitle(qs(report.title));
    QPainter painter;
    if (!painter.begin(&writer)) return std::nullopt;
    drawPage(painter, report, size, calendar);
    painter.end();
  }
  buffer.close();
  // No bytes count as a failure, so the caller does not save an empty file.
  if (bytes.isEmpty()) return std::nullopt;
  return bytes;
}

}  // namespace ReportPDF

/*
 * Lays out and paints the axes of a day chart, and offers the chart's data to assistive
 * technologies as a tree of chart, series and points. A derived chart supplies its value labels
 * through valueMarks, from which plot works out the drawing area; paintMarks then draws lines and
 * labels around the rectangle of the scale it is given. The accessible nodes hold no copy of the
 * data: they keep indices and read the view's current descriptor each time they are asked, so a
 * new descriptor shows through nodes made earlier.
 */
#include "dashboard/DayChartView.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <map>
#include <memory>

#include "visual/Fonts.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/QtColour.hpp"

namespace {

// Stands between the value labels and the plot; below the plot it is split, 3 above the date
// labels and 3 beneath them.
constexpr double kLabelGap = 6;
/// The least room between two labels of the time axis.
constexpr double kLabelSpacing = 6;
constexpr double kTopRoom = 6;

class ChartAccessible;

/// One series (a list) or one point of it (a list item), read from the chart as it is now.
class PartAccessible : public QAccessibleInterface {
 public:
  // A point of -1 stands for the series itself, and role, parent and the child methods all branch
  // on that sign. The chart pointer is not owned.
  PartAccessible(ChartAccessible* chart, int series, int point) : chart_(chart), series_(series), point_(point) {}

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return point_ < 0 ? QAccessible::List : QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    return s;
  }
  int series() const { return series_; }
  int point() const { return point_; }

 private:
  ChartAccessible* chart_;
  int series_;
  int point_;
};

/// The chart: role Chart, named by its title, described by its summary, a child per series.
class ChartAccessible : public QAccessibleWidget {
 public:
  explicit ChartAccessible(DayChartView* view) : QAccessibleWidget(view, QAccessible::Chart) {}
  // Once registered, the parts belong to Qt's accessibility registry and are released there by id.
  // They point back at this chart, so none of them may outlive it.
  ~ChartAccessible() override {
    for (auto& [key, id] : parts_) QAccessible::deleteAccessibleInterface(id);
  }

  // The cast holds because chartFactory makes this class only for an object it has checked to be a
  // DayChartView.
  const DayChartDescriptor& descriptor() const { return static_cast<DayChartView*>(widget())->descriptor(); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QString::fromStdString(descriptor().title);
    if (t == QAccessible::Description) return QString::fromStdString(descriptor().summary.value_or(""));
    return QAccessibleWidget::text(t);
  }
  int childCount() const override { return int(descriptor().series.size()); }
  QAccessibleInterface* child(int index) const override { return part(index, -1); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Series and points share one map, so the sign test keeps a point from being reported as a
    // direct child of the chart.
    for (const auto& [key, id] : parts_)
      if (QAccessible::accessibleInterface(id) == child && key.second < 0) return key.first;
    return -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  /// The interface of a series (point -1) or a point, made once and kept while the chart lives.
  QAccessibleInterface* part(int series, int point) const {
    // Sizes are compared as int so that point -1 passes, even for a series without points. The
    // range is checked before the map is searched: after a series shrinks from 10 points to 5, the
    // node kept for point 9 is no longer handed out.
    const auto& s = descriptor().series;
    if (series < 0 || series >= int(s.size())) return nullptr;
    if (point >= int(s[series].points.size())) return nullptr;
    const std::pair key{series, point};
    if (auto it = parts_.find(key); it != parts_.end()) return QAccessible::accessibleInterface(it->second);
    auto* made = new PartAccessible(const_cast<ChartAccessible*>(this), series, point);
    parts_.emplace(key, QAccessible::registerAccessibleInterface(made));
    return made;
  }

 private:
  mutable std::map<std::pair<int, int>, QAccessible::Id> parts_;
};

// Tells whether the indices still fit the current descriptor, since a node stays registered when
// its series or point has gone. The int cast matters here too: compared as unsigned, -1 would be
// larger than any size and each series would count as invalid.
bool PartAccessible::isValid() const {
  const auto& s = chart_->descriptor().series;
  if (series_ >= int(s.size())) return false;
  return point_ < int(s[series_].points.size());
}

QWindow* PartAccessible::window() const { return chart_->window(); }

QAccessibleInterface* PartAccessible::parent() const {
  return point_ < 0 ? static_cast<QAccessibleInterface*>(chart_) : chart_->part(series_, -1);
}

QAccessibleInterface* PartAccessible::child(int index) const {
  // A negative index has to be stopped here: part would take -1 to mean the series and return this
  // node as its own child.
  return point_ < 0 && index >= 0 ? chart_->part(series_, index) : nullptr;
}

int PartAccessible::childCount() const {
  if (point_ >= 0 || !isValid()) return 0;
  return int(chart_->descriptor().series[series_].points.size());
}

// Compares indices rather than pointers. Asked about a series node, it gives that node's point,
// -1, which is also the answer for no child.
int PartAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* p = dynamic_cast<const PartAccessible*>(child);
  return p && point_ < 0 && p->series() == series_ ? p->point() : -1;
}

QString PartAccessible::text(QAccessible::Text t) const {
  // The validity check must come before the lookups below, which index the series and its points
  // without a check of their own.
  if (t != QAccessible::Name || !isValid()) return {};
  const auto& d = chart_->descriptor();
  const auto& s = d.series[series_];
  if (point_ < 0) return QString::fromStdString(s.name);
  return QString::fromStdString(d.pointName(s.points[point_]));
}

// Parts have no area of their own and report the whole chart's; childAt accordingly finds none of
// them by position.
QRect PartAccessible::rect() const { return chart_->rect(); }

QAccessibleInterface* chartFactory(const QString& className, QObject* object) {
  // Qt asks the factories for an object's own class and then for each of its base classes, so a
  // derived chart arrives here under the base name as well.
  if (className == QLatin1String("DayChartView") && object && object->isWidgetType())
    if (auto* view = dynamic_cast<DayChartView*>(object)) return new ChartAccessible(view);
  return nullptr;
}

}  // namespace

DayChartView::DayChartView(QWidget* parent) : QWidget(parent) {
  // The static makes the first chart install the factory for the whole process, and later charts
  // skip it.
  static const bool installed = [] {
    QAccessible::installFactory(chartFactory);
    return true;
  }();
  (void)installed;
  setObjectName("DayChartView");
  setMinimumHeight(kHeight);
  setMaximumHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DayChartView::setDescriptor(DayChartDescriptor descriptor) {
  descriptor_ = std::move(descriptor);
  setAccessibleName(QString::fromStdString(descriptor_.title));
  setAccessibleDescription(QString::fromStdString(descriptor_.summary.value_or("")));
}

// With a widest label of 22.4 and a font height of 14.2, the left edge is ceil(28.4) = 29 and the
// strip below is ceil(20.2) = 21, which leaves 200 - 6 - 21 = 173 for the plot's height. A widget
// narrower than its labels gets a width of 0, not a negative one.
Rect DayChartView::plot() const {
  const QFontMetricsF m(BundledFonts::font(Fonts::section));
  double labels = 0;
  for (const auto& mark : valueMarks()) labels = std::max(labels, m.horizontalAdvance(QString::fromStdString(mark.label)));
  const double left = std::ceil(labels + kLabelGap);
  const double bottom = std::ceil(m.height() + kLabelGap);
  return {left, kTopRoom, std::max(0.0, width() - left), std::max(0.0, height() - kTopRoom - bottom)};
}

void DayChartView::paintMarks(QPainter& p, const ChartScale& scale, const std::vector<AxisMark>& xMarks,
                              double xGridOpacity, const std::vector<AxisMark>& yMarks) const {
  const QFont font = BundledFonts::font(Fonts::section);
  const QFontMetricsF m(font);
  p.setFont(font);
  const Rect& r = scale.plot;
  // Starts far to the left so that the first label is never dropped for lack of spacing.
  double taken = -1e9;  // where the last label drawn ends
  for (const auto& mark : xMarks) {
    // The half pixel puts a line one unit wide over a single column of pixels instead of across
    // two.
    const double x = std::round(scale.x(mark.value)) + 0.5;
    p.setPen(QPen(qtColour(Colour::white(xGridOpacity)), 1));
    p.drawLine(QPointF(x, r.y), QPointF(x, r.bottom()));
    // Beside its line, but never past the view's edge: a label with no room for its whole
    // name (the month that has only just begun) is left out rather than cut.
    const QString label = QString::fromStdString(mark.label);
    const double advance = m.horizontalAdvance(label);
    // In a view 560 wide, a label 30 wide whose line is at 550.5 moves back from 552.5 to 530. If
    // the label before it ended at 526, 530 is less than 532 and the text is skipped; its grid
    // line is already drawn.
    const double left = std::min(x + 2, width() - advance);
    if (left < taken + kLabelSpacing) continue;
    p.setPen(qtColour(Palette::textTertiary));
    p.drawText(QPointF(left, r.bottom() + kLabelGap / 2 + m.ascent()), label);
    taken = left + advance;
  }
  for (const auto& mark : yMarks) {
    const double y = std::round(scale.y(mark.value)) + 0.5;
    p.setPen(QPen(qtColour(Colour::white(0.06)), 1));
    p.drawLine(QPointF(r.x, y), QPointF(r.right(), y));
    p.setPen(qtColour(Palette::textTertiary));
    const QString label = QString::fromStdString(mark.label);
    // Right-aligned against the plot and centred on its line: with an ascent of 10 and a descent
    // of 4 the baseline lies 3 below the line, so the text reaches 7 to either side.
    p.drawText(QPointF(r.x - kLabelGap - m.horizontalAdvance(label), y + (m.ascent() - m.descent()) / 2), label);
  }
}

/*
 * Builds the Habits page once and refills it with each new set of inputs. The constructor lays out
 * the header figures, note, chart, legend and texts from top to bottom, then calls setInputs(),
 * which derives a HabitsPage from the data and pushes its values into those widgets. Optional
 * parts are hidden rather than removed, so the widget pointers stay valid as long as the page
 * lives.
 */
#include "dashboard/HabitsTab.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "dashboard/Labels.hpp"
#include "dashboard/TextBlock.hpp"
#include "dashboard/model/DashboardDerived.hpp"
#include "texts/MeaningHabits.hpp"
#include "visual/Accent.hpp"
#include "visual/Palette.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

/// A figure of the header: the value over its label, aligned trailing.
QWidget* figure(QLabel*& value, const std::string& label, const Colour& colour, QWidget* parent) {
  // The value label starts empty and is handed back through the reference, so setInputs() can fill
  // it later; the caption under it is set here once.
  auto* box = new QWidget(parent);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);
  value = plainLabel({}, Fonts::figure, colour, box);
  v->addWidget(value, 0, Qt::AlignRight);
  v->addWidget(plainLabel(qText(label), Fonts::section, Palette::textTertiary, box), 0, Qt::AlignRight);
  return box;
}

/// A legend swatch: a 10 × 10 rounded square.
class Swatch : public QWidget {
 public:
  Swatch(bool warm, QWidget* parent) : QWidget(parent), warm_(warm) { setFixedSize(10, 10); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Corners of radius 2 are cut from the full 10 × 10 square, and the warm gradient spans the
    // same 10 points from top to bottom.
    const QPainterPath shape = roundedShape(rect(), 2);
    if (warm_) {
      QLinearGradient g(0, 0, 0, 10);
      g.setColorAt(0, qtColour(Accent::warning.top));
      g.setColorAt(1, qtColour(Accent::warning.bottom));
      p.fillPath(shape, g);
    } else {
      p.fillPath(shape, qtColour(Accent::holding.top.withOpacity(0.32)));
    }
  }

 private:
  bool warm_;
};

QWidget* legendEntry(bool warm, const std::string& text, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  h->addWidget(new Swatch(warm, box), 0, Qt::AlignVCenter);
  h->addWidget(plainLabel(qText(text), Fonts::section, Palette::textTertiary, box), 0, Qt::AlignVCenter);
  return box;
}

}  // namespace

HabitsTab::HabitsTab(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent)
    : DashboardPage(context, parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new TabHeader(qText(Meaning::Habits::title()), std::nullopt, this);
  auto* figures = new QWidget(this);
  auto* row = new QHBoxLayout(figures);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(24);
  row->addWidget(figure(thisMonth_, Meaning::Habits::thisMonth(), Colour::white(1), figures), 0, Qt::AlignBottom);
  // The box is kept as well as its value label, so that the figure and its caption can be hidden
  // together.
  lastMonthBox_ = figure(lastMonth_, Meaning::Habits::lastMonth(), Palette::textSecondary, figures);
  row->addWidget(lastMonthBox_, 0, Qt::AlignBottom);
  header_->setTrailing(figures);
  column->addWidget(header_);

  // The 16 points above the note are a margin inside its room, not spacing in the column, so
  // hiding the room removes the gap too.
  noteRoom_ = new QWidget(this);
  auto* noteLayout = new QVBoxLayout(noteRoom_);
  noteLayout->setContentsMargins(0, 16, 0, 0);
  note_ = new InfoCard("chart.bar.fill", Accent::holding.top, {}, false, noteRoom_);
  noteLayout->addWidget(note_);
  column->addWidget(noteRoom_);

  chart_ = new HighChargeChartView(this);
  column->addSpacing(24);
  column->addWidget(chart_);

  auto* legend = new QHBoxLayout;
  legend->setSpacing(16);
  legend->addWidget(legendEntry(true, Meaning::Habits::above80(), this));
  legend->addWidget(legendEntry(false, Meaning::Habits::pluggedIn(), this));
  // The stretch takes the spare width and keeps both entries at the leading side.
  legend->addStretch(1);
  column->addSpacing(12);
  column->addLayout(legend);

  sentence_ = new TextBlock({}, Fonts::body, Palette::textSecondary, this);
  sentence_->setLineSpacing(2);
  column->addSpacing(16);
  column->addWidget(sentence_);
  footnote_ = new TextBlock({}, Fonts::caption, Palette::textSecondary, this);
  column->addSpacing(12);
  column->addWidget(footnote_);
  column->addStretch(1);
  // This has to come last, since setInputs() writes to the widgets made above without checking
  // them for null.
  setInputs(inputs);
}

void HabitsTab::setInputs(const DashboardPageInputs& inputs) {
  const DashboardData& data = inputs.data;
  values_ = HabitsPage::make(data);
  thisMonth_->setText(qText(values_.thisMonth));
  // Without a value for last month the whole box goes, and its label is set to empty text so no
  // old figure remains in it.
  lastMonthBox_->setVisible(values_.lastMonth.has_value());
  lastMonth_->setText(qText(values_.lastMonth.value_or("")));
  // The leading :: is needed because the member weeklyNote(), which returns the card, would
  // otherwise hide the free function that derives the note.
  const auto note = ::weeklyNote(data);
  noteRoom_->setVisible(note.has_value());
  if (note) note_->setLine(Meaning::Line{note->label, note->body});
  // The chart takes its days from the page values just made, so this must follow
  // HabitsPage::make(). The view ignores a model equal to the one it holds.
  chart_->setModel(HighChargeChartModel::make(values_.days, data.now, data.calendar), data.calendar);
  sentence_->setText(qText(values_.sentence));
  footnote_->setText(qText(values_.footnote));
}

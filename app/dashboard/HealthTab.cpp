/*
 * Shows battery health from one stored copy of the dashboard data and one chosen range. New inputs
 * and range changes both end in refresh(), which derives a HealthPage and writes it into the
 * widgets the constructor built. Two parts are made on demand there: the capacity columns, whose
 * number follows the data, and the service card. The export button passes on the stored data when
 * it is clicked.
 */
#include "dashboard/HealthTab.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "dashboard/Labels.hpp"
#include "dashboard/SectionLabel.hpp"
#include "dashboard/TextBlock.hpp"
#include "dashboard/model/DashboardDerived.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHealth.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/GlassCard.hpp"
#include "visual/views/PillButton.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

/// A 1-point hairline across the page.
class Hairline : public QWidget {
 public:
  explicit Hairline(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), qtColour(Palette::hairline)); }
};

/// The export row's rounded panel: card fill and a 1-point edge inside.
class ExportPanel : public QWidget {
 public:
  explicit ExportPanel(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(roundedShape(rect(), 14), qtColour(Palette::cardFill));
    p.setPen(QPen(qtColour(Palette::cardEdge), 1));
    // A 1-point pen is centred on its path, so insetting by half a point keeps the whole edge
    // inside the widget; the radius shrinks by the same half to stay parallel to the fill.
    p.drawPath(roundedShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13.5));
  }
};

// The caption label shows rich text, where a plain < or & in a sentence would be read as markup.
QString escaped(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

// Channels are scaled to 0–255 and rounded, so 0.5 becomes 128, while the opacity stays a
// fraction.
QString css(const Colour& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(int(std::round(c.red * 255)))
      .arg(int(std::round(c.green * 255)))
      .arg(int(std::round(c.blue * 255)))
      .arg(c.opacity);
}

}  // namespace

HealthTab::HealthTab(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent)
    : DashboardPage(context, parent), data_(inputs.data) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);

  header_ = new TabHeader(qText(Meaning::Health::title()), QString(), this);
  percent_ = plainLabel({}, Fonts::hero, Colour::white(1), this);
  percent_->setObjectName("healthPercent");
  header_->setTrailing(percent_);
  column_->addWidget(header_);

  QStringList titles;
  for (HealthRange r : kAllHealthRanges) titles << qText(title(r));
  picker_ = new CapsulePicker(titles, 0, this);
  // The picker's titles were added in the order of kAllHealthRanges, so its index leads straight
  // back to the range. Both must keep using that same list.
  picker_->onSelect = [this](int index) { setRange(kAllHealthRanges.at(size_t(index))); };
  column_->addSpacing(24);
  column_->addWidget(picker_, 0, Qt::AlignLeft);

  chart_ = new HealthChartView(this);
  column_->addSpacing(12);
  column_->addWidget(chart_);

  // The gap above the caption belongs to this room and disappears with it when there is no
  // caption.
  captionRoom_ = new QWidget(this);
  auto* captionLayout = new QVBoxLayout(captionRoom_);
  captionLayout->setContentsMargins(0, 16, 0, 0);
  caption_ = new QLabel(captionRoom_);
  caption_->setObjectName("healthCaption");
  caption_->setTextFormat(Qt::RichText);
  caption_->setWordWrap(true);
  caption_->setFont(BundledFonts::font(Fonts::body));
  captionLayout->addWidget(caption_);
  column_->addWidget(captionRoom_);

  column_->addSpacing(24);
  column_->addWidget(new Hairline(this));
  column_->addSpacing(24);

  auto* figuresRow = new QHBoxLayout;
  figuresRow->setSpacing(24);
  auto* cycles = new QVBoxLayout;
  cycles->setSpacing(6);
  cyclesLabel_ = new SectionLabel({}, this);
  cyclesTitle_ = plainLabel({}, Fonts::stat, Colour::white(1), this);
  cyclesDetail_ = new TextBlock({}, Fonts::caption, Palette::textSecondary, this);
  cycles->addWidget(cyclesLabel_);
  cycles->addWidget(cyclesTitle_);
  cycles->addWidget(cyclesDetail_);
  cycles->addStretch(1);
  auto* capacity = new QVBoxLayout;
  capacity->setSpacing(6);
  figures_ = new QHBoxLayout;
  figures_->setSpacing(24);
  capacity->addLayout(figures_);
  figuresCaption_ = new TextBlock({}, Fonts::caption, Palette::textSecondary, this);
  capacity->addWidget(figuresCaption_);
  capacity->addStretch(1);
  figuresRow->addLayout(cycles, 1);
  figuresRow->addLayout(capacity, 1);
  column_->addLayout(figuresRow);

  auto* panel = new ExportPanel(this);
  auto* exportRow = new QHBoxLayout(panel);
  // The three sides the button touches give up its glow margin, while the left side, where the
  // text starts, keeps the full 12 points.
  exportRow->setContentsMargins(12, 12 - PillButton::kGlowMargin, 12 - PillButton::kGlowMargin,
                                12 - PillButton::kGlowMargin);
  exportRow->setSpacing(16);
  auto* detail = new TextBlock(qText(Meaning::Report::exportDetail()), Fonts::caption, Palette::textTertiary, panel);
  exportRow->addWidget(detail, 1, Qt::AlignVCenter);
  export_ = new PillButton(qText(Meaning::Report::exportTitle()), false, panel);
  export_->setObjectName("exportReport");
  // The data is read at the click, not when the button is made, so the report gets the latest
  // inputs. The action may be empty and is tested before the call.
  connect(export_, &QAbstractButton::clicked, this, [this] {
    if (actions().exportReport) actions().exportReport(data_);
  });
  exportRow->addWidget(export_, 0, Qt::AlignVCenter);
  column_->addSpacing(24);
  column_->addWidget(panel);
  // This stretch must stay the column's last item: refresh() inserts the service card just before
  // it by counting from the end.
  column_->addStretch(1);

  setInputs(inputs);
}

void HealthTab::setRange(HealthRange range) {
  if (range == range_) return;
  // The range is stored before the picker is told, so a call coming back with the same range would
  // stop at the check above. The range must be one of kAllHealthRanges, or the index would point
  // past the last title.
  range_ = range;
  picker_->setSelected(int(std::find(kAllHealthRanges.begin(), kAllHealthRanges.end(), range) - kAllHealthRanges.begin()));
  refresh();
}

void HealthTab::setInputs(const DashboardPageInputs& inputs) {
  data_ = inputs.data;
  refresh();
}

void HealthTab::refresh() {
  // Everything below reads values_, including the chart, which takes its projection from here, so
  // this step comes first.
  values_ = HealthPage::make(data_, serviceLine(data_));
  header_->setSubtitle(qText(values_.subtitle));
  percent_->setVisible(values_.percentText.has_value());
  percent_->setText(qText(values_.percentText.value_or("")));
  setLabelColour(percent_, qtColour(values_.percentColour));

  chart_->setModel(HealthChartModel::make(data_.health, values_.projection, range_, data_.now, data_.calendar),
                   data_.calendar);

  captionRoom_->setVisible(values_.caption.has_value());
  // Caption and caveat share one label so that they wrap as a single paragraph, each in a span of
  // its own colour.
  QString caption = QStringLiteral("<span style=\"color:%1\">%2</span>")
                        .arg(css(Palette::textSecondary), escaped(values_.caption.value_or("")));
  if (values_.caveat)
    caption += QStringLiteral(" <span style=\"color:%1\">%2</span>").arg(css(Palette::textTertiary), escaped(*values_.caveat));
  caption_->setText(caption);

  cyclesLabel_->setText(qText(values_.cyclesLabel));
  cyclesTitle_->setText(qText(values_.cycles.title));
  cyclesDetail_->setText(qText(values_.cycles.detail));
  // One small column per capacity line; rebuilt only when the lines' titles change.
  bool same = figureColumns_.size() == values_.figures.size();
  // The loop stops at the first difference and does not start when the counts differ, so the index
  // stays valid in both lists. Each column carries its title as a property for this comparison.
  for (size_t i = 0; same && i < figureColumns_.size(); ++i)
    same = figureColumns_[i]->property("title").toString() == qText(values_.figures[i].title);
  if (!same) {
    // Deleting a widget also takes it out of its layout. The list is cleared straight after, so no
    // dangling pointer is left for the loop below.
    for (QWidget* w : figureColumns_) delete w;
    figureColumns_.clear();
    for (const auto& line : values_.figures) {
      auto* w = new QWidget(this);
      w->setProperty("title", qText(line.title));
      auto* v = new QVBoxLayout(w);
      v->setContentsMargins(0, 0, 0, 0);
      v->setSpacing(6);
      v->addWidget(new SectionLabel(qText(line.title), w));
      auto* value = plainLabel({}, Fonts::stat, Colour::white(1), w);
      value->setObjectName("figureValue");
      v->addWidget(value);
      figures_->addWidget(w, 0, Qt::AlignTop);
      figureColumns_.push_back(w);
    }
  }
  // Details are written on each refresh, whether or not the columns were rebuilt. If two lines
  // keep their titles and only a number changes, just the label text is replaced. The lookup
  // relies on the object name given to the value label above.
  for (size_t i = 0; i < figureColumns_.size(); ++i)
    figureColumns_[i]->findChild<QLabel*>("figureValue")->setText(qText(values_.figures[i].detail));
  figuresCaption_->setText(qText(values_.figuresCaption));

  // The button is enabled under the same condition its click handler tests.
  export_->setEnabled(static_cast<bool>(actions().exportReport));

  if (values_.service) {
    // The card is made the first time service values appear, then only hidden and reused, so
    // serviceCard() stays null until that moment and can later return a hidden card.
    if (!service_) {
      service_ = new ServiceCard(*values_.service, {}, this);
      // With 20 items the spacing goes in at 19 and pushes the stretch to 20; the count is then
      // 21, so the card lands at 20, between the spacing and the stretch.
      column_->insertSpacing(column_->count() - 1, 12);
      column_->insertWidget(column_->count() - 1, service_);
    } else {
      service_->setValues(*values_.service);
    }
    service_->show();
  } else if (service_) {
    service_->hide();
  }
}

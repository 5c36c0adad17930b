/*
 * Builds the page as one column of blocks in the constructor, then fills it from a fresh model
 * each time setInputs() runs. Blocks that can be absent sit in boxes that carry their own margins,
 * so hiding a box closes its gap too. Most widgets are updated in place, but the readings and the
 * plan cards are rebuilt when their titles or features change. The model is stored as the last
 * step of an update, and the tip's callback reads it from there when a button is pressed.
 */
#include "dashboard/NowPage.hpp"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

#include "dashboard/Labels.hpp"
#include "dashboard/SectionLabel.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningPlans.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/PillButton.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

/// `child` in a box with margins; hiding the box hides the margins with it.
QWidget* padded(QWidget* parent, QWidget* child, int top, int bottom = 0, int left = 0, int right = 0) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(left, top, right, bottom);
  layout->setSpacing(0);
  // The layout moves the child into the box, whatever parent it was created with, so the box owns
  // it from here on.
  layout->addWidget(child);
  return box;
}

/// The rounded, faintly lit card behind the power flow.
class FlowCard : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, qtColour(Colour::white(0.06)));
    fill.setColorAt(1, qtColour(Colour::white(0.02)));
    p.fillPath(roundedShape(frame, 24), fill);
    p.setPen(QPen(qtColour(Colour::white(0.08)), 1));
    // A pen 1 wide is centred on its path. Moving the path in by half a point keeps the whole line
    // inside the frame, and the radius shrinks with it from 24 to 23.5 so the corners stay
    // parallel.
    p.drawPath(roundedShape(frame.adjusted(0.5, 0.5, -0.5, -0.5), 23.5));
  }
};

/// The status dot: 7 points across in the accent, with a soft glow of its colour.
class StatusDot : public QWidget {
 public:
  explicit StatusDot(QWidget* parent) : QWidget(parent) { setFixedSize(15, 15); }
  void setColour(const Colour& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    update();
  }
  const Colour& colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath dot;
    // 4 + 7 + 4 = 15, the widget's fixed side: the dot sits in the middle with room for its glow
    // of 4 on each side.
    dot.addEllipse(QRectF(4, 4, 7, 7));
    Glow::draw(p, dot, qtColour(colour_), 4);
    p.fillPath(dot, qtColour(colour_));
  }

 private:
  Colour colour_;
};

/// A one-point hairline.
class Divider : public QWidget {
 public:
  explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), qtColour(Palette::hairline));
  }
};

}  // namespace

ReadingsGrid::ReadingsGrid(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The height follows from how many rows the columns wrap into, so the parent layout has to ask
  // heightForWidth() for it.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Takes one of two paths: the same titles in the same order only get new figures, while any other
// set deletes the columns and builds them again.
void ReadingsGrid::setLines(const std::vector<Meaning::Line>& lines) {
  // Columns are keyed by the reading's title.
  bool same = lines.size() == lines_.size();
  // `same` is tested before the index, so lists of different lengths never reach lines_[i].
  for (std::size_t i = 0; same && i < lines.size(); ++i) same = lines[i].title == lines_[i].title;
  if (!same) {
    // Deleting a column takes its labels with it and removes it from the grid, so the pointers are
    // cleared right after.
    for (auto* column : columns_) delete column;
    columns_.clear();
    for (const auto& line : lines) {
      auto* column = new QWidget(this);
      auto* stack = new QVBoxLayout(column);
      stack->setContentsMargins(0, 0, 0, 0);
      stack->setSpacing(4);
      stack->addWidget(plainLabel(qText(line.title), Fonts::caption, Palette::textTertiary, column));
      auto* figure = plainLabel(qText(line.detail), Fonts::stat, Colour::white(1), column);
      // The name by which the in-place path finds this label again, since the column also holds
      // the title's label.
      figure->setObjectName("figure");
      stack->addWidget(figure);
      column->setFixedWidth(kColumn);
      // The grid has no layout to do this: a child added to a parent that is already on screen
      // stays hidden until it is shown.
      column->show();
      columns_.push_back(column);
    }
    // The number of columns changed the size hints, so the parent layout must ask for them again.
    updateGeometry();
  } else {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].detail != lines_[i].detail)
        columns_[i]->findChild<QLabel*>("figure")->setText(qText(lines[i].detail));
  }
  lines_ = lines;
  // Needed even without a resize: new columns have no position yet, and a grid that keeps its size
  // gets no resizeEvent().
  place();
}

// The last column needs no spacing after it, so one spacing is added to the width before dividing.
// At 480 that is 492 / 122 = 4 columns, which take 4 * 110 + 3 * 12 = 476; at 475 it is 487 / 122
// = 3. A width too small for one column still gives 1, which also keeps callers from dividing by
// zero.
int ReadingsGrid::columnsFor(int width) { return std::max(1, (width + kSpacing) / (kColumn + kSpacing)); }

// The first column stands for all: each has one title and one figure in the same fonts.
int ReadingsGrid::columnHeight() const { return columns_.empty() ? 0 : columns_.front()->sizeHint().height(); }

int ReadingsGrid::rows() const {
  const int perRow = columnsFor(width());
  // Division rounded up: 7 columns at 4 in a row give (7 + 3) / 4 = 2 rows.
  return (static_cast<int>(columns_.size()) + perRow - 1) / perRow;
}

int ReadingsGrid::heightForWidth(int width) const {
  // With no columns the formula below would count -1 row gaps and come out negative.
  if (columns_.empty()) return 0;
  const int perRow = columnsFor(width);
  // Uses the width being asked about, not the current one as rows() does, because layouts try out
  // widths before they set one.
  const int rows = (static_cast<int>(columns_.size()) + perRow - 1) / perRow;
  return rows * columnHeight() + (rows - 1) * kRowSpacing;
}

QSize ReadingsGrid::sizeHint() const {
  const int n = static_cast<int>(columns_.size());
  // The preferred width holds every column in a single row. For an empty grid the sum is -12,
  // which is raised to 0.
  const int w = std::max(0, n * kColumn + (n - 1) * kSpacing);
  return {w, heightForWidth(w)};
}

QSize ReadingsGrid::minimumSizeHint() const {
  // One column wide at the least, but only one row high: the rows it takes come from its
  // width (heightForWidth), so the page is never held taller than its readings need.
  return {kColumn, heightForWidth(sizeHint().width())};
}

void ReadingsGrid::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place();
}

void ReadingsGrid::place() {
  const int perRow = columnsFor(width());
  const int h = columnHeight();
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    // Fills row by row: at 4 in a row, column 5 goes to row 1, place 1, so its x is 122 and its y
    // is one column height plus 12.
    const int row = static_cast<int>(i) / perRow, col = static_cast<int>(i) % perRow;
    columns_[i]->setGeometry(col * (kColumn + kSpacing), row * (h + kRowSpacing), kColumn, h);
  }
}

NowPage::NowPage(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent)
    : DashboardPage(context, parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new TabHeader({}, std::nullopt, this);
  column->addWidget(header_);

  insightBox_ = new QWidget(this);
  auto* insightLayout = new QVBoxLayout(insightBox_);
  insightLayout->setContentsMargins(0, 16, 0, 0);
  column->addWidget(insightBox_);

  auto* flowCard = new FlowCard(this);
  auto* flowLayout = new QVBoxLayout(flowCard);
  flowLayout->setContentsMargins(8, 12, 8, 12);
  flow_ = new PowerFlowView(environment().clock, environment().reduceMotion, flowCard);
  flowLayout->addWidget(flow_);
  // The card is given the page as parent first, then moves into the padded box, 16 below the block
  // above.
  column->addWidget(padded(this, flowCard, 16));

  sentence_ = new TextBlock({}, Fonts::body, Palette::textSecondary, this);
  sentenceBox_ = padded(this, sentence_, 12);
  column->addWidget(sentenceBox_);
  explainer_ = new TextBlock({}, Fonts::caption, Palette::textTertiary, this);
  explainerBox_ = padded(this, explainer_, 12);
  column->addWidget(explainerBox_);

  // Starts with an empty line and no chevron; the tint and the line come from the model once there
  // is a charger.
  charger_ = new InfoCard("powerplug.portrait.fill", Palette::textSecondary, {}, false, this);
  chargerBox_ = padded(this, charger_, 16);
  column->addWidget(chargerBox_);

  auto* plans = new QWidget(this);
  planList_ = new QVBoxLayout(plans);
  planList_->setContentsMargins(0, 24, 0, 0);
  planList_->setSpacing(8);
  // The label stays the first item of this list. Plan cards are appended after it and only they
  // are deleted on a rebuild.
  planList_->addWidget(new SectionLabel(qText(Meaning::Plans::title()), plans));
  column->addWidget(plans);

  auto* status = new QWidget(this);
  auto* statusLayout = new QVBoxLayout(status);
  statusLayout->setContentsMargins(0, 24, 0, 0);
  statusLayout->setSpacing(6);
  auto* statusRow = new QHBoxLayout;
  statusRow->setSpacing(7 - 4);  // the dot's widget keeps 4 points for its glow
  dot_ = new StatusDot(status);
  why_ = plainLabel({}, Fonts::headline, Palette::text, status);
  statusRow->addWidget(dot_, 0, Qt::AlignVCenter);
  statusRow->addWidget(why_, 1, Qt::AlignVCenter);
  statusLayout->addLayout(statusRow);
  statusDetail_ = new TextBlock({}, Fonts::body, Palette::textSecondary, status);
  statusDetail_->setLineSpacing(2);
  statusLayout->addWidget(statusDetail_);
  // The way to allow switching, under the sentences that say it can't be switched from here.
  accessButton_ = new PillButton(qText(Meaning::Compat::howToAllow()), false);
  accessButton_->setObjectName("openAccessPage");
  connect(accessButton_, &QAbstractButton::clicked, this, [this] {
    // The action is looked up at the click, and without one the click does nothing.
    if (actions().openAccessPage) actions().openAccessPage();
  });
  accessSlot_ = new PillSlot(accessButton_, status);
  auto* accessRow = new QHBoxLayout;
  accessRow->setContentsMargins(0, 8 - 6, 0, 0);
  accessRow->addWidget(accessSlot_);
  accessRow->addStretch(1);
  statusLayout->addLayout(accessRow);
  column->addWidget(status);

  column->addWidget(padded(this, new Divider(this), 18, 18));

  auto* facts = new QHBoxLayout;
  facts->setSpacing(24);
  auto* temperature = new QWidget(this);
  temperature->setFixedWidth(200);
  auto* temperatureLayout = new QVBoxLayout(temperature);
  temperatureLayout->setContentsMargins(0, 0, 0, 0);
  temperatureLayout->setSpacing(6);
  temperatureLayout->addWidget(new SectionLabel(qText(Meaning::Now::temperature()), temperature));
  thermalTitle_ = plainLabel({}, Fonts::stat, Colour::white(1), temperature);
  temperatureLayout->addWidget(thermalTitle_);
  thermalDetail_ = new TextBlock({}, Fonts::caption, Palette::textSecondary, temperature);
  temperatureLayout->addWidget(thermalDetail_);
  temperatureLayout->addStretch(1);
  // Fixed at 200 wide with no stretch, while the history beside it has a stretch of 1 and takes
  // the rest of the row.
  facts->addWidget(temperature, 0, Qt::AlignTop);
  auto* history = new QWidget(this);
  auto* historyLayout = new QVBoxLayout(history);
  historyLayout->setContentsMargins(0, 0, 0, 0);
  historyLayout->setSpacing(8);
  historyLayout->addWidget(new SectionLabel(qText(Meaning::Now::lastHours()), history));
  strip_ = new HistoryStrip(history);
  historyLayout->addWidget(strip_);
  historyFilling_ = new TextBlock(qText(Meaning::Empty::history()), Fonts::caption, Palette::textTertiary, history);
  historyLayout->addWidget(historyFilling_);
  historyLayout->addStretch(1);
  facts->addWidget(history, 1, Qt::AlignTop);
  column->addLayout(facts);

  auto* readings = new QWidget(this);
  auto* readingsLayout = new QVBoxLayout(readings);
  readingsLayout->setContentsMargins(0, 0, 0, 0);
  readingsLayout->setSpacing(8);
  readingsLayout->addWidget(new SectionLabel(qText(Meaning::Now::readings()), readings));
  readings_ = new ReadingsGrid(readings);
  readingsLayout->addWidget(readings_);
  readingsBox_ = padded(this, readings, 18);
  column->addWidget(readingsBox_);

  // Must stay last: it writes to nearly every widget created above.
  setInputs(inputs);
}

// The gap isn't stored apart: the box's top margin is the value itself.
int NowPage::explainerGap() const { return explainerBox_->layout()->contentsMargins().top(); }

// Walks from the part up to the page, looking at each widget's own hidden flag. The page itself is
// left out, so the answer is the same whether or not the page is on screen. Null gives false.
bool NowPage::shows(const QWidget* part) const {
  for (const QWidget* w = part; w && w != this; w = w->parentWidget())
    if (w->isHidden()) return false;
  return part != nullptr;
}

void NowPage::setInputs(const DashboardPageInputs& inputs) {
  // Every setter below leaves its widget alone when nothing changed, so a moment that
  // brings nothing new repaints nothing.
  NowModel model = NowModel::of(inputs.data);

  header_->setTitle(qText(model.headline));

  if (model.insight) {
    // The card is made with the first tip and then kept. When there is no tip, only the box around
    // it is hidden.
    if (!insight_) {
      insight_ = new InsightCard(*model.insight, [this](bool answer) {
        // Takes the kind from the stored model at the click, not from the tip the card was made
        // with, because the same card is reused for later tips.
        if (actions().answerInsight && model_.insight) actions().answerInsight(model_.insight->kind, answer);
      }, insightBox_);
      insightBox_->layout()->addWidget(insight_);
    } else {
      insight_->setInsight(*model.insight);
    }
  }
  insightBox_->setVisible(model.insight.has_value());

  flow_->setInputs(PowerFlowView::Inputs{model.flow, inputs.data.snapshot, model.accent, inputs.data.level});

  sentence_->setText(qText(model.powerSentence.value_or(std::string())));
  sentenceBox_->setVisible(model.powerSentence.has_value());
  explainer_->setText(qText(model.wattsExplainer.value_or(std::string())));
  // Both sides are whole points, so a fractional gap in the model doesn't count as a change each
  // time.
  if (explainerGap() != static_cast<int>(model.explainerGap))
    explainerBox_->layout()->setContentsMargins(0, static_cast<int>(model.explainerGap), 0, 0);
  explainerBox_->setVisible(model.wattsExplainer.has_value());

  // Without a charger the card keeps its last line, unseen, since its box is hidden below.
  if (model.charger) {
    charger_->setTint(model.charger->tint);
    charger_->setLine(model.charger->line);
  }
  chargerBox_->setVisible(model.charger.has_value());

  setPlans(model.plans);

  static_cast<StatusDot*>(dot_)->setColour(model.statusDot);
  why_->setText(qText(model.whyTitle));
  statusDetail_->setText(qText(model.statusDetail));
  // Shown only when the limit is unavailable and there is an action to run, so the button never
  // appears without effect.
  accessSlot_->setVisible(model.limitUnavailable && actions().openAccessPage);

  thermalTitle_->setText(qText(model.thermal.title));
  setLabelColour(thermalTitle_, model.thermalWarning ? qtColour(Accent::warning.top) : QColor(Qt::white));
  thermalDetail_->setText(qText(model.thermal.detail));
  strip_->setInputs(inputs.data.history, model.historyLimit, model.accent);
  historyFilling_->setVisible(model.historyFilling);

  readings_->setLines(model.readings);
  readingsBox_->setVisible(!model.readings.empty());

  // Comes last because `model` is read up to here and is left empty-handed by the move.
  model_ = std::move(model);
}

void NowPage::setPlans(const std::vector<NowModel::PlanRow>& rows) {
  // Cards are keyed by their feature: the same features keep their cards (and hover).
  bool same = rows.size() == plans_.size();
  // Order counts as well: the same features in another order rebuild the cards. Each card holds
  // its own row, which is what is compared here.
  for (std::size_t i = 0; same && i < rows.size(); ++i) same = rows[i].feature == plans_[i]->row().feature;
  if (same) {
    for (std::size_t i = 0; i < rows.size(); ++i) plans_[i]->setRow(rows[i]);
    return;
  }
  // A deleted widget leaves its layout by itself, so the list needs no removal step.
  for (auto* card : plans_) delete card;
  plans_.clear();
  auto* holder = planList_->parentWidget();
  for (const auto& row : rows) {
    auto* card = new PlanCard(row, actions().openRoute, holder);
    // The layout shows the new card on a visible page, so no show() is needed as in the readings
    // grid.
    planList_->addWidget(card);
    plans_.push_back(card);
  }
}

/*
 * Builds the tab's small widgets so that they can be refreshed in place instead of being rebuilt.
 * The constructors of the text row and the measuring card lay out empty labels, then go through
 * the same setter that later updates use, after storing the opposite flag so that the first call
 * is not taken for a repeat. The spinner ticks only while it is shown and motion is allowed. The
 * rows card compares widget pointers, keeps the widgets that stay and disposes of the others.
 */
#include "dashboard/EnergyPieces.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dashboard/TabText.hpp"
#include "texts/MeaningEnergy.hpp"
#include "visual/Accent.hpp"
#include "visual/Palette.hpp"
#include "visual/views/QtColour.hpp"

TwoLineRow::TwoLineRow(const std::string& title, const std::string& detail, bool warn, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 10, 16, 10);
  column->setSpacing(2);
  title_ = tabText(QString(), Fonts::label, Palette::text, false, this);
  detail_ = tabText(QString(), Fonts::caption, Palette::textSecondary, true, this);
  column->addWidget(title_);
  column->addWidget(detail_);
  // The opposite value makes the first `set` see a change and colour the detail.
  warn_ = !warn;
  set(title, detail, warn);
}

void TwoLineRow::set(const std::string& title, const std::string& detail, bool warn) {
  title_->setText(QString::fromStdString(title));
  detail_->setText(QString::fromStdString(detail));
  // The colour is touched only when the flag flips; a mere change of text leaves it alone.
  if (warn != warn_) setTextColour(detail_, warn ? Accent::warning.top : Palette::textSecondary);
  warn_ = warn;
  setAccessibleName(QString::fromStdString(title + ", " + detail));
}

// The timer is only prepared here, at about 30 repaints a second; showEvent starts it.
ActivitySpinner::ActivitySpinner(QWidget* parent, AnimationClock clock) : QWidget(parent), clock_(std::move(clock)) {
  setFixedSize(16, 16);
  timer_.setInterval(33);
  connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// A hidden spinner is not started here, since showEvent does that later. The last update redraws
// it in the resting position, or in the current one when motion returns.
void ActivitySpinner::setReduceMotion(bool reduce) {
  reduceMotion_ = reduce;
  if (reduce) timer_.stop();
  else if (isVisible()) timer_.start();
  update();
}

void ActivitySpinner::showEvent(QShowEvent*) {
  if (!reduceMotion_) timer_.start();
}

void ActivitySpinner::hideEvent(QHideEvent*) { timer_.stop(); }

void ActivitySpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Eight spokes, the leading one brightest, one turn a second.
  const double turn = reduceMotion_ ? 0 : std::fmod(clock_(), 1.0);
  const int lead = int(turn * 8);
  // The centre is taken in floating point: a 16-point square gives 8, where the integer rectangle
  // would give 7 and the wheel would sit off centre.
  const QPointF c = QRectF(rect()).center();
  for (int i = 0; i < 8; ++i) {
    const double angle = i * M_PI / 4;
    // Steps since the lead passed this spoke. With the lead at 2, spoke 2 has age 0 and full
    // opacity, spoke 1 has age 1 and 0.89, and spoke 3 has age 7 and 0.23.
    const int age = (lead - i + 8) % 8;
    QPen pen(qtColour(Palette::textSecondary.withOpacity(1 - age * 0.11)), 2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // The y axis points down, so the minus sign puts spoke 0 at the top and the spokes run
    // clockwise.
    const QPointF dir(std::sin(angle), -std::cos(angle));
    p.drawLine(c + dir * 3.5, c + dir * 7);
  }
}

Measuring::Measuring(bool empty, QWidget* parent, AnimationClock clock) : GlassCard(parent) {
  setObjectName("measuring");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(12);
  spinner_ = new ActivitySpinner(this, std::move(clock));
  text_ = tabText(QString(), Fonts::body, Palette::textSecondary, true, this);
  row->addWidget(spinner_);
  row->addWidget(text_, 1);
  // Stored inverted, or `setEmpty` would return early and leave the label without text.
  empty_ = !empty;
  setEmpty(empty);
}

void Measuring::setEmpty(bool empty) {
  if (empty == empty_) return;
  empty_ = empty;
  // Hiding the spinner also stops its timer, through its hideEvent.
  spinner_->setVisible(!empty);
  text_->setText(QString::fromStdString(empty ? Meaning::Energy::nothing() : Meaning::Energy::measuring()));
}

RowsCard::RowsCard(int dividerInset, QWidget* parent) : GlassCard(parent), inset_(dividerInset) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

namespace {

class Divider : public QWidget {
 public:
  Divider(int inset, QWidget* parent) : QWidget(parent), inset_(inset) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRectF(inset_, 0, width() - inset_, 1), qtColour(Palette::hairline));
  }

 private:
  int inset_;
};

}  // namespace

void RowsCard::setRows(const std::vector<QWidget*>& rows) {
  if (rows == rows_) return;
  while (layout_->takeAt(0)) {
  }
  // Rows that are not in the new list vanish at once but are deleted only back in the event loop,
  // so a row may be replaced from within its own event.
  for (QWidget* old : rows_)
    if (std::find(rows.begin(), rows.end(), old) == rows.end()) old->deleteLater(), old->hide();
  rows_ = rows;
  while (dividers_.size() + 1 < std::max<size_t>(rows_.size(), 1)) dividers_.push_back(new Divider(inset_, this));
  // Dividers are reused and never removed. Three rows need two; with one row left, both are
  // hidden. Adding 1 to `i` avoids subtracting from an unsigned size of zero.
  for (size_t i = 0; i < dividers_.size(); ++i) dividers_[i]->setVisible(i + 1 < rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (i > 0) layout_->addWidget(dividers_[i - 1]);
    if (rows_[i]->parentWidget() != this) rows_[i]->setParent(this);
    layout_->addWidget(rows_[i]);
    // `setParent` hides a widget, so a row that was just adopted has to be shown again.
    rows_[i]->show();
  }
}

QLabel* cardNote(const std::string& text, QWidget* parent) {
  auto* label = tabText(text, Fonts::body, Palette::textSecondary, true, parent);
  label->setMargin(16);
  return label;
}

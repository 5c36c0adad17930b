#include "panel/PanelCards.hpp"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "panel/PanelKit.hpp"
#include "panel/PanelWindows.hpp"
#include "texts/MeaningHeat.hpp"
#include "texts/MeaningInsights.hpp"
#include "visual/Accent.hpp"
#include "visual/Palette.hpp"
#include "visual/views/PillButton.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

using PanelKit::qs;

PanelChargeFrame::PanelChargeFrame(const std::string& icon, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  PanelKit::tighten(row, 14, 12, 14, 12, 12);
  row->addWidget(new IconTile(icon, Accent::charging.top, 0.16), 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  PanelKit::tighten(column, 0, 0, 0, 0, 3);
  title_ = PanelKit::label({}, Fonts::label, Palette::text, true);
  detail_ = PanelKit::label({}, Fonts::caption, Palette::textSecondary, true);
  column->addWidget(title_);
  column->addWidget(detail_);
  actions_ = new QWidget;
  // The pill buttons keep room for their glow: let it reach into the card's padding.
  column->addSpacing(8 - PillButton::kGlowMargin);
  column->addWidget(actions_);
  row->addLayout(column, 1);
  row->setContentsMargins(14, 12, 14 - PillButton::kGlowMargin, 12 - PillButton::kGlowMargin);
}

void PanelChargeFrame::setTexts(const std::string& title, const std::string& detail) {
  title_->setText(qs(title));
  detail_->setText(qs(detail));
  setAccessibleName(qs(title + ", " + detail));
}

void PanelChargeFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, qtColour(Accent::charging.top.withOpacity(0.12)));
  g.setColorAt(1, qtColour(Accent::charging.bottom.withOpacity(0.04)));
  p.fillPath(roundedShape(r, 14), g);
  p.setPen(QPen(qtColour(Accent::charging.top.withOpacity(0.28)), 1));
  p.drawPath(roundedShape(r.adjusted(0.5, 0.5, -0.5, -0.5), 13.5));
}

HeatCard::HeatCard(QWidget* parent) : PanelChargeFrame("thermometer.high", parent) {
  auto* column = new QVBoxLayout(actions());
  PanelKit::tighten(column, 0, 0, 0, 0, 4);
  note_ = PanelKit::label(qs(Meaning::Heat::restartNote()), Fonts::caption, Palette::textSecondary, true);
  column->addWidget(note_);
}

void HeatCard::set(const PanelHeat& heat, std::function<void()> open) {
  heat_ = heat;
  open_ = std::move(open);
  setTexts(Meaning::Heat::title(heat.report), Meaning::Heat::detail(heat.report));
  const HeatButtons next = HeatButtons::of(heat.fixes, static_cast<bool>(open_));
  const bool same = buttonBox_ && next == buttons_;
  buttons_ = next;
  note_->setVisible(buttons_.restartNote);
  if (!same) arrange();
}

std::vector<QAbstractButton*> HeatCard::buttonViews() const {
  std::vector<QAbstractButton*> out;
  if (!buttonBox_) return out;
  for (auto* b : buttonBox_->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) out.push_back(b);
  return out;
}

void HeatCard::arrange() {
  delete buttonBox_;
  buttonBox_ = new QWidget;
  std::vector<PillButton*> views;
  std::vector<double> widths;
  for (const auto& b : buttons_.buttons) {
    const std::string title = b.fix ? Meaning::Heat::button(*b.fix) : Meaning::Heat::openEnergy();
    auto* view = new PillButton(qs(title), b.prominent, buttonBox_);
    const auto fix = b.fix;
    connect(view, &QAbstractButton::clicked, this, [this, fix] {
      if (fix) {
        if (auto perform = heat_.perform) perform(*fix);
      } else if (auto open = open_) {
        open();
      }
    });
    views.push_back(view);
    widths.push_back(view->sizeHint().width() - 2 * PillButton::kGlowMargin);
  }
  // The room beside the icon tile: the card less its paddings, the tile and the gap. The
  // capsules sit a glow margin apart on each side (20) where the row wants 8 between them.
  const double inner = cardWidth_ - 14 - 28 - 12 - 14;
  const double glowGaps = (2.0 * PillButton::kGlowMargin - HeatButtons::rowSpacing) *
                          static_cast<double>(widths.empty() ? 0 : widths.size() - 1);
  stacked_ = !HeatButtons::fitInRow(widths, inner - glowGaps);
  QBoxLayout* box = stacked_ ? static_cast<QBoxLayout*>(new QVBoxLayout(buttonBox_))
                             : static_cast<QBoxLayout*>(new QHBoxLayout(buttonBox_));
  // Pill buttons carry glow margins of 10: spacing 8 between capsules is a negative gap here.
  PanelKit::tighten(box, 0, 0, 0, 0, 0);
  for (auto* v : views) box->addWidget(v, 0, Qt::AlignLeft);
  if (!stacked_) box->addStretch(1);
  static_cast<QVBoxLayout*>(actions()->layout())->insertWidget(0, buttonBox_);
  buttonBox_->setVisible(!views.empty());
}

void HeatCard::setCardWidth(double width) {
  if (width == cardWidth_) return;
  cardWidth_ = width;
  if (buttonBox_) arrange();
}

InsightPanelCard::InsightPanelCard(QWidget* parent) : PanelChargeFrame("gauge.with.needle.fill", parent) {
  setAttribute(Qt::WA_Hover);
  opens_ = new OpensSettings(this);
}

std::string InsightPanelCard::icon(InsightKind kind) {
  switch (kind) {
    case InsightKind::chargerSlower:
      return "powerplug.portrait.fill";
    case InsightKind::drainFast:
      return "gauge.with.needle.fill";
    case InsightKind::nightDrain:
      return "moon.zzz.fill";
    case InsightKind::smartOffer:
      return "figure.walk.departure";
    case InsightKind::devicesTip:
      return "ipad.and.iphone";
  }
  return "gauge.with.needle.fill";
}

bool InsightPanelCard::opens() const { return opens_->active(); }

void InsightPanelCard::set(const PanelInsight& insight, std::function<void()> open) {
  const bool same = insight_.insight == insight.insight && !actions()->children().isEmpty();
  insight_ = insight;
  if (auto* tile = findChild<IconTile*>()) tile->set(icon(insight.insight.kind), Accent::charging.top);
  setTexts(insight.insight.line.title, insight.insight.line.detail);
  opens_->setOpen(std::move(open));
  update();
  if (same) return;
  delete actions()->layout();
  for (auto* c : actions()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete c;
  auto* row = new QHBoxLayout(actions());
  PanelKit::tighten(row, 0, 0, 0, 0, 0);
  auto* yes = new PillButton(qs(insight.insight.action), true);
  auto* no = new PillButton(qs(Meaning::Insights::notNow()), false);
  row->addWidget(yes);
  row->addWidget(no);
  row->addStretch(1);
  connect(yes, &QAbstractButton::clicked, this, [this] {
    if (auto answer = insight_.answer) answer(true);
  });
  connect(no, &QAbstractButton::clicked, this, [this] {
    if (auto answer = insight_.answer) answer(false);
  });
}

void InsightPanelCard::paintEvent(QPaintEvent* e) {
  PanelChargeFrame::paintEvent(e);
  if (!hover_ || !opens()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(roundedShape(rect(), 14), qtColour(Colour::white(0.04)));
}

void InsightPanelCard::enterEvent(QEnterEvent*) {
  hover_ = true;
  update();
}

void InsightPanelCard::leaveEvent(QEvent*) {
  hover_ = false;
  update();
}

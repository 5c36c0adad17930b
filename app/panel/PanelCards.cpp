#include "panel/PanelCards.hpp"

#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "panel/PanelKit.hpp"
#include "panel/PanelWindows.hpp"
#include "texts/MeaningHeat.hpp"
#include "visual/Palette.hpp"
#include "visual/views/PillButton.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

using PanelKit::qs;

namespace {

/// A box of placed children whose size is set from outside.
class ActionBox : public QWidget {
 public:
  QSize hint;
  QSize sizeHint() const override { return hint; }
};

}  // namespace

PillColumn::PillColumn(QWidget* parent) : QWidget(parent) {}

void PillColumn::arrange() {
  // Capsules `kSpacing` apart: the glow margins of neighbours overlap.
  int y = 0, width = 0;
  for (auto* pill : findChildren<PillButton*>(Qt::FindDirectChildrenOnly)) {
    const QSize hint = pill->sizeHint();
    pill->setGeometry(0, y, hint.width(), hint.height());
    y += hint.height() - 2 * PillButton::kGlowMargin + kSpacing;
    width = std::max(width, hint.width());
  }
  size_ = QSize(width, std::max(0, y - kSpacing + 2 * PillButton::kGlowMargin));
  updateGeometry();
}

HeatCard::HeatCard(QWidget* parent) : ChargeCard("thermometer.high", QString(), QString(), parent) {}

void HeatCard::set(const PanelHeat& heat, std::function<void()> open) {
  heat_ = heat;
  open_ = std::move(open);
  setTitle(qs(Meaning::Heat::title(heat.report)));
  setDetail(qs(Meaning::Heat::detail(heat.report)));
  const HeatButtons next = HeatButtons::of(heat.fixes, static_cast<bool>(open_));
  const bool same = arranged_ && next == buttons_;
  buttons_ = next;
  if (!same) arrange();
}

void HeatCard::setCardWidth(double width) {
  if (width == cardWidth_) return;
  cardWidth_ = width;
  if (arranged_) arrange();
}

std::vector<QAbstractButton*> HeatCard::buttonViews() const {
  std::vector<QAbstractButton*> out;
  if (!pills_) return out;
  for (auto* b : pills_->findChildren<PillButton*>(Qt::FindDirectChildrenOnly)) out.push_back(b);
  return out;
}

void HeatCard::arrange() {
  arranged_ = true;
  constexpr int g = PillButton::kGlowMargin;
  // The actions: the buttons, then the restart note, with a glow margin all round that the
  // card lets reach into its padding, so the capsules and the note line up with the text.
  auto* box = new ActionBox;
  box_ = box;
  std::vector<PillButton*> views;
  std::vector<double> widths;
  for (const auto& b : buttons_.buttons) {
    const std::string title = b.fix ? Meaning::Heat::button(*b.fix) : Meaning::Heat::openEnergy();
    auto* view = new PillButton(qs(title), b.prominent);
    const auto fix = b.fix;
    connect(view, &QAbstractButton::clicked, this, [this, fix] {
      if (fix) {
        if (auto perform = heat_.perform) perform(*fix);
      } else if (auto open = open_) {
        open();
      }
    });
    views.push_back(view);
    widths.push_back(view->sizeHint().width() - 2 * g);
  }
  // The room beside the icon tile: the card less its paddings, the tile and the gap.
  const int inner = static_cast<int>(cardWidth_ - 14 - 28 - 12 - 14);
  stacked_ = !HeatButtons::fitInRow(widths, inner);
  int y = 0, width = inner + 2 * g;
  pills_ = nullptr;
  if (!views.empty()) {
    if (stacked_) {
      auto* pills = new PillColumn(box_);
      for (auto* v : views) v->setParent(pills);
      pills->arrange();
      pills_ = pills;
    } else {
      auto* pills = new PillRow(box_);
      for (auto* v : views) v->setParent(pills);
      pills->arrange();
      pills_ = pills;
    }
    const QSize hint = pills_->sizeHint();
    pills_->setGeometry(0, 0, hint.width(), hint.height());
    y = hint.height() - g;  // the capsules' bottom edge
    width = std::max(width, hint.width());
  }
  note_ = PanelKit::label(qs(Meaning::Heat::restartNote()), Fonts::caption, Palette::textSecondary, true, box_);
  note_->setVisible(buttons_.restartNote);
  if (buttons_.restartNote) {
    if (pills_) y += 4;
    else y = g;
    const int h = note_->heightForWidth(inner);
    note_->setGeometry(g, y, inner, h);
    y += h;
  }
  const bool any = pills_ || buttons_.restartNote;
  box->hint = QSize(width, y + g);
  box_->setFixedSize(box->hint);
  setActions(any ? box_ : nullptr, g);
  if (!any) {
    delete box_;
    box_ = nullptr;
    note_ = nullptr;
  }
}

PanelInsightCard::PanelInsightCard(const PanelInsight& insight, QWidget* parent)
    : InsightCard(insight.insight, nullptr, parent) {
  setAttribute(Qt::WA_Hover);
  opens_ = new OpensSettings(this);
  // Answers go through the panel's latest action.
  connect(accept(), &QAbstractButton::clicked, this, [this] {
    if (auto answer = answer_) answer(true);
  });
  connect(decline(), &QAbstractButton::clicked, this, [this] {
    if (auto answer = answer_) answer(false);
  });
  answer_ = insight.answer;
}

bool PanelInsightCard::opens() const { return opens_->active(); }

void PanelInsightCard::set(const PanelInsight& insight, std::function<void()> open) {
  setInsight(insight.insight);
  answer_ = insight.answer;
  opens_->setOpen(std::move(open));
  update();
}

void PanelInsightCard::paintEvent(QPaintEvent* e) {
  InsightCard::paintEvent(e);
  if (!hover_ || !opens()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(roundedShape(rect(), kRadius), qtColour(Colour::white(0.04)));
}

void PanelInsightCard::enterEvent(QEnterEvent*) {
  hover_ = true;
  update();
}

void PanelInsightCard::leaveEvent(QEvent*) {
  hover_ = false;
  update();
}

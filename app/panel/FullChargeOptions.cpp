/*
 * Builds the row that offers a charge to full and the block of options behind it. In the block,
 * choice_ is the one source of truth: a tick or an hour step updates its own control, reports
 * through `changed`, is written into choice_, and sync() then derives the hint, the start button
 * and the timer row from it. Programmatic setters such as setOn() and setHours() do not report, so
 * they cannot start that loop. Start and cancel only call the functions handed to the constructor;
 * closing the block is left to the owner.
 */
#include "panel/FullChargeOptions.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningNow.hpp"
#include "visual/Accent.hpp"
#include "visual/Palette.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/PillButton.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

using PanelKit::qs;

namespace {

/// The 18-point tick box.
class TickBox : public QAbstractButton {
 public:
  explicit TickBox(QWidget* parent = nullptr) : QAbstractButton(parent) {
    setCheckable(true);
    setFixedSize(18, 18);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const QPainterPath shape = roundedShape(r, 5);
    if (isChecked()) {
      QLinearGradient g(r.topLeft(), r.bottomLeft());
      g.setColorAt(0, qtColour(Accent::charging.top));
      g.setColorAt(1, qtColour(Accent::charging.bottom));
      p.fillPath(shape, g);
    } else {
      p.fillPath(shape, qtColour(Colour::white(0.06)));
    }
    p.setPen(QPen(qtColour(Colour::white(isChecked() ? 0.25 : 0.42)), 1));
    // The line is centred on its path, so the path moves in by 0.5 and the radius drops from 5 to
    // 4.5 to keep the border within the 18 points.
    p.drawPath(roundedShape(r.adjusted(0.5, 0.5, -0.5, -0.5), 4.5));
    if (isChecked()) Icons::draw(p, "checkmark", r, 12, qtColour(Colour::black(0.8)));
  }
};

/// A symbol button of the stepper: 30 × 28, the whole frame takes clicks.
class StepButton : public QAbstractButton {
 public:
  explicit StepButton(std::string symbol, QWidget* parent = nullptr) : QAbstractButton(parent), symbol_(std::move(symbol)) {
    setFixedSize(30, 28);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Being disabled wins over being pressed.
    p.setOpacity(isEnabled() ? (isDown() ? 0.6 : 1) : 0.35);
    Icons::draw(p, symbol_, rect(), 13, qtColour(Palette::text));
  }

 private:
  std::string symbol_;
};

/// The flexible row that takes the title's clicks too.
class CheckArea : public QAbstractButton {
 public:
  using QAbstractButton::QAbstractButton;

 protected:
  // QAbstractButton leaves painting pure virtual; this area draws nothing and shows only its
  // children.
  void paintEvent(QPaintEvent*) override {}
};

}  // namespace

ChargeToFullRow::ChargeToFullRow(std::function<void()> action, QWidget* parent) : ClickRow(parent) {
  auto* row = new QHBoxLayout(this);
  PanelKit::tighten(row, 14, 10, 14, 10, 12);
  auto* bolt = new IconTile("battery.100percent.bolt", Accent::charging.top, 0, 13);
  bolt->setFixedSize(20, 18);
  row->addWidget(bolt);
  row->addWidget(PanelKit::label(qs(Meaning::actionChargeToFull()), Fonts::section, Palette::text));
  row->addStretch(1);
  auto* chevron = new IconTile("chevron.right", Palette::textTertiary, 0, 11);
  chevron->setFixedSize(14, 16);
  row->addWidget(chevron);
  // Has to follow the last addWidget(), which is what makes the widgets children of this row. With
  // the mouse passing through them, a click on the icon, the text or the chevron reaches the row
  // itself.
  for (auto* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  setToolTip(PanelKit::plainToolTip(qs(Meaning::chargeToFullDetail())));
  setAccessibleName(qs(Meaning::actionChargeToFull()));
  setAction(std::move(action));
}

// The tick box and the title sit inside one clickable area, while `trailing` is placed beside it,
// so clicks on a stepper there do not flip the row.
CheckRow::CheckRow(const QString& title, bool on, QWidget* trailing, QWidget* parent, AnimationClock clock)
    : QWidget(parent), on_(on) {
  auto* row = new QHBoxLayout(this);
  PanelKit::tighten(row, 0, 0, 0, 0, 8);
  auto* area = new CheckArea;
  area->setCursor(Qt::PointingHandCursor);
  auto* inner = new QHBoxLayout(area);
  PanelKit::tighten(inner, 0, 5, 0, 5, 8);
  auto* box = new TickBox;
  // Lets the mouse through to the area, whose click handler flips the value for both the box and
  // the title.
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  inner->addWidget(box);
  title_ = PanelKit::rollingLabel(title, Fonts::body, Palette::text, std::move(clock));
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  inner->addWidget(title_);
  inner->addStretch(1);
  row->addWidget(area, 1);
  if (trailing) row->addWidget(trailing);
  button_ = area;
  connect(area, &QAbstractButton::clicked, this, [this] {
    // The row is updated before `changed` runs, so a handler that asks on() gets the new value.
    setOn(!on_);
    if (changed) changed(on_);
  });
  box->setChecked(on);
  setOn(on);
}

void CheckRow::setOn(bool on) {
  on_ = on;
  // TickBox declares no Q_OBJECT, so this lookup matches by QAbstractButton's type information:
  // the box must stay the only button inside the area.
  if (auto* box = button_->findChild<TickBox*>()) box->setChecked(on);
  PanelKit::setColour(title_, on ? Palette::text : Palette::textSecondary);
  button_->setAccessibleName(title_->text());
  button_->setAccessibleDescription(qs(on ? Meaning::on() : Meaning::off()));
}

void CheckRow::setTitle(const QString& title) {
  title_->setText(title);
  button_->setAccessibleName(title);
}

// A step of 0 sends the starting value through the same stepped() rule as a click.
HourStepper::HourStepper(int hours, QWidget* parent) : QWidget(parent), hours_(FullChargeChoice::stepped(hours, 0)) {
  auto* row = new QHBoxLayout(this);
  PanelKit::tighten(row, 0, 0, 0, 0, 0);
  minus_ = new StepButton("minus");
  plus_ = new StepButton("plus");
  row->addWidget(minus_);
  row->addSpacing(1);
  row->addWidget(plus_);
  connect(minus_, &QAbstractButton::clicked, this, [this] { step(-1); });
  connect(plus_, &QAbstractButton::clicked, this, [this] { step(1); });
  setAccessibleName(qs(Meaning::FullChargeOptions::hoursLabel()));
  sync();
}

// Does not call `changed`; only step() does.
void HourStepper::setHours(int hours) {
  hours_ = FullChargeChoice::stepped(hours, 0);
  sync();
}

void HourStepper::step(int by) {
  const int next = FullChargeChoice::stepped(hours_, by);
  // At an end of the range the value stays the same, so nothing is redrawn or reported.
  if (next == hours_) return;
  hours_ = next;
  sync();
  if (changed) changed(hours_);
}

void HourStepper::sync() {
  // Matches the range 1…24: at 1 minus is off, at 24 plus is off, and from 2 to 23 both work.
  minus_->setEnabled(hours_ >= 2);
  plus_->setEnabled(hours_ <= 23);
  setAccessibleDescription(qs(Meaning::FullChargeOptions::hours(hours_)));
}

void HourStepper::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = capsuleShape(rect());
  p.fillPath(shape, qtColour(Colour::white(0.06)));
  // At the natural size of 30 + 1 + 30 by 28, the divider starts at 61 / 2 - 0.5 = 30 and fills
  // exactly the 1-point gap between the buttons, with 7 points free above and below.
  p.fillRect(QRectF(width() / 2.0 - 0.5, (height() - 14) / 2.0, 1, 14), qtColour(Colour::white(0.18)));
  p.setPen(QPen(qtColour(Colour::white(0.32)), 1));
  p.drawPath(capsuleShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
}

FullChargeOptions::FullChargeOptions(int limit, DetailLevel level, const FullChargeChoice& stored,
                                     std::function<void(const FullChargeRequest&)> start, std::function<void()> cancel,
                                     QWidget* parent, AnimationClock clock)
    : QWidget(parent), level_(level), choice_(stored), startAction_(std::move(start)), cancelAction_(std::move(cancel)) {
  auto* column = new QVBoxLayout(this);
  PanelKit::tighten(column, 14, 12, 14 - PillButton::kGlowMargin, 12 - PillButton::kGlowMargin, 0);
  // The pill buttons keep room for their glow, which overlaps the block's padding: the column is
  // padded for their capsules, and everything above them keeps that room on the right too, so
  // every control ends on one line, the card's padding from its edge.
  const auto beforeButtons = [column](QWidget* w) {
    // Adds to the margin already there instead of replacing it. Check rows carry the extra room in
    // their layout; plain labels have no layout and carry it in their own margins.
    if (QLayout* inner = w->layout()) {
      QMargins m = inner->contentsMargins();
      m.setRight(m.right() + PillButton::kGlowMargin);
      inner->setContentsMargins(m);
    } else {
      QMargins m = w->contentsMargins();
      m.setRight(m.right() + PillButton::kGlowMargin);
      w->setContentsMargins(m);
    }
    column->addWidget(w);
  };
  beforeButtons(PanelKit::label(qs(Meaning::FullChargeOptions::title()), Fonts::label, Palette::text));
  column->addSpacing(3);
  beforeButtons(
      PanelKit::label(qs(Meaning::FullChargeOptions::intro(limit, level)), Fonts::caption, Palette::textSecondary, true));
  column->addSpacing(8);
  // At other levels these rows are never made and their pointers stay null. The stepper and its
  // fade are made together with timer_, so a test of timer_ covers all three.
  if (level == DetailLevel::technical) {
    unplug_ = new CheckRow(qs(Meaning::FullChargeOptions::whenUnplugged()), choice_.untilUnplug);
    full_ = new CheckRow(qs(Meaning::FullChargeOptions::whenFull()), choice_.whenFull);
    stepper_ = new HourStepper(choice_.hours);
    stepperFade_ = new QGraphicsOpacityEffect(stepper_);
    stepper_->setGraphicsEffect(stepperFade_);
    // Only this row gets the clock, because it is the only one whose title changes later, when the
    // hours do.
    timer_ = new CheckRow(qs(Meaning::FullChargeOptions::after(choice_.hours)), choice_.timer, stepper_, nullptr,
                          std::move(clock));
    // Each handler stores its value before sync(), which works from request() and so from choice_.
    unplug_->changed = [this](bool on) {
      choice_.untilUnplug = on;
      sync();
    };
    full_->changed = [this](bool on) {
      choice_.whenFull = on;
      sync();
    };
    timer_->changed = [this](bool on) {
      choice_.timer = on;
      sync();
    };
    stepper_->changed = [this](int hours) {
      choice_.hours = hours;
      sync();
    };
    beforeButtons(unplug_);
    beforeButtons(full_);
    beforeButtons(timer_);
  }
  auto* buttons = new QHBoxLayout;
  PanelKit::tighten(buttons, 0, 12 - PillButton::kGlowMargin, 0, 0, 0);
  pickOne_ = PanelKit::label(qs(Meaning::FullChargeOptions::pickOne()), Fonts::caption, Accent::warning.top);
  buttons->addWidget(pickOne_);
  buttons->addStretch(1);
  cancel_ = new PillButton(qs(Meaning::FullChargeOptions::cancel(level)), false);
  start_ = new PillButton(qs(Meaning::FullChargeOptions::start(level)), true);
  buttons->addWidget(cancel_);
  buttons->addWidget(start_);
  column->addLayout(buttons);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { pressCancel(); });
  connect(start_, &QAbstractButton::clicked, this, [this] { pressStart(); });
  // Comes after the button row has joined the column: until then the hint has no parent, and
  // making it visible would open it as a window of its own.
  sync();
}

void FullChargeOptions::setReduceMotion(bool reduce) {
  // The rows are null below the technical level.
  for (CheckRow* row : {unplug_, full_, timer_})
    if (row) row->titleView()->setReduceMotion(reduce);
}

void FullChargeOptions::pressStart() {
  const FullChargeRequest r = request();
  // The owner's Return shortcut calls this directly, past the button, so the button's state is
  // checked here as well.
  if (r.empty() || !start_->isEnabled()) return;
  // The owner closes this block during the call; the local copies of the function and the request
  // do not depend on it.
  if (auto start = startAction_) start(r);
}

void FullChargeOptions::pressCancel() {
  if (auto cancel = cancelAction_) cancel();
}

void FullChargeOptions::sync() {
  const bool empty = request().empty();
  pickOne_->setVisible(empty);
  start_->setEnabled(!empty);
  if (timer_) {
    timer_->setTitle(qs(Meaning::FullChargeOptions::after(choice_.hours)));
    // Qt disables both step buttons along with the stepper. When it is enabled again, a button
    // that HourStepper::sync() turned off at an end of the range stays off.
    stepper_->setEnabled(choice_.timer);
    stepperFade_->setOpacity(0.4);
    // The fade works only while the timer is unticked. It multiplies with the disabled buttons'
    // own 0.35, so their symbols show at 0.4 × 0.35 = 0.14.
    stepperFade_->setEnabled(!choice_.timer);
  }
}

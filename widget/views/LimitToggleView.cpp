#include "widget/views/LimitToggleView.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningWidget.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/ScreenFit.hpp"
#include "widget/model/WidgetLook.hpp"

namespace {

QFont fontOf(double size, FontToken::Weight weight) { return BundledFonts::font(FontToken{size, weight}); }

QLabel* plainLabel(const QString& text, const QFont& font, const Colour& colour, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::PlainText);
  l->setText(text);
  l->setFont(font);
  l->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4); background: transparent;")
                       .arg(colour.red255())
                       .arg(colour.green255())
                       .arg(colour.blue255())
                       .arg(colour.opacity, 0, 'f', 3));
  return l;
}

/// The state's battery symbol: three quarters while the limit is on, full while it is off.
class StateSymbol : public QWidget {
 public:
  explicit StateSymbol(QWidget* parent) : QWidget(parent) {
    setFixedSize(22, 22);
    setObjectName("stateSymbol");
  }
  void setOn(bool on) {
    name_ = on ? "battery.75percent" : "battery.100percent";
    setProperty("symbol", QString::fromUtf8(name_));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Icons::draw(p, name_, QRectF(rect()), 20, Qt::white);
  }

 private:
  const char* name_ = "battery.100percent";
};

}  // namespace

struct LimitToggleView::Pending {
  std::unique_ptr<ControlWait> wait;
  QTimer timer;
};

LimitToggleView::LimitToggleView(std::function<bool()> value,
                                 std::function<std::unique_ptr<ControlWait>(bool on)> start, QWidget* parent)
    : QWidget(parent), value_(std::move(value)), start_(std::move(start)) {
  setFixedWidth(240);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(8);
  auto* title = plainLabel(QString::fromStdString(Meaning::Control::title()), fontOf(13, FontToken::Weight::semibold),
                           Colour::white(1), this);
  title->setObjectName("title");
  column->addWidget(title);

  button_ = new QPushButton(this);
  button_->setObjectName("toggle");
  button_->setCheckable(true);
  button_->setFlat(true);
  button_->setCursor(Qt::PointingHandCursor);
  button_->setStyleSheet("QPushButton { background: rgba(255,255,255,20); border-radius: 10px; }"
                         "QPushButton:checked { background: rgba(108,210,255,90); }");
  auto* row = new QHBoxLayout(button_);
  row->setContentsMargins(10, 6, 10, 6);
  auto* symbol = new StateSymbol(button_);
  symbol_ = symbol;
  row->addWidget(symbol);
  state_ = plainLabel(QString(), fontOf(13, FontToken::Weight::medium), Colour::white(1), button_);
  state_->setObjectName("state");
  row->addWidget(state_, 1);
  button_->setMinimumHeight(36);
  connect(button_, &QPushButton::clicked, this, [this] { toggle(); });
  column->addWidget(button_);

  message_ = plainLabel(QString(), fontOf(11, FontToken::Weight::regular), WidgetAccent::dim, this);
  message_->setObjectName("message");
  message_->setWordWrap(true);
  message_->hide();
  column->addWidget(message_);
  reload();
}

LimitToggleView::~LimitToggleView() = default;

void LimitToggleView::reload() {
  const bool before = on_;
  on_ = value_ ? value_() : false;
  // A refusal explains the state it left; once the state changes it no longer applies.
  if (on_ != before) {
    message_->clear();
    message_->hide();
  }
  button_->setChecked(on_);
  state_->setText(QString::fromStdString(on_ ? Meaning::on() : Meaning::off()));
  static_cast<StateSymbol*>(symbol_)->setOn(on_);
  fitHeight();
}

void LimitToggleView::fitHeight() {
  // As high as its texts need at its width (a refusal runs over several lines), inside the
  // screen's free area: grown on the screen, it moves up as far as it takes.
  QLayout* column = layout();
  column->invalidate();
  const int needed = std::max(column->totalMinimumSize().height(), column->hasHeightForWidth()
                                                                        ? column->totalHeightForWidth(width())
                                                                        : column->totalSizeHint().height());
  const QRect placed = ScreenFit::inside(*this, QSize(width(), needed));
  setFixedHeight(placed.height());
  if (isWindow() && isVisible() && placed.topLeft() != geometry().topLeft()) setGeometry(placed);
}

QString LimitToggleView::message() const { return message_->isHidden() ? QString() : message_->text(); }

void LimitToggleView::toggle() {
  const bool asked = !on_;
  button_->setChecked(on_);  // the state shown stays what the application published
  auto pending = std::make_unique<Pending>();
  pending->wait = start_(asked);
  Pending* raw = pending.get();
  waits_.push_back(std::move(pending));
  if (raw->wait->status() != ControlWait::Status::waiting) return finished(raw);
  raw->timer.setInterval(static_cast<int>(ControlWait::spacing * 1000));
  connect(&raw->timer, &QTimer::timeout, this, [this, raw] {
    if (raw->wait->check() != ControlWait::Status::waiting) finished(raw);
  });
  raw->timer.start();
}

void LimitToggleView::finished(Pending* pending) {
  pending->timer.stop();
  if (pending->wait->status() == ControlWait::Status::failed && pending->wait->message()) {
    message_->setText(QString::fromStdString(*pending->wait->message()));
    message_->show();
  } else if (pending->wait->status() == ControlWait::Status::done) {
    message_->clear();
    message_->hide();
  }
  reload();
  // Dropped once this call has returned: the timer's own signal may be running it.
  QTimer::singleShot(0, this, [this, pending] {
    std::erase_if(waits_, [pending](const auto& p) { return p.get() == pending; });
  });
}

void LimitToggleView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient back(0, 0, 0, height());
  back.setColorAt(0, qtColour(WidgetAccent::backdropTop));
  back.setColorAt(1, qtColour(WidgetAccent::backdropBottom));
  p.fillRect(rect(), back);
}

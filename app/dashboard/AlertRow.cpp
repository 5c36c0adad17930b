#include "dashboard/AlertRow.hpp"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "dashboard/Labels.hpp"
#include "dashboard/TextBlock.hpp"
#include "dashboard/TextLinkButton.hpp"
#include "dashboard/model/AlertsModel.hpp"
#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "visual/Palette.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

/// The kind's symbol on a tinted circle.
class Badge final : public QWidget {
 public:
  explicit Badge(QWidget* parent) : QWidget(parent) { setFixedSize(34, 34); }
  void set(BatteryAlert::Kind kind) {
    look_ = AlertLook::of(kind);
    update();
  }
  const AlertLook& look() const { return look_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0.5, 0.5, 33, 33);
    p.setPen(QPen(qtColour(look_.accent.top.faded(0.25)), 1));
    p.setBrush(qtColour(look_.accent.top.faded(0.14)));
    p.drawEllipse(frame);
    Icons::draw(p, look_.symbol, QRectF(0, 0, 34, 34), 16, qtColour(look_.accent.top));
  }

 private:
  AlertLook look_ = AlertLook::of(BatteryAlert::Kind::insight);
};

QWidget* spaced(QWidget* content, int above, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, above, 0, 0);
  column->setSpacing(0);
  column->addWidget(content, 0, Qt::AlignLeft);
  return box;
}

}  // namespace

AlertRow::AlertRow(const Values& values, std::function<void()> openSettings, std::function<void()> openAccessPage,
                   QWidget* parent)
    : QWidget(parent), openSettings_(std::move(openSettings)), openAccessPage_(std::move(openAccessPage)) {
  auto* row = new QHBoxLayout(this);
  row->setSpacing(14);
  badge_ = new Badge(this);
  row->addWidget(badge_, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  title_ = new TextBlock(QString(), Fonts::label, Palette::text, this);
  when_ = plainLabel(QString(), Fonts::caption, Palette::textTertiary, this);
  top->addWidget(title_, 1, Qt::AlignTop);
  top->addWidget(when_, 0, Qt::AlignTop);
  texts->addLayout(top);
  body_ = new TextBlock(QString(), Fonts::body, Palette::text.faded(0.85), this);
  texts->addWidget(body_);
  explanation_ = new TextBlock(QString(), Fonts::caption, Palette::textSecondary, this);
  explanation_->setLineSpacing(1.5);
  explanationBox_ = new QWidget(this);
  auto* explanationColumn = new QVBoxLayout(explanationBox_);
  explanationColumn->setContentsMargins(0, 2, 0, 0);
  explanationColumn->addWidget(explanation_);
  texts->addWidget(explanationBox_);
  settings_ = new TextLinkButton(qText(Meaning::actionOpenBatterySettings()), this);
  QObject::connect(settings_, &QAbstractButton::clicked, this, [this] {
    if (openSettings_) openSettings_();
  });
  access_ = new TextLinkButton(qText(Meaning::Compat::howToAllow()), this);
  access_->setObjectName("openAccessPage");
  QObject::connect(access_, &QAbstractButton::clicked, this, [this] {
    if (openAccessPage_) openAccessPage_();
  });
  auto* buttons = new QWidget(this);
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->setSpacing(18);
  buttonRow->addWidget(settings_);
  buttonRow->addWidget(access_);
  buttonRow->addStretch(1);
  actionsBox_ = spaced(buttons, 4, this);
  texts->addWidget(actionsBox_);
  row->addLayout(texts, 1);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);

  setValues(values);
}

std::string_view AlertRow::symbol() const { return static_cast<Badge*>(badge_)->look().symbol; }

void AlertRow::setValues(const Values& values) {
  if (filled_ && values == values_) return;
  filled_ = true;
  values_ = values;
  const AlertLook look = AlertLook::of(values_.event.kind);
  static_cast<Badge*>(badge_)->set(values_.event.kind);
  title_->setText(qText(values_.event.title));
  when_->setText(qText(values_.when));
  const Meaning::AlertRow text = Meaning::alertRow(values_.event, values_.level);
  body_->setText(qText(text.body));
  explanation_->setText(text.explanation ? qText(*text.explanation) : QString());
  explanationBox_->setVisible(text.explanation.has_value());
  settings_->setColour(qtColour(look.accent.top));
  access_->setColour(qtColour(look.accent.top));
  // Offered only where the desktop has a power settings tool, and where the page was shipped.
  const bool settings = look.opensBatterySettings && openSettings_;
  const bool access = look.opensAccessPage && openAccessPage_;
  settings_->setVisible(settings);
  access_->setVisible(access);
  actionsBox_->setVisible(settings || access);
  layout()->setContentsMargins(12, 16 + (values_.divided ? 1 : 0), 12, 16);
  setAccessibleName(qText(values_.event.title));
  heights_.fill({-1, 0});
  updateGeometry();
  update();
}

int AlertRow::heightForWidth(int width) const {
  for (const auto& [w, h] : heights_)
    if (w == width) return h;
  int h = layout()->totalHeightForWidth(width);
  if (h < 0) h = layout()->totalSizeHint().height();
  heights_[nextHeight_] = {width, h};
  nextHeight_ = (nextHeight_ + 1) % heights_.size();
  return h;
}

void AlertRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int top = values_.divided ? 1 : 0;
  if (values_.divided) p.fillRect(QRectF(kDividerInset, 0, width() - kDividerInset, 1), qtColour(Palette::hairline));
  if (values_.highlighted) {
    const Accent& accent = AlertLook::of(values_.event.kind).accent;
    const QRectF card = QRectF(rect()).adjusted(0, top, 0, 0);
    p.fillPath(roundedShape(card, 14), qtColour(accent.top.faded(0.08)));
    p.setPen(QPen(qtColour(accent.top.faded(0.25)), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roundedShape(card.adjusted(0.5, 0.5, -0.5, -0.5), 13.5));
  }
}

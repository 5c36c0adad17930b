#include "dashboard/CapsulePicker.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include "visual/Fonts.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

CapsulePicker::Option::Option(const QString& title, QWidget* parent) : QAbstractButton(parent) {
  setText(title);
  setCheckable(true);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
}

QSize CapsulePicker::Option::sizeHint() const {
  const QFontMetricsF m(BundledFonts::font(Fonts::control.weighted(FontToken::Weight::semibold)));
  return {static_cast<int>(std::ceil(m.horizontalAdvance(text()))) + 20, static_cast<int>(std::ceil(m.height())) + 8};
}

void CapsulePicker::Option::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool on = isChecked();
  if (on) p.fillPath(capsuleShape(rect()), qtColour(Colour::white(0.12)));
  p.setFont(BundledFonts::font(Fonts::control.weighted(on ? FontToken::Weight::semibold : FontToken::Weight::regular)));
  p.setPen(qtColour(on ? Palette::text : Palette::textSecondary));
  p.drawText(rect(), Qt::AlignCenter, text());
}

CapsulePicker::CapsulePicker(const QStringList& titles, int selected, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  for (int i = 0; i < titles.size(); ++i) {
    auto* option = new Option(titles[i], this);
    QObject::connect(option, &QAbstractButton::clicked, this, [this, i] {
      setSelected(i);
      if (onSelect) onSelect(i);
    });
    options_.push_back(option);
    row->addWidget(option);
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setSelected(selected);
}

void CapsulePicker::setSelected(int index) {
  selected_ = index;
  for (std::size_t i = 0; i < options_.size(); ++i) options_[i]->setChecked(static_cast<int>(i) == index);
}

void CapsulePicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.fillPath(capsuleShape(rect()), qtColour(Colour::white(0.05)));
  p.setPen(QPen(qtColour(Colour::white(0.08)), 1));
  p.drawPath(capsuleShape(r));
}

/*
 * Shows the battery's headline with an error line under it, as two wrapping labels stacked in a
 * column. The constructor builds both labels before it calls setInputs with empty inputs, so the
 * panel already says there is no battery until real inputs arrive. Each later setInputs rewrites
 * both labels from the inputs alone and keeps nothing from the call before.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "model/Situation.hpp"
#include "shell/PanelContent.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHeadline.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/QtColour.hpp"

namespace {
QLabel* makeLabel(QWidget* parent, int pixelSize, const Colour& colour) {
  auto* label = new QLabel(parent);
  QFont font(BundledFonts::kInter);
  font.setPixelSize(pixelSize);
  label->setFont(font);
  label->setWordWrap(true);
  // Plain text keeps an error that holds angle brackets as written; a QLabel would otherwise guess
  // at rich text.
  label->setTextFormat(Qt::PlainText);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, qtColour(colour));
  label->setPalette(palette);
  return label;
}
}  // namespace

PlaceholderPanel::PlaceholderPanel(QWidget* parent) : PanelContent(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 18, 18, 18);
  layout->setSpacing(8);
  headline_ = makeLabel(this, 15, Palette::text);
  error_ = makeLabel(this, 13, Palette::textSecondary);
  layout->addWidget(headline_);
  layout->addWidget(error_);
  error_->hide();
  setInputs({});
}

void PlaceholderPanel::setInputs(const PanelHostFields& inputs) {
  if (!inputs.snapshot) {
    headline_->setText(QString::fromStdString(Meaning::noBattery()));
  } else {
    headline_->setText(QString::fromStdString(Meaning::headline(
        Situation{*inputs.snapshot, inputs.watchdog, inputs.session, inputs.calibration, inputs.control})));
  }
  error_->setText(inputs.errorText ? QString::fromStdString(*inputs.errorText) : QString());
  // The error needs a snapshot too: without one the headline already tells that no battery is
  // there.
  error_->setVisible(inputs.snapshot && inputs.errorText);
}

QString PlaceholderPanel::shownText() const { return headline_->text(); }

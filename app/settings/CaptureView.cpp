/*
 * Shows the current reading as a table of labels and values, with buttons that append that same
 * reading to a file under a chosen situation. The content is never updated in place: buildContent
 * deletes the old content widget and makes a new one, when the window is shown and when refresh()
 * finds that the reading differs from shown_. Each button carries copies of the reading and debug
 * values it was built with, and record() writes those. Only the saved count outlives a rebuild.
 */
#include "settings/CaptureView.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/Log.hpp"
#include "settings/DarkWindow.hpp"
#include "texts/MeaningCharger.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/PillButton.hpp"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Gives a style sheet fragment with the opacity to two decimals, so an opacity of 0.6 ends in
// "0.60);".
QString colour(const Colour& c) {
  return QStringLiteral("color: rgba(%1,%2,%3,%4);").arg(c.red255()).arg(c.green255()).arg(c.blue255()).arg(c.opacity, 0, 'f', 2);
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text is forced because QLabel otherwise guesses the format and could render a value that
  // looks like markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

CaptureView::CaptureView(Inputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  setMinimumWidth(520);
  rebuild();
}

void CaptureView::showEvent(QShowEvent* event) {
  // Start from a fresh reading; a failed read leaves the last one.
  if (inputs_.tick) inputs_.tick();
  // Rebuilds after the tick, so the content has the new reading, and before the base class handles
  // the event.
  rebuild();
  QWidget::showEvent(event);
}

void CaptureView::refresh() {
  // A hidden view can skip the work, as showEvent rebuilds it anyway.
  if (!isVisible()) return;
  const auto reading = inputs_.reading ? inputs_.reading() : std::nullopt;
  // Gaining or losing a reading counts as a difference too. A change in the debug values alone
  // does not cause a rebuild.
  if (reading != shown_) rebuild();
}

void CaptureView::rebuild() {
  buildContent();
  // Widgets made after their window was shown stay hidden until shown.
  content_->show();
}

void CaptureView::buildContent() {
  // Deleting the content deletes its labels and buttons with it, so the pointers to them are
  // cleared straight after. On the first call content_ is null and the delete does nothing. A
  // button's own click handler must not come here, since it would delete the button while its
  // signal is still being handled; record() only changes the saved line.
  delete content_;
  buttons_.clear();
  savedLine_ = nullptr;
  content_ = new QWidget(this);
  static_cast<QVBoxLayout*>(layout())->addWidget(content_);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(18, 18, 18, 18);
  column->setSpacing(12);

  const auto reading = inputs_.reading ? inputs_.reading() : std::nullopt;
  // Set before the early return below, so that refresh() also knows when "no reading" is what is
  // on screen.
  shown_ = reading;
  if (!reading) {
    auto* none = plainLabel(qs(Meaning::noBattery()), content_);
    none->setFont(BundledFonts::font(Fonts::body));
    none->setStyleSheet(colour(Palette::text));
    column->addWidget(none);
    column->addStretch(1);
    // Leaves buttons_ empty and savedLine_ null: without a reading there is nothing to record.
    return;
  }
  // Taken once per build, so the table and all the buttons share the same debug values.
  const Capture::DebugInfo debug = Capture::DebugInfo::from(inputs_.debugInfo ? inputs_.debugInfo() : Json());

  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(4);
  int row = 0;
  for (const auto& [label, value] : Capture::readout(*reading, debug)) {
    auto* l = plainLabel(qs(label), content_);
    auto* v = plainLabel(qs(value), content_);
    for (QLabel* q : {l, v}) {
      q->setFont(BundledFonts::mono(12));
      q->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    l->setStyleSheet(colour(Palette::textSecondary));
    v->setStyleSheet(colour(Palette::text));
    grid->addWidget(l, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(v, row, 1, Qt::AlignLeft | Qt::AlignTop);
    ++row;
  }
  // Spare width goes to the value column, keeping the labels narrow.
  grid->setColumnStretch(1, 1);
  column->addLayout(grid);

  auto* prompt = plainLabel(QStringLiteral("Tap what is happening right now:"), content_);
  prompt->setFont(BundledFonts::font({11, FontToken::Weight::semibold, FontToken::Design::standard}));
  prompt->setStyleSheet(colour(Palette::text));
  column->addWidget(prompt);

  auto* tags = new QGridLayout();
  tags->setVerticalSpacing(8);
  tags->setHorizontalSpacing(8);
  int index = 0;
  for (std::string_view tag : Capture::situations) {
    auto* button = new PillButton(qs(std::string(tag)), false, content_);
    const std::string situation(tag);
    const BatterySnapshot shown = *reading;
    // The record holds the reading and the debug values shown when the button was made.
    connect(button, &QAbstractButton::clicked, this, [this, situation, shown, debug] { record(situation, shown, debug); });
    // Fills two columns row by row: the fifth button has index 4 and lands in row 2, column 0,
    // counting from 0.
    tags->addWidget(button, index / 2, index % 2, Qt::AlignLeft);
    buttons_.push_back(button);
    ++index;
  }
  column->addLayout(tags);

  savedLine_ = plainLabel(QString(), content_);
  savedLine_->setFont(BundledFonts::font({11.5, FontToken::Weight::regular, FontToken::Design::standard}));
  savedLine_->setStyleSheet(colour(Palette::textSecondary));
  savedLine_->setWordWrap(true);
  column->addWidget(savedLine_);
  // A rebuild makes an empty line, so the count so far is written into it at once.
  updateSavedLine();
}

void CaptureView::record(const std::string& situation, const BatterySnapshot& reading,
                         const Capture::DebugInfo& debug) {
  try {
    // Any standard exception from building or appending the record ends in the handler below,
    // before the count is raised.
    Capture::append(inputs_.file, Capture::recordLine(situation, reading, debug));
  } catch (const std::exception& e) {
    // Silent for the user: the count does not go up.
    Log::category("capture")->warn("could not record a reason: {}", Log::priv(e.what()));
    return;
  }
  ++saved_;
  updateSavedLine();
}

void CaptureView::updateSavedLine() {
  // The line is missing while no reading is shown.
  if (savedLine_)
    savedLine_->setText(QStringLiteral("Saved %1 this session to %2").arg(saved_).arg(qs(inputs_.file.string())));
}

void CaptureView::paintEvent(QPaintEvent*) {
  // The application's dark window, whatever the desktop's colours: the texts are light.
  QPainter p(this);
  paintDarkWindow(p, rect());
}

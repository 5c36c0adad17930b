/*
 * Lays out one figure row and refills the same widgets whenever its content changes. The
 * constructor ends by applying the empty content, so the optional parts start hidden. Later
 * updates pass through set(), which hands the value to the rolling label and the action to the
 * clickable base row.
 */
#include "panel/StatRow.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "visual/Palette.hpp"

using PanelKit::qs;

StatRow::StatRow(AnimationClock clock, QWidget* parent) : ClickRow(parent) {
  auto* row = new QHBoxLayout(this);
  PanelKit::tighten(row, 12, 11, 12, 11, 12);
  // The row's own layout fills the row: aligned, Qt would give it the height of its size hint,
  // which a wrapped detail needs more than at a narrower width, and cut the detail at both ends.
  tile_ = new IconTile("bolt.fill", Palette::textSecondary);
  row->addWidget(tile_, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  PanelKit::tighten(column, 0, 0, 0, 0, 2);
  auto* top = new QHBoxLayout;
  PanelKit::tighten(top, 0, 0, 0, 0, 0);
  label_ = PanelKit::label({}, Fonts::section, Palette::text);
  top->addWidget(label_, 0, Qt::AlignBottom);
  top->addSpacing(8);
  top->addStretch(1);
  value_ = PanelKit::rollingLabel({}, Fonts::figure, Colour::white(1), std::move(clock));
  top->addWidget(value_, 0, Qt::AlignBottom);
  chevron_ = new IconTile("chevron.right", Palette::textTertiary, 0, 11);
  chevron_->setFixedSize(14, 16);
  top->addWidget(chevron_, 0, Qt::AlignVCenter);
  column->addLayout(top);
  detail_ = PanelKit::label({}, Fonts::caption, Palette::textSecondary, true);
  column->addWidget(detail_);
  column->addStretch(1);  // any height to spare goes under the texts
  row->addLayout(column, 1);
  // The children let mouse events through, so a press on a text or icon reaches the row itself.
  for (QWidget* w : {static_cast<QWidget*>(tile_), static_cast<QWidget*>(label_), static_cast<QWidget*>(value_),
                     static_cast<QWidget*>(chevron_), static_cast<QWidget*>(detail_)})
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
  set(content_, nullptr);
}

// This affects the next change of value; a roll already under way runs on.
void StatRow::setReduceMotion(bool reduce) { value_->setReduceMotion(reduce); }

// isHidden() reports the chevron's own state, even while the panel around it is not shown.
bool StatRow::showsChevron() const { return !chevron_->isHidden(); }

void StatRow::set(const Content& content, std::function<void()> action) {
  content_ = content;
  tile_->set(content.icon, content.tint);
  label_->setText(qs(content.label));
  value_->setVisible(content.value.has_value());
  // A missing value leaves the hidden label's text alone, so a value that returns different rolls
  // from the last one shown.
  if (content.value) value_->setText(qs(*content.value));
  // The action is tested here, before it is moved away at the end.
  chevron_->setVisible(!content.value && action);
  detail_->setVisible(!content.detail.empty());
  detail_->setText(qs(content.detail));
  setToolTip(PanelKit::plainToolTip(qs(content.help)));
  setAccessibleName(qs(content.label + (content.value ? ", " + *content.value : "") +
                       (content.detail.empty() ? "" : ", " + content.detail)));
  setAction(std::move(action));
}

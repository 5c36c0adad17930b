/*
 * Draws one application of the energy ranking and lets it be quit. The constructor builds the
 * widgets once and leaves all values to `setRow`, which later updates call too, so a row changes
 * without being rebuilt. The pointer's state and the row's quit id together decide whether the
 * button shows. A click and the accessibility action both end in `EnergyRow::quit`, which checks
 * again that quitting is possible.
 */
#include "dashboard/EnergyRow.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "dashboard/AppIcon.hpp"
#include "dashboard/ShareBar.hpp"
#include "dashboard/TabText.hpp"
#include "texts/MeaningNow.hpp"
#include "visual/Palette.hpp"
#include "visual/Symbols.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"

namespace {

/// The row as one element, its name the joined parts, with a Quit action where it may be quit.
class RowAccessible : public QAccessibleWidget {
 public:
  explicit RowAccessible(EnergyRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}
  EnergyRow* row() const { return static_cast<EnergyRow*>(widget()); }

  // The name is read from the row's current data at each request, so it follows `setRow` without
  // any copy kept here.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QString::fromStdString(row()->row().accessibleName);
    return QAccessibleWidget::text(t);
  }
  // With no children reported, the labels and the button inside are not read out one by one.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  // A row without a quit id offers no action at all, in line with the button, which stays hidden
  // for it.
  QStringList actionNames() const override {
    if (!row()->row().quit) return {};
    return {quitName()};
  }
  // The action does not depend on hovering; `EnergyRow::quit` refuses if the row has lost its quit
  // id in the meantime.
  void doAction(const QString& name) override {
    if (name == quitName()) row()->quit();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  static QString quitName() { return QString::fromStdString(Meaning::Panel::quit()); }
};

// Qt asks the installed factories about objects of many classes. Null means this one does not
// handle the object and leaves it to the others.
QAccessibleInterface* rowFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("EnergyRow"))
    if (auto* row = qobject_cast<EnergyRow*>(object)) return new RowAccessible(row);
  return nullptr;
}

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  // Plain text keeps a name containing markup characters from being rendered as rich text.
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// A long name may shrink to the width of the sample, while a short one never demands more than its
// own width. If the sample measures 45, a name of 200 gets a minimum of 45 and a name of 30 keeps
// 30.
QSize ElidedLabel::minimumSizeHint() const {
  const QFontMetrics m(font());
  return {std::min(m.horizontalAdvance(text()), m.horizontalAdvance(QStringLiteral("Mmmm…"))), m.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  p.setFont(font());
  const QRect r = contentsRect();
  // The text is shortened only while painting, to the width of the moment, so `text()` still
  // returns the full name and widening the row brings it back.
  p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font()).elidedText(text(), Qt::ElideRight, r.width()));
}

EnergyRow::EnergyRow(const EnergyPage::Row& row, Quit quit, bool reduceMotion, QWidget* parent, AnimationClock clock)
    : QWidget(parent), quit_(std::move(quit)) {
  // A static local runs its initialiser once, so the factory is installed with the first row and
  // not again for every further one.
  static const bool installed = [] {
    QAccessible::installFactory(rowFactory);
    return true;
  }();
  (void)installed;
  setAttribute(Qt::WA_Hover);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 11, 16, 11);
  line->setSpacing(12);
  icon_ = new AppIcon(row.bundleId, row.symbol, this);
  line->addWidget(icon_, 0, Qt::AlignVCenter);

  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  name_ = new ElidedLabel(this);
  name_->setFont(BundledFonts::font(Fonts::label));
  setTextColour(name_, Palette::text);
  star_ = new QLabel(this);
  star_->setPixmap(Icons::pixmap(Symbols::kStar, 11, qtColour(Palette::textSecondary)));
  level_ = tabText(QString(), Fonts::caption, Palette::textSecondary, false, this);
  quitButton_ = new QPushButton(QString::fromStdString(Meaning::Panel::quit()), this);
  quitButton_->setFlat(true);
  quitButton_->setFont(BundledFonts::font(Fonts::caption));
  quitButton_->setCursor(Qt::PointingHandCursor);
  quitButton_->setStyleSheet("QPushButton { border: none; background: transparent; color: rgba(255,255,255,235); padding: 0; }");
  quitButton_->setFocusPolicy(Qt::NoFocus);
  // The explicit `this->` is needed because a plain `quit` would mean the constructor's parameter,
  // which has already been moved from.
  connect(quitButton_, &QPushButton::clicked, this, [this] { this->quit(); });
  rate_ = tabText(QString(), Fonts::stat, Colour::white(1), false, this);
  top->addWidget(name_);
  top->addWidget(star_);
  top->addWidget(level_);
  top->addStretch(1);
  top->addWidget(quitButton_);
  top->addWidget(rate_);
  column->addLayout(top);
  // The share bar keeps room for its glow: 6 points lie between the texts and the bar.
  column->addSpacing(6 - ShareBar::kMargin);
  bar_ = new ShareBar(this, std::move(clock));
  bar_->setReduceMotion(reduceMotion);
  column->addWidget(bar_);
  minutes_ = tabText(QString(), Fonts::caption, Palette::textSecondary, false, this);
  column->addSpacing(6 - ShareBar::kMargin);
  column->addWidget(minutes_);
  line->addLayout(column, 1);

  row_.id = row.id + "\n";  // differs, so every field is filled in
  setRow(row);
}

void EnergyRow::setRow(const EnergyPage::Row& row) {
  // Equal data leaves the widgets untouched, which matters because the tab passes every kept row
  // through here on each refresh.
  if (row == row_) return;
  row_ = row;
  icon_->set(row.bundleId, row.symbol);
  name_->setText(QString::fromStdString(row.name));
  star_->setVisible(row.agent);
  level_->setVisible(row.levelText.has_value());
  level_->setText(QString::fromStdString(row.levelText.value_or("")));
  setTextColour(level_, row.levelWarn ? Accent::warning.top : Palette::textSecondary);
  rate_->setText(QString::fromStdString(row.rate));
  bar_->setTint(row.accent);
  bar_->setFraction(row.fraction);
  minutes_->setVisible(row.minutesBack.has_value());
  minutes_->setText(QString::fromStdString(row.minutesBack.value_or("")));
  setAccessibleName(QString::fromStdString(row.accessibleName));
  // The quit id may have come or gone while the pointer rests on the row, so the button is decided
  // anew without waiting for a hover change.
  refreshQuit();
}

void EnergyRow::setHovered(bool hover) {
  if (hover == hover_) return;
  hover_ = hover;
  refreshQuit();
}

// Needs both an id in the row and a callback from the owner. True means that the callback was
// called, not that the application has ended.
bool EnergyRow::quit() {
  if (!row_.quit || !quit_) return false;
  quit_(*row_.quit);
  return true;
}

void EnergyRow::refreshQuit() { quitButton_->setVisible(hover_ && row_.quit && quit_); }

void EnergyRow::enterEvent(QEnterEvent*) { setHovered(true); }
void EnergyRow::leaveEvent(QEvent*) { setHovered(false); }

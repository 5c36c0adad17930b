#include "dashboard/EnergyRow.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QPushButton>
#include <cmath>

#include "dashboard/AppIcon.hpp"
#include "dashboard/ShareBar.hpp"
#include "texts/MeaningNow.hpp"
#include "visual/Palette.hpp"
#include "visual/Symbols.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"

namespace {

constexpr int kPadX = 16;
constexpr int kPadY = 11;
constexpr int kGap = 12;  // icon to texts
constexpr int kSpacing = 8;
constexpr int kStarSize = 11;

/// The row as one element, its name the joined parts, with a Quit action where it may be quit.
class RowAccessible : public QAccessibleWidget {
 public:
  explicit RowAccessible(EnergyRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}
  EnergyRow* row() const { return static_cast<EnergyRow*>(widget()); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QString::fromStdString(row()->row().accessibleName);
    return QAccessibleWidget::text(t);
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QStringList actionNames() const override {
    if (!row()->row().quit) return {};
    return {quitName()};
  }
  void doAction(const QString& name) override {
    if (name == quitName()) row()->quit();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  static QString quitName() { return QString::fromStdString(Meaning::Panel::quit()); }
};

QAccessibleInterface* rowFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("EnergyRow"))
    if (auto* row = qobject_cast<EnergyRow*>(object)) return new RowAccessible(row);
  return nullptr;
}

const QFont& tokenFont(const FontToken& token) {
  static const QFont label = BundledFonts::font(Fonts::label);
  static const QFont caption = BundledFonts::font(Fonts::caption);
  static const QFont stat = BundledFonts::font(Fonts::stat);
  if (token == Fonts::stat) return stat;
  if (token == Fonts::caption) return caption;
  return label;
}

}  // namespace

EnergyRow::EnergyRow(const EnergyPage::Row& row, Quit quit, bool reduceMotion, QWidget* parent, AnimationClock clock)
    : QWidget(parent), quit_(std::move(quit)) {
  static const bool installed = [] {
    QAccessible::installFactory(rowFactory);
    return true;
  }();
  (void)installed;
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  icon_ = new AppIcon(row.bundleId, row.symbol, this);
  quitButton_ = new QPushButton(QString::fromStdString(Meaning::Panel::quit()), this);
  quitButton_->setFlat(true);
  quitButton_->setFont(tokenFont(Fonts::caption));
  quitButton_->setCursor(Qt::PointingHandCursor);
  quitButton_->setStyleSheet("QPushButton { border: none; background: transparent; color: rgba(255,255,255,235); padding: 0; }");
  quitButton_->setFocusPolicy(Qt::NoFocus);
  quitButton_->hide();
  connect(quitButton_, &QPushButton::clicked, this, [this] { this->quit(); });
  bar_ = new ShareBar(this, std::move(clock));
  bar_->setReduceMotion(reduceMotion);

  row_.id = row.id + "\n";  // differs, so every field is filled in
  setRow(row);
}

int EnergyRow::lineHeight() const {
  return int(std::ceil(std::max(QFontMetricsF(tokenFont(Fonts::label)).height(), QFontMetricsF(tokenFont(Fonts::stat)).height())));
}

QSize EnergyRow::sizeHint() const {
  int h = kPadY + lineHeight() + 6 + int(5) + kPadY;
  if (row_.minutesBack) h += 6 + int(std::ceil(QFontMetricsF(tokenFont(Fonts::caption)).height()));
  return {400, h};
}

void EnergyRow::setRow(const EnergyPage::Row& row) {
  if (row == row_) return;
  const bool taller = row.minutesBack.has_value() != row_.minutesBack.has_value();
  const bool rateChanged = row.rate != row_.rate;
  row_ = row;
  icon_->set(row.bundleId, row.symbol);
  bar_->setTint(row.accent);
  bar_->setFraction(row.fraction);
  setAccessibleName(QString::fromStdString(row.accessibleName));
  if (taller) updateGeometry();
  if (rateChanged && quitButton_->isVisible()) place();
  refreshQuit();
  update();
}

QString EnergyRow::nameText() const { return QString::fromStdString(row_.name); }

void EnergyRow::setHovered(bool hover) {
  if (hover == hover_) return;
  hover_ = hover;
  refreshQuit();
}

bool EnergyRow::quit() {
  if (!row_.quit || !quit_) return false;
  quit_(*row_.quit);
  return true;
}

void EnergyRow::refreshQuit() {
  const bool show = hover_ && row_.quit && quit_;
  if (show) place();
  quitButton_->setVisible(show);
  update();
}

void EnergyRow::place() {
  const int x = kPadX + AppIcon::kSide + kGap;
  const int line = lineHeight();
  icon_->move(kPadX, (height() - AppIcon::kSide) / 2);
  bar_->setGeometry(x, kPadY + line + 6 - ShareBar::kMargin, std::max(0, width() - x - kPadX), bar_->height());
  if (quitButton_->isVisibleTo(this) || (hover_ && row_.quit)) {
    const double rateWidth = QFontMetricsF(tokenFont(Fonts::stat)).horizontalAdvance(QString::fromStdString(row_.rate));
    const QSize q = quitButton_->sizeHint();
    quitButton_->setGeometry(int(width() - kPadX - rateWidth - kSpacing - q.width()), kPadY + (line - q.height()) / 2,
                             q.width(), q.height());
  }
}

void EnergyRow::resizeEvent(QResizeEvent*) { place(); }

void EnergyRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double x0 = kPadX + AppIcon::kSide + kGap;
  const double right = width() - kPadX;
  const double line = lineHeight();

  // Trailing: the rate, and the Quit button before it while shown.
  const QFontMetricsF stat(tokenFont(Fonts::stat));
  const QString rate = QString::fromStdString(row_.rate);
  const double rateWidth = stat.horizontalAdvance(rate);
  p.setFont(tokenFont(Fonts::stat));
  p.setPen(Qt::white);
  p.drawText(QRectF(right - rateWidth, kPadY, rateWidth + 1, line), Qt::AlignRight | Qt::AlignVCenter, rate);
  double end = right - rateWidth - kSpacing;
  if (quitButton_->isVisible()) end = quitButton_->x() - kSpacing;

  // Leading: the level text and the star take their room; the name gets the rest.
  const QFontMetricsF caption(tokenFont(Fonts::caption));
  const QString level = QString::fromStdString(row_.levelText.value_or(""));
  const double levelWidth = row_.levelText ? caption.horizontalAdvance(level) : 0;
  const double starWidth = row_.agent ? kStarSize : 0;
  const double extras = (row_.levelText ? kSpacing + levelWidth : 0) + (row_.agent ? kSpacing + starWidth : 0);
  const QFontMetricsF label(tokenFont(Fonts::label));
  const QString name = label.elidedText(nameText(), Qt::ElideRight, std::max(0.0, end - kSpacing - x0 - extras));
  p.setFont(tokenFont(Fonts::label));
  p.setPen(qtColour(Palette::text));
  const double nameWidth = label.horizontalAdvance(name);
  const double baseline = kPadY + (line + label.ascent() - label.descent()) / 2;
  p.drawText(QPointF(x0, baseline), name);
  double x = x0 + nameWidth;
  if (row_.agent) {
    x += kSpacing;
    Icons::draw(p, Symbols::kStar, QRectF(x, kPadY + (line - kStarSize) / 2, kStarSize, kStarSize), kStarSize,
                qtColour(Palette::textSecondary));
    x += starWidth;
  }
  if (row_.levelText) {
    x += kSpacing;
    p.setFont(tokenFont(Fonts::caption));
    p.setPen(qtColour(row_.levelWarn ? Accent::warning.top : Palette::textSecondary));
    p.drawText(QPointF(x, baseline), level);
  }
  if (row_.minutesBack) {
    p.setFont(tokenFont(Fonts::caption));
    p.setPen(qtColour(Palette::textSecondary));
    const double top = kPadY + line + 6 + 5 + 6;
    p.drawText(QPointF(x0, top + caption.ascent()), QString::fromStdString(*row_.minutesBack));
  }
}

void EnergyRow::enterEvent(QEnterEvent*) { setHovered(true); }
void EnergyRow::leaveEvent(QEvent*) { setHovered(false); }

#include "dashboard/AlertsPage.hpp"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "dashboard/BatterySettings.hpp"
#include "dashboard/Labels.hpp"
#include "dashboard/TabHeader.hpp"
#include "dashboard/TextBlock.hpp"
#include "dashboard/TextLinkButton.hpp"
#include "dashboard/model/AlertsModel.hpp"
#include "model/Formatting.hpp"
#include "rules/Compatibility.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/MeaningNow.hpp"
#include "visual/Accent.hpp"
#include "visual/Palette.hpp"
#include "visual/Symbols.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

/// The compatibility note on a warm, bordered card.
class NoteCard final : public QWidget {
 public:
  explicit NoteCard(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    p.fillPath(roundedShape(frame, 14), qtColour(Accent::warning.top.faded(0.1)));
    p.setPen(QPen(qtColour(Accent::warning.top.faded(0.3)), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roundedShape(frame.adjusted(0.5, 0.5, -0.5, -0.5), 13.5));
  }
};

/// The empty state's shield: the holding gradient with its glow.
class Shield final : public QWidget {
 public:
  explicit Shield(QWidget* parent) : QWidget(parent) { setFixedSize(64, 64); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto entry = Symbols::find("checkmark.shield.fill");
    if (!entry) return;
    QPainterPath path;
    path.addText(0, 0, BundledFonts::icons(34 * 1.2), QString::fromUcs4(&entry->codePoint, 1));
    const QRectF bounds = path.boundingRect();
    path.translate(QPointF(width() / 2.0, height() / 2.0 - 4) - bounds.center());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Glow::draw(p, path, qtColour(Accent::holding.top.faded(0.35)), 12, QPointF(0, 4));
    QLinearGradient fill(path.boundingRect().topLeft(), path.boundingRect().bottomLeft());
    fill.setColorAt(0, qtColour(Accent::holding.top));
    fill.setColorAt(1, qtColour(Accent::holding.bottom));
    p.fillPath(path, fill);
  }
};

}  // namespace

AlertsPage::AlertsPage(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent,
                       std::optional<std::function<void()>> openSettings)
    : DashboardPage(context, parent), openSettings_(openSettings ? *openSettings : BatterySettings::opener()) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new TabHeader(qText(Meaning::Tabs::alerts()), std::nullopt, this);
  column->addWidget(header_);

  noteBox_ = new QWidget(this);
  auto* noteColumn = new QVBoxLayout(noteBox_);
  noteColumn->setContentsMargins(0, 16, 0, 0);
  auto* card = new NoteCard(noteBox_);
  auto* noteRow = new QHBoxLayout(card);
  noteRow->setContentsMargins(16, 16, 16, 16);
  noteRow->setSpacing(12);
  auto* info = new SymbolView("info.circle.fill", 17, Accent::warning.top, card);
  info->setFixedSize(18, 18);
  noteRow->addWidget(info, 0, Qt::AlignTop);
  auto* noteTexts = new QVBoxLayout;
  noteTexts->setContentsMargins(0, 0, 0, 0);
  noteTexts->setSpacing(8);
  noteText_ = new TextBlock(QString(), Fonts::body, Palette::text, card);
  noteTexts->addWidget(noteText_);
  // Where the limit reads but may not be switched, the way to allow it, which the note names.
  noteAccess_ = new TextLinkButton(qText(Meaning::Compat::howToAllow()), card);
  noteAccess_->setObjectName("openAccessPage");
  noteAccess_->setColour(qtColour(Accent::warning.top));
  QObject::connect(noteAccess_, &QAbstractButton::clicked, this, [this] {
    if (actions().openAccessPage) actions().openAccessPage();
  });
  noteTexts->addWidget(noteAccess_, 0, Qt::AlignLeft);
  noteRow->addLayout(noteTexts, 1);
  noteColumn->addWidget(card);
  column->addWidget(noteBox_);

  emptyBox_ = new QWidget(this);
  auto* emptyColumn = new QVBoxLayout(emptyBox_);
  emptyColumn->setContentsMargins(0, 72 - 15, 0, 0);  // the shield's frame holds its glow
  emptyColumn->setSpacing(12 - 15);
  emptyColumn->addWidget(new Shield(emptyBox_), 0, Qt::AlignHCenter);
  // The sentence is at most 340 wide, centred. A row of its own gives it that width when its
  // height is worked out (an aligned item would be asked at the column's whole width).
  auto* emptyRow = new QHBoxLayout;
  emptyRow->setContentsMargins(0, 0, 0, 0);
  QLabel* emptyText = plainLabel(qText(Meaning::Empty::alerts()), Fonts::body, Palette::textSecondary, emptyBox_);
  emptyText->setObjectName("emptyText");
  emptyText->setWordWrap(true);
  emptyText->setAlignment(Qt::AlignHCenter);
  emptyText->setMaximumWidth(340);
  QSizePolicy wide(QSizePolicy::Expanding, QSizePolicy::Preferred);
  wide.setHeightForWidth(true);
  emptyText->setSizePolicy(wide);
  emptyRow->addStretch(1);
  emptyRow->addWidget(emptyText, 100);
  emptyRow->addStretch(1);
  emptyColumn->addLayout(emptyRow);
  column->addWidget(emptyBox_);

  auto* listBox = new QWidget(this);
  auto* listColumn = new QVBoxLayout(listBox);
  listColumn->setContentsMargins(0, 24, 0, 0);
  list_ = new AlertList(listBox);
  listColumn->addWidget(list_);
  column->addWidget(listBox);
  column->addStretch(1);

  batches_.setSingleShot(true);
  batches_.setInterval(0);
  QObject::connect(&batches_, &QTimer::timeout, this, [this] { makeNextBatch(); });
  setInputs(inputs);
}

QAbstractButton* AlertsPage::noteAccessButton() const { return noteAccess_; }

double AlertsPage::viewportHeight() const {
  if (const QWidget* top = window(); top && top != this && top->height() > 0) return top->height();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry().height();
  return 1200;
}

void AlertsPage::setInputs(const DashboardPageInputs& inputs) {
  const DashboardData& data = inputs.data;
  noteText_->setText(data.compatibility ? qText(*data.compatibility) : QString());
  noteBox_->setVisible(data.compatibility.has_value());
  noteAccess_->setVisible(Compatibility::limitReadOnly(data.compatibility, data.snapshot.limit) &&
                          actions().openAccessPage);
  emptyBox_->setVisible(data.events.empty());

  if (data.now != now_ || !calendar_ || calendar_->timeZoneId() != data.calendar.timeZoneId()) whens_.clear();
  events_ = data.events;
  now_ = data.now;
  calendar_ = data.calendar;
  level_ = data.level;
  selected_ = inputs.selectedEvent;
  keys_.clear();
  std::map<std::string, int> seen;
  std::optional<std::size_t> highlighted;
  for (std::size_t i = 0; i < events_.size(); ++i) {
    // Alerts of one kind raised in one tick share an id: the occurrence keeps each its own row.
    const std::string id = events_[i].id();
    if (selected_ && *selected_ == id && !highlighted) highlighted = i;
    keys_.push_back(id + '#' + std::to_string(seen[id]++));
  }
  done_ = 0;
  makeRows(AlertRowBatches::initial(events_.size(), viewportHeight(), highlighted));
  scheduleRest();
}

AlertRow::Values AlertsPage::valuesAt(std::size_t i) {
  const BatteryAlert& alert = events_[i];
  auto when = whens_.find(alert.at.secondsSince1970);
  if (when == whens_.end()) when = whens_.emplace(alert.at.secondsSince1970, Formatting::when(alert.at, now_, *calendar_)).first;
  return {alert, when->second, selected_ && *selected_ == alert.id(), level_, i > 0};
}

void AlertsPage::makeRows(std::size_t upTo) {
  upTo = std::min(upTo, events_.size());
  for (std::size_t i = done_; i < upTo; ++i) {
    AlertRow::Values values = valuesAt(i);
    if (auto it = rows_.find(keys_[i]); it != rows_.end()) it->second->setValues(values);
    else rows_[keys_[i]] = new AlertRow(values, openSettings_, actions().openAccessPage, list_);
  }
  done_ = std::max(done_, upTo);
  // Rows whose alert is gone go now; rows of alerts not reached yet keep their place after the
  // rows already brought up to date.
  std::set<std::string> current(keys_.begin(), keys_.end());
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (!current.contains(it->first)) {
      delete it->second;
      it = rows_.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<AlertRow*> order;
  std::set<const AlertRow*> placed;
  for (std::size_t i = 0; i < done_; ++i) {
    AlertRow* row = rows_.at(keys_[i]);
    order.push_back(row);
    placed.insert(row);
  }
  std::set<const AlertRow*> alive;
  for (const auto& [key, row] : rows_) alive.insert(row);
  for (AlertRow* row : order_)
    if (!placed.contains(row) && alive.contains(row)) order.push_back(row);
  if (order != order_) list_->setRows(order);
  order_ = std::move(order);
}

void AlertsPage::scheduleRest() {
  if (done_ < events_.size()) batches_.start();
  else batches_.stop();
}

void AlertsPage::makeNextBatch() {
  if (done_ >= events_.size()) return;
  makeRows(AlertRowBatches::next(events_.size(), done_));
  scheduleRest();
}

std::vector<AlertRow*> AlertsPage::rows() const { return order_; }

AlertList::AlertList(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void AlertList::setRows(std::vector<AlertRow*> rows) {
  rows_ = std::move(rows);
  for (auto* row : rows_) row->setVisible(true);
  place();
  updateGeometry();
}

int AlertList::heightForWidth(int width) const {
  int height = 0;
  for (const auto* row : rows_) height += row->heightForWidth(width);
  return height;
}

QSize AlertList::sizeHint() const { return {620, heightForWidth(620)}; }

void AlertList::resizeEvent(QResizeEvent*) { place(); }

bool AlertList::event(QEvent* e) {
  if (e->type() == QEvent::LayoutRequest) {  // a row's height changed
    place();
    updateGeometry();
    return true;
  }
  return QWidget::event(e);
}

void AlertList::place() {
  int y = 0;
  for (auto* row : rows_) {
    const int h = row->heightForWidth(width());
    row->setGeometry(0, y, width(), h);
    y += h;
  }
}

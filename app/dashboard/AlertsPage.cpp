#include "dashboard/AlertsPage.hpp"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "dashboard/BatterySettings.hpp"
#include "dashboard/Labels.hpp"
#include "dashboard/TabHeader.hpp"
#include "dashboard/TextBlock.hpp"
#include "dashboard/model/AlertsModel.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningNow.hpp"
#include "visual/Accent.hpp"
#include "visual/Palette.hpp"
#include "visual/Symbols.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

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
  header_ = new TabHeader(qs(Meaning::Tabs::alerts()), std::nullopt, this);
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
  noteText_ = new TextBlock(QString(), Fonts::body, Palette::text, card);
  noteRow->addWidget(noteText_, 1);
  noteColumn->addWidget(card);
  column->addWidget(noteBox_);

  emptyBox_ = new QWidget(this);
  auto* emptyColumn = new QVBoxLayout(emptyBox_);
  emptyColumn->setContentsMargins(0, 72 - 15, 0, 0);  // the shield's frame holds its glow
  emptyColumn->setSpacing(12 - 15);
  emptyColumn->addWidget(new Shield(emptyBox_), 0, Qt::AlignHCenter);
  QLabel* emptyText = plainLabel(qs(Meaning::Empty::alerts()), Fonts::body, Palette::textSecondary, emptyBox_);
  emptyText->setWordWrap(true);
  emptyText->setAlignment(Qt::AlignHCenter);
  emptyText->setMaximumWidth(340);
  emptyColumn->addWidget(emptyText, 0, Qt::AlignHCenter);
  column->addWidget(emptyBox_);

  list_ = new QWidget(this);
  listColumn_ = new QVBoxLayout(list_);
  listColumn_->setContentsMargins(0, 24, 0, 0);
  listColumn_->setSpacing(0);
  column->addWidget(list_);
  column->addStretch(1);

  batches_.setSingleShot(true);
  batches_.setInterval(0);
  QObject::connect(&batches_, &QTimer::timeout, this, [this] { makeNextBatch(); });
  setInputs(inputs);
}

double AlertsPage::viewportHeight() const {
  if (const QWidget* top = window(); top && top != this && top->height() > 0) return top->height();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry().height();
  return 1200;
}

void AlertsPage::setInputs(const DashboardPageInputs& inputs) {
  const DashboardData& data = inputs.data;
  noteText_->setText(data.compatibility ? qs(*data.compatibility) : QString());
  noteBox_->setVisible(data.compatibility.has_value());
  emptyBox_->setVisible(data.events.empty());

  events_.clear();
  std::optional<std::size_t> highlighted;
  for (std::size_t i = 0; i < data.events.size(); ++i) {
    const BatteryAlert& alert = data.events[i];
    AlertRow::Values values{alert, Formatting::when(alert.at, data.now, data.calendar),
                            inputs.selectedEvent && *inputs.selectedEvent == alert.id(), data.level, i > 0};
    if (values.highlighted && !highlighted) highlighted = i;
    events_.push_back(std::move(values));
  }
  // Keep what is made, at least the first screenful and the highlighted row; rows beyond come in batches.
  made_ = std::min(events_.size(), std::max(made_, AlertRowBatches::initial(events_.size(), viewportHeight(), highlighted)));
  makeRows(made_);
  scheduleRest();
}

void AlertsPage::makeRows(std::size_t upTo) {
  std::map<std::string, AlertRow*> old = std::move(rows_);
  rows_.clear();
  std::vector<AlertRow*> order;
  std::map<std::string, int> seen;
  for (std::size_t i = 0; i < upTo; ++i) {
    // Alerts of one kind raised in one tick share an id: the occurrence keeps each its own row.
    std::string id = events_[i].event.id();
    id += '#' + std::to_string(seen[id]++);
    AlertRow* row = nullptr;
    if (auto it = old.find(id); it != old.end()) {
      row = it->second;
      old.erase(it);
      row->setValues(events_[i]);
    } else {
      row = new AlertRow(events_[i], openSettings_, list_);
    }
    rows_[id] = row;
    order.push_back(row);
  }
  for (auto& [id, row] : old) delete row;
  // Re-seat only when the order changed.
  bool same = order.size() == order_.size();
  for (std::size_t i = 0; same && i < order.size(); ++i) same = order[i] == order_[i];
  if (!same) {
    for (auto* row : order_)
      if (std::find(order.begin(), order.end(), row) != order.end()) listColumn_->removeWidget(row);
    for (auto* row : order) {
      listColumn_->addWidget(row);
      row->show();
    }
  }
  order_ = std::move(order);
}

void AlertsPage::scheduleRest() {
  if (made_ < events_.size()) batches_.start();
  else batches_.stop();
}

void AlertsPage::makeNextBatch() {
  const std::size_t next = AlertRowBatches::next(events_.size(), made_);
  if (next == made_) return;
  made_ = next;
  makeRows(made_);
  scheduleRest();
}

std::vector<AlertRow*> AlertsPage::rows() const { return order_; }

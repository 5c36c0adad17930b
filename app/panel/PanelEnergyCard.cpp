#include "panel/PanelEnergyCard.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "dashboard/AppIcon.hpp"
#include "model/Clock.hpp"
#include "panel/PanelKit.hpp"
#include "panel/PanelMotion.hpp"
#include "panel/model/EnergyCardText.hpp"
#include "platform/SettingsSuite.hpp"
#include "texts/MeaningEnergy.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningPower.hpp"
#include "visual/Palette.hpp"
#include "visual/Symbols.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/GlassCard.hpp"
#include "platform/SharedDefaults.hpp"

using PanelKit::qs;

namespace {

/// Never destroyed: a loop still ending as the process exits may read it.
const Clock& wallClock() {
  static const Clock* clock = new SystemClock;
  return *clock;
}

/// An app's name on one line, ending in an ellipsis where the row has no room for all of it.
class EnergyAppName : public QLabel {
 public:
  explicit EnergyAppName(const QString& name) : full_(name) {
    setTextFormat(Qt::PlainText);
    setForegroundRole(QPalette::WindowText);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(PanelKit::plainToolTip(name));
    refit();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    refit();
  }
  void changeEvent(QEvent* e) override {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange) refit();
  }

 private:
  void refit() { setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width()))); }
  QString full_;
};

/// The card's glass, drawn behind its rows.
class CardGlass : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    GlassCard::paintBackground(p, rect());
    GlassCard::paintEdge(p, rect());
  }
};

QWidget* note(const std::string& icon, const std::string& text, const std::string& detail) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  PanelKit::tighten(row, 12, 8, 12, 8, 8);
  auto* symbol = new IconTile(icon, Palette::textSecondary, 0, 12);
  symbol->setFixedSize(28, 20);
  row->addWidget(symbol, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  PanelKit::tighten(column, 0, 0, 0, 0, 1);
  auto* t = PanelKit::label(qs(text), Fonts::caption, Palette::text, true);
  t->setObjectName("noteText");
  column->addWidget(t);
  if (!detail.empty()) column->addWidget(PanelKit::label(qs(detail), Fonts::caption, Palette::textSecondary, true));
  row->addLayout(column, 1);
  w->setAccessibleName(qs(detail.empty() ? text : text + ", " + detail));
  return w;
}

}  // namespace

PanelEnergyCard::PanelEnergyCard(SettingsSuite& suite, MonitorFactory factory, QWidget* parent, AnimationClock clock)
    : QWidget(parent),
      suite_(suite),
      relay_(std::make_shared<Relay>()),
      hidden_(std::make_shared<std::atomic<bool>>(true)),
      clock_(std::move(clock)) {
  relay_->card = this;
  Publish publish = [relay = relay_](std::function<void()> change) {
    // From the worker: apply on the main thread, then redraw; dropped once the card is gone.
    std::lock_guard guard(relay->lock);
    if (!relay->card) return;
    QPointer<PanelEnergyCard> self(relay->card);
    QMetaObject::invokeMethod(
        relay->card,
        [self, change = std::move(change)] {
          change();
          if (self) self->refresh();
        },
        Qt::QueuedConnection);
  };
  if (!factory)
    factory = [](Publish hook) {
      EnergyMonitor::Hooks hooks;
      hooks.publish = std::move(hook);
      return std::make_shared<EnergyMonitor>(std::make_unique<RusageEnergySource>(), wallClock(), std::move(hooks));
    };
  monitor_ = factory(std::move(publish));

  auto* outer = new QVBoxLayout(this);
  PanelKit::tighten(outer, 0, 0, 0, 0, 0);
  auto* glass = new CardGlass;
  outer->addWidget(glass);
  column_ = new QVBoxLayout(glass);
  PanelKit::tighten(column_, 0, 0, 0, 4, 0);

  header_ = new ClickRow;
  auto* head = new QHBoxLayout(header_);
  PanelKit::tighten(head, 12, 10, 12, 10, 8);
  head->addWidget(PanelKit::label(qs(Meaning::Energy::title()), Fonts::section, Palette::text));
  head->addStretch(1);
  auto* chevron = new IconTile("chevron.right", Palette::textTertiary, 0, 11);
  chevron->setFixedSize(14, 16);
  head->addWidget(chevron);
  for (auto* child : header_->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The header lightens under the pointer also when it has nowhere to go.
  header_->setHoverWash(0.05, true);
  header_->setAccessibleName(qs(Meaning::Energy::title()));
  column_->addWidget(header_);

  status_ = PanelKit::label({}, Fonts::caption, Palette::textSecondary, true);
  status_->setContentsMargins(12, 0, 12, 10);
  column_->addWidget(status_);
}

PanelEnergyCard::~PanelEnergyCard() {
  {
    std::lock_guard guard(relay_->lock);
    relay_->card = nullptr;
  }
  // The loop ends on its own once it sees the stop; nothing here waits for a sample or a listing
  // under way. It holds the monitor, which keeps what it reads.
  hidden_->store(true);
  if (worker_.joinable()) {
    worker_.request_stop();
    worker_.detach();
  }
}

void PanelEnergyCard::set(const BatterySnapshot& snapshot, const std::vector<SleepDrain::Stretch>& sleeps,
                          std::function<void()> open) {
  snapshot_ = snapshot;
  sleeps_ = sleeps;
  // An empty action still leaves the header's hover; a click then does nothing.
  header_->setAction(open ? std::move(open) : std::function<void()>([] {}));
  refresh();
}

void PanelEnergyCard::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  start();
}

void PanelEnergyCard::hideEvent(QHideEvent* e) {
  // The loop stays, taking no samples while the card is away: shown again, the card keeps
  // the rates it had until the loop has ranked what runs after its return.
  hidden_->store(true);
  QWidget::hideEvent(e);
}

void PanelEnergyCard::start() {
  hidden_->store(false);
  if (worker_.joinable()) return;
  measured_ = false;
  auto monitor = monitor_;
  auto hidden = hidden_;
  auto live = live_;
  ++*live;
  worker_ = std::jthread([monitor, hidden, live](std::stop_token stop) {
    monitor->runWhileVisible(stop, [hidden] { return hidden->load(); });
    --*live;
  });
}

std::vector<QString> PanelEnergyCard::rowLabels() const {
  std::vector<QString> out;
  if (!rows_) return out;
  for (auto* w : rows_->findChildren<QWidget*>(QStringLiteral("appRow"))) out.push_back(w->accessibleName());
  return out;
}

std::vector<QString> PanelEnergyCard::noteTexts() const {
  std::vector<QString> out;
  if (!rows_) return out;
  for (auto* l : rows_->findChildren<QLabel*>(QStringLiteral("noteText"))) out.push_back(l->text());
  return out;
}

void PanelEnergyCard::refresh() { present(monitor_->rows(), monitor_->awake(), monitor_->all()); }

void PanelEnergyCard::present(const std::optional<std::vector<EnergyRanking::Row>>& rows,
                              const std::optional<std::vector<AwakeHolders::Row>>& awake,
                              const std::optional<std::vector<EnergyRanking::Row>>& all) {
  if (!snapshot_) return;
  PanelEnergy content(rows, awake, sleeps_, *snapshot_, all);
  const DetailLevel level = SharedDefaults::detailLevel(suite_);
  // The rates are worded from the reading: rebuilt when a new reading words them otherwise.
  std::vector<std::string> rates;
  for (const auto& app : content.apps) rates.push_back(Meaning::Energy::perHour(app.row.milliwatts, *snapshot_));
  if (content.agents) rates.push_back(Meaning::Energy::perHour(content.agents->milliwatts, *snapshot_));
  if (rows_ && measured_ == rows.has_value() && content == content_ && level == shownLevel_ && rates == shownWording_)
    return;
  measured_ = rows.has_value();
  content_ = std::move(content);
  shownLevel_ = level;
  shownWording_ = std::move(rates);

  const auto status = EnergyCardText::status(measured_, content_);
  status_->setVisible(status.has_value());
  if (status) status_->setText(qs(*status));

  delete rows_;
  std::map<std::string, QString> shown;
  rows_ = new QWidget;
  auto* list = new QVBoxLayout(rows_);
  PanelKit::tighten(list, 0, 0, 0, 0, 0);
  for (const auto& app : content_.apps) {
    auto* w = new QWidget;
    w->setObjectName("appRow");
    auto* row = new QHBoxLayout(w);
    PanelKit::tighten(row, 12, 5, 12, 5, 8);
    // The application’s icon, else the gears.
    auto* icon = new AppIcon(app.row.bundleId, "gearshape.2.fill");
    icon->setFixedSize(AppIcon::kSide, AppIcon::kSide);
    row->addWidget(icon);
    auto* column = new QVBoxLayout;
    PanelKit::tighten(column, 0, 0, 0, 0, 1);
    auto* top = new QHBoxLayout;
    PanelKit::tighten(top, 0, 0, 0, 0, 8);
    auto* name = new EnergyAppName(qs(app.row.name));
    name->setObjectName("appName");
    name->setFont(BundledFonts::font(Fonts::label));
    PanelKit::setColour(name, Palette::text);
    top->addWidget(name, 1, Qt::AlignBottom);
    const std::string rate = Meaning::Energy::perHour(app.row.milliwatts, *snapshot_);
    // The row is made anew: it starts from the rate it showed and rolls to the new one.
    const auto before = shownRates_.find(app.row.name);
    auto* rateView = PanelKit::rollingLabel(before != shownRates_.end() ? before->second : QString(), Fonts::stat,
                                            Colour::white(1), clock_);
    rateView->setObjectName("rate");
    rateView->setReduceMotion(reduceMotion_);
    rateView->setText(qs(rate));
    shown[app.row.name] = qs(rate);
    top->addWidget(rateView, 0, Qt::AlignBottom);
    column->addLayout(top);
    std::optional<std::string> back;
    if (app.minutesBack) {
      back = Meaning::Energy::minutesBack(*app.minutesBack);
      column->addWidget(PanelKit::label(qs(*back), Fonts::caption, Palette::textSecondary));
    }
    row->addLayout(column, 1);
    w->setAccessibleName(qs(EnergyCardText::rowLabel(app.row.name, rate, back)));
    list->addWidget(w);
  }
  auto addNote = [&](QWidget* n) {
    list->addWidget(new Hairline(52));
    list->addWidget(n);
  };
  if (content_.agents) {
    const std::string rate = Meaning::Energy::perHour(content_.agents->milliwatts, *snapshot_);
    addNote(note(std::string(Symbols::kStar), Meaning::Energy::agents(*content_.agents, rate, level), ""));
  }
  if (content_.awake) addNote(note("cup.and.saucer.fill", Meaning::Panel::keepingAwake(content_.awake->name), ""));
  if (content_.sleep) {
    const auto line = Meaning::sleepDrain(*content_.sleep);
    addNote(note("moon.zzz.fill", line.title, line.detail));
  }
  column_->addWidget(rows_);
  shownRates_ = std::move(shown);
  // Rows came and went: the panel measures its column again, and its window follows.
  for (QWidget* w = this; w; w = w->parentWidget()) w->updateGeometry();
}

/*
 * Runs the energy sampling while the page is active and turns its values, the ledgers and the
 * search text into what is shown. A worker thread runs the feed; its values pass through a shared
 * relay and are queued to the tab's own thread, where `apply` stores them. New inputs, samples and
 * keystrokes all meet in `refresh`, which has the page model computed afresh and then updates the
 * header, the ranking and the cards from that one result. Widgets are touched only on the tab's
 * thread. The relay lets the tab be destroyed without waiting for the worker.
 */
#include "dashboard/EnergyTab.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include "dashboard/Labels.hpp"
#include "dashboard/SectionLabel.hpp"
#include "dashboard/TabText.hpp"
#include "ledgers/UsualDrain.hpp"
#include "texts/MeaningEnergy.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/MenuLook.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

/// The search field's rounded background.
class SearchBox : public QWidget {
 public:
  explicit SearchBox(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(roundedShape(rect(), 8), qtColour(Palette::fieldFill));
  }
};

/// Escape in the search field clears it and lets go of the focus.
class EscapeClears : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Clearing emits `textChanged`, so the full ranking comes back by the usual refresh. Returning
  // true consumes the key, and other keys go on to the field. The cast requires that this filter
  // is installed on a QLineEdit only.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      auto* field = static_cast<QLineEdit*>(object);
      field->clear();
      field->clearFocus();
      return true;
    }
    return false;
  }
};

/// A symbol of the kit in a square frame of `side` points.
SymbolView* symbol(const char* name, double pixels, const Colour& colour, int side, QWidget* parent) {
  auto* view = new SymbolView(name, pixels, colour, parent);
  view->setFixedSize(side, side);
  return view;
}

/// A caption with a symbol before it, wrapping onto as many lines as it needs.
QWidget* symbolCaption(const char* name, const Colour& colour, QLabel*& text, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 12, 0, 0);
  row->setSpacing(6);
  // Aligned to the top, the symbol stays beside the first line when the text wraps.
  row->addWidget(symbol(name, 13, colour, 15, box), 0, Qt::AlignTop);
  // The label goes back to the caller through the reference, while the returned box is what gets
  // placed or hidden.
  text = tabText(QString(), Fonts::caption, colour, true, box);
  row->addWidget(text, 1);
  return box;
}

/// A section's label with its card below: 24 points above the label, 8 between them.
QWidget* section(QLabel*& title, QWidget* card, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 24, 0, 0);
  v->setSpacing(8);
  title = new SectionLabel({}, box);
  v->addWidget(title);
  // The card was created as a child of the tab. It moves into the box, so hiding the box hides
  // label and card together.
  card->setParent(box);
  v->addWidget(card);
  return box;
}

}  // namespace

EnergyTab::EnergyTab(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent)
    : DashboardPage(context, parent), relay_(std::make_shared<Relay>()), data_(inputs.data) {
  // The worker knows the tab only through this pointer, which the destructor clears.
  relay_->tab = this;
  factory_ = environment().energyFeed;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new TabHeader(qText(Meaning::Energy::title()), QString(), this);
  total_ = new QWidget(this);
  total_->setObjectName("energyTotal");
  total_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* totalColumn = new QVBoxLayout(total_);
  totalColumn->setContentsMargins(0, 0, 0, 0);
  totalColumn->setSpacing(2);
  totalValue_ = plainLabel({}, Fonts::hero, Colour::white(1), total_);
  totalCaption_ = plainLabel({}, Fonts::caption, Palette::textSecondary, total_);
  totalColumn->addWidget(totalValue_, 0, Qt::AlignRight);
  totalColumn->addWidget(totalCaption_, 0, Qt::AlignRight);
  header_->setTrailing(total_);
  // The total gives way (to half its size) before the title wraps.
  header_->setShrinking(totalValue_, 0.5);
  column->addWidget(header_);

  searchRoom_ = new QWidget(this);
  auto* searchOuter = new QVBoxLayout(searchRoom_);
  searchOuter->setContentsMargins(0, 16, 0, 0);
  auto* box = new SearchBox(searchRoom_);
  auto* searchRow = new QHBoxLayout(box);
  searchRow->setContentsMargins(12, 7, 12, 7);
  searchRow->setSpacing(8);
  searchRow->addWidget(symbol("magnifyingglass", 14, Palette::textTertiary, 16, box));
  search_ = new QLineEdit(box);
  search_->setObjectName("energySearch");
  search_->setFrame(false);
  search_->setPlaceholderText(qText(Meaning::Energy::searchPrompt()));
  search_->setAccessibleName(qText(Meaning::Energy::searchPrompt()));
  search_->setFont(BundledFonts::font(Fonts::body));
  search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: rgba(255,255,255,235); }"));
  search_->installEventFilter(new EscapeClears(search_));
  MenuLook::darkContextMenu(*search_);
  connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
  searchRow->addWidget(search_, 1);
  searchOuter->addWidget(box);
  column->addWidget(searchRoom_);
  // Ctrl+F (Command-F on the original) puts the focus in the search field.
  auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
  find->setContext(Qt::WindowShortcut);  // one page is shown at a time
  connect(find, &QShortcut::activated, this, [this] {
    // The shortcut does nothing while the field is hidden, so the focus cannot land in an
    // invisible widget.
    if (searchRoom_->isVisible()) search_->setFocus(Qt::ShortcutFocusReason);
  });

  rankingRoom_ = new QWidget(this);
  auto* rankingColumn = new QVBoxLayout(rankingRoom_);
  rankingColumn->setContentsMargins(0, 24, 0, 0);
  rankingColumn->setSpacing(0);
  measuring_ = new Measuring(false, rankingRoom_, environment().clock);
  measuring_->setReduceMotion(environment().reduceMotion);
  rankingColumn->addWidget(measuring_);
  auto* agentsBox = new QWidget(rankingRoom_);
  agentsBox->setObjectName("energyAgents");
  auto* agentsRow = new QHBoxLayout(agentsBox);
  agentsRow->setContentsMargins(0, 0, 0, 8);
  agentsRow->setSpacing(6);
  agentsRow->addWidget(symbol("sparkle", 13, Palette::textSecondary, 15, agentsBox), 0, Qt::AlignTop);
  agents_ = tabText(QString(), Fonts::caption, Palette::textSecondary, true, agentsBox);
  agentsRow->addWidget(agents_, 1);
  rankingColumn->addWidget(agentsBox);
  ranking_ = new RowsCard(60, rankingRoom_);
  ranking_->setObjectName("energyRanking");
  rankingColumn->addWidget(ranking_);
  column->addWidget(rankingRoom_);

  usualDrainRow_ = symbolCaption("chart.line.downtrend.xyaxis", Palette::textSecondary, usualDrainText_, this);
  column->addWidget(usualDrainRow_);
  column->addWidget(symbolCaption("info.circle", Palette::textTertiary, footer_, this));

  usage_ = new RowsCard(16, this);
  column->addWidget(section(usageTitle_, usage_, this));
  QLabel* awakeTitle = nullptr;
  awake_ = new RowsCard(16, this);
  awakeRoom_ = section(awakeTitle, awake_, this);
  awakeTitle->setText(qText(Meaning::Energy::awakeTitle()));
  column->addWidget(awakeRoom_);
  QLabel* sleepTitle = nullptr;
  sleeps_ = new RowsCard(16, this);
  column->addWidget(section(sleepTitle, sleeps_, this));
  sleepTitle->setText(qText(Meaning::Energy::sleepTitle()));
  column->addStretch(1);

  // This has to stay last: it refreshes every widget created above and may start the worker.
  setInputs(inputs);
}

EnergyTab::~EnergyTab() {
  {
    // Taking the lock waits for a publish that is under way. After it, the worker finds no tab and
    // posts nothing more, and Qt drops events still queued for a destroyed object.
    std::lock_guard guard(relay_->lock);
    relay_->tab = nullptr;
  }
  // The loop ends on its own once it sees the stop; nothing here waits for a sample.
  if (worker_.joinable()) {
    worker_.request_stop();
    // A joinable `std::jthread` joins in its destructor, which would block the interface until the
    // loop ends. The detached thread keeps its own shares of the feed and the relay.
    worker_.detach();
  }
}

void EnergyTab::setInputs(const DashboardPageInputs& inputs) {
  data_ = inputs.data;
  // The usual drain depends on the ledger's stretches alone, so it is worked out once per input
  // and not at every keystroke or sample.
  usualDrain_ = Meaning::Energy::usualDrain(UsualDrain::learned(data_.stretches), UsualDrain::rate(data_.stretches));
  refresh();
  setActive(inputs.visible);
}

// Repeated calls with the same state do nothing, so `setInputs` may come often without restarting
// the measurement. Stopping leaves the last published values on the page.
void EnergyTab::setActive(bool active) {
  if (active == sampling_) return;
  sampling_ = active;
  if (worker_.joinable()) {
    worker_.request_stop();
    // The old run must have ended before the next begins, because both use the same feed object
    // and its state. The callback handed to the feed only queues work for this thread and never
    // waits for it, so it cannot hold up this join.
    worker_.join();  // the loop wakes from its pause at once and ends
  }
  if (!active) return;
  // The feed is made at the first activation and kept for later runs. Without a factory nothing is
  // sampled.
  if (!feed_ && factory_) feed_ = factory_();
  if (!feed_) return;
  // Each run starts again from the measuring state.
  apply({});
  // The thread captures the feed and the relay but not `this`, since after a detach it may outlive
  // the tab.
  worker_ = std::jthread([feed = feed_, relay = relay_](std::stop_token stop) {
    feed->run(stop, [relay](const EnergyFeed::Values& values) {
      // The lock covers both the check and the posting, so the tab cannot be destroyed between the
      // two.
      std::lock_guard guard(relay->lock);
      if (!relay->tab) return;
      // The values are copied into the queued call, because the reference is valid only during the
      // callback and `apply` runs later, on the tab's thread.
      QMetaObject::invokeMethod(relay->tab, [tab = relay->tab, values] { tab->apply(values); }, Qt::QueuedConnection);
    });
  });
}

void EnergyTab::apply(const EnergyFeed::Values& values) {
  // A sample equal to the last one costs no page computation and no layout.
  if (values == published_) return;
  published_ = values;
  refresh();
}

std::vector<EnergyRow*> EnergyTab::rows() const {
  std::vector<EnergyRow*> out;
  // The cast leaves out the note for a search without matches, which is in the same list but is no
  // EnergyRow. The order is the one on screen.
  for (QWidget* w : ranking_->rows())
    if (auto* row = qobject_cast<EnergyRow*>(w)) out.push_back(row);
  return out;
}

void EnergyTab::refresh() {
  EnergyPage::Input in;
  in.rows = published_.rows;
  in.all = published_.all;
  in.awake = published_.awake;
  in.awakeUnknown = published_.awakeUnknown;
  in.level = data_.level;
  in.snapshot = data_.snapshot;
  in.sleeps = data_.sleeps;
  in.usualDrain = usualDrain_;
  in.usage = data_.usage;
  in.query = search_->text().toStdString();
  // The environment may lack this function, and calling an empty `std::function` would throw; the
  // model then gets no front application.
  in.front = environment().frontmost ? environment().frontmost() : std::nullopt;
  in.canQuit = static_cast<bool>(actions().quitApp);
  in.now = data_.now;
  in.calendar = data_.calendar;
  // All parts below read this one result, so the header, the ranking and the cards describe the
  // same moment.
  values_ = EnergyPage::make(in);

  header_->setSubtitle(qText(values_.subtitle));
  total_->setVisible(values_.total.has_value());
  totalValue_->setText(qText(values_.totalText));
  totalCaption_->setText(qText(values_.totalCaption));
  searchRoom_->setVisible(values_.search);
  updateRanking();
  usualDrainRow_->setVisible(usualDrain_.has_value());
  usualDrainText_->setText(qText(usualDrain_.value_or("")));
  footer_->setText(qText(Meaning::Energy::footer(data_.level)));
  updateCards();
}

void EnergyTab::updateRanking() {
  const bool listed = values_.ranking == EnergyPage::Ranking::rows;
  measuring_->setVisible(!listed);
  // While rows are listed this puts the hidden card back to measuring, as only the nothing state
  // counts as empty.
  measuring_->setEmpty(values_.ranking == EnergyPage::Ranking::nothing);
  // The parent box is hidden and not just the label, so the sparkle symbol goes with the text.
  agents_->parentWidget()->setVisible(listed && values_.agents.has_value());
  agents_->setText(qText(values_.agents.value_or("")));
  ranking_->setVisible(listed);
  if (!listed) {
    // Emptying the card disposes of its rows and the note, so the map and `noMatch_`, which hold
    // plain pointers to them, must be cleared in the same step.
    ranking_->setRows({});
    rowsById_.clear();
    noMatch_ = nullptr;
    return;
  }
  std::vector<QWidget*> shown;
  if (values_.noMatch) {
    // The note is reused while the search stays without matches; an unchanged pointer lets
    // `setRows` return early.
    if (!noMatch_) noMatch_ = cardNote(Meaning::Energy::searchNone(), ranking_);
    shown.push_back(noMatch_);
  } else {
    // Only the pointer is dropped here. The note itself goes in `setRows` below, because it is
    // missing from `shown`.
    noMatch_ = nullptr;
  }
  ranking_->holdLayout();
  std::map<std::string, EnergyRow*> kept;
  const auto quit = actions().quitApp;
  for (const auto& row : values_.rows) {
    EnergyRow* widget = nullptr;
    // Widgets are matched by id, so a row that changes its place keeps its widget and its hover
    // state. From A, B to B, C, the widget of B is updated, C gets a new one and A is left out.
    // Ids must be unique within a ranking, as the map holds one widget for each.
    if (auto it = rowsById_.find(row.id); it != rowsById_.end()) {
      widget = it->second;
      widget->setRow(row);
    } else {
      widget = new EnergyRow(row, quit, environment().reduceMotion, ranking_, environment().clock);
    }
    kept[row.id] = widget;
    shown.push_back(widget);
  }
  // The map is replaced along with the card's rows, so it keeps no pointer to a widget that
  // `setRows` is about to delete.
  rowsById_ = std::move(kept);
  ranking_->setRows(shown);
}

void EnergyTab::updateCards() {
  // The title is set before the comparison below because it is not among the compared fields.
  usageTitle_->setText(qText(values_.usageTitle));
  // The cards change with the ledgers, not with every ranking: rebuilt only when they differ.
  if (cardsShown_ && values_.usage == shownCards_.usage && values_.usageLead == shownCards_.usageLead &&
      values_.awake == shownCards_.awake && values_.awakeNone == shownCards_.awakeNone && values_.sleeps == shownCards_.sleeps)
    return;
  // The flag forces the first build. Without it, empty first values would equal the empty
  // `shownCards_` and the cards would never get their notes.
  cardsShown_ = true;
  shownCards_ = values_;
  // Puts the lead first, then one row per line. The `none` note appears only if both are missing,
  // so a lead alone is enough to suppress it. The widgets are new at each call, so `setRows`
  // discards the former ones.
  auto lines = [](RowsCard* card, const std::vector<EnergyPage::Line>& lines, const std::optional<std::string>& lead,
                  const std::string& none) {
    std::vector<QWidget*> rows;
    if (lead) rows.push_back(cardNote(*lead, card));
    for (const auto& line : lines) rows.push_back(new TwoLineRow(line.title, line.detail, line.warn, card));
    if (rows.empty()) rows.push_back(cardNote(none, card));
    card->setRows(rows);
  };
  lines(usage_, values_.usage, values_.usageLead, Meaning::Energy::usageNone());
  // A missing list hides the section, while an empty one shows it with the `awakeNone` note. Rows
  // left in the hidden card are replaced when a list returns, since that counts as a difference
  // above.
  awakeRoom_->setVisible(values_.awake.has_value());
  if (values_.awake) lines(awake_, *values_.awake, std::nullopt, values_.awakeNone);
  lines(sleeps_, values_.sleeps, std::nullopt, Meaning::Energy::sleepNone());
}

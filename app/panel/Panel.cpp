#include "panel/Panel.hpp"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLayout>
#include <QLinearGradient>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <thread>
#include <QVBoxLayout>

#include "dashboard/BatterySettings.hpp"
#include "dashboard/ChargeCard.hpp"
#include "dashboard/DeviceStrip.hpp"
#include "dashboard/InsightCard.hpp"
#include "dashboard/model/DashboardDerived.hpp"
#include "model/AppInfo.hpp"
#include "model/Formatting.hpp"
#include "panel/AlertBanner.hpp"
#include "panel/FullChargeOptions.hpp"
#include "panel/GearMenu.hpp"
#include "panel/PanelCards.hpp"
#include "panel/PanelKit.hpp"
#include "panel/PanelMotion.hpp"
#include "panel/PanelWindows.hpp"
#include "panel/StatRow.hpp"
#include "panel/SwitchRows.hpp"
#include "platform/SharedDefaults.hpp"
#include "platform/SystemInfo.hpp"
#include "platform/Updater.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningHeadline.hpp"
#include "texts/MeaningNow.hpp"
#include "visual/Palette.hpp"
#include "visual/views/AmbientVideo.hpp"
#include "visual/views/Backdrop.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/BatteryGlyph.hpp"
#include "visual/views/GlassCard.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/GlowSwitch.hpp"
#include "visual/views/PillButton.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

using PanelKit::qs;
using Section = PanelPlan::Section;

namespace {

constexpr int kSections = static_cast<int>(Section::bottomBanner) + 1;

/// The status dot: a 7-point circle in the accent with a soft glow of its colour.
class StatusDot : public QWidget {
 public:
  StatusDot() { setFixedSize(15, 15); }
  void setColour(const Colour& c) {
    if (c == colour_) return;
    colour_ = c;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath dot;
    dot.addEllipse(QRectF(4, 4, 7, 7));
    Glow::draw(p, dot, qtColour(colour_), 4);
    p.fillPath(dot, qtColour(colour_));
  }

 private:
  Colour colour_ = Palette::textSecondary;
};

/// The scrolling content: its height follows its width (wrapped text), so the scroll area
/// sizes it by that alone and not by the taller minimum of text wrapped at its narrowest.
class StackHost : public QWidget {
 public:
  QSize minimumSizeHint() const override { return {0, 0}; }
};

/// The backdrop, kept as a picture while its accent and size stay: the live tick repaints
/// the panel every 2 s, and the full-size gradients are the dearest part of a frame.
class CachedBackdrop : public Backdrop {
 public:
  using Backdrop::Backdrop;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!capturing_ && !cache_.isNull() && cache_.size() == size() && cachedAccent_ == shownAccent() &&
        cachedOpaque_ == opaque() && cachedShift_ == glowShift()) {
      QPainter p(this);
      p.drawPixmap(0, 0, cache_);
      return;
    }
    Backdrop::paintEvent(e);
    if (capturing_ || pending_) return;
    // Picture it after this frame; a fade pictures its last accent once it settles.
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      if (size().isEmpty()) return;
      QPixmap picture(size());
      picture.fill(Qt::transparent);
      capturing_ = true;
      render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
      capturing_ = false;
      cache_ = picture;
      cachedAccent_ = shownAccent();
      cachedOpaque_ = opaque();
      cachedShift_ = glowShift();
    });
  }

 private:
  bool capturing_ = false;
  bool pending_ = false;
  QPixmap cache_;
  Accent cachedAccent_;
  bool cachedOpaque_ = false;
  double cachedShift_ = 0;
};

/// The soft bottom edge of a scrolled column: over its last points the content fades into what
/// lies behind it (the window's gradient and the backdrop), so a line the edge crosses fades
/// out instead of being cut through its letters. Shown only while more content lies below.
class ScrollSoftEdge : public QWidget {
 public:
  ScrollSoftEdge(QWidget* panel, Backdrop* backdrop, QWidget* parent) : QWidget(parent), panel_(panel), backdrop_(backdrop) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QPoint at = mapTo(panel_, QPoint(0, 0));
    QPixmap behind(size());
    behind.fill(Qt::transparent);
    {
      QPainter p(&behind);
      QLinearGradient window(0, -at.y(), 0, panel_->height() - at.y());
      window.setColorAt(0, qtColour(Palette::windowTop));
      window.setColorAt(1, qtColour(Palette::windowBottom));
      p.fillRect(behind.rect(), window);
      backdrop_->render(&p, QPoint(), QRegion(QRect(at, size())), QWidget::DrawWindowBackground);
      // Clear at the top of the edge, all but opaque at its bottom.
      QLinearGradient fade(0, 0, 0, height());
      fade.setColorAt(0, QColor(0, 0, 0, 0));
      fade.setColorAt(1, QColor(0, 0, 0, 245));
      p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      p.fillRect(behind.rect(), fade);
    }
    QPainter(this).drawPixmap(0, 0, behind);
  }

 private:
  QWidget* panel_;
  Backdrop* backdrop_;
};

/// A glass card holding a vertical stack without spacing.
QVBoxLayout* glassColumn(GlassCard*& card) {
  card = new GlassCard;
  auto* column = new QVBoxLayout(card);
  PanelKit::tighten(column, 0, 0, 0, 0, 0);
  return column;
}

}  // namespace

Panel::Panel(Services services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
  if (!services_.suite) services_.suite = &SharedDefaults::suite();
  if (!services_.updater) services_.updater = &Updater::shared();
  if (!services_.openBatterySettings && services_.findBatterySettings) {
    // Starting the tool forks and waits for its exec: keep that off the event loop.
    if (auto open = BatterySettings::opener()) services_.openBatterySettings = [open] { std::thread(open).detach(); };
  }
  if (!services_.quit) services_.quit = [] { QApplication::quit(); };
  if (!services_.osVersion) services_.osVersion = [] { return SystemInfo::osVersion(); };
  reduceMotion_ = services_.reduceMotion;
  build();
  apply();
}

Panel::Panel() : Panel(Services{}) {}

Panel::~Panel() = default;

void Panel::build() {
  setFixedWidth(static_cast<int>(PanelPlan::kWidth));
  setAutoFillBackground(false);
  backdrop_ = new CachedBackdrop(Accent::battery, this, services_.clock);
  backdrop_->setOpaque(services_.reduceTransparency);
  backdrop_->lower();
  auto* outer = new QVBoxLayout(this);
  PanelKit::tighten(outer, 0, 0, 0, 0, 0);

  // The one line of a panel without a battery sits in the glow of the backdrop's top: in
  // the secondary white it would not read, so it takes the primary one.
  noBattery_ = PanelKit::label(qs(Meaning::noBattery()), Fonts::body, Palette::text, true);
  noBattery_->setContentsMargins(18, 18, 18, 18);
  outer->addWidget(noBattery_);

  content_ = new QWidget;
  auto* contentColumn = new QVBoxLayout(content_);
  PanelKit::tighten(contentColumn, 0, 0, 0, 0, 0);
  outer->addWidget(content_);

  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral(
      "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 1px 2px 1px; }"
      "QScrollBar::handle:vertical { background: rgba(255,255,255,70); border-radius: 3px; min-height: 24px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
  scroll_->viewport()->setAutoFillBackground(false);
  main_ = new StackHost;
  main_->setAutoFillBackground(false);
  mainLayout_ = new QVBoxLayout(main_);
  PanelKit::tighten(mainLayout_, 18, 18, 18, 0, 0);
  scroll_->setWidget(main_);
  contentColumn->addWidget(scroll_);
  // The glow belongs to the top of the page: scrolled, it moves up with the hero, and the
  // texts scrolled under the backdrop's top keep their contrast.
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, backdrop_,
          [this](int value) { backdrop_->setGlowShift(-value); });
  softEdge_ = new ScrollSoftEdge(this, backdrop_, scroll_);
  softEdge_->hide();
  scroll_->viewport()->installEventFilter(this);
  main_->installEventFilter(this);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeSoftEdge(); });
  connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeSoftEdge(); });

  slots_.resize(kSections, nullptr);
  auto place = [&](Section s, QWidget* w) {
    auto* slot = new QWidget;
    auto* l = new QVBoxLayout(slot);
    PanelKit::tighten(l, 0, 0, 0, 0, 0);
    l->addWidget(w);
    slots_[static_cast<int>(s)] = slot;
    mainLayout_->addWidget(slot);
  };

  // 1 Header.
  place(Section::header, PanelKit::label(qs(std::string(AppInfo::name)), Fonts::label, Palette::textSecondary));

  // 2 Hero: the mood movie behind the glyph.
  hero_ = new QWidget;
  hero_->setFixedHeight(140);
  auto* heroRow = new QHBoxLayout(hero_);
  PanelKit::tighten(heroRow, 0, 0, 0, 0, 0);
  glyph_ = new BatteryGlyph(nullptr, services_.clock);
  heroRow->addWidget(glyph_, 0, Qt::AlignCenter);
  place(Section::hero, hero_);
  heroFade_ = new CrossFade(hero_, services_.clock, kMoodEase);
  // The movie is larger than the hero (340 × 200 around its centre), so it lives behind the
  // whole column and follows the hero wherever the layout puts it.
  hero_->installEventFilter(this);
  hero_->parentWidget()->installEventFilter(this);
  videoFade_ = new Tween(kMoodEase, services_.clock, [this] { stepVideo(); }, this);

  // 3 Headline.
  auto* headline = new QWidget;
  auto* hl = new QVBoxLayout(headline);
  PanelKit::tighten(hl, 0, 4, 0, 0, 0);
  // The percentage rolls its digits over the 0.35 s ease the whole panel follows.
  percent_ = new RollingLabel(services_.clock, kPercentEase.duration);
  percent_->setTextFormat(Qt::PlainText);
  percent_->setFont(BundledFonts::font(Fonts::hero));
  PanelKit::setColour(percent_, Colour::white(1));
  percent_->setAlignment(Qt::AlignCenter);
  hl->addWidget(percent_);
  hl->addSpacing(2);
  auto* status = new QHBoxLayout;
  PanelKit::tighten(status, 0, 0, 0, 0, 7 - 4);
  status->addStretch(1);
  auto* dot = new StatusDot;
  dot_ = dot;
  status->addWidget(dot);
  headline_ = PanelKit::label({}, Fonts::headline, Palette::text);
  status->addWidget(headline_);
  status->addStretch(1);
  hl->addLayout(status);
  hl->addSpacing(8);
  detail_ = PanelKit::label({}, Fonts::body, Palette::textSecondary, true);
  detail_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // At most 284 wide, centred in the 304 of the column.
  detail_->setContentsMargins(10, 0, 10, 0);
  hl->addWidget(detail_);
  place(Section::headline, headline);

  // 4 Support code.
  auto* support = new QWidget;
  auto* sl = new QHBoxLayout(support);
  PanelKit::tighten(sl, 0, 0, 0, 0, 0);
  supportButton_ = new FooterButton({});
  sl->addWidget(supportButton_, 0, Qt::AlignCenter);
  connect(supportButton_, &QAbstractButton::clicked, this, [this] {
    if (plan_.supportCode) copySupportCode(*plan_.supportCode);
  });
  place(Section::supportCode, support);

  // 5 Top banner.
  topBanner_ = new AlertBanner;
  place(Section::topBanner, topBanner_);

  // 6 Limit card, or the full-charge card while one runs.
  auto* limitHolder = new QWidget;
  auto* lh = new QVBoxLayout(limitHolder);
  PanelKit::tighten(lh, 0, 0, 0, 0, 0);
  GlassCard* glass = nullptr;
  auto* lc = glassColumn(glass);
  limitCard_ = glass;
  cardSpring_ = new Tween(kChoosingSpring, services_.clock, [this] { stepCard(); }, this);
  limitRow_ = new QWidget;
  auto* lr = new QHBoxLayout(limitRow_);
  PanelKit::tighten(lr, 14, 12, 14, 12, 8);
  auto* labels = new QVBoxLayout;
  PanelKit::tighten(labels, 0, 0, 0, 0, 3);
  limitTitle_ = PanelKit::label({}, Fonts::label, Palette::text, true);
  limitCaption_ = PanelKit::label({}, Fonts::caption, Palette::textSecondary, true);
  labels->addWidget(limitTitle_);
  labels->addWidget(limitCaption_);
  settingsButton_ = new PillButton(qs(Meaning::actionOpenBatterySettings()), false);
  auto* sb = new QHBoxLayout;
  // The capsule lines up with the texts above it, 8 below them; its glow reaches into the
  // card's padding.
  PanelKit::tighten(sb, 0, 8 - 3, 0, 0, 0);
  settingsSlot_ = new PillSlot(settingsButton_, glass);
  sb->addWidget(settingsSlot_);
  accessButton_ = new PillButton(qs(Meaning::Compat::howToAllow()), false);
  accessButton_->setObjectName("openAccessPage");
  accessSlot_ = new PillSlot(accessButton_, glass);
  sb->addWidget(accessSlot_);
  sb->addStretch(1);
  labels->addLayout(sb);
  connect(settingsButton_, &QAbstractButton::clicked, this, [this] { closePanelThen(services_.openBatterySettings); });
  connect(accessButton_, &QAbstractButton::clicked, this, [this] { closePanelThen(services_.openAccessPage); });
  lr->addLayout(labels, 1);
  limitToggle_ = new GlowSwitch(QString(), Accent::holding, nullptr, services_.clock);
  lr->addWidget(limitToggle_, 0, Qt::AlignVCenter);
  // The toggle shows what the readings say: a flip asks, and the next reading moves it.
  connect(limitToggle_, &QAbstractButton::clicked, this, [this](bool wanted) {
      limitToggle_->setChecked(plan_.limitCard && plan_.limitCard->on);
      if (auto set = inputs_.setLimitEnabled) set(wanted);
  });
  lc->addWidget(limitRow_);
  chargeDivider_ = new Hairline(0);
  lc->addWidget(chargeDivider_);
  chargeRow_ = new ChargeToFullRow([this] { setChoosing(true); });
  lc->addWidget(chargeRow_);
  lh->addWidget(limitCard_);
  fullChargeCard_ = new ChargeCard("bolt.fill", QString(), QString());
  lh->addWidget(fullChargeCard_);
  place(Section::limitCard, limitHolder);

  // 7 Toast.
  toast_ = new Toast;
  toastEffect_ = new ScaleFade(toast_);
  toast_->setGraphicsEffect(toastEffect_);
  toastTween_ = new Tween(kPercentEase, services_.clock, [this] { stepToast(); }, this);
  place(Section::toast, toast_);

  // 8 Devices.
  devices_ = new DeviceStrip({}, {}, nullptr, services_.clock);
  devices_->setReduceMotion(reduceMotion_);
  place(Section::devices, devices_);

  // 9 Plan row.
  GlassCard* planCard = nullptr;
  auto* pc = glassColumn(planCard);
  planRow_ = new StatRow(services_.clock);
  pc->addWidget(planRow_);
  place(Section::planRow, planCard);

  // 10 Heat card or insight card.
  heatCard_ = new HeatCard;
  place(Section::heatCard, heatCard_);
  // The insight card is made with its first insight (applyCards).
  auto* insightHolder = new QWidget;
  auto* ih = new QVBoxLayout(insightHolder);
  PanelKit::tighten(ih, 0, 0, 0, 0, 0);
  place(Section::insightCard, insightHolder);

  // 11 Health and power.
  GlassCard* hpCard = nullptr;
  auto* hp = glassColumn(hpCard);
  powerRow_ = new StatRow(services_.clock);
  healthDivider_ = new Hairline(52);
  healthRow_ = new StatRow(services_.clock);
  hp->addWidget(powerRow_);
  hp->addWidget(healthDivider_);
  hp->addWidget(healthRow_);
  place(Section::healthPower, hpCard);

  // 12 Energy.
  energyCard_ = new PanelEnergyCard(*services_.suite, services_.monitors, nullptr, services_.clock);
  place(Section::energy, energyCard_);

  // 13 Keep-awake and Low Power Mode.
  GlassCard* kaCard = nullptr;
  auto* ka = glassColumn(kaCard);
  keepAwakeRow_ = new KeepAwakeRow;
  lowPowerDivider_ = new Hairline(52);
  lowPowerRow_ = new LowPowerRow;
  ka->addWidget(keepAwakeRow_);
  ka->addWidget(lowPowerDivider_);
  ka->addWidget(lowPowerRow_);
  place(Section::keepAwake, kaCard);

  // 14 Bottom banner.
  bottomBanner_ = new AlertBanner;
  place(Section::bottomBanner, bottomBanner_);
  mainLayout_->addStretch(1);

  // Footer.
  footer_ = new QWidget;
  auto* fl = new QVBoxLayout(footer_);
  PanelKit::tighten(fl, 18, 16, 18, 18, 4);
  debugRow_ = new QWidget;
  auto* dr = new QHBoxLayout(debugRow_);
  PanelKit::tighten(dr, 0, 0, 0, 0, 6);
  // A debugging aid, not a catalog text.
  debugButton_ = new FooterButton(QStringLiteral("Reason codes"));
  dr->addWidget(debugButton_);
  dr->addStretch(1);
  connect(debugButton_, &QAbstractButton::clicked, this, [this] {
    if (auto capture = inputs_.openCapture) capture();
  });
  fl->addWidget(debugRow_);
  auto* footerRow = new QHBoxLayout;
  PanelKit::tighten(footerRow, 0, 0, 0, 0, 6);
  openButton_ = new FooterButton(qs(Meaning::Panel::open()));
  connect(openButton_, &QAbstractButton::clicked, this, [this] { openRoute(plan_.routes.footerOpen); });
  footerRow->addWidget(openButton_);
  footerRow->addStretch(1);
  gear_ = new GearMenu(*services_.suite, *services_.updater);
  gear_->setOpenSettings(services_.openSettings);
  footerRow->addWidget(gear_);
  quitButton_ = new FooterButton(qs(Meaning::Panel::quit()));
  connect(quitButton_, &QAbstractButton::clicked, this, [this] {
    if (auto quit = services_.quit) quit();
  });
  footerRow->addWidget(quitButton_);
  fl->addLayout(footerRow);
  contentColumn->addWidget(footer_);
}

void Panel::setInputs(PanelInputs inputs) {
  // Unplugging closes the full-charge options; plugging in does nothing.
  if (inputs_.snapshot && inputs_.snapshot->pluggedIn && inputs.snapshot && !inputs.snapshot->pluggedIn)
    choosing_ = false;
  inputs_ = std::move(inputs);
  apply();
}

void Panel::setChoosing(bool choosing) {
  if (choosing == choosing_) return;
  choosing_ = choosing;
  const int from = limitCard_->height();
  const bool animate = !reduceMotion_ && isVisible() && limitCard_->isVisible();
  releaseCardHeight();
  applyLimitCard();
  if (animate) {
    // The card keeps its old height and springs to the one its new content takes.
    cardFrom_ = from;
    cardTo_ = naturalCardHeight();
    limitCard_->setFixedHeight(from);
    cardSpring_->start();
  } else {
    cardSpring_->finish();
  }
  fitHeight();
}

int Panel::naturalCardHeight() const {
  QLayout* l = limitCard_->layout();
  l->invalidate();
  return l->hasHeightForWidth() ? l->totalHeightForWidth(limitCard_->width()) : l->totalSizeHint().height();
}

void Panel::releaseCardHeight() {
  limitCard_->setMinimumHeight(0);
  limitCard_->setMaximumHeight(QWIDGETSIZE_MAX);
}

void Panel::stepCard() {
  if (cardSpring_->running()) {
    const double h = cardFrom_ + (cardTo_ - cardFrom_) * cardSpring_->progress();
    limitCard_->setFixedHeight(std::max(0, static_cast<int>(std::lround(h))));
  } else {
    releaseCardHeight();
  }
  // The panel grows and shrinks with the card: the layouts up to the column measure it
  // now, and where the scroll view keeps its height the column inside it is placed again.
  for (QWidget* w = limitCard_->parentWidget(); w && w != scroll_; w = w->parentWidget())
    if (w->layout()) w->layout()->invalidate();
  fitHeight();
  scroll_->setWidgetResizable(true);
}

void Panel::setReduceTransparency(bool reduce) { backdrop_->setOpaque(reduce); }

void Panel::setReduceMotion(bool reduce) {
  reduceMotion_ = reduce;
  devices_->setReduceMotion(reduce);
  if (reduce) settleMotion();
  applyHero();
}

void Panel::settleMotion() {
  percent_->tween().finish();
  heroFade_->tween().finish();
  cardSpring_->finish();
  toastTween_->finish();
  videoFade_->finish();
}

void Panel::stepToast() {
  if (toastTween_->running()) {
    const double p = toastTween_->progress();
    toastEffect_->setAmount(toastShown_ ? p : 1 - p);
    return;
  }
  toastEffect_->setAmount(1);
  if (!toastShown_ && plan_.hasReading) {
    slots_[static_cast<int>(Section::toast)]->hide();
    fitHeight();
  }
}

bool Panel::moving() const {
  return percent_->tween().running() || heroFade_->tween().running() || cardSpring_->running() ||
         toastTween_->running() || videoFade_->running();
}

void Panel::hideEvent(QHideEvent* event) {
  // Nothing moves while the panel is away, and it opens again at its top.
  settleMotion();
  scroll_->verticalScrollBar()->setValue(0);
  QWidget::hideEvent(event);
}

QWidget* Panel::section(Section s) const {
  QWidget* slot = slots_[static_cast<int>(s)];
  return slot && !slot->isHidden() ? slot : nullptr;
}

void Panel::apply() {
  plan_ = PanelPlan::of(inputs_, Calendar::current());
  noBattery_->setVisible(!plan_.hasReading);
  content_->setVisible(plan_.hasReading);
  backdrop_->setAccent(plan_.hasReading ? plan_.accent : Accent::battery);
  if (!plan_.hasReading) {
    // Nothing to measure while there is no reading.
    energyCard_->hide();
    adjustSize();
    return;
  }
  for (int i = 0; i < kSections; ++i) {
    const auto s = static_cast<Section>(i);
    QWidget* slot = slots_[i];
    // A leaving toast stays until it has faded.
    slot->setVisible(plan_.shows(s) || (s == Section::toast && toastTween_->running() && !toastShown_));
    slot->layout()->setContentsMargins(0, static_cast<int>(plan_.topPadding(s)), 0, 0);
  }
  energyCard_->show();
  if (const bool toast = plan_.shows(Section::toast); toast != toastShown_) {
    toastShown_ = toast;
    if (!reduceMotion_ && isVisible()) {
      slots_[static_cast<int>(Section::toast)]->show();
      toastTween_->start();
    } else {
      toastTween_->finish();
      toastEffect_->setAmount(1);
    }
  }
  applyHero();
  applyHeadline();
  applyLimitCard();
  applyCards();
  applyFooter();
  fitHeight();
  // A failed Low Power Mode switch (asked for here or from the heat card) is told on its row:
  // a scrolled panel brings the row into view when the failure arrives.
  const bool failed = plan_.lowPowerRow && inputs_.lowPower && inputs_.lowPower->error;
  if (failed && !lowPowerFailed_ && isVisible() && scrolls()) {
    main_->layout()->activate();
    scroll_->ensureWidgetVisible(lowPowerRow_, 0, 0);
  }
  lowPowerFailed_ = failed;
}

void Panel::applyHero() {
  if (!plan_.hasReading) return;
  const BatterySnapshot& s = *inputs_.snapshot;
  // A new mood fades in over the old look of the hero.
  if (!heroAccent_ || *heroAccent_ != plan_.accent) {
    heroFade_->begin(reduceMotion_ || !heroAccent_ || !isVisible());
    heroAccent_ = plan_.accent;
  }
  BatteryGlyph::State state;
  state.percent = s.percent;
  if (auto on = s.limit.as<LimitState::On>()) state.limit = on->percent;
  state.accent = plan_.accent;
  state.charging = s.charging;
  state.overLimit = plan_.markerAccent;
  glyph_->setState(state);
  glyph_->setReduceMotion(reduceMotion_);
  const auto mood = reduceMotion_ ? std::nullopt : Meaning::ambient(plan_.situation);
  // The same mood keeps its movie; no mood keeps none (and lets a fade-out run on).
  if ((video_ && mood && video_->mood() == *mood) || (!video_ && !mood)) return;
  // A new mood's movie fades in over the old one, which fades out; at once while away.
  const bool fade = !reduceMotion_ && isVisible() && (video_ || mood);
  delete leavingVideo_;
  leavingVideo_ = fade ? video_ : nullptr;
  if (!fade) delete video_;
  video_ = nullptr;
  if (mood) {
    video_ = new AmbientVideo(*mood, main_);
    video_->setOpacity(fade ? 0 : 1);
    video_->lower();
    video_->show();
  }
  placeVideo();
  if (fade) videoFade_->start();
  else videoFade_->finish();
}

void Panel::placeVideo() {
  const QPoint centre = hero_->mapTo(main_, QPoint(hero_->width() / 2, hero_->height() / 2));
  const QRect frame(centre.x() - 340 / 2, centre.y() - 200 / 2, 340, 200);
  for (AmbientVideo* v : {video_, leavingVideo_})
    if (v) v->setGeometry(frame);
}

void Panel::stepVideo() {
  const double p = videoFade_->running() ? std::clamp(videoFade_->progress(), 0.0, 1.0) : 1.0;
  if (video_) video_->setOpacity(p);
  if (leavingVideo_) leavingVideo_->setOpacity(1 - p);
  if (!videoFade_->running()) {
    delete leavingVideo_;
    leavingVideo_ = nullptr;
  }
}

void Panel::placeSoftEdge() {
  QScrollBar* bar = scroll_->verticalScrollBar();
  const bool below = scrolls() && bar->value() < bar->maximum();
  QWidget* viewport = scroll_->viewport();
  const int h = std::min(kSoftEdge, viewport->height());
  softEdge_->setGeometry(viewport->x(), viewport->y() + viewport->height() - h, viewport->width(), h);
  softEdge_->setVisible(below);
  if (below) {
    softEdge_->raise();
    softEdge_->update();
  }
}

bool Panel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) placeSoftEdge();
  // A section's height changed on its own (the energy card's rows came): on screen the panel
  // takes its new height at once, so no card is cut nor space left meanwhile.
  if (watched == main_ && event->type() == QEvent::LayoutRequest && isVisible() && plan_.hasReading) {
    const bool handled = QWidget::eventFilter(watched, event);
    fitHeight();
    return handled;
  }
  if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
      (watched == hero_ || (hero_ && watched == hero_->parentWidget())))
    placeVideo();
  return QWidget::eventFilter(watched, event);
}

void Panel::applyHeadline() {
  const BatterySnapshot& s = *inputs_.snapshot;
  percent_->setReduceMotion(reduceMotion_ || !isVisible());
  percent_->setText(qs(Formatting::percent(s.percent)));
  static_cast<StatusDot*>(dot_)->setColour(plan_.dotAccent.top);
  headline_->setText(qs(Meaning::headline(plan_.situation)));
  detail_->setText(qs(Meaning::detail(plan_.situation, plan_.reason, Calendar::current(), inputs_.level)));
  supportButton_->setText(qs(Meaning::Panel::copyCode(inputs_.level)));
  supportButton_->updateGeometry();

  const auto banner = [this](AlertBanner* view, const std::optional<PanelPlan::Banner>& b) {
    if (!b) return;
    std::optional<AlertBanner::Action> action;
    // Without a settings tool on this desktop the battery-settings action gives way to the page
    // on allowing the limit to be switched, and without that page it is not offered.
    if (b->action && (b->action->route || services_.openBatterySettings)) {
      const auto route = b->action->route;
      action = AlertBanner::Action{b->action->title, [this, route] {
                                     if (route)
                                       openRoute(route);
                                     else
                                       closePanelThen(services_.openBatterySettings);
                                   }};
    } else if (b->action && services_.openAccessPage) {
      action = AlertBanner::Action{Meaning::Compat::howToAllow(),
                                   [this] { closePanelThen(services_.openAccessPage); }};
    }
    view->set(b->line, b->accent, b->icon, action);
  };
  banner(topBanner_, plan_.topBanner);
  banner(bottomBanner_, plan_.bottomBanner);
}

void Panel::applyLimitCard() {
  if (!plan_.hasReading) return;
  const bool running = plan_.fullChargeCard.has_value();
  fullChargeCard_->setVisible(running);
  limitCard_->setVisible(!running);
  if (running) {
    fullChargeCard_->setTitle(qs(plan_.fullChargeCard->title));
    fullChargeCard_->setDetail(qs(plan_.fullChargeCard->detail));
    // No stop action: the card shows without its button.
    const bool wantStop = plan_.fullChargeCard->stopButton;
    if (wantStop && !stopButton_) {
      auto* row = new PillRow;
      stopButton_ = new PillButton(qs(Meaning::actionStopFullCharge()), false, row);
      row->arrange();
      connect(stopButton_, &QAbstractButton::clicked, this, [this] {
        if (auto stop = inputs_.stopFullCharge) stop();
      });
      fullChargeCard_->setActions(row, PillButton::kGlowMargin);
    } else if (!wantStop && stopButton_) {
      fullChargeCard_->setActions(nullptr);
      stopButton_ = nullptr;
    }
    return;
  }
  const auto& card = *plan_.limitCard;
  limitTitle_->setText(qs(card.title));
  limitCaption_->setVisible(card.caption.has_value());
  limitCaption_->setText(qs(card.caption.value_or("")));
  // Offered only where the desktop has a power settings tool.
  settingsSlot_->setVisible(card.batterySettingsButton && services_.openBatterySettings);
  // The way to allow switching, where the page shipped with the programs.
  accessSlot_->setVisible(card.batterySettingsButton && services_.openAccessPage);
  limitToggle_->setVisible(card.switchable);
  // The switch's glow reaches into the card's padding, so the switch itself ends where the
  // controls under it do; without it the texts keep the whole padding.
  if (auto* row = limitRow_->layout()) {
    QMargins m = row->contentsMargins();
    m.setRight(card.switchable ? 14 - GlowSwitch::kGlowMargin : 14);
    if (m != row->contentsMargins()) row->setContentsMargins(m);
  }
  limitToggle_->setChecked(card.on);
  limitToggle_->setAccessibleName(qs(card.title));
  limitRow_->setToolTip(PanelKit::plainToolTip(qs(card.tooltip)));

  chargeDivider_->setVisible(card.offersFullCharge);
  const bool showOptions = card.offersFullCharge && choosing_;
  chargeRow_->setVisible(card.offersFullCharge && !choosing_);
  if (!showOptions) {
    closeOptions();
    return;
  }
  if (options_) return;  // kept as the user left it
  options_ = new FullChargeOptions(
      card.limit, inputs_.level, FullChargeChoice::stored(*services_.suite),
      [this](const FullChargeRequest& r) { startFromOptions(r); }, [this] { setChoosing(false); }, nullptr,
      services_.clock);
  options_->setReduceMotion(reduceMotion_);
  static_cast<QVBoxLayout*>(limitCard_->layout())->addWidget(options_);
  options_->show();
  // While the options show, Escape cancels and Return starts, ahead of the window's own keys.
  for (auto key : {QKeySequence(Qt::Key_Escape)}) {
    auto* s = new QShortcut(key, options_, nullptr, nullptr, Qt::WindowShortcut);
    connect(s, &QShortcut::activated, options_, [this] {
      if (options_) options_->pressCancel();
    });
  }
  for (auto key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    auto* s = new QShortcut(key, options_, nullptr, nullptr, Qt::WindowShortcut);
    connect(s, &QShortcut::activated, options_, [this] {
      if (options_) options_->pressStart();
    });
  }
}

void Panel::closeOptions() {
  if (!options_) return;
  FullChargeOptions* gone = options_;
  options_ = nullptr;
  for (auto* s : gone->findChildren<QShortcut*>()) s->setEnabled(false);
  gone->hide();
  gone->deleteLater();  // it may be inside its own button's click
}

void Panel::startFromOptions(const FullChargeRequest& request) {
  // The options close first; then the request goes on unchanged.
  auto start = inputs_.startFullCharge;
  choosing_ = false;
  applyLimitCard();
  fitHeight();
  if (start) start(request);
}

std::function<void()> Panel::routeAction(const std::optional<Route>& route) {
  if (!route) return nullptr;
  return [this, route] { openRoute(route); };
}

void Panel::openRoute(const std::optional<Route>& route) {
  if (!route) return;
  auto open = inputs_.open;  // the call may hand this panel new inputs
  if (open) open(*route);
}

void Panel::applyCards() {
  if (inputs_.errorText) toast_->setText(*inputs_.errorText);
  if (plan_.shows(Section::devices)) {
    devices_->setItems(inputs_.devices);
    devices_->setOpen(routeAction(plan_.routes.devices));
  }
  // The rows' values roll while the panel is on screen and motion is not reduced.
  for (StatRow* row : {planRow_, powerRow_, healthRow_}) row->setReduceMotion(reduceMotion_ || !isVisible());
  energyCard_->setReduceMotion(reduceMotion_ || !isVisible());
  if (plan_.planRow) {
    const auto& r = *plan_.planRow;
    const Colour planTint = plan_.planFeature ? tint(*plan_.planFeature, *inputs_.plans) : r.tint;
    planRow_->set({r.icon, planTint, r.label, r.value, r.detail, r.help}, routeAction(r.route));
  }
  if (plan_.shows(Section::heatCard)) heatCard_->set(*inputs_.heat, routeAction(plan_.routes.heat));
  if (plan_.shows(Section::insightCard)) {
    if (!insightCard_) {
      insightCard_ = new PanelInsightCard(*inputs_.insight);
      slots_[static_cast<int>(Section::insightCard)]->layout()->itemAt(0)->widget()->layout()->addWidget(insightCard_);
    }
    insightCard_->set(*inputs_.insight, routeAction(plan_.routes.insight));
  }
  powerRow_->setVisible(plan_.powerRow.has_value());
  healthRow_->setVisible(plan_.healthRow.has_value());
  healthDivider_->setVisible(plan_.powerRow && plan_.healthRow);
  if (plan_.powerRow) {
    const auto& r = *plan_.powerRow;
    powerRow_->set({r.icon, r.tint, r.label, r.value, r.detail, r.help}, routeAction(r.route));
  }
  if (plan_.healthRow) {
    const auto& r = *plan_.healthRow;
    healthRow_->set({r.icon, r.tint, r.label, r.value, r.detail, r.help}, routeAction(r.route));
  }
  energyCard_->set(*inputs_.snapshot, inputs_.sleeps, routeAction(plan_.routes.energy));
  keepAwakeRow_->setVisible(plan_.keepAwakeRow);
  lowPowerRow_->setVisible(plan_.lowPowerRow);
  lowPowerDivider_->setVisible(plan_.keepAwakeRow && plan_.lowPowerRow);
  if (plan_.keepAwakeRow) keepAwakeRow_->set(*inputs_.keepAwake, inputs_.snapshot->at);
  if (plan_.lowPowerRow) lowPowerRow_->set(*inputs_.lowPower);
}

void Panel::applyFooter() {
  footer_->setVisible(plan_.footer);
  debugRow_->setVisible(plan_.debugRow);
  openButton_->setVisible(plan_.routes.footerOpen.has_value());
}

bool Panel::scrolls() const { return scroll_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff; }

void Panel::fitHeight() {
  if (!plan_.hasReading) return;
  // Sections and rows came and went: sizes cached while the window was hidden are stale.
  if (!isVisible()) {
    for (QWidget* w : main_->findChildren<QWidget*>()) w->updateGeometry();
    for (QLayout* l : main_->findChildren<QLayout*>()) l->invalidate();
  }
  mainLayout_->activate();
  const int width = static_cast<int>(PanelPlan::kWidth);
  const int content = mainLayout_->hasHeightForWidth() ? mainLayout_->totalHeightForWidth(width)
                                                       : mainLayout_->totalSizeHint().height();
  // The footer stays below the scroll view, within the panel's height: with the reason-code row
  // it needs more than the room kept for it, and the scroll view gives up the difference.
  const int footer = footer_->isHidden() ? 0 : footer_->sizeHint().height();
  const double limit = std::min(plan_.scrollLimit, std::max(0.0, inputs_.maxHeight - footer));
  if (content > limit) {
    // Beside the bar the column is narrower, and its wrapped lines need more height than at the
    // full width: the column is given that height (with the bar always on, the scroll view
    // keeps it rather than capping it at the full width's).
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setFixedHeight(static_cast<int>(limit));
    const int column = width - scroll_->verticalScrollBar()->sizeHint().width();
    main_->setMinimumHeight(mainLayout_->hasHeightForWidth() ? mainLayout_->totalHeightForWidth(column) : 0);
  } else {
    main_->setMinimumHeight(0);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFixedHeight(content);
  }
  adjustSize();
  placeSoftEdge();
}

void Panel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  backdrop_->setGeometry(rect());
  placeVideo();
}

void Panel::copySupportCode(std::uint64_t code) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(qs(Meaning::supportLine(code, services_.osVersion())));
}

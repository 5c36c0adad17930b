#include "settings/OnboardingView.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "settings/SettingsForm.hpp"
#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningOnboarding.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/MeaningSettings.hpp"
#include "visual/Fonts.hpp"
#include "visual/Palette.hpp"
#include "visual/views/Backdrop.hpp"
#include "visual/views/BatteryGlyph.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/GlassCard.hpp"
#include "visual/views/GlowSwitch.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/PillButton.hpp"
#include "visual/views/QtColour.hpp"

namespace {

using SettingsRules::NotificationAnswer;
using SettingsRules::StepAction;
namespace Words = Meaning::Onboarding;

QString q(const std::string& text) { return QString::fromStdString(text); }

QLabel* text(const QString& content, const FontToken& font, const Colour& colour, QWidget* parent = nullptr) {
  auto* label = new QLabel(content, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(BundledFonts::font(font));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, qtColour(colour));
  label->setPalette(p);
  return label;
}

QLabel* title(const std::string& content) {
  auto* label = text(q(content), Fonts::title, Palette::text);
  label->setObjectName("title");
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

QLabel* lead(const std::string& content) {
  auto* label = text(q(content), Fonts::body, Palette::textSecondary);
  label->setObjectName("lead");
  label->setAlignment(Qt::AlignHCenter);
  label->setFixedWidth(400);
  // A wrapped label asks for too little height inside a fixed window; give it all its lines.
  label->setMinimumHeight(label->heightForWidth(400));
  return label;
}

QLabel* symbol(std::string_view name, double size, const Colour& colour) {
  auto* label = new QLabel;
  label->setPixmap(Icons::pixmap(name, int(size), qtColour(colour)));
  label->setFixedSize(int(size) + 2, int(size) + 2);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QWidget* divider() {
  auto* rule = new QWidget;
  rule->setFixedHeight(1);
  rule->setAutoFillBackground(true);
  QPalette p = rule->palette();
  p.setColor(QPalette::Window, qtColour(Palette::hairline));
  rule->setPalette(p);
  return rule;
}

QWidget* checkLine(bool ok, const std::string& titleText, const std::string& value) {
  auto* row = new QWidget;
  row->setObjectName(ok ? "checkOk" : "checkNeedsAttention");
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 12, 16, 12);
  line->setSpacing(12);
  auto* mark = ok ? symbol("checkmark.circle.fill", 16, Accent::charging.top)
                  : symbol("exclamationmark.circle.fill", 16, Accent::warning.top);
  mark->setAccessibleName(q(ok ? Words::ok() : Words::needsAttention()));
  line->addWidget(mark);
  auto* name = text(q(titleText), Fonts::label, Palette::text);
  name->setObjectName("checkTitle");
  name->setWordWrap(false);
  line->addWidget(name);
  line->addSpacing(8);
  // The value takes the rest of the line, right-aligned, and wraps only where that is too short.
  auto* shown = text(q(value), Fonts::body, Palette::textSecondary);
  shown->setObjectName("checkValue");
  shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  line->addWidget(shown, 1);
  row->setAccessibleName(q(titleText + ", " + value));
  return row;
}

QPushButton* textLink(const std::string& content) {
  auto* button = new QPushButton(q(content));
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(BundledFonts::font(FontToken{12, FontToken::Weight::semibold}));
  button->setStyleSheet(QString("QPushButton { color: %1; background: transparent; border: none; padding: 6px 0; }"
                                "QPushButton:pressed { color: %2; }")
                            .arg(qtColour(Accent::holding.top).name(), qtColour(Accent::holding.top.withOpacity(0.7)).name(QColor::HexArgb)));
  return button;
}

/// The bell on its gradient disc, with room round it for its glow and no more: the alerts
/// step with its denied note needs every point of the window's height.
class BellBadge : public QWidget {
 public:
  static constexpr int kGlow = 14;
  BellBadge() { setFixedSize(64 + 2 * kGlow, 64 + 2 * kGlow); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(kGlow, kGlow, 64, 64);
    for (int i = kGlow; i > 0; i -= 2) {
      QColor glow = qtColour(Accent::holding.top);
      glow.setAlphaF(0.75 * 0.06);
      p.setPen(Qt::NoPen);
      p.setBrush(glow);
      p.drawEllipse(disc.adjusted(-i, -i, i, i));
    }
    QLinearGradient fill(disc.topLeft(), disc.bottomLeft());
    fill.setColorAt(0, qtColour(Accent::holding.top));
    fill.setColorAt(1, qtColour(Accent::holding.bottom));
    p.setBrush(fill);
    p.drawEllipse(disc);
    Icons::draw(p, "bell.badge.fill", disc.adjusted(19, 19, -19, -19), 26, qtColour(Palette::onAccent));
  }
};

QWidget* glyph() {
  auto* box = new QWidget;
  box->setFixedHeight(120);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  auto* battery = new BatteryGlyph;
  battery->setObjectName("glyph");
  battery->setState({80, 80, Accent::holding, false, std::nullopt});
  battery->setAccessibleName(QString());
  line->addWidget(battery, 0, Qt::AlignCenter);
  return box;
}

}  // namespace

// Step dots

StepDots::StepDots(int count, QWidget* parent, AnimationClock clock)
    : QWidget(parent), count_(count), clock_(std::move(clock)), timer_(new QTimer(this)) {
  setObjectName("stepDots");
  timer_->setInterval(16);
  connect(timer_, &QTimer::timeout, this, [this] {
    update();
    if (kSpring.settled(clock_() - startedAt_)) timer_->stop();
  });
  setAccessibleName(q(Words::stepOf(1, count_)));
}

void StepDots::setCurrent(int current, const Accent& accent) {
  accent_ = accent;
  if (current != current_) {
    previous_ = current_;
    current_ = current;
    startedAt_ = clock_();
    if (isVisible()) timer_->start();
  }
  setAccessibleName(q(Words::stepOf(current_ + 1, count_)));
  update();
}

double StepDots::dotWidth(int i) const {
  const double t = kSpring.progress(clock_() - startedAt_);
  const double from = i == previous_ ? 22 : 7;
  const double to = i == current_ ? 22 : 7;
  return std::max(7.0, from + (to - from) * t);
}

QSize StepDots::sizeHint() const { return QSize(22 + (count_ - 1) * 7 + (count_ - 1) * 6, 7); }

void StepDots::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  double total = 6.0 * (count_ - 1);
  for (int i = 0; i < count_; ++i) total += dotWidth(i);
  double x = (width() - total) / 2;
  const double y = (height() - 7) / 2.0;
  for (int i = 0; i < count_; ++i) {
    const double w = dotWidth(i);
    const QRectF dot(x, y, w, 7);
    p.setPen(Qt::NoPen);
    if (i == current_) {
      QLinearGradient g(dot.topLeft(), dot.bottomLeft());
      g.setColorAt(0, qtColour(accent_.top));
      g.setColorAt(1, qtColour(accent_.bottom));
      p.setBrush(g);
    } else {
      p.setBrush(qtColour(Colour::white(i < current_ ? 0.55 : 0.32)));
    }
    p.drawRoundedRect(dot, 3.5, 3.5);
    x += w + 6;
  }
}

// The view

OnboardingView::OnboardingView(OnboardingInputs inputs, OnboardingActions actions, QWidget* parent,
                               AnimationClock clock)
    : QWidget(parent), inputs_(std::move(inputs)), actions_(std::move(actions)), clock_(std::move(clock)) {
  setObjectName("onboarding");
  setFixedSize(560, 500);
  SettingsForm::applyLook(*this);
  backdrop_ = new Backdrop(Accent::holding, this, clock_);
  backdrop_->setGeometry(rect());
  backdrop_->lower();

  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 26, 0, 0);
  column_->setSpacing(0);
  dots_ = new StepDots(int(::Onboarding::allSteps.size()), this, clock_);
  dots_->setFixedHeight(7);
  column_->addWidget(dots_);
  navBar_ = new QWidget(this);
  navBar_->setObjectName("navigation");
  nav_ = new QHBoxLayout(navBar_);
  nav_->setContentsMargins(28, 0, 28, 24);
  // The step's content goes between them and takes all the room left, centred in it.
  column_->addWidget(navBar_);

  rebuild(true);
}

void OnboardingView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      // The back button's shortcut: there is none on the first step.
      if (flow_.step != ::Onboarding::Step::welcome) back();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      primary();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void OnboardingView::setInputs(const OnboardingInputs& inputs) {
  inputs_ = inputs;
  rebuild(false);
}

void OnboardingView::next() {
  const auto outcome = flow_.next();
  if (outcome == ::Onboarding::Outcome::finished) {
    if (actions_.finish) actions_.finish();
    return;
  }
  rebuild(true);
}

void OnboardingView::back() {
  const auto before = flow_.step;
  flow_.back();
  if (flow_.step != before) rebuild(true);
}

Attention::Tone OnboardingView::accent() const {
  return SettingsRules::onboardingAccent(flow_.step, inputs_.report, inputs_.limit);
}

std::optional<SettingsRules::StepAction> OnboardingView::stepAction() const {
  return SettingsRules::onboardingStepAction(flow_.step, inputs_.limit, inputs_.control, inputs_.report,
                                             inputs_.notifications);
}

void OnboardingView::primary() {
  if (stepAction()) {
    runStepAction();
    return;
  }
  next();
}

void OnboardingView::runStepAction() {
  const auto action = stepAction();
  if (!action) return;
  if (*action == StepAction::turnLimitOn && actions_.turnLimitOn) actions_.turnLimitOn();
  if (*action == StepAction::askNotifications && actions_.askNotifications) actions_.askNotifications();
}

void OnboardingView::rebuild(bool stepChanged) {
  const Accent& tone = Accent::of(accent());
  backdrop_->setAccent(tone);
  backdrop_->setOpaque(inputs_.reduceTransparency);
  dots_->setCurrent(rawValue(flow_.step), tone);

  auto* fresh = makeContent();
  if (content_) {
    column_->replaceWidget(content_, fresh);
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  } else {
    column_->insertWidget(1, fresh, 1);
  }
  content_ = fresh;
  if (stepChanged) {
    // Enter with a fade; with motion, also from 24 points to the right.
    auto* effect = new QGraphicsOpacityEffect(content_);
    effect->setOpacity(0);
    content_->setGraphicsEffect(effect);
    auto* fade = new QVariantAnimation(content_);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(300);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    const bool slide = !inputs_.reduceMotion;
    QWidget* shown = content_;
    // Half faded in until the fade ends (a saved picture waits for it).
    shown->setProperty("settling", true);
    connect(fade, &QVariantAnimation::valueChanged, shown, [shown, effect, slide](const QVariant& v) {
      const double t = v.toDouble();
      effect->setOpacity(t);
      if (slide) shown->setContentsMargins(int(44 + 24 * (1 - t)), 0, int(44 - 24 * (1 - t)), 0);
    });
    connect(fade, &QVariantAnimation::finished, shown, [shown] {
      shown->setGraphicsEffect(nullptr);
      shown->setContentsMargins(44, 0, 44, 0);
      shown->setProperty("settling", false);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  }

  // The navigation bar.
  while (auto* item = nav_->takeAt(0)) {
    if (auto* w = item->widget()) {
      // The button may be the one whose click brought us here.
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  if (flow_.step != ::Onboarding::Step::welcome) {
    auto* backButton = new PillButton(q(Words::back()), false);
    backButton->setObjectName("back");
    connect(backButton, &QAbstractButton::clicked, this, [this] { back(); });
    nav_->addWidget(backButton);
  }
  nav_->addStretch(1);
  if (stepAction()) {
    auto* skip = new PillButton(q(Words::skip(flow_.step)), false);
    skip->setObjectName("skip");
    connect(skip, &QAbstractButton::clicked, this, [this] { next(); });
    nav_->addWidget(skip);
    const bool turnOn = *stepAction() == StepAction::turnLimitOn;
    auto* act = new PillButton(q(turnOn ? Words::turnOn() : Words::allow()), true);
    act->setAccent(Accent::holding);
    act->setObjectName("stepAction");
    connect(act, &QAbstractButton::clicked, this, [this] { runStepAction(); });
    nav_->addWidget(act);
  } else {
    const bool last = flow_.step == ::Onboarding::Step::start;
    auto* go = new PillButton(q(last ? Words::done() : Words::next()), true);
    go->setAccent(Accent::holding);
    go->setObjectName("primary");
    connect(go, &QAbstractButton::clicked, this, [this] { next(); });
    nav_->addWidget(go);
  }
}

QWidget* OnboardingView::makeContent() {
  auto* box = new QWidget;
  box->setObjectName(QString("step-%1").arg(rawValue(flow_.step)));
  box->setContentsMargins(44, 0, 44, 0);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addStretch(1);
  const auto centre = Qt::AlignHCenter;
  using Step = ::Onboarding::Step;
  switch (flow_.step) {
    case Step::welcome: {
      column->addWidget(glyph());
      column->addSpacing(22);
      column->addWidget(title(Words::welcomeTitle()));
      column->addSpacing(10);
      column->addWidget(lead(Words::welcomeBody()), 0, centre);
      column->addSpacing(20);
      auto* promises = new QWidget;
      promises->setObjectName("promises");
      promises->setFixedWidth(400);
      auto* list = new QVBoxLayout(promises);
      list->setContentsMargins(0, 0, 0, 0);
      list->setSpacing(10);
      for (const auto& promise : Words::promises()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(symbol("checkmark", 11, Accent::holding.top), 0, Qt::AlignTop);
        row->addWidget(text(q(promise), Fonts::body, Palette::text), 1);
        list->addLayout(row);
      }
      column->addWidget(promises, 0, centre);
      break;
    }
    case Step::checkMac: {
      const bool limitOn = inputs_.limit.is<LimitState::On>();
      column->addWidget(title(Words::checkTitle()));
      column->addSpacing(10);
      column->addWidget(lead(Words::checkLead(inputs_.report, limitOn)), 0, centre);
      column->addSpacing(22);
      auto* card = new GlassCard;
      card->setObjectName("checks");
      auto* lines = new QVBoxLayout(card);
      lines->setContentsMargins(0, 0, 0, 0);
      lines->setSpacing(0);
      // On Linux the battery's charge threshold, not the processor, decides whether the limit
      // can be switched: the first line names it and what stands in its way.
      const auto threshold = SettingsRules::thresholdLine(inputs_.limit, inputs_.report);
      lines->addWidget(checkLine(threshold.ok, Words::chip(), threshold.value));
      lines->addWidget(divider());
      lines->addWidget(checkLine(inputs_.report.macOSAtLeast26_4,
                                 inputs_.systemName.empty() ? Words::macOS() : inputs_.systemName,
                                 inputs_.report.osVersion));
      lines->addWidget(divider());
      // The limit as it reads: a tick when it is on, even where only root may switch it (the
      // threshold's line above says so).
      lines->addWidget(checkLine(limitOn, Words::limit(), Words::limitValue(inputs_.limit)));
      column->addWidget(card);
      if (SettingsRules::limitReadOnly(inputs_.limit, inputs_.report) && actions_.openAccessPage) {
        column->addSpacing(16);
        auto* link = textLink(Meaning::Compat::howToAllow());
        link->setObjectName("openAccessPage");
        connect(link, &QPushButton::clicked, this, [this] { actions_.openAccessPage(); });
        column->addWidget(link, 0, centre);
      }
      if (SettingsRules::showsBatterySettingsLink(inputs_.limit, inputs_.report) && actions_.openBatterySettings) {
        column->addSpacing(16);
        auto* link = textLink(Meaning::actionOpenBatterySettings());
        link->setObjectName("openBatterySettings");
        connect(link, &QPushButton::clicked, this, [this] { actions_.openBatterySettings(); });
        column->addWidget(link, 0, centre);
      }
      break;
    }
    case Step::alerts: {
      auto* bell = new BellBadge;
      column->addWidget(bell, 0, centre);
      column->addSpacing(22 - BellBadge::kGlow);  // the title 22 below the disc
      column->addWidget(title(Words::alertsTitle()));
      column->addSpacing(10);
      column->addWidget(lead(Words::alertsBody()), 0, centre);
      column->addSpacing(18);
      auto* card = new GlassCard;
      card->setObjectName("examples");
      auto* rows = new QVBoxLayout(card);
      rows->setContentsMargins(0, 0, 0, 0);
      rows->setSpacing(0);
      bool first = true;
      for (const auto kind : Words::alertExamples) {
        if (!first) rows->addWidget(divider());
        first = false;
        const auto line = Meaning::alertSetting(kind);
        auto* example = new QWidget;
        auto* texts = new QVBoxLayout(example);
        texts->setContentsMargins(16, 9, 16, 9);
        texts->setSpacing(2);
        texts->addWidget(text(q(line.title), Fonts::label, Palette::text));
        texts->addWidget(text(q(line.detail), Fonts::caption, Palette::textSecondary));
        example->setAccessibleName(q(line.title + ", " + line.detail));
        rows->addWidget(example);
      }
      column->addWidget(card);
      if (inputs_.notifications == NotificationAnswer::allowed) {
        column->addSpacing(16);
        auto* row = new QWidget;
        row->setObjectName("allowed");
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addStretch(1);
        line->addWidget(symbol("checkmark.circle.fill", 13, Accent::charging.top));
        line->addWidget(text(q(Words::allowed()), Fonts::label, Accent::charging.top));
        line->addStretch(1);
        column->addWidget(row);
      } else if (inputs_.notifications == NotificationAnswer::denied) {
        column->addSpacing(16);
        auto* note = new QWidget;
        note->setObjectName("denied");
        auto* lines = new QVBoxLayout(note);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(6);
        auto* sentence = text(q(Words::denied()), Fonts::caption, Palette::textSecondary);
        sentence->setAlignment(Qt::AlignHCenter);
        // No server answered (a desktop grants no permission to refuse): no settings page can
        // start one, so none is offered; the sentence says what is missing.
        lines->addWidget(sentence);
        column->addWidget(note);
      }
      break;
    }
    case Step::start: {
      column->addWidget(glyph());
      column->addSpacing(22);
      column->addWidget(title(Words::startTitle()));
      if (!inputs_.report.appleSilicon) {
        column->addSpacing(10);
        auto* watch = lead(Meaning::Onboarding::watchOnly());
        watch->setObjectName("watchOnly");
        column->addWidget(watch, 0, centre);
      } else if (SettingsRules::limitReadOnly(inputs_.limit, inputs_.report)) {
        // All set but one thing: the limit cannot be switched until it is allowed.
        column->addSpacing(10);
        auto* reminder = lead(Meaning::Compat::startReminder());
        reminder->setObjectName("readOnlyReminder");
        column->addWidget(reminder, 0, centre);
        if (actions_.openAccessPage) {
          column->addSpacing(6);
          auto* link = textLink(Meaning::Compat::howToAllow());
          link->setObjectName("openAccessPageAtStart");
          connect(link, &QPushButton::clicked, this, [this] { actions_.openAccessPage(); });
          column->addWidget(link, 0, centre);
        }
      }
      column->addSpacing(22);
      auto* card = new GlassCard;
      card->setObjectName("loginCard");
      auto* row = new QHBoxLayout(card);
      row->setContentsMargins(16, 12, 16, 12);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(3);
      texts->addWidget(text(q(Meaning::Settings::openAtLogin()), Fonts::label, Palette::text));
      texts->addWidget(text(q(Meaning::Settings::openAtLoginDetail()), Fonts::caption, Palette::textSecondary));
      row->addLayout(texts, 1);
      auto* toggle = new GlowSwitch(QString(), Accent::holding, nullptr, clock_);
      toggle->setObjectName("openAtLogin");
      toggle->setChecked(inputs_.openAtLogin);
      connect(toggle, &QAbstractButton::clicked, this, [this](bool on) {
        inputs_.openAtLogin = on;
        if (actions_.setOpenAtLogin) actions_.setOpenAtLogin(on);
      });
      row->addWidget(toggle, 0, Qt::AlignVCenter);
      column->addWidget(card);
      column->addSpacing(16);
      auto* hint = new QWidget;
      auto* line = new QHBoxLayout(hint);
      line->setContentsMargins(0, 0, 0, 0);
      line->addStretch(1);
      line->addWidget(symbol("menubar.arrow.up.rectangle", 12, Palette::textSecondary));
      line->addWidget(text(q(Words::menuBar()), Fonts::caption, Palette::textSecondary));
      line->addStretch(1);
      column->addWidget(hint);
      break;
    }
  }
  column->addStretch(1);
  return box;
}

// The screen check finds each kind of fault on a small screen made to show it, and passes
// the same screen made right.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "support/QtApp.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/GlowSwitch.hpp"
#include "visual/views/QtColour.hpp"

namespace {

/// A dark card; its children are the screen.
struct Card {
  QWidget root;
  QVBoxLayout* column = new QVBoxLayout(&root);
  Card() {
    root.setFixedSize(300, 200);
    root.setAutoFillBackground(true);
    QPalette p = root.palette();
    p.setColor(QPalette::Window, QColor(30, 30, 40));
    root.setPalette(p);
  }
  QLabel* label(const QString& text, const QColor& ink) {
    auto* l = new QLabel(text, &root);
    l->setFont(BundledFonts::font(Fonts::body));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ink);
    l->setPalette(p);
    column->addWidget(l);
    return l;
  }
  std::vector<std::string> problems(const ScreenMarks& marks = {}) {
    root.show();
    root.layout()->activate();
    QImage grab(root.size(), QImage::Format_ARGB32_Premultiplied);
    grab.fill(Qt::black);
    root.render(&grab);
    return ScreenCheck::problems(root, grab, marks);
  }
};

bool mentions(const std::vector<std::string>& problems, const std::string& part) {
  for (const auto& p : problems)
    if (p.find(part) != std::string::npos) return true;
  return false;
}

/// Draws its text from a point, wherever that falls.
class Painted : public QWidget {
 public:
  Painted(QString text, QPointF at) : text_(std::move(text)), at_(at) { setFixedSize(80, 30); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(BundledFonts::font(Fonts::body));
    p.setPen(Qt::white);
    p.drawText(at_, text_);
  }

 private:
  QString text_;
  QPointF at_;
};

}  // namespace

TEST(ScreenCheck, ContrastFollowsTheRulesRatios) {
  EXPECT_NEAR(ScreenCheck::contrast(Qt::white, Qt::black), 21.0, 1e-9);
  EXPECT_NEAR(ScreenCheck::contrast(Qt::black, Qt::black), 1.0, 1e-9);
  // #767676 on white is the rule's best-known pass: 4.54:1.
  EXPECT_NEAR(ScreenCheck::contrast(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
}

TEST(ScreenCheck, FindsDarkTextOnADarkCardAndPassesLightText) {
  struct Case {
    QColor ink;
    bool faint;
  };
  const Case cases[] = {
      {QColor(0, 0, 0, 220), true},          // a button's text colour on the card
      {qtColour(Palette::text), false},      // white 92 %
      {qtColour(Palette::textTertiary), false},
      {QColor(255, 255, 255, 60), true},     // white 24 %
  };
  for (const auto& c : cases) {
    Card card;
    card.label("When you unplug", c.ink);
    EXPECT_EQ(mentions(card.problems(), "contrast"), c.faint) << c.ink.name(QColor::HexArgb).toStdString();
  }
}

TEST(ScreenCheck, LargeTextNeedsThreeToOne) {
  // White 36 % on the card: about 3.3:1, enough at 26 px bold, too little at 13 px.
  for (const auto& [size, fails] : {std::pair{13.0, true}, std::pair{26.0, false}}) {
    Card card;
    auto* l = card.label("Battery", QColor(255, 255, 255, 92));
    l->setFont(BundledFonts::font(FontToken{size, FontToken::Weight::bold}));
    EXPECT_EQ(mentions(card.problems(), "contrast"), fails) << size;
  }
}

TEST(ScreenCheck, AMarkExcusesOneTextAndMustBeUsed) {
  Card card;
  card.label("Check for updates", QColor(255, 255, 255, 50));
  card.label("Open at login", qtColour(Palette::text));
  EXPECT_TRUE(card.problems({.lowContrast = {"Check for updates"}}).empty());
  // A mark on a text that reads well is stale.
  EXPECT_TRUE(mentions(card.problems({.lowContrast = {"Check for updates", "Open at login"}}), "Open at login"));
}

TEST(ScreenCheck, FindsWrappedTextWithTooLittleHeight) {
  const QString text = "Nothing yet. If your limit slips, gets switched off, or the battery gets hot, it shows here.";
  for (const bool roomy : {false, true}) {
    Card card;
    auto* l = card.label(text, qtColour(Palette::text));
    l->setWordWrap(true);
    if (!roomy) l->setFixedHeight(20);  // one line of three
    const auto problems = card.problems();
    EXPECT_EQ(mentions(problems, "px of height"), !roomy) << roomy << (problems.empty() ? "" : problems[0]);
  }
}

// A window that keeps the height it had before a longer text came: the text is cut at the
// window's edge, wherever its layout squeezes.
TEST(ScreenCheck, FindsAWindowLowerThanItsTextNeeds) {
  const QString text = "Zerith can't switch the limit on this computer right now. Use the desktop's power settings.";
  for (const bool roomy : {false, true}) {
    QWidget window;
    window.setFixedWidth(240);
    window.setAutoFillBackground(true);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 40));
    window.setPalette(dark);
    auto* column = new QVBoxLayout(&window);
    for (const QString& line : {QString("Charge limit"), text}) {
      auto* l = new QLabel(line, &window);
      l->setFont(BundledFonts::font(Fonts::body));
      l->setWordWrap(true);
      QPalette p = l->palette();
      p.setColor(QPalette::WindowText, Qt::white);
      l->setPalette(p);
      column->addWidget(l);
    }
    window.show();
    window.resize(240, roomy ? column->totalHeightForWidth(240) : 60);
    column->activate();
    QImage grab(window.size(), QImage::Format_ARGB32_Premultiplied);
    grab.fill(Qt::black);
    window.render(&grab);
    const auto problems = ScreenCheck::problems(window, grab);
    EXPECT_EQ(mentions(problems, "window QWidget needs"), !roomy) << roomy << (problems.empty() ? "" : problems[0]);
    if (roomy) {
      EXPECT_TRUE(problems.empty()) << problems[0];
    }
  }
}

TEST(ScreenCheck, FindsLettersOutsideTheWidget) {
  // "January" drawn from 50 px in an 80 px wide view runs out of it on the right.
  for (const auto& [x, cut] : {std::pair{50.0, true}, std::pair{4.0, false}}) {
    Card card;
    card.column->addWidget(new Painted("January", QPointF(x, 20)));
    EXPECT_EQ(mentions(card.problems(), "is cut off"), cut) << x;
  }
}

TEST(ScreenCheck, FindsASwitchDrawnOnTheOtherSide) {
  Card card;
  auto* row = new GlowSwitch("Notch", Accent::holding, nullptr, [] { return 0.0; });
  card.column->addWidget(row);
  card.root.show();
  QImage off(card.root.size(), QImage::Format_ARGB32_Premultiplied);
  off.fill(Qt::black);
  card.root.render(&off);
  EXPECT_TRUE(ScreenCheck::problems(card.root, off).empty());
  // The same picture, but the switch now says on.
  {
    const QSignalBlocker quiet(row);
    row->setChecked(true);
  }
  EXPECT_TRUE(mentions(ScreenCheck::problems(card.root, off), "knob is drawn on the off side"));
}

TEST(ScreenCheck, FindsAPageThatScrollsIntoEmptySpace) {
  for (const int tall : {1000, 0}) {
    QScrollArea area;
    area.setFixedSize(300, 200);
    area.setWidgetResizable(true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    for (int i = 0; i < 12; ++i) {
      auto* l = new QLabel(QString("Row %1").arg(i));
      QPalette p = l->palette();
      p.setColor(QPalette::WindowText, Qt::white);
      l->setPalette(p);
      column->addWidget(l);
    }
    column->addStretch(1);
    if (tall) page->setMinimumHeight(tall);
    area.setWidget(page);
    area.show();
    QImage grab(area.size(), QImage::Format_ARGB32_Premultiplied);
    grab.fill(Qt::black);
    area.render(&grab);
    const auto problems = ScreenCheck::problems(area, grab);
    EXPECT_EQ(mentions(problems, "past its last content"), tall > 0)
        << tall << " " << area.verticalScrollBar()->maximum() << " " << page->height() << (problems.empty() ? "" : problems[0]);
  }
}

// A window that went away is pictured as it would show: the capture waits for what settles in
// it, as it does on screen, so the picture and the check see one frame.
TEST(ScreenCheck, ACaptureWaitsForWhatSettlesInAWindowThatWentAway) {
  QWidget window;
  window.setFixedWidth(200);
  auto* column = new QVBoxLayout(&window);
  // Fading in: faint until it settles.
  auto* label = new QLabel(QStringLiteral("Half way"));
  label->setFont(BundledFonts::font(Fonts::body));
  const auto ink = [label](const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
  };
  ink(QColor(255, 255, 255, 40));
  label->setProperty("settling", true);
  column->addWidget(label);
  window.show();
  window.hide();
  QTimer::singleShot(50, label, [label, ink] {
    label->setText(QStringLiteral("Settled"));
    ink(qtColour(Palette::text));
    label->setProperty("settling", false);
  });
  saveScreen(window, "screen-check-settled-while-away");
  EXPECT_EQ(label->text(), QStringLiteral("Settled"));
}

/*
 * Builds the widgets the settings tabs are made of and gives them their dark look. A form stacks
 * sections; a section keeps its rows in a painted card with hairlines between them, and ends in a
 * footer that is either a plain label or a warning row. Colours arrive by two routes: applyLook
 * puts a palette and a font on the window for its children to inherit, while styleControls gives
 * single controls style sheets of their own. styleControls reaches only the controls that exist
 * when it runs, so a part of the tree built later needs another call.
 */
#include "settings/SettingsForm.hpp"

#include <QApplication>
#include <QEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QPalette>
#include <QVBoxLayout>

#include "platform/Log.hpp"
#include "platform/SettingsSuite.hpp"
#include "visual/Accent.hpp"
#include "visual/Fonts.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/GlowSwitch.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/MenuLook.hpp"
#include "visual/views/QtColour.hpp"

namespace SettingsForm {

namespace {
// Written as #AARRGGBB, which style sheets understand; the default name() drops the alpha, and a
// translucent colour would come out solid.
QString rgba(const Colour& c) { return qtColour(c).name(QColor::HexArgb); }

/// The rounded card of a section's rows. Painted, not styled: a style sheet's border would
/// take room the layout does not count, squeezing the last line of a wrapped row.
class Card final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half the pen's width so the edge lies wholly inside the widget: at a width of
    // 460 the frame runs from 0.5 to 459.5 and the stroke covers 0 to 460. On the bare rect the
    // outer half of the stroke would be clipped.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(qtColour(Palette::cardEdge), 1));
    p.setBrush(qtColour(Palette::cardFill));
    p.drawRoundedRect(frame, 10, 10);
  }
};

/// Shows a row's hairline only while the row itself shows.
class RuleFollower : public QObject {
 public:
  // The row owns the follower, which therefore goes when the row does. The first state comes from
  // isHidden() and not from isVisible(), which is false for a row whose window has not been shown
  // yet.
  RuleFollower(QWidget* row, QWidget* rule) : QObject(row), rule_(rule) {
    row->installEventFilter(this);
    rule_->setVisible(!row->isHidden());
  }

 protected:
  // The ToParent events come when the row's own visibility changes. Plain Show and Hide also come
  // when a tab or the window does, and say nothing about the row. The event is passed on, so the
  // row still handles it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShowToParent) rule_->show();
    if (event->type() == QEvent::HideToParent) rule_->hide();
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* rule_;
};
}  // namespace

// A std::exception from set() ends here as a log line. The caller gets no sign of it and must read
// the setting back to learn what is stored.
void store(SettingsSuite& settings, std::string_view key, const Json& value) {
  try {
    settings.set(key, value);
  } catch (const std::exception& e) {
    Log::category("settings")->error("cannot store {}: {}", key, e.what());
  }
}

QLabel* plainLabel(const QString& text, bool secondary, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // By default QLabel guesses the format: a calendar named "<b>Work</b>" would lose its tags and
  // turn bold.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(BundledFonts::font(secondary ? Fonts::caption : Fonts::body));
  QPalette p = label->palette();
  // Set on the label itself, so this role no longer follows the palette of the window.
  p.setColor(QPalette::WindowText, qtColour(secondary ? Palette::textSecondary : Palette::text));
  label->setPalette(p);
  return label;
}

QWidget* twoTexts(const QString& title, const QString& detail, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  // In a row taller than the texts (beside a switch), the two stay together, centred.
  column->addStretch(1);
  auto* first = plainLabel(title, false, box);
  first->setObjectName("title");
  column->addWidget(first);
  // An empty detail makes no label at all, so no spacing is spent under the title and a search for
  // "detail" finds nothing.
  if (!detail.isEmpty()) {
    auto* second = plainLabel(detail, true, box);
    second->setObjectName("detail");
    column->addWidget(second);
  }
  column->addStretch(1);
  return box;
}

QWidget* warningLine(const QString& text, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName("warning");
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  auto* symbol = new QLabel(row);
  symbol->setPixmap(Icons::pixmap("exclamationmark.triangle.fill", 14, qtColour(Accent::warning.top)));
  symbol->setAlignment(Qt::AlignTop);
  // Held at the top, so the symbol stays level with the first line when the text beside it wraps.
  line->addWidget(symbol, 0, Qt::AlignTop);
  auto* label = plainLabel(text, false, row);
  label->setObjectName("text");
  line->addWidget(label, 1);
  return row;
}

GlowSwitch* makeSwitch(QWidget* parent) { return new GlowSwitch(QString(), Accent::holding, parent); }

// Card and footer start hidden, so an empty section takes no room for them; addRow and setFooter
// bring them out. The order in which they join outer_ is their order on screen.
Section::Section(const QString& header, QWidget* parent) : QWidget(parent) {
  outer_ = new QVBoxLayout(this);
  outer_->setContentsMargins(0, 0, 0, 0);
  outer_->setSpacing(6);
  if (!header.isEmpty()) {
    auto* title = plainLabel(header, true, this);
    title->setObjectName("header");
    title->setFont(BundledFonts::font(Fonts::section));
    outer_->addWidget(title);
  }
  card_ = new Card(this);
  card_->setObjectName("card");
  rows_ = new QVBoxLayout(card_);
  rows_->setContentsMargins(14, 4, 14, 4);
  rows_->setSpacing(0);
  outer_->addWidget(card_);
  card_->hide();
  footer_ = plainLabel(QString(), true, this);
  footer_->setObjectName("footer");
  footer_->hide();
  outer_->addWidget(footer_);
}

void Section::addRow(QWidget* row) {
  // Parented before the RuleFollower is made: a widget without a parent counts as hidden, and its
  // rule would start hidden too.
  row->setParent(card_);
  // A rule belongs to the row below it, so the first row has none. Of three rows with the second
  // hidden, the third's rule remains as the one line between the two that show.
  if (rowCount_ > 0) {
    auto* rule = new QFrame(card_);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QString("background: %1; border: none;").arg(rgba(Palette::hairline)));
    rows_->addWidget(rule);
    new RuleFollower(row, rule);
  }
  // These margins add to those of the row's own layout and of the card: a labelled row starts 4 +
  // 8 = 12 below the card's top.
  row->setContentsMargins(0, 8, 0, 8);
  rows_->addWidget(row);
  ++rowCount_;
  card_->show();
}

// The label takes all the spare width and wraps in it, while the control keeps its own size.
// `control` may be null, which leaves the label alone. Hiding the returned row also hides its
// hairline.
QWidget* Section::addLabelledRow(QWidget* label, QWidget* control) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  label->setParent(row);
  line->addWidget(label, 1);
  if (control) {
    control->setParent(row);
    line->addWidget(control, 0, Qt::AlignVCenter);
  }
  addRow(row);
  return row;
}

// The old warning row goes first, so the plain and the warning footer never show together.
// Deleting it also takes it out of the layout. A pointer got from footerWarning() is therefore
// dead after the next call.
void Section::setFooter(const QString& text, bool warning) {
  if (footerWarning_) {
    delete footerWarning_;
    footerWarning_ = nullptr;
  }
  if (warning && !text.isEmpty()) {
    footer_->hide();
    footer_->clear();
    footerWarning_ = warningLine(text, this);
    footerWarning_->setObjectName("footerWarning");
    outer_->addWidget(footerWarning_);
    return;
  }
  footer_->setText(text);
  footer_->setVisible(!text.isEmpty());
}

Form::Form(QWidget* parent) : QWidget(parent) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(20, 16, 20, 16);
  column_->setSpacing(18);
}

Section* Form::addSection(const QString& header) {
  auto* section = new Section(header, this);
  column_->addWidget(section);
  return section;
}

void applyLook(QWidget& window) {
  QPalette p = window.palette();
  p.setColor(QPalette::Window, qtColour(Palette::windowTop));
  p.setColor(QPalette::Base, qtColour(Palette::windowBottom));
  p.setColor(QPalette::AlternateBase, qtColour(Palette::windowTop));
  p.setColor(QPalette::WindowText, qtColour(Palette::text));
  p.setColor(QPalette::Text, qtColour(Palette::text));
  p.setColor(QPalette::ButtonText, qtColour(Palette::text));
  p.setColor(QPalette::Button, QColor(48, 46, 62));
  p.setColor(QPalette::PlaceholderText, qtColour(Palette::textSecondary));
  p.setColor(QPalette::Highlight, qtColour(Accent::holding.top));
  p.setColor(QPalette::HighlightedText, qtColour(Palette::onAccent));
  // setColor without a group writes every group, so the disabled shades must come after the
  // ButtonText and Text lines above, which would overwrite them.
  p.setColor(QPalette::Disabled, QPalette::ButtonText, qtColour(Palette::textTertiary));
  p.setColor(QPalette::Disabled, QPalette::Text, qtColour(Palette::textTertiary));
  window.setPalette(p);
  window.setAutoFillBackground(true);

  window.setFont(BundledFonts::font(Fonts::body));
}

// Looks at the descendants of `root`, not at `root` itself. A control that already has a sheet
// keeps it, so a second run over the same tree leaves the sheets as they are.
void styleControls(QWidget& root) {
  // Each control gets its own sheet: a sheet on the window would make Qt style every
  // label of the form through it, which costs more than the whole form.
  const QString control = rgba(Colour::white(0.10));
  const QString edge = rgba(Colour::white(0.16));
  const QString text = rgba(Palette::text);
  const QString accent = rgba(Accent::holding.top);
  const QString button =
      QString("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 4px 12px; }"
              "QPushButton:pressed { background: %4; }"
              "QPushButton:checked { background: %5; color: %6; border-color: %5; }"
              "QPushButton:disabled { color: %7; background: %8; }")
          .arg(control, text, edge, rgba(Colour::white(0.18)), accent, rgba(Palette::onAccent),
               rgba(Palette::textTertiary), rgba(Colour::white(0.05)));
  // Declarations without a selector; the picker and text field sheets below put them inside their
  // own braces.
  const QString field = QString("background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 3px 8px;")
                            .arg(control, text, edge);
  // Flat buttons are passed over, since this sheet would give them a fill and an edge.
  for (auto* b : root.findChildren<QPushButton*>())
    if (b->styleSheet().isEmpty() && !b->isFlat()) b->setStyleSheet(button);
  const QPalette menus = MenuLook::palette();
  const QString menuFill = MenuLook::fill().name();
  for (auto* c : root.findChildren<QComboBox*>()) {
    if (c->styleSheet().isEmpty())
      // The open list stands in a frame of Qt's own, a window that takes none of the field's
      // colours: it is given the menus' fill and edge by its class.
      c->setStyleSheet(QString("QComboBox { %1 } QComboBox QAbstractItemView { background: %6; color: %2; "
                               "selection-background-color: %3; selection-color: %5; border: none; outline: none; }"
                               "QComboBox QAbstractItemView::item { padding: 4px 10px; }"
                               "QComboBoxPrivateContainer { background: %6; border: 1px solid %4; }")
                           .arg(field, text, accent, edge, rgba(Palette::onAccent), menuFill));
    // Entries drawn as a list's, in the sheet's colours: the style's menu-like entries frame the
    // chosen one in its light colour.
    if (!qobject_cast<QStyledItemDelegate*>(c->itemDelegate())) c->setItemDelegate(new QStyledItemDelegate(c));
    // view() makes the popup if there is none yet, so its window has the menu palette before the
    // list first opens. This runs for pickers with their own sheet too.
    c->view()->window()->setPalette(menus);
  }
  for (auto* e : root.findChildren<QPlainTextEdit*>())
    if (e->styleSheet().isEmpty()) e->setStyleSheet(QString("QPlainTextEdit { %1 }").arg(field));
  // The bar of a QTabWidget is among its children, so it is found here as well.
  for (auto* t : root.findChildren<QTabBar*>())
    if (t->styleSheet().isEmpty())
      // No base line under the tabs (a style draws it light): set as the sheet is applied, which
      // comes after a tab widget's own settings.
      t->setStyleSheet(QString("QTabBar { qproperty-drawBase: 0; }"
                               "QTabBar::tab { background: transparent; color: %1; padding: 8px 14px; border: none; }"
                               "QTabBar::tab:selected { color: %2; background: %3; border-radius: 6px; }")
                           .arg(rgba(Palette::textSecondary), text, control));
}

}  // namespace SettingsForm

/*
 * Gives menus, tooltips and windows one dark look. palette() is the common base, and apply()
 * changes its window colour for menus and adds a style sheet for what a palette cannot express,
 * such as padding and separators. Text fields get their standard menu built on request and passed
 * through the same apply().
 */
#include "visual/views/MenuLook.hpp"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <QMenu>
#include <QWidgetAction>
#include <QWidget>

#include "visual/Accent.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/QtColour.hpp"

namespace {

// HexArgb keeps the alpha, written first: the menu fill becomes #ff1d1b2b. Without it the 14 %
// white of borders and separators would turn solid white.
QString sheetColour(const Colour& c) { return qtColour(c).name(QColor::HexArgb); }

/// The menus' fill: opaque, a little lighter than the windows so a menu stands out over them.
constexpr Colour kMenuFill = Colour::rgb255(29, 27, 43);

}  // namespace

namespace MenuLook {

QColor fill() { return qtColour(kMenuFill); }

QPalette palette() {
  QPalette p;
  const QColor window = qtColour(Palette::windowTop);
  const QColor base = qtColour(Palette::windowBottom);
  // Colours are stored per group, so a role set for one alone would keep its default in the
  // others, for instance when a window loses focus.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Window, window);
    p.setColor(group, QPalette::Base, base);
    p.setColor(group, QPalette::AlternateBase, window);
    p.setColor(group, QPalette::Button, QColor(48, 46, 62));
    p.setColor(group, QPalette::ToolTipBase, qtColour(kMenuFill));
    p.setColor(group, QPalette::Highlight, qtColour(Accent::holding.top));
    p.setColor(group, QPalette::HighlightedText, qtColour(Palette::onAccent));
    p.setColor(group, QPalette::Light, QColor(70, 68, 86));
    p.setColor(group, QPalette::Midlight, QColor(58, 56, 74));
    p.setColor(group, QPalette::Mid, QColor(40, 38, 54));
    p.setColor(group, QPalette::Dark, QColor(20, 19, 30));
    p.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    p.setColor(group, QPalette::Link, qtColour(Accent::holding.top));
    p.setColor(group, QPalette::PlaceholderText, qtColour(Palette::textSecondary));
    const QColor text = group == QPalette::Disabled ? qtColour(Palette::textTertiary) : qtColour(Palette::text);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
                      QPalette::BrightText})
      p.setColor(group, role, text);
  }
  return p;
}

void apply(QMenu& menu) {
  QPalette p = palette();
  // palette() sets Window to the windows' own colour; menus need their lighter fill in that role.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, QPalette::Window, qtColour(kMenuFill));
  menu.setPalette(p);
  menu.setFont(BundledFonts::font(Fonts::body));
  // The 26px left padding of an item holds the check mark, which spans 8 to 20px, and leaves 6px
  // before the text. addHeading() uses the same 26px so that headings line up with items.
  menu.setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px 0; }"
                                    "QMenu::item { padding: 5px 18px 5px 26px; background: transparent; }"
                                    "QMenu::item:selected { background: %4; color: %5; }"
                                    "QMenu::item:disabled { color: %6; }"
                                    "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }"
                                    "QMenu::indicator { width: 12px; height: 12px; left: 8px; }")
                         .arg(sheetColour(kMenuFill), sheetColour(Palette::text), sheetColour(Colour::white(0.14)),
                              sheetColour(Accent::holding.top), sheetColour(Palette::onAccent),
                              sheetColour(Palette::textTertiary)));
}

// Adds a label as a menu row. The menu is the action's parent and the action takes over the label,
// so both go with the menu and the caller must not delete the returned action.
QAction* addHeading(QMenu& menu, const QString& text) {
  auto* label = new QLabel(text);
  // Otherwise QLabel guesses the format, and text that looks like markup would be rendered as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  label->setObjectName(QStringLiteral("menuHeading"));
  label->setFont(BundledFonts::font(Fonts::section));
  label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; padding: 6px 18px 2px 26px; }")
                           .arg(sheetColour(Palette::textSecondary)));
  auto* action = new QWidgetAction(&menu);
  action->setDefaultWidget(label);
  // Keeps the heading from being chosen like a command.
  action->setEnabled(false);
  menu.addAction(action);
  return action;
}

// Call it once per field: a second call would connect again and open two menus per request. The
// field is also the connection's context, so the captured reference is not used after the field is
// gone.
void darkContextMenu(QLineEdit& field) {
  field.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&field, &QWidget::customContextMenuRequested, &field, [&field](const QPoint& at) {
    QMenu* menu = field.createStandardContextMenu();
    menu->setObjectName(QStringLiteral("fieldMenu"));
    apply(*menu);
    // The caller owns the menu that createStandardContextMenu() returns, and popup() comes back at
    // once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(field.mapToGlobal(at));
  });
}

void applyToTooltips() {
  // Only where there are windows: a run without a display has no tooltips to draw.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // Tooltips take their colours from the ToolTipBase and ToolTipText roles, which palette() fills
  // in.
  QToolTip::setPalette(palette());
  QToolTip::setFont(BundledFonts::font(Fonts::caption));
}

void applyTo(QWidget& window) {
  window.setPalette(palette());
  // Makes a widget that is not a top-level window paint its Window colour too, instead of showing
  // its parent's background.
  window.setAutoFillBackground(true);
}

}  // namespace MenuLook

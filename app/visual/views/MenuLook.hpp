#pragma once
// The interface's dark look for what Qt draws in its own style: the menus that pop up from
// the panel, the tray's stand-in and the keep-awake row, and the dialogs Qt draws itself.
// Without it they come in the desktop style's light default, inside the dark windows.
#include <QPalette>

class QAction;
class QLineEdit;
class QMenu;
class QWidget;

namespace MenuLook {

/// The dark palette: the window's colours, the kit's text, the holding blue for a selection.
QPalette palette();
/// The menus' fill, which a list that pops up (a drop-down's) takes too.
QColor fill();

/// Gives `menu` the dark palette and a sheet of the kit's shapes; its submenus take it when
/// they are made from it.
void apply(QMenu& menu);
/// Adds a heading to `menu`: a line of text in the section font that no click or key chooses,
/// over the entries that follow it (a style's own sections draw only a line).
QAction* addHeading(QMenu& menu, const QString& text);

/// Gives a window Qt draws itself (a dialog) the dark palette, down to its children.
void applyTo(QWidget& window);

/// The text field's own menu (cut, copy, paste, …) pops up in the dark look: Qt makes that
/// menu a window of its own, which takes none of the field's colours.
void darkContextMenu(QLineEdit& field);

/// Tooltips, which Qt draws in one palette for the whole application, in the dark look (an
/// application without windows has none).
void applyToTooltips();

}  // namespace MenuLook

#pragma once
// The interface's dark look for what Qt draws in its own style: the menus that pop up from
// the panel, the tray's stand-in and the keep-awake row, and the dialogs Qt draws itself.
// Without it they come in the desktop style's light default, inside the dark windows.
#include <QPalette>

class QMenu;
class QWidget;

namespace MenuLook {

/// The dark palette: the window's colours, the kit's text, the holding blue for a selection.
QPalette palette();

/// Gives `menu` the dark palette and a sheet of the kit's shapes; its submenus take it when
/// they are made from it.
void apply(QMenu& menu);

/// Gives a window Qt draws itself (a dialog) the dark palette, down to its children.
void applyTo(QWidget& window);

}  // namespace MenuLook

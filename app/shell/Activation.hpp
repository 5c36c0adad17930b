#pragma once
// "Activate the application": a desktop does not let a program take the focus at any moment,
// so the request is kept and the next window the application shows raises itself and takes
// the focus.
class QWidget;

namespace Activation {
/// Asks that the next window shown comes to the front with the focus.
void request();
/// Whether a request waits.
bool pending();
/// Called by a window as it is shown: raises and activates it when a request waits (and
/// clears the request). True when it did.
bool apply(QWidget& window);
}  // namespace Activation

#include "shell/Activation.hpp"

#include <QWidget>

namespace Activation {
namespace {
bool requested = false;
}

void request() { requested = true; }

bool pending() { return requested; }

bool apply(QWidget& window) {
  if (!requested) return false;
  requested = false;
  window.raise();
  window.activateWindow();
  return true;
}

}  // namespace Activation

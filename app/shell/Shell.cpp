/*
 * Builds the menu, the panel window and the status item around one delegate and joins them with
 * callbacks. The poller's change callback leads to refresh, which hands its state to the label and
 * the panel; clicks and menu entries lead back to the delegate or its model. launch sets the
 * order: the delegate first, since everything after it reads the model, and the held requests
 * last. Windows opened from the menu or the panel find their screen in openingFrom_, which is set
 * just for the length of that call.
 */
#include "shell/Shell.hpp"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "model/AppInfo.hpp"
#include "platform/Log.hpp"
#include "platform/Updater.hpp"
#include "shell/Activation.hpp"
#include "shell/PanelWindow.hpp"
#include "shell/StatusItem.hpp"
#include "shell/model/MenuBarLabel.hpp"
#include "texts/MeaningNow.hpp"
#include "visual/views/MenuLook.hpp"

namespace {

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The dashboard hook is the one with a fallback: left empty in the parts, it becomes a function
// that only logs the tab. The other hooks taken from the parts pass through as they are, empty or
// not.
AppDelegate::Hooks hooksOf(const Shell::Parts& parts) {
  return {
      .makePoller = parts.makePoller,
      .createUpdater = [] { Updater::shared(); },
      .createNotch = parts.createNotch,
      .showOnboarding = parts.showOnboarding,
      .openDashboard = parts.openDashboard
                           ? parts.openDashboard
                           : [](DashboardTab tab, const std::optional<std::string>&) {
                               Log::category("shell")->info("dashboard asked for at {}; it is not built in", rawValue(tab));
                             },
      .activate = [] { Activation::request(); },
      .requestCalendarAccess = parts.requestCalendarAccess,
  };
}

}  // namespace

// The hooks are made from the member parts_, as the parameter has been moved from by then; this
// relies on parts_ being declared before delegate_.
Shell::Shell(Parts parts) : parts_(std::move(parts)), delegate_(hooksOf(parts_), parts_.shared) {}

Shell::~Shell() {
  // The poller outlives the views that observe it only by the delegate; unhook first.
  if (delegate_.hasModel()) {
    // Members are destroyed in reverse order of declaration, so the panel and the status item go
    // while the delegate still lives. Both callbacks reach them through this object.
    delegate_.model().changed = nullptr;
    delegate_.model().panelVisible = nullptr;
  }
}

void Shell::launch() {
  applyFirstPosition(parts_.standard);
  delegate_.launch();
  Poller& poller = delegate_.model();

  menu_ = std::make_unique<QMenu>();
  MenuLook::apply(*menu_);
  auto add = [this](std::string_view text, auto slot) {
    QAction* action = menu_->addAction(qText(text));
    connect(action, &QAction::triggered, this, slot);
    actions_.push_back(action);
  };
  // A click on the item opens the panel; the menu holds the rest.
  add(Meaning::Panel::open(), [this] {
    closePanelWindows();
    delegate_.open(Route::tab(DashboardTab::now));
  });
  add(Meaning::Panel::settings(), [this] {
    // The settings window opens on the icon's screen, where the user chose it.
    openingFrom_ = iconScreen();
    // The icon's screen is taken before this, while the panel and the pointer are still as the
    // user left them.
    closePanelWindows();
    Activation::request();
    if (auto& opener = settingsOpener()) opener();
    openingFrom_ = nullptr;
  });
  add(Meaning::Panel::quit(), [this] { Q_EMIT quitRequested(); });

  PanelContent* content = parts_.makePanelContent ? parts_.makePanelContent() : new PlaceholderPanel;
  panel_ = std::make_unique<PanelWindow>(
      content,
      [this](std::optional<double> availableHeight) {
        // The state is read at each call, not captured, so every refresh of the panel gets the
        // poller's current one.
        return PanelHostFields::of(delegate_.model().state(), parts_.shared, parts_.standard, availableHeight);
      },
      [this](bool on) { delegate_.model().setLive(Poller::LiveViewer::panel, on); });
  content->setActions({
      .setLimitEnabled = [this](bool on) { delegate_.model().setLimit(on); },
      .open =
          [this](const Route& route) {
            // A window the route opens for the first time opens on the panel's screen.
            openingFrom_ = panel_ ? panel_->screen() : nullptr;
            // The panel's screen is noted before the panel closes, and cleared after the route has
            // opened so that a later window doesn't inherit it.
            closePanelWindows();
            Activation::request();
            delegate_.model().openRoute(route, std::nullopt);
            openingFrom_ = nullptr;
          },
      .openCapture = nullptr,
      .stopFullCharge = [this] { delegate_.model().stopFullCharge(); },
  });
  poller.panelVisible = [this] { return panel_ && panel_->isVisible(); };
  poller.changed = [this] { refresh(); };

  // The item holds a plain pointer to the menu, which is declared earlier and so outlives it. The
  // label is set before show, so the item first appears with its real text and symbol.
  status_ = std::make_unique<StatusItem>(menu_.get());
  connect(status_.get(), &StatusItem::activated, this, &Shell::togglePanel);
  status_->setLabel(MenuBarLabel::inputs(poller.state(), parts_.shared));
  status_->show();

  // The list is moved to a local first, so a request that comes in during the loop can't disturb
  // the iteration. Requests A and B held before the launch run as A, then B.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (const auto& request : waiting) run(request);
}

void Shell::refresh() {
  // A settings change can call this before the launch, when there is no label or panel to update.
  if (!delegate_.launched()) return;
  if (status_) status_->setLabel(MenuBarLabel::inputs(delegate_.model().state(), parts_.shared));
  if (panel_) panel_->refresh();
}

QScreen* Shell::iconScreen() const {
  // Where the icon stands, where its host tells; else where the pointer chose the entry.
  if (status_)
    if (const auto anchor = status_->anchor())
      if (QScreen* screen = QGuiApplication::screenAt(anchor->center())) return screen;
  // Reached when the item gives no anchor or its centre lies on no screen. The result is null when
  // the pointer is on none either.
  return QGuiApplication::screenAt(QCursor::pos());
}

void Shell::togglePanel() {
  if (panel_) panel_->toggle(status_->anchor());
}

void Shell::handle(const InstanceChannel::Request& request) {
  if (!delegate_.launched()) {
    waiting_.push_back(request);
    return;
  }
  run(request);
}

void Shell::run(const InstanceChannel::Request& request) { delegate_.handle(request); }

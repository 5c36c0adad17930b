/*
 * Runs the notch as a small state machine: idle, a timed moment, or a card opened by resting the
 * pointer on the notch. Moments from the source and pointer reports from the window change the
 * shared state, which is then handed to the window with a spring, or without one to jump. Delayed
 * steps sit in one job slot per purpose, so scheduling again replaces the pending job. As jobs can
 * fire after the state has moved on, those that change the shape first check the mode.
 */
#include "notch/model/NotchController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Log.hpp"

NotchController::NotchController(NotchEnvironment environment)
    : env_(std::move(environment)),
      token_(std::make_shared<NotchController*>(this)),
      log_(Log::category("notch")) {
  geometry_ = env_.geometry();
  // Callbacks held outside this object keep only a weak token, so one that fires after destruction
  // finds it expired and does nothing.
  std::weak_ptr<NotchController*> weak = token_;
  env_.source.setMomentHandler([weak](NotchMoment moment) {
    if (auto self = weak.lock()) (*self)->showMoment(moment);
  });
  refresh();
}

NotchController::~NotchController() {
  env_.source.setMomentHandler({});
  for (Job* slot : {&collapseWork_, &hoverWork_, &fitWork_, &clearWork_, &settingsWork_}) cancel(*slot);
  token_.reset();
  window_.reset();
}

bool NotchController::notchOnSetting(const SettingsSuite& settings) {
  // A setting that was never stored counts as on.
  return settings.flag(NotchRule::settingsKey).value_or(true);
}

std::size_t NotchController::pendingJobs() const {
  std::size_t n = 0;
  for (Job slot : {collapseWork_, hoverWork_, fitWork_, clearWork_, settingsWork_})
    if (slot != 0) ++n;
  return n;
}

void NotchController::schedule(Job& slot, double seconds, std::function<void()> work) {
  cancel(slot);
  std::weak_ptr<NotchController*> weak = token_;
  // The slot is a member, so it may be written only after the token check. It is zeroed before the
  // work runs, which lets the work schedule into the same slot without cancelling a job that has
  // already fired.
  Job* target = &slot;
  slot = env_.scheduler.after(seconds, [weak, target, work = std::move(work)] {
    if (!weak.lock()) return;
    *target = 0;
    work();
  });
}

void NotchController::cancel(Job& slot) {
  if (slot != 0) env_.scheduler.cancel(slot);
  slot = 0;
}

void NotchController::changed(const std::optional<Spring>& spring) {
  if (window_) window_->show(state_, spring);
}

void NotchController::ensureWindow() {
  if (window_) return;
  NotchWindowHandlers handlers;
  handlers.hover = [this](bool inside) { hover(inside); };
  handlers.moved = [this](NotchPoint local) { mouseMoved(local); };
  handlers.tapped = [this] { tapped(); };
  window_ = env_.makeWindow(std::move(handlers));
  state_.notch = geometry_.notch;
  if (window_) window_->show(state_, std::nullopt);
}

void NotchController::place(const NotchSize& size) {
  log_->debug("notch frame {:.0f}x{:.0f}", size.width, size.height);
  if (!window_) return;
  // Centred on the notch and flush with the screen's top: with a centre of 960, a width of 200
  // starts at x 860.
  window_->setFrame({geometry_.centerX - size.width / 2, geometry_.screen.y, size.width, size.height});
}

void NotchController::refresh() {
  if (isEnabled() && geometry_.hasNotch) {
    ensureWindow();
    // An open moment or card is left alone; settleIdle() applies the new setting once it has
    // closed.
    if (state_.mode != NotchState::Mode::idle) return;
    place(geometry_.notch);
    if (window_) window_->orderFront();
  } else {
    if (state_.mode != NotchState::Mode::idle) return;
    if (window_) window_->orderOut();
  }
}

NotchContent NotchController::makeContent(const BatterySnapshot& snapshot) const {
  return NotchContent::make(env_.source.situation(snapshot), env_.source.calendar(), env_.source.level(),
                            env_.source.heat(), env_.source.deviceItems());
}

void NotchController::showMoment(NotchMoment moment) {
  if (!isEnabled()) return;
  const auto snapshot = env_.source.snapshot();
  if (!snapshot) return;
  // Dropped, not queued: the card stays as it is.
  if (state_.mode == NotchState::Mode::card) return;
  log_->info("notch moment {}", rawValue(moment));
  ensureWindow();
  state_.content = makeContent(*snapshot);
  state_.moment = moment;
  expand(NotchState::Mode::moment, NotchSizes::moment(state_.notch, moment));
  // A second moment during the first restarts this wait, so it gets its full time.
  schedule(collapseWork_, momentShowsFor, [this] {
    if (state_.mode == NotchState::Mode::moment) collapse();
  });
}

void NotchController::expand(NotchState::Mode mode, const NotchSize& size) {
  if (!window_) return;
  // A moment lets the pointer through; the card takes it.
  window_->setIgnoresMouse(mode == NotchState::Mode::moment);
  // Never smaller than the shape on its way from the old size to the new one.
  const Rect now = window_->frame();
  // Each side takes the larger value: going from 300x60 to 360x50 the window is 360x60 at first,
  // and the fit job later trims it to 360x50. A smaller window would cut off the shape in
  // mid-animation.
  place({std::max(size.width, now.width), std::max(size.height, now.height)});
  window_->orderFront();
  state_.mode = mode;
  state_.size = size;
  changed(growSpring);
  schedule(fitWork_, fitAfter, [this, mode, size] {
    // Closing does not cancel this job, so a stale one must not resize the window for a state that
    // has passed.
    if (state_.mode == mode && state_.size == size) place(size);
  });
}

void NotchController::openCard() {
  if (!isEnabled() || !geometry_.hasNotch) return;
  const auto snapshot = env_.source.snapshot();
  if (!snapshot) return;
  cancel(collapseWork_);
  ensureWindow();
  state_.content = makeContent(*snapshot);
  expand(NotchState::Mode::card, NotchSizes::card(state_.notch, *state_.content));
}

void NotchController::hover(bool inside) {
  // Entering and leaving share one slot, so the latest wins: a quick pass over the notch never
  // opens the card, and coming back in time keeps it open.
  schedule(hoverWork_, inside ? hoverOpensAfter : leaveClosesAfter, [this, inside] {
    if (!inside) {
      // Growing the window under a resting pointer can report a leave without an entry
      // after it: only a pointer that is really outside the window closes the card.
      if (window_ && pointerIn(window_->frame())) return;
      collapse();
      return;
    }
    if (state_.mode != NotchState::Mode::idle) return;
    const NotchPoint p = env_.pointer();
    const Rect r = geometry_.notchRect();
    if (p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom()) openCard();
  });
}

bool NotchController::pointerIn(const Rect& r) const {
  // With no pointer source the point lies far off any screen, so a leave closes the card.
  const NotchPoint p = env_.pointer ? env_.pointer() : NotchPoint{-1e9, -1e9};
  return p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom();
}

void NotchController::mouseMoved(NotchPoint local) {
  if (state_.mode != NotchState::Mode::card || !window_) return;
  const Rect frame = window_->frame();
  // The window reports positions from its own corner; the notch geometry is in desktop
  // coordinates.
  const NotchPoint p{local.x + frame.x, local.y + frame.y};
  // Up into the strip beside the notch, where the desktop's top bar would be.
  const bool inTopStrip = p.y < geometry_.screen.y + geometry_.notch.height;
  // With a centre of 960 and a notch 200 wide, x 1070 in the strip closes the card and x 1050 does
  // not.
  if (inTopStrip && std::abs(p.x - geometry_.centerX) > geometry_.notch.width / 2) collapse();
}

void NotchController::tapped() {
  if (state_.mode == NotchState::Mode::idle) return;
  // Closes at once, without the shrink animation, before the dashboard is asked to open.
  reset();
  env_.source.openDashboard();
}

void NotchController::collapse() {
  if (state_.mode == NotchState::Mode::idle) return;
  // Clicks pass through while the shape shrinks; settleIdle() takes the pointer back so hovering
  // can open the card again.
  if (window_) window_->setIgnoresMouse(true);
  state_.mode = NotchState::Mode::idle;
  state_.size = NotchSizes::idle(geometry_);
  changed(shrinkSpring);
  // The window keeps its large frame until this job runs, leaving the shape room to shrink. If
  // something opened meanwhile, its content must stay.
  schedule(clearWork_, clearAfter, [this] {
    if (state_.mode != NotchState::Mode::idle) return;
    state_.moment.reset();
    state_.content.reset();
    changed(std::nullopt);
    settleIdle();
  });
}

void NotchController::settleIdle() {
  if (isEnabled() && geometry_.hasNotch) {
    place(geometry_.notch);
    if (window_) window_->setIgnoresMouse(false);
  } else if (window_) {
    window_->orderOut();
  }
}

void NotchController::reset() {
  if (window_) window_->clearInside();
  state_.mode = NotchState::Mode::idle;
  state_.size = NotchSizes::idle(geometry_);
  state_.moment.reset();
  state_.content.reset();
  changed(std::nullopt);
  settleIdle();
}

void NotchController::screensChanged() {
  // The geometry comes first because reset() sizes and places the idle shape from it. After
  // reset() the mode is idle, so refresh() does not return early.
  geometry_ = env_.geometry();
  state_.notch = geometry_.notch;
  reset();
  refresh();
}

void NotchController::settingsChanged() {
  // Each further change restarts the wait, so a burst of them is handled once.
  schedule(settingsWork_, settingsSettle, [this] { settingsSettled(); });
}

void NotchController::settingsSettled() {
  // The notch's description is a setting too: a new one acts as a screen change.
  if (env_.geometry() != geometry_) {
    screensChanged();
    return;
  }
  refresh();
}

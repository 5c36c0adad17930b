#include "dashboard/DashboardHost.hpp"

#include <QVBoxLayout>
#include <algorithm>

#include "dashboard/model/DashboardFrame.hpp"
#include "visual/views/ScreenFit.hpp"

DashboardHost::DashboardHost(DashboardSource& source, DashboardState& state, const DashboardEnvironment& environment,
                             QWidget* parent)
    : QWidget(parent), source_(source), state_(state), actions_(source.actions()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  dashboard_ = new Dashboard(actions_, environment, this);
  layout->addWidget(dashboard_);
  dashboard_->onTab = [this](DashboardTab tab) {
    if (tab == state_.tab) return;
    state_.tab = tab;
    refresh();
  };
  dashboard_->onLevel = [this](DetailLevel level) { source_.setLevel(level); };
  source_.changed = [this] { refresh(); };
  setMinimumSize(static_cast<int>(DashboardFrame::minimumWidth), static_cast<int>(DashboardFrame::minimumHeight));
}

DashboardHost::~DashboardHost() {
  source_.changed = nullptr;
  if (live_) {
    if (live_->now) source_.setLive(Poller::LiveViewer::now, false);
    if (live_->devices) source_.setLive(Poller::LiveViewer::devices, false);
  }
}

void DashboardHost::refresh() {
  // Switching a live viewer on may tick the poller at once, which tells the host again:
  // that change is taken up after this one, not inside it.
  if (refreshing_) {
    again_ = true;
    return;
  }
  refreshing_ = true;
  do {
    again_ = false;
    refreshOnce();
  } while (again_);
  refreshing_ = false;
}

void DashboardHost::refreshOnce() {
  // The live viewers follow the state from the first showing on.
  if (live_ || isVisible()) {
    const auto live = DashboardLive::of(state_.visible, state_.tab);
    const auto before = live_;
    live_ = live;
    if (!before || before->now != live.now) source_.setLive(Poller::LiveViewer::now, live.now);
    if (!before || before->devices != live.devices) source_.setLive(Poller::LiveViewer::devices, live.devices);
  }
  if (!isVisible() || isMinimized()) return;

  std::optional<DashboardData> data = source_.data();
  const DetailLevel level = source_.level();
  if (data) {
    ++builds_;
    data->level = level;
  }
  dashboard_->setInputs(Dashboard::Inputs{.tab = state_.tab,
                                          .data = data ? &*data : nullptr,
                                          .level = level,
                                          .selectedEvent = state_.selectedEvent,
                                          .visible = state_.visible});
  // The minimum width, as far as the screen holds it.
  if (isWindow()) {
    const int least = std::min(static_cast<int>(DashboardFrame::minimumWidth),
                               ScreenFit::inside(*this, QSize(static_cast<int>(DashboardFrame::minimumWidth), this->height())).width());
    if (minimumWidth() != least) setMinimumWidth(least);
  }
  // Nothing is cut off: the window is never shorter than the sidebar needs, up to the free
  // area of its screen; grown for it, the window stays inside that screen.
  const int height = std::max(static_cast<int>(DashboardFrame::minimumHeight), dashboard_->sidebarHeight());
  if (!isWindow() || height <= this->height()) {
    if (minimumHeight() != height) setMinimumHeight(height);
    return;
  }
  const QRect placed = ScreenFit::inside(*this, QSize(width(), height));
  setMinimumHeight(std::min(height, placed.height()));
  if (placed != geometry()) setGeometry(placed);
}

#pragma once
// How the dashboard shows a page. A page is made when its tab is chosen, gets every later
// change through `setInputs` (it updates its widgets in place, keeping hover, menus and its
// own small state), and is destroyed when another tab is chosen, so its own state (a chart
// range, a running monitor) starts afresh the next time. Pages never reach the poller: they
// read the data and call the actions.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "dashboard/EnergyFeed.hpp"
#include "dashboard/model/DashboardActions.hpp"
#include "model/DashboardTab.hpp"
#include "poller/DashboardData.hpp"
#include "visual/views/AnimationClock.hpp"

/// What the window gives every view for its whole life.
struct DashboardEnvironment {
  /// Seconds for animations (tests set the time).
  AnimationClock clock = steadyAnimationClock();
  /// Reduce motion: nothing moves on its own.
  bool reduceMotion = false;
  /// Reduce transparency: backgrounds are drawn opaque.
  bool reduceTransparency = false;
  /// Makes the Energy tab's sampler (the energy monitor over this machine's processes).
  EnergyFeedFactory energyFeed = [] {
    // Never destroyed: a loop still ending as the process exits may read it.
    static const Clock* clock = new SystemClock;
    return monitorFeed(*clock);
  };
  /// The frontmost application's identifier; nothing where it is unknown.
  std::function<std::optional<std::string>()> frontmost = nullptr;
};

/// What a page shows at one moment.
struct DashboardPageInputs {
  /// The data, its `level` being the user's detail level; valid during the call only (copy what you keep).
  const DashboardData& data;
  /// The window is on screen.
  bool visible = false;
  /// The alert the alerts page highlights.
  std::optional<std::string> selectedEvent;
};

/// What a page is made with and keeps: both outlive the page.
struct DashboardPageContext {
  const DashboardActions& actions;
  const DashboardEnvironment& environment;
};

class DashboardPage : public QWidget {
 public:
  explicit DashboardPage(const DashboardPageContext& context, QWidget* parent = nullptr)
      : QWidget(parent), context_(context) {}
  /// A new moment: update the widgets in place.
  virtual void setInputs(const DashboardPageInputs& inputs) = 0;

 protected:
  const DashboardActions& actions() const { return context_.actions; }
  const DashboardEnvironment& environment() const { return context_.environment; }

 private:
  DashboardPageContext context_;
};

/// The page of a tab, made with the first inputs it shows; a tab without a page of its own
/// gives an empty page.
DashboardPage* makeDashboardPage(DashboardTab tab, const DashboardPageInputs& inputs,
                                 const DashboardPageContext& context, QWidget* parent);

// The panel's actions as its host wires them to the poller, through a content that records
// its inputs and calls its actions as a full panel would.
#include <gtest/gtest.h>

// Before any Qt header: it names a member "signals".
#include "app/poller/PollerFakes.hpp"

#include <QTest>

#include "shell/Activation.hpp"
#include "shell/PanelWindow.hpp"
#include "shell/Shell.hpp"
#include "shell/StatusItem.hpp"
#include "support/QtApp.hpp"

namespace {

class RecordingPanel : public PanelContent {
 public:
  std::vector<PanelHostFields> inputs;
  Actions actions;
  void setInputs(const PanelHostFields& in) override { inputs.push_back(in); }
  void setActions(Actions a) override { actions = std::move(a); }
  QSize sizeHint() const override { return {340, 200}; }
};

}  // namespace

TEST(PanelWiring, ActionsReachThePollerAndLeavingThePanelClosesItFirst) {
  PollerRig rig;
  TempDir dir;
  SettingsSuite shared(dir.path / "defaults.json");
  SettingsSuite standard(dir.path / "standard.json");
  shared.set("onboarding.done", true);
  RecordingPanel* content = nullptr;
  std::vector<std::string> opened;
  Shell shell({
      .makePoller = [&] { return rig.make(); },
      .shared = shared,
      .standard = standard,
      .makePanelContent = [&] { return content = new RecordingPanel; },
      .openDashboard = [&](DashboardTab tab, const std::optional<std::string>&) { opened.emplace_back(rawValue(tab)); },
      .createNotch = nullptr,
      .showOnboarding = nullptr,
      .requestCalendarAccess = nullptr,
  });
  shell.launch();
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->inputs.empty());  // hidden: no inputs
  Poller& poller = shell.delegate().model();

  shell.togglePanel();
  ASSERT_TRUE(shell.panel().isVisible());
  ASSERT_FALSE(content->inputs.empty());
  EXPECT_EQ(content->inputs.back().snapshot, poller.state().snapshot);
  EXPECT_FALSE(content->inputs.back().offersCapture);
  EXPECT_EQ(shell.panel().height(), 200);

  // The limit switch: the poller switches and the panel, on screen, gets the new reading.
  const auto before = content->inputs.size();
  content->actions.setLimitEnabled(false);
  EXPECT_EQ(rig.limit.current, LimitState::off(80));
  EXPECT_GT(content->inputs.size(), before);
  EXPECT_EQ(content->inputs.back().snapshot->limit, LimitState::off(80));

  // A route: the panel closes, the application is activated, then the route opens.
  content->actions.open(Route::tab(DashboardTab::health));
  EXPECT_FALSE(shell.panel().isVisible());
  EXPECT_TRUE(Activation::pending());
  EXPECT_EQ(opened, (std::vector<std::string>{"health"}));

  // Hidden, it takes no new inputs.
  const auto hidden = content->inputs.size();
  poller.tick();
  EXPECT_EQ(content->inputs.size(), hidden);
  QWidget next;
  next.show();
  EXPECT_TRUE(Activation::apply(next));
  EXPECT_FALSE(Activation::pending());
}

// The page of each tab. Each tab's case makes its page; tabs whose page is not there yet
// show an empty one.
#include "dashboard/DashboardPage.hpp"
// The Now tab:
#include "dashboard/NowPage.hpp"
// The Health tab:
#include "dashboard/HealthTab.hpp"

// The Habits tab:
#include "dashboard/HabitsTab.hpp"

// The Energy tab:
#include "dashboard/EnergyTab.hpp"

// The Devices tab:
#include "dashboard/DevicesPage.hpp"

// The Alerts tab:
#include "dashboard/AlertsPage.hpp"

namespace {

/// A page that shows nothing.
class EmptyPage final : public DashboardPage {
 public:
  using DashboardPage::DashboardPage;
  void setInputs(const DashboardPageInputs&) override {}
};

}  // namespace

DashboardPage* makeDashboardPage(DashboardTab tab, const DashboardPageInputs& inputs,
                                 const DashboardPageContext& context, QWidget* parent) {
  switch (tab) {
    case DashboardTab::now:
      return new NowPage(inputs, context, parent);

    case DashboardTab::health:
      return new HealthTab(inputs, context, parent);

    case DashboardTab::habits:
      return new HabitsTab(inputs, context, parent);

    case DashboardTab::energy:
      return new EnergyTab(inputs, context, parent);

    case DashboardTab::accessories:
      return new DevicesPage(inputs, context, parent);

    case DashboardTab::alerts:
      return new AlertsPage(inputs, context, parent);
  }
  auto* page = new EmptyPage(context, parent);
  page->setInputs(inputs);
  return page;
}

// The page of each tab. Each tab's case makes its page; tabs whose page is not there yet
// show an empty one.
#include "dashboard/DashboardPage.hpp"
// The Now tab:
#include "dashboard/NowPage.hpp"
// The Health tab:

// The Habits tab:

// The Energy tab:

// The Devices tab:

// The Alerts tab:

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
      break;

    case DashboardTab::habits:
      break;

    case DashboardTab::energy:
      break;

    case DashboardTab::accessories:
      break;

    case DashboardTab::alerts:
      break;
  }
  auto* page = new EmptyPage(context, parent);
  page->setInputs(inputs);
  return page;
}

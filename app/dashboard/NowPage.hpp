#pragma once
// The Now page: what the battery does at this moment.
#include "dashboard/DashboardPage.hpp"
#include "dashboard/TabHeader.hpp"

class NowPage : public DashboardPage {
 public:
  NowPage(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent = nullptr);
  void setInputs(const DashboardPageInputs& inputs) override;

  const TabHeader* header() const { return header_; }

 private:
  TabHeader* header_;
};

#include "dashboard/NowPage.hpp"

#include <QVBoxLayout>

#include "dashboard/Labels.hpp"
#include "dashboard/model/DashboardDerived.hpp"
#include "texts/MeaningHeadline.hpp"

NowPage::NowPage(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent)
    : DashboardPage(context, parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new TabHeader({}, std::nullopt, this);
  column->addWidget(header_);
  setInputs(inputs);
}

void NowPage::setInputs(const DashboardPageInputs& inputs) {
  header_->setTitle(qText(Meaning::headline(situation(inputs.data))));
}

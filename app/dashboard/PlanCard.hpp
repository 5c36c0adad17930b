#pragma once
// A plan of the Now page: an info card with a chevron that opens where the plan is set.
// It lights up under the pointer; without an open-route action a click does nothing.
#include <QAbstractButton>
#include <functional>

#include "dashboard/InfoCard.hpp"
#include "dashboard/model/NowModel.hpp"

class PlanCard : public QAbstractButton {
 public:
  PlanCard(const NowModel::PlanRow& row, std::function<void(const Route&)> openRoute, QWidget* parent = nullptr);
  void setRow(const NowModel::PlanRow& row);
  const NowModel::PlanRow& row() const { return row_; }
  const InfoCard* card() const { return card_; }
  bool hover() const { return hover_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  void showTitle();

  NowModel::PlanRow row_;
  std::function<void(const Route&)> openRoute_;
  InfoCard* card_;
  bool hover_ = false;
};

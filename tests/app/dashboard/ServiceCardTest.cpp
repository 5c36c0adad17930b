#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "dashboard/ServiceCard.hpp"
#include "model/BatteryService.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningService.hpp"
#include "visual/views/PillButton.hpp"

namespace {

QStringList titles(const ServiceCard& card) {
  QStringList out;
  for (const auto& b : card.buttons()) out << b.button->text();
  return out;
}

/// The maker's sites set, as the standard settings set them, for as long as it lives.
struct ServiceSitesSet {
  BatteryService::Sites before = BatteryService::sites();
  ServiceSitesSet() {
    BatteryService::setSites({"https://help.example.org", "https://contact.example.org", "https://cover.example.org"});
  }
  ~ServiceSitesSet() { BatteryService::setSites(before); }
};

TEST(ServiceCard, OffersCoveragePriceAndRepairInOrderAndOpensTheirPages) {
  ServiceSitesSet sites;
  std::vector<QUrl> opened;
  ServiceCard card({{"Battery service", "Health is at 79%. A new battery brings back the full runtime."}, true,
                    "https://example.com/estimate/MacBookPro18,1", true, true},
                   [&](const QUrl& url) { opened.push_back(url); });
  card.resize(560, 10);
  EXPECT_EQ(titles(card), (QStringList{QString::fromStdString(Meaning::Service::checkCoverage()),
                                       QString::fromStdString(Meaning::Service::seePrice()),
                                       QString::fromStdString(Meaning::Service::startRepair())}));
  for (const auto& b : card.buttons()) QTest::mouseClick(b.button, Qt::LeftButton, {}, b.button->capsule().center().toPoint());
  EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(QString::fromStdString(BatteryService::coverageURL())),
                                       QUrl("https://example.com/estimate/MacBookPro18,1"),
                                       QUrl(QString::fromStdString(BatteryService::repairURL()))}));
  EXPECT_EQ(&ServiceCard::tint(card.values().below), &Accent::warning);
  saveScreen(card, "service-card-below");
}

TEST(ServiceCard, WithoutRepairOffersTwoButtonsAndUpdatesInPlace) {
  ServiceSitesSet sites;
  ServiceCard card({{"Battery service", "Health is at 83%."}, false, "https://example.com/estimate", false, true});
  card.resize(560, 10);
  EXPECT_EQ(titles(card), (QStringList{QString::fromStdString(Meaning::Service::checkCoverage()),
                                       QString::fromStdString(Meaning::Service::seePrice())}));
  EXPECT_EQ(&ServiceCard::tint(false), &Accent::holding);
  saveScreen(card, "service-card");
  auto values = card.values();
  values.repair = true;
  values.line.detail = "Health is at 82%.";
  card.setValues(values);
  EXPECT_EQ(titles(card).size(), 3);
  bool found = false;
  for (auto* label : card.findChildren<QLabel*>()) found |= label->text() == "Health is at 82%.";
  EXPECT_TRUE(found);
}

// No button opens a page without an address: with no site set (none is built in) the card has
// no buttons and their row takes no room; without the maker's prices, no note on them shows.
TEST(ServiceCard, APageWithoutAnAddressHasNoButton) {
  const auto before = BatteryService::sites();
  BatteryService::setSites({});
  ServiceCard card({{"Battery service", "Health is under 80%, where a battery service is recommended."}, true,
                    "", true, true, false});
  card.setFixedWidth(560);
  card.show();
  EXPECT_TRUE(card.buttons().empty());
  for (auto* button : card.findChildren<PillButton*>()) EXPECT_FALSE(button->isVisible()) << button->text().toStdString();
  auto* caption = card.findChild<QLabel*>("servicePriceCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_FALSE(caption->isVisible());
  saveScreen(card, "service-card-no-pages");
  const int bare = card.sizeHint().height();

  // The sites set: the coverage check and the estimate come, and the card grows by their row.
  BatteryService::setSites({"https://help.example.org", "https://contact.example.org", "https://cover.example.org"});
  auto values = card.values();
  values.estimate = BatteryService::estimateURL("Mac15,7", "US");
  values.repair = false;
  card.setValues(values);
  EXPECT_EQ(titles(card), (QStringList{QString::fromStdString(Meaning::Service::checkCoverage()),
                                       QString::fromStdString(Meaning::Service::seePrice())}));
  EXPECT_GT(card.sizeHint().height(), bare + 20);
  BatteryService::setSites(before);
}

}  // namespace

namespace {

/// The left edge of the first drawn text that starts with `start`, in `root`'s coordinates.
double textLeft(QWidget& root, const QString& start) {
  for (const auto& t : ScreenCheck::texts(root))
    if (t.text.startsWith(start)) return t.box.left();
  ADD_FAILURE() << "no text starts with " << start.toStdString();
  return -1;
}

// The capsules stand in line with the texts above them: the glow room around a pill lies in
// the card's padding, not between the card's edge of text and the capsule.
TEST(ServiceCard, CapsulesLineUpWithTheTexts) {
  ServiceSitesSet sites;
  ServiceCard card({{"Battery service", "Health is at 79%. A new battery brings back the full runtime."}, true,
                    "https://example.com/estimate", true, true});
  card.setFixedWidth(560);
  saveScreen(card, "service-card-three-buttons");
  const PillButton* first = card.buttons().front().button;
  const double capsule = first->mapTo(&card, first->capsule().topLeft().toPoint()).x();
  EXPECT_NEAR(capsule, textLeft(card, "Health is at 79%"), 1.0);
}

}  // namespace

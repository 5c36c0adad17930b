#include "poller/WidgetBridge.hpp"

#include <exception>

#include "model/Attention.hpp"
#include "model/Formatting.hpp"
#include "model/Situation.hpp"
#include "platform/CrossSignal.hpp"
#include "platform/Log.hpp"
#include "texts/MeaningHeadline.hpp"
#include "texts/MeaningWidget.hpp"

WidgetBridge::WidgetBridge(const std::filesystem::path& storeRoot, const Clock& clock, PollerSettings& settings,
                           std::function<void(std::string_view)> postSignal)
    : store_(storeRoot / std::string(WidgetSnapshot::fileName), clock),
      settings_(settings),
      postSignal_(std::move(postSignal)),
      log_(Log::category("poller")) {}

WidgetSnapshot WidgetBridge::makeSnapshot(const DashboardData& data) {
  WidgetSnapshot out;
  out.at = data.now;
  out.percent = data.snapshot.percent;
  out.charging = data.snapshot.charging;
  if (auto on = data.snapshot.limit.as<LimitState::On>()) out.limit = on->percent;

  const Situation situation{data.snapshot, data.watchdog, data.session, data.calibration, data.control};
  out.mood = Attention::of(situation).widgetTone();
  out.headline = Meaning::headline(situation);

  const auto today = HealthTrend::Sample::from(data.snapshot, data.calendar);
  if (auto percent = HealthTrend::displayPercent(today, data.health)) {
    out.health = Formatting::percent(*percent);
    out.healthLine = Meaning::Widget::health(*percent);
  }
  const auto month = data.ledger.summary(data.now, data.calendar);
  out.highCharge = Formatting::hours(month.hoursAbove80);
  out.highChargeLine = Meaning::Widget::highCharge(month);
  return out;
}

void WidgetBridge::publish(const DashboardData& data, Date now) {
  const auto snapshot = makeSnapshot(data);
  if (!WidgetSnapshot::shouldWrite(snapshot, last_, lastWriteAt_, now)) {
    // Between writes only a save that failed is tried again, with the record last written.
    if (saveFailing_ && last_ && save(*last_)) postReloads();
    return;
  }
  // The file's failure holds nothing back: the settings copy, the bookkeeping and the reloads
  // follow the throttle, so the widget's fallback is as fresh as a saved file would be.
  save(snapshot);
  try {
    settings_.setValue(WidgetSnapshot::defaultsKey, JSONStoreEncoder{}.encode(Json(snapshot)));
  } catch (const std::exception& e) {
    // A copy that cannot be written is cleared rather than left stale.
    log_->error("{} not stored: {}", WidgetSnapshot::defaultsKey, e.what());
    try {
      settings_.removeValue(WidgetSnapshot::defaultsKey);
    } catch (const std::exception&) {
    }
  }
  last_ = snapshot;
  lastWriteAt_ = now;
  postReloads();
}

bool WidgetBridge::save(const WidgetSnapshot& snapshot) {
  try {
    store_.save(snapshot);
  } catch (const std::exception& e) {
    if (!saveFailing_)
      log_->error("save {} failed: {}; trying again at each reading", WidgetSnapshot::fileName, e.what());
    saveFailing_ = true;
    return false;
  }
  if (saveFailing_) log_->info("save {} works again", WidgetSnapshot::fileName);
  saveFailing_ = false;
  return true;
}

void WidgetBridge::postReloads() {
  if (!postSignal_) return;
  postSignal_(CrossSignal::widgetReload);
  postSignal_(CrossSignal::controlReload);
}

#include "platform/Updater.hpp"

#include "platform/AppConfig.hpp"
#include "platform/Log.hpp"

Updater::Updater(bool feedConfigured, const ControllerFactory& factory) {
  if (!feedConfigured) return;
  if (factory) controller_ = factory();
  if (!controller_) {
    Log::category("updater")->info("update feed configured, but no update library is available");
    return;
  }
  controller_->observeCanCheck([this](bool value) { publish(value); });
  publish(controller_->canCheckForUpdates());
}

Updater& Updater::shared() {
  static Updater instance(AppConfig::updateFeedConfigured(), nullptr);
  return instance;
}

void Updater::checkForUpdates() {
  if (controller_) controller_->checkForUpdates();
}

void Updater::publish(bool value) {
  if (value == canCheck_) return;
  canCheck_ = value;
  if (onCanCheckChange) onCanCheckChange(value);
}

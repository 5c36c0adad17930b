/*
 * Carries one settings request through to its stored answer: read, apply, store, then reload the
 * toggle. The steps run in that order, so the toggle reloads after the answer was written.
 * Standard exceptions from applying or storing are logged and do not stop the later steps.
 */
#include "poller/ControlRelay.hpp"

#include <exception>

#include "model/ControlRequest.hpp"
#include "platform/AccessPage.hpp"
#include "platform/Log.hpp"
#include "texts/MeaningFullCharge.hpp"

ControlRelay::ControlRelay(const Clock& clock, PollerSettings& settings, std::function<void()> reloadControls)
    : clock_(clock), settings_(settings), reloadControls_(std::move(reloadControls)), log_(Log::category("poller")) {}

void ControlRelay::handle() {
  if (apply_) handle(apply_);
}

void ControlRelay::handle(const Apply& apply) {
  if (applying_) return;
  const auto request = ControlRequest::pending(settings_.value(ControlRequest::requestKey),
                                               settings_.value(ControlRequest::appliedKey), clock_.now());
  if (!request) return;
  log_->info("control asks for the limit {}", request->on ? "on" : "off");

  applying_ = true;
  // Clears the flag on every way out, exceptions included; were it left set, each later pass would
  // return at once.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{applying_};

  // The answer is the request's own dictionary, with the refusal text added only when there is
  // one.
  auto answer = request->dictionary();
  std::optional<std::string> refusal;
  try {
    refusal = apply(request->on);
  } catch (const std::exception& e) {
    // A step that fails has not set the limit as asked.
    log_->error("control request not applied: {}", e.what());
    refusal = Meaning::couldntChangeLimit(AccessPage::where());
  }
  if (refusal) answer[std::string(ControlRequest::refusalKey)] = *refusal;
  try {
    settings_.setValue(ControlRequest::appliedKey, answer);
  } catch (const std::exception& e) {
    log_->error("control answer not stored: {}", e.what());
  }
  if (reloadControls_) reloadControls_();
}

#include "widget/model/ControlWait.hpp"

#include "texts/MeaningIntents.hpp"

ControlWait::ControlWait(ControlSettings& settings, const std::function<void()>& post, bool on, Date now)
    : settings_(settings), request_{on, now} {
  if (!settings_.writeRequest(request_.dictionary())) {
    status_ = Status::failed;
    message_ = Meaning::Intents::notRunning();
    return;
  }
  if (post) post();
}

ControlWait::Status ControlWait::check() {
  if (status_ != Status::waiting) return status_;
  ++checksDone_;
  const auto applied = settings_.applied();
  if (ControlRequest::from(applied) == request_) {
    // A refusal that is not a sentence counts as none.
    const auto refusal = applied->find(std::string(ControlRequest::refusalKey));
    if (refusal != applied->end() && refusal->is_string()) {
      status_ = Status::failed;
      message_ = refusal->get<std::string>();
    } else {
      status_ = Status::done;
    }
    return status_;
  }
  if (checksDone_ >= checks) {
    status_ = Status::failed;
    message_ = Meaning::Intents::notRunning();
  }
  return status_;
}

void ControlWait::cancel() {
  if (status_ == Status::waiting) status_ = Status::cancelled;
}

ControlOutcome performControl(ControlSettings& settings, const std::function<void()>& post, bool on,
                              const Clock& clock, const std::function<bool(double seconds)>& sleep) {
  ControlWait wait(settings, post, on, clock.now());
  while (wait.status() == ControlWait::Status::waiting) {
    if (!sleep(ControlWait::spacing)) {
      wait.cancel();
      break;
    }
    wait.check();
  }
  return {wait.status(), wait.message()};
}

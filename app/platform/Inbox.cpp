#include "platform/Inbox.hpp"

#include <utility>

Inbox::Inbox(Deliver deliver) : deliver_(std::move(deliver)) {}

void Inbox::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (deliver_) deliver_(std::move(work));
}

void Inbox::close() {
  Deliver closed;
  {
    std::lock_guard lock(mutex_);
    closed = std::move(deliver_);
    deliver_ = nullptr;
  }
}

// How the poller hands slow work to its executor and takes the result back on its own thread.
#include <exception>

#include "poller/Poller.hpp"

BackgroundSources& Poller::background() const {
  static BackgroundSources nothing;
  return services_.background ? *services_.background : nothing;
}

void Poller::inBackground(std::function<std::function<void(Poller&)>()> work, std::function<void(Poller&)> failed) {
  // The job holds the scheduler's inbox and a weak token, never the poller or the scheduler
  // (either may be gone before the work ends): a result that arrives after them is dropped.
  auto inbox = services_.scheduler.inbox();
  auto log = log_;
  services_.executor.run([inbox = std::move(inbox), log, weak = std::weak_ptr<Token>(token_), work = std::move(work),
                          failed = std::move(failed)]() mutable {
    std::function<void(Poller&)> apply;
    try {
      apply = work();
    } catch (const std::exception& e) {
      log->error("background work failed: {}", e.what());
      apply = failed;
    } catch (...) {
      log->error("background work failed");
      apply = failed;
    }
    inbox->post([weak, apply = std::move(apply)] {
      if (auto token = weak.lock(); token && apply) apply(*token->poller);
    });
  });
}

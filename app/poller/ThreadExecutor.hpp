#pragma once
// Runs each piece of slow work on a new detached thread.
#include "platform/Executor.hpp"

class ThreadExecutor final : public Executor {
 public:
  void run(std::function<void()> work) override;
};

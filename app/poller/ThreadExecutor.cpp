#include "poller/ThreadExecutor.hpp"

#include <thread>

void ThreadExecutor::run(std::function<void()> work) { std::thread(std::move(work)).detach(); }

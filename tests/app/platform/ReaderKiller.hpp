#pragma once
// Ends calendar readers from outside, as the OOM killer or a user's kill would: from a thread of
// its own, each reader program that `thread` started is sent `signal` (SIGKILL unless asked) once
// it has used `cpu` seconds of
// processor time since this killer first saw it (so that it is at work now), `kills` readers in
// all.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "platform/ProcStat.hpp"

class ReaderKiller {
 public:
  ReaderKiller(pid_t thread, double cpu, int kills, int signal = SIGKILL)
      : worker_([this, thread, cpu, kills, signal] {
          std::set<pid_t> done;
          std::map<pid_t, double> seen;  // processor time when first seen
          while (!stop_ && killed_ < kills) {
            std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/children");
            for (pid_t pid; in >> pid;) {
              const double used = processorSeconds(pid);
              const double since = seen.emplace(pid, used).first->second;
              if (done.count(pid) || used - since < cpu) continue;
              ::kill(pid, signal);
              done.insert(pid);
              ++killed_;
              if (killed_ >= kills) break;
            }
            std::this_thread::yield();
          }
        }) {}
  ~ReaderKiller() {
    stop_ = true;
    worker_.join();
  }
  ReaderKiller(const ReaderKiller&) = delete;
  ReaderKiller& operator=(const ReaderKiller&) = delete;

  int killed() const { return killed_; }

  /// The processor time a process has used, user and system.
  static double processorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    ProcStat::Fields fields;
    if (!ProcStat::parse(line, fields)) return 0;
    return static_cast<double>(fields.ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> killed_{0};
  std::thread worker_;
};

/*
 * Starts a session bus daemon of its own for a test, reads the address and process id it prints,
 * and ends it with SIGTERM on destruction. A failed start shows in running().
 */
#pragma once
// A private bus: "dbus-daemon --session" on a fresh socket, ended with the object.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

struct PrivateBus {
  std::string address;
  pid_t pid = 0;

  PrivateBus() {
    FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!out) return;
    char line[512];
    // The daemon prints its address first and its process id second, so the two reads must stay in
    // this order.
    if (std::fgets(line, sizeof line, out)) address = line;
    if (std::fgets(line, sizeof line, out)) pid = static_cast<pid_t>(std::atol(line));
    ::pclose(out);
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
  }
  ~PrivateBus() {
    if (pid > 0) ::kill(pid, SIGTERM);
  }
  // A copy would end the same daemon a second time.
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  bool running() const { return !address.empty() && pid > 0; }
};

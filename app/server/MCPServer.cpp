#include "server/MCPServer.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <unistd.h>

#include "model/WidgetSnapshot.hpp"
#include "platform/ChargeThreshold.hpp"
#include "platform/CommandRunner.hpp"
#include "platform/IOKitBatterySource.hpp"
#include "platform/JSONFileStore.hpp"
#include "platform/LimitSwitch.hpp"
#include "platform/Log.hpp"
#include "platform/Roots.hpp"
#include "platform/StoreRoot.hpp"
#include "server/MCPUsageTool.hpp"

namespace {

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// One line without its ending ("\n" or "\r\n"); answered unless blank.
bool handle(std::string_view line, int output, std::string_view version, const MCP::ToolCall& call) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (blank(line)) return true;
  auto reply = MCP::respond(line, version, call);
  if (!reply) return true;
  reply->push_back('\n');
  return writeAll(output, *reply);
}

}  // namespace

bool wantsMCP(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::strcmp(argv[i], "--mcp") == 0) return true;
  return false;
}

std::string applicationVersion() {
#ifdef ZERITH_VERSION
  constexpr std::string_view version = ZERITH_VERSION;
  if (!version.empty()) return std::string(version);
#endif
  return "?";
}

int serveMCP(int input, int output, std::string_view version, const MCP::ToolCall& call) {
  std::string pending;
  std::size_t scanned = 0;  // bytes of `pending` known to hold no line feed
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(input, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      Log::category("mcp")->error("reading standard input failed: {}", std::strerror(errno));
      return 1;
    }
    if (n == 0) break;
    pending.append(chunk, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', std::max(start, scanned))) != std::string::npos; start = end + 1) {
      if (!handle(std::string_view(pending).substr(start, end - start), output, version, call)) {
        Log::category("mcp")->error("writing a reply failed: {}", std::strerror(errno));
        return 1;
      }
    }
    pending.erase(0, start);
    scanned = pending.size();
  }
  // The last line may end without a line feed.
  if (!pending.empty() && !handle(pending, output, version, call)) {
    Log::category("mcp")->error("writing a reply failed: {}", std::strerror(errno));
    return 1;
  }
  return 0;
}

void runMCPServer() {
  // A peer that closes its end makes the write fail (and the server end) instead of a signal.
  std::signal(SIGPIPE, SIG_IGN);
  const std::string version = applicationVersion();
  std::exit(serveMCP(STDIN_FILENO, STDOUT_FILENO, version, runMCPTool));
}


LimitState mcpLimitState() {
  // The server only reads: a bridge of its own, whose threshold client never writes the
  // limit it sees into the storage root.
  static TidecapBridge bridge(
      std::make_shared<ChargeThreshold::Service>(Roots::sysfs(), ChargeThreshold::defaultStateFile(), false));
  static LimitSwitch limits(bridge, runCommand, [] {
    return ChargeThreshold::readOnlyState(Roots::sysfs(), ChargeThreshold::defaultStateFile());
  });
  static const bool switchable = !limits.unavailableReason();
  return switchable ? limits.state() : limits.pmsetState();
}

std::string runMCPTool(const std::string& name) {
  BatterySnapshot reading;
  try {
    IOKitBatterySource source(mcpLimitState);
    reading = source.read();
  } catch (...) {  // no battery, or any other failure to read it
    return std::string(MCP::noBattery);
  }
  if (name == "get_battery_status") return MCP::status(reading);
  if (name == "get_battery_health")
    return MCP::health(reading, readStoreRecord<WidgetSnapshot>(WidgetSnapshot::fileName));
  return runUsageTool(reading, name == "list_agent_usage");
}

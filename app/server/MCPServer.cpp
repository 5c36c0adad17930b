#include "server/MCPServer.hpp"

#include <algorithm>
#include <cctype>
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

bool refuseOverlong(int output) { return writeAll(output, MCP::errorReply(nullptr, -32700, "Parse error") + "\n"); }

// One line without its ending ("\n" or "\r\n"); answered unless blank.
bool handle(std::string_view line, int output, std::string_view version, const MCP::ToolCall& call) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (blank(line)) return true;
  if (line.size() > kMaxMessageBytes) return refuseOverlong(output);
  auto reply = MCP::respond(line, version, call);
  if (!reply) return true;
  reply->push_back('\n');
  return writeAll(output, *reply);
}

}  // namespace

bool wantsMCP(int argc, const char* const* argv) {
  bool mcp = false;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "--version" || arg == "--intent" || arg.starts_with("zerith:")) return false;
    mcp = mcp || arg == "--mcp";
  }
  return mcp;
}

bool resemblesMCPSwitch(std::string_view arg) {
  if (arg == "--mcp") return false;
  const auto name = arg.substr(std::min(arg.find_first_not_of('-'), arg.size()));
  return name.size() == 3 && std::tolower(static_cast<unsigned char>(name[0])) == 'm' &&
         std::tolower(static_cast<unsigned char>(name[1])) == 'c' &&
         std::tolower(static_cast<unsigned char>(name[2])) == 'p';
}

std::string applicationVersion() {
#ifdef ZERITH_VERSION
  constexpr std::string_view version = ZERITH_VERSION;
  if (!version.empty()) return std::string(version);
#endif
  return "?";
}

int serveMCP(int input, int output, std::string_view version, const MCP::ToolCall& call) {
  auto writeFailed = [] {
    Log::category("mcp")->error("writing a reply failed: {}", std::strerror(errno));
    return 1;
  };
  // The line read so far, while it may still be a message; past the bound its bytes are
  // dropped as they come and only whether they are all blank is kept (a carriage return
  // counts only as the line's ending, so one is held until the next byte).
  std::string pending;
  bool overlong = false;
  bool overlongBlank = true;
  bool heldReturn = false;
  auto dropOverlong = [&](std::string_view bytes) {
    if (bytes.empty()) return;
    if (heldReturn) overlongBlank = false;
    heldReturn = bytes.back() == '\r';
    if (heldReturn) bytes.remove_suffix(1);
    overlongBlank = overlongBlank && blank(bytes);
  };
  auto endOverlong = [&] {
    const bool skip = overlongBlank;
    overlong = false;
    overlongBlank = true;
    heldReturn = false;
    return skip || refuseOverlong(output);
  };
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(input, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      Log::category("mcp")->error("reading standard input failed: {}", std::strerror(errno));
      return 1;
    }
    if (n == 0) break;
    std::string_view data(chunk, static_cast<std::size_t>(n));
    while (!data.empty()) {
      const std::size_t end = data.find('\n');
      const std::string_view piece = data.substr(0, end);
      if (end != std::string_view::npos && !overlong && pending.empty()) {
        // A whole line within this chunk: answered where it lies.
        if (!handle(piece, output, version, call)) return writeFailed();
        data.remove_prefix(end + 1);
        continue;
      }
      if (overlong) {
        dropOverlong(piece);
      } else {
        pending.append(piece);
        // Longer than any message even with a carriage return still to go.
        if (pending.size() > kMaxMessageBytes + 1) {
          overlong = true;
          dropOverlong(pending);
          std::string().swap(pending);
        }
      }
      if (end == std::string_view::npos) break;
      if (!(overlong ? endOverlong() : handle(pending, output, version, call))) return writeFailed();
      pending.clear();
      data.remove_prefix(end + 1);
    }
  }
  // The last line may end without a line feed.
  if (overlong && !endOverlong()) return writeFailed();
  if (!pending.empty() && !handle(pending, output, version, call)) return writeFailed();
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

// Fuzzes the MCP server's handling of one line: every line is answered with one JSON-RPC
// line (or nothing, for a notification), never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mcp/MCP.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto reply = MCP::respond(line, "1.0.0", [](const std::string& name) { return std::string("{\"tool\":\"") + name + "\"}"; });
  if (reply) {
    if (reply->find('\n') != std::string::npos) __builtin_trap();
    if (!Json::accept(*reply)) __builtin_trap();
  }
  return 0;
}

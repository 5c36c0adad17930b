#pragma once
// `Zerith --mcp`: the Model Context Protocol server on standard input and output.
// Nothing else of the application runs in this mode: no window, no poller, no timer.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "mcp/MCP.hpp"
#include "model/BatterySnapshot.hpp"
#include "platform/JSONFileStore.hpp"
#include "platform/StoreRoot.hpp"

/// True when an argument after the program name is exactly "--mcp", anywhere among arguments
/// of other programs (a launcher's own), and none of them is another request of Zerith's: a
/// mode of its own ("--help", "--version", "--intent") or a "zerith:" link, which would go
/// unanswered while the server runs. Such a mix is refused as a bad command line.
bool wantsMCP(int argc, const char* const* argv);

/// True when `arg` differs from "--mcp" only in letter case or in its number of dashes ("--MCP",
/// "-mcp", "---Mcp", "mcp"): it is not the switch, and the ordinary application starts with it
/// passed over.
bool resemblesMCPSwitch(std::string_view arg);

/// The application version the server reports, "?" when the build carries none.
std::string applicationVersion();

/// The longest message the server takes, in bytes without its line ending.
inline constexpr std::size_t kMaxMessageBytes = 4 * 1024 * 1024;

/// Answers the lines read from `input` on `output`, one reply line each, strictly in order,
/// until the input ends. Lines holding only spaces and tabs get no reply. A longer line than
/// `kMaxMessageBytes` is not kept: once it ends it is answered with the parse error (id null)
/// and the next line is read as usual. Gives 0 at the end of input, 1 when reading or writing
/// fails (the peer closed a pipe, say).
int serveMCP(int input, int output, std::string_view version, const MCP::ToolCall& call);

/// Serves standard input and output and ends the process: status 0 at the end of input.
[[noreturn]] void runMCPServer();

/// Runs one tool (a name `MCP::respond` accepted) and gives its JSON text; `MCP::noBattery`
/// when the battery cannot be read.
std::string runMCPTool(const std::string& name);

/// The limit the server's battery reads carry: through the charge-limit service when it can
/// be used, else the read-only report. Which of the two is decided once per process.
LimitState mcpLimitState();

/// A record of the storage root, read and decoded without touching the file: nothing when it
/// is missing, unreadable or does not decode. The running application owns these files, so a
/// bad one is left where it is for the application to deal with.
template <class Value>
std::optional<Value> readStoreRecord(std::string_view fileName) {
  const auto url = storeRoot() / fileName;
  auto file = StoreFile::read(url);
  if (file.status == StoreFile::ReadResult::Status::failed) StoreFile::logReadFailure(url, file.error);
  if (file.status != StoreFile::ReadResult::Status::read) return std::nullopt;
  try {
    return jsonc::decode<Value>(Json::parse(file.data));
  } catch (const jsonc::DecodingError&) {
  } catch (const Json::exception&) {
  }
  return std::nullopt;
}

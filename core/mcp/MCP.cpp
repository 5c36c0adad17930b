#include "mcp/MCP.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "model/OutsideJson.hpp"

namespace MCP {
namespace {

constexpr const char* kVersionKey = "io.modelcontextprotocol/protocolVersion";
constexpr const char* kCapabilitiesKey = "io.modelcontextprotocol/clientCapabilities";
constexpr const char* kServerInfoKey = "io.modelcontextprotocol/serverInfo";

Json versionList() {
  Json list = Json::array();
  for (auto v : supported) list.push_back(v);
  return list;
}

Json capabilities() { return Json{{"tools", Json::object()}}; }

Json serverInfo(std::string_view version) { return Json{{"name", serverName}, {"version", version}}; }

std::string reply(const Json& id, Json result) {
  Json message = Json::object();
  message["jsonrpc"] = "2.0";
  message["id"] = id;
  message["result"] = std::move(result);
  return serialize(message);
}

const Tool* findTool(std::string_view name) {
  for (const auto& tool : tools)
    if (tool.name == name) return &tool;
  return nullptr;
}

bool isLegacy(std::string_view version) {
  for (auto v : legacy)
    if (v == version) return true;
  return false;
}

bool isSupported(std::string_view version) { return version == modern || isLegacy(version); }

template <class T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json watts(const std::optional<int>& milliwatts) {
  return milliwatts ? decimal(*milliwatts / 1000.0, 2) : Json(nullptr);
}

}  // namespace

std::string serialize(const Json& value) {
  try {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const Json::exception&) {
    return {};
  }
}

std::string errorReply(const Json& id, int code, std::string_view message, const std::optional<Json>& data) {
  Json error = Json::object();
  error["code"] = code;
  error["message"] = message;
  if (data) error["data"] = *data;
  Json out = Json::object();
  out["jsonrpc"] = "2.0";
  out["id"] = id;
  out["error"] = std::move(error);
  return serialize(out);
}

Json decimal(double value, int places) {
  if (!std::isfinite(value)) return nullptr;
  char buffer[64];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
  if (written.ec != std::errc()) return nullptr;
  double rounded = 0;
  std::from_chars(buffer, written.ptr, rounded);
  if (rounded == 0) rounded = 0;  // "-0.00" is zero
  return rounded;
}

Json descriptor(const Tool& tool) {
  return Json{{"name", tool.name},
              {"description", tool.description},
              {"inputSchema", {{"type", "object"}, {"additionalProperties", false}}},
              {"annotations", {{"readOnlyHint", true}, {"openWorldHint", false}}}};
}

std::optional<std::string> respond(std::string_view line, std::string_view version, const ToolCall& call) {
  // A line nesting deeper than any request does is refused before a value is built from it
  // (copying one recurses per level): as a request that is none when it is JSON, as
  // unparsable when it is not, just as such a line is answered at a lesser depth.
  if (jsonc::nestsDeeperThan(line, jsonc::kMaxDepth))
    return Json::accept(line.begin(), line.end()) ? errorReply(nullptr, -32600, "Invalid Request")
                                                   : errorReply(nullptr, -32700, "Parse error");
  Json message = Json::parse(line.begin(), line.end(), nullptr, false);
  if (message.is_discarded() || !(message.is_object() || message.is_array()))
    return errorReply(nullptr, -32700, "Parse error");
  if (!message.is_object()) return errorReply(nullptr, -32600, "Invalid Request");

  const auto idIt = message.find("id");
  const bool hasId = idIt != message.end();
  const Json id = hasId ? *idIt : Json(nullptr);

  const auto methodIt = message.find("method");
  if (methodIt == message.end() || !methodIt->is_string()) return errorReply(id, -32600, "Invalid Request");
  if (!hasId) return std::nullopt;  // a notification: nothing to answer, nothing to run
  if (!id.is_string() && !id.is_number()) return errorReply(nullptr, -32600, "Invalid Request");

  static const Json kNoParams = Json::object();
  const auto paramsIt = message.find("params");
  const Json& params = paramsIt != message.end() && paramsIt->is_object() ? *paramsIt : kNoParams;

  bool modernMode = false;
  if (auto metaIt = params.find("_meta"); metaIt != params.end() && metaIt->is_object() && !metaIt->empty()) {
    const Json& meta = *metaIt;
    if (auto asked = meta.find(kVersionKey); asked != meta.end() && asked->is_string()) {
      const auto& requested = asked->get_ref<const std::string&>();
      if (!isSupported(requested))
        return errorReply(id, -32022, "Unsupported protocol version",
                          Json{{"supported", versionList()}, {"requested", requested}});
      if (requested == modern) {
        if (!meta.contains(kCapabilitiesKey))
          return errorReply(id, -32602, "Invalid params: _meta needs " + std::string(kCapabilitiesKey));
        modernMode = true;
      }
    }
  }

  const auto& method = methodIt->get_ref<const std::string&>();
  Json result = Json::object();
  if (method == "initialize") {
    std::string_view protocol = initializeFallback;
    if (auto asked = params.find("protocolVersion");
        asked != params.end() && asked->is_string() && isLegacy(asked->get_ref<const std::string&>()))
      protocol = asked->get_ref<const std::string&>();
    result["protocolVersion"] = protocol;
    result["capabilities"] = capabilities();
    result["serverInfo"] = serverInfo(version);
    result["instructions"] = instructions;
  } else if (method == "server/discover") {
    result["supportedVersions"] = versionList();
    result["capabilities"] = capabilities();
    result["instructions"] = instructions;
  } else if (method == "ping") {
    // an empty result
  } else if (method == "tools/list") {
    Json list = Json::array();
    for (const auto& tool : tools) list.push_back(descriptor(tool));
    result["tools"] = std::move(list);
  } else if (method == "tools/call") {
    std::string name;
    if (auto nameIt = params.find("name"); nameIt != params.end() && nameIt->is_string())
      name = nameIt->get<std::string>();
    if (!findTool(name)) return errorReply(id, -32602, "Unknown tool: " + name);
    Json content = Json::object();
    content["type"] = "text";
    content["text"] = call(name);
    result["content"] = Json::array({std::move(content)});
    result["isError"] = false;
  } else {
    return errorReply(id, -32601, "Method not found");
  }

  if (modernMode) {
    result["resultType"] = "complete";
    result["_meta"] = Json{{kServerInfoKey, serverInfo(version)}};
  }
  return reply(id, std::move(result));
}

std::string status(const BatterySnapshot& s) {
  Json j = Json::object();
  j["percent"] = s.percent;
  j["pluggedIn"] = s.pluggedIn;
  j["charging"] = s.charging;
  j["fullyCharged"] = s.fullyCharged;
  j["tidecapPercent"] = orNull(s.limit.active());
  j["minutesToEmpty"] = orNull(s.minutesToEmpty);
  j["minutesToFull"] = orNull(s.minutesToFull);
  j["wattsIn"] = watts(s.systemPowerInMilliW);
  j["wattsUsed"] = watts(s.systemLoadMilliW);
  j["at"] = s.at.iso8601();
  return serialize(j);
}

std::string health(const BatterySnapshot& s, const std::optional<WidgetSnapshot>& widget) {
  Json j = Json::object();
  j["health"] = widget ? orNull(widget->health) : Json(nullptr);
  j["healthLine"] = widget ? orNull(widget->healthLine) : Json(nullptr);
  j["fullChargeCapacityMilliampHours"] = s.fullChargeCapacity;
  j["designCapacityMilliampHours"] = s.designCapacity;
  j["cycles"] = s.cycleCount;
  j["designCycles"] = s.designCycleCount;
  return serialize(j);
}

std::string configJSON(std::string_view executable) {
  const std::string array = serialize(Json::array({std::string(executable)}));
  const std::string path = array.substr(1, array.size() - 2);
  return "{\n"
         "  \"mcpServers\": {\n"
         "    \"zerith\": {\n"
         "      \"command\": " +
         path +
         ",\n"
         "      \"args\": [\"--mcp\"]\n"
         "    }\n"
         "  }\n"
         "}";
}

std::string claudeCodeLine(std::string_view executable) {
  std::string escaped;
  for (char c : executable) {
    if (c == '\'') escaped += "'\\''";
    else escaped += c;
  }
  return "claude mcp add --scope user zerith -- '" + escaped + "' --mcp";
}

}  // namespace MCP

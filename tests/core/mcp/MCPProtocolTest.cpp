/*
 * Drives MCP::respond, which takes one line of JSON-RPC, a server version and a tool callback, and
 * gives back one reply line, or nothing for a notification. The cases pin the order of its checks:
 * nesting depth and parsing, the shape of the request, the protocol version in "_meta", then the
 * method and the tool name. A request refused at one step never reaches the next, so the callback
 * runs only for a known tool. Naming version 2026-07-28 in "_meta" adds fields to a successful
 * result. No handshake comes first in these tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp/MCP.hpp"

namespace {

// Handed to respond by the caller; it must come back unchanged as the version in serverInfo.
constexpr const char* kVersion = "1.4.0";

// Records the names of the tools that were run, so a test can prove that a refused request ran
// none. The callback holds a pointer to this object, which must therefore outlive it.
struct Calls {
  std::vector<std::string> names;
  MCP::ToolCall callback() {
    return [this](const std::string& name) {
      names.push_back(name);
      return std::string(R"({"tool":")") + name + "\"}";
    };
  }
};

// Sends one line that must be answered and returns the parsed reply. It uses EXPECT with a plain
// return because ASSERT works only in functions returning void, so a missing reply gives null.
// Without a recorder the calls go to a local one, which lives until respond is done.
Json answer(const std::string& line, Calls* calls = nullptr) {
  Calls local;
  auto reply = MCP::respond(line, kVersion, (calls ? calls : &local)->callback());
  EXPECT_TRUE(reply) << line;
  if (!reply) return nullptr;
  EXPECT_EQ(reply->find('\n'), std::string::npos) << *reply;
  return Json::parse(*reply);
}

// A bare member without outer braces, to be spliced into a params object. Both keys are needed:
// this version without clientCapabilities is error -32602.
const std::string kModernMeta =
    R"("_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientCapabilities":{}})";

}  // namespace

// Every error the handler gives, with the id it carries. No tool may run for any of them.
TEST(MCPRespond, ErrorsCarryTheirCodeMessageAndId) {
  struct Case {
    const char* line;
    int code;
    std::string message;
    Json id;
  };
  // Text that is not JSON and bare scalars such as 42 are parse errors, while an array, even one
  // holding a valid request, is an invalid request. A null, boolean or array id is refused and
  // answered with null, so an explicit null id does not make a notification. When the method is
  // missing or not text, the id is still returned. A tool name that is missing or not text is
  // reported as an empty name.
  const std::vector<Case> cases = {
      {"", -32700, "Parse error", nullptr},
      {"{", -32700, "Parse error", nullptr},
      {"42", -32700, "Parse error", nullptr},
      {R"("ping")", -32700, "Parse error", nullptr},
      {"null", -32700, "Parse error", nullptr},
      {"true", -32700, "Parse error", nullptr},
      {R"({"jsonrpc":"2.0","id":1,"method":"ping"} x)", -32700, "Parse error", nullptr},
      {"\xff{}", -32700, "Parse error", nullptr},
      {"[]", -32600, "Invalid Request", nullptr},
      {R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", -32600, "Invalid Request", nullptr},
      {"{}", -32600, "Invalid Request", nullptr},
      {R"({"id":7})", -32600, "Invalid Request", 7},
      {R"({"id":"a","method":5})", -32600, "Invalid Request", "a"},
      {R"({"id":{"x":1},"method":null})", -32600, "Invalid Request", Json{{"x", 1}}},
      {R"({"id":null,"method":"ping"})", -32600, "Invalid Request", nullptr},
      {R"({"id":true,"method":"ping"})", -32600, "Invalid Request", nullptr},
      {R"({"id":[1],"method":"tools/call","params":{"name":"get_battery_status"}})", -32600, "Invalid Request",
       nullptr},
      {R"({"id":3,"method":"notifications/initialized"})", -32601, "Method not found", 3},
      {R"({"id":3,"method":"Ping"})", -32601, "Method not found", 3},
      {R"({"id":3,"method":"resources/list"})", -32601, "Method not found", 3},
      {R"({"id":4,"method":"tools/call","params":{"name":"get_battery_statuss"}})", -32602,
       "Unknown tool: get_battery_statuss", 4},
      {R"({"id":4,"method":"tools/call","params":{}})", -32602, "Unknown tool: ", 4},
      {R"({"id":4,"method":"tools/call","params":{"name":7}})", -32602, "Unknown tool: ", 4},
      {R"({"id":4,"method":"tools/call","params":"get_battery_status"})", -32602, "Unknown tool: ", 4},
      {R"({"id":5,"method":"ping","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})",
       -32602, "Invalid params: _meta needs io.modelcontextprotocol/clientCapabilities", 5},
      {R"({"id":6.5,"method":"tools/call","params":{"name":"get_battery_status","_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})",
       -32602, "Invalid params: _meta needs io.modelcontextprotocol/clientCapabilities", 6.5},
      // The version check runs before the method is looked at.
      {R"({"id":"v","method":"no/such","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"1999-01-01"}}})",
       -32022, "Unsupported protocol version", "v"},
  };
  for (const auto& c : cases) {
    Calls calls;
    const Json reply = answer(c.line, &calls);
    SCOPED_TRACE(c.line);
    // Many of these requests have no "jsonrpc" member, yet the reply still states 2.0.
    EXPECT_EQ(reply.value("jsonrpc", ""), "2.0");
    EXPECT_FALSE(reply.contains("result"));
    EXPECT_EQ(reply["id"], c.id);
    EXPECT_EQ(reply["error"]["code"], c.code);
    EXPECT_EQ(reply["error"]["message"], c.message);
    EXPECT_EQ(reply["error"].contains("data"), c.code == -32022);
    EXPECT_TRUE(calls.names.empty());
  }
}

// A message nesting deeper than 64 is refused before anything copies it (the issue was an id
// nested 200 000 deep): as a request that is none when it is JSON, as unparsable when it is
// not. Up to 64 levels it is read as usual, and brackets inside a string do not count.
TEST(MCPRespond, DeepNestingIsRefusedBeforeItIsRead) {
  auto deep = [](int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
  };
  // The message object and params are two levels themselves, so 63 arrays inside them make 65 and
  // are refused, while 62 make exactly 64 and pass.
  const struct {
    std::string line;
    int code;  // 0: answered
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":)" + deep(200'000) + R"(,"method":"ping"})", -32600},
      {R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":)" + deep(63) + "}}", -32600},
      {R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":)" + deep(62) + "}}", 0},
      {R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":")" + std::string(200'000, '[') + R"("}})", 0},
      {R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":)" + std::string(200'000, '['), -32700},
  };
  for (const auto& c : cases) {
    Calls calls;
    const Json reply = answer(c.line, &calls);
    // Cut short, since a whole line can hold 400 000 brackets.
    SCOPED_TRACE(c.line.substr(0, 60));
    if (c.code == 0) {
      EXPECT_EQ(reply["id"], 1);
      EXPECT_EQ(reply["result"], Json::object());
    } else {
      // The id is null even where the line carries id 1, because the refusal comes before the id
      // is read.
      EXPECT_EQ(reply["id"], nullptr);
      EXPECT_EQ(reply["error"]["code"], c.code);
    }
  }
}

TEST(MCPRespond, UnsupportedVersionListsTheFiveAndRepeatsTheRequest) {
  // The capabilities are present and the tool exists, so the version alone is at fault. The list
  // includes initialize because an unknown version in its own params is answered with a fallback,
  // while one in "_meta" is an error.
  for (const char* method : {"ping", "initialize", "tools/call"}) {
    Calls calls;
    const Json reply = answer(std::string(R"({"id":1,"method":")") + method +
                                  R"(","params":{"name":"get_battery_status","_meta":{"io.modelcontextprotocol/protocolVersion":"1999-01-01","io.modelcontextprotocol/clientCapabilities":{}}}})",
                              &calls);
    EXPECT_EQ(reply["error"]["code"], -32022);
    EXPECT_EQ(reply["error"]["data"],
              Json::parse(R"({"requested":"1999-01-01","supported":["2026-07-28","2025-11-25","2025-06-18","2025-03-26","2024-11-05"]})"));
    EXPECT_TRUE(calls.names.empty());
  }
}

TEST(MCPRespond, NotificationsGetNoReplyAndRunNothing) {
  Calls calls;
  // A message with a method but no id is a notification, whatever the method is. That silences
  // errors too: the unknown method and the unsupported version get no reply, and the tool call is
  // not run.
  for (const char* line : {R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
                           R"({"method":"tools/call","params":{"name":"get_battery_status"}})",
                           R"({"method":"no/such"})",
                           R"({"method":"ping","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"1999-01-01"}}})"}) {
    EXPECT_FALSE(MCP::respond(line, kVersion, calls.callback())) << line;
  }
  EXPECT_TRUE(calls.names.empty());
}

TEST(MCPRespond, InitializeOffersALegacyVersionOnly) {
  struct Case {
    std::string params;
    const char* expected;
  };
  // A known older version is echoed; the rest of the cases fall back to 2025-11-25. Among them are
  // 2026-07-28, which is supported but not offered by initialize, a version given as a number, and
  // params that are an array.
  const std::vector<Case> cases = {
      {R"({"protocolVersion":"2026-07-28"})", "2025-11-25"},
      {R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
      {R"({"protocolVersion":"2024-11-05"})", "2024-11-05"},
      {R"({"protocolVersion":"2030-01-01"})", "2025-11-25"},
      {R"({"protocolVersion":20250326})", "2025-11-25"},
      {R"({})", "2025-11-25"},
      {R"([])", "2025-11-25"},
  };
  for (const auto& c : cases) {
    const Json reply = answer(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":)" + c.params + "}");
    EXPECT_EQ(reply["result"]["protocolVersion"], c.expected) << c.params;
  }
  // Params may be left out altogether, and a text id is returned as text.
  const Json reply = answer(R"({"jsonrpc":"2.0","id":"init","method":"initialize"})");
  EXPECT_EQ(reply, Json::parse(R"({"jsonrpc":"2.0","id":"init","result":{
      "protocolVersion":"2025-11-25","capabilities":{"tools":{}},
      "serverInfo":{"name":"Zerith","version":"1.4.0"},
      "instructions":
        "Zerith reads this computer's battery and the energy apps use, on this computer only. Every tool is read-only."
      }})"));
}

TEST(MCPRespond, ModernModeAddsServerInfoToSuccessOnly) {
  const Json ping = answer(R"({"jsonrpc":"2.0","id":9,"method":"ping","params":{)" + kModernMeta + "}}");
  EXPECT_EQ(ping["result"], Json::parse(R"({"resultType":"complete",
      "_meta":{"io.modelcontextprotocol/serverInfo":{"name":"Zerith","version":"1.4.0"}}})"));

  Calls calls;
  const Json call = answer(
      R"({"id":1,"method":"tools/call","params":{"name":"get_battery_health",)" + kModernMeta + "}}", &calls);
  EXPECT_EQ(call["result"]["resultType"], "complete");
  EXPECT_EQ(call["result"]["content"][0]["text"], R"({"tool":"get_battery_health"})");
  EXPECT_EQ(calls.names, std::vector<std::string>{"get_battery_health"});

  // An error looks the same in both modes, without the added fields.
  const Json unknown = answer(R"({"id":1,"method":"tools/call","params":{"name":"x",)" + kModernMeta + "}}");
  EXPECT_FALSE(unknown.contains("result"));
  EXPECT_FALSE(unknown["error"].contains("_meta"));

  // A legacy version in "_meta", an empty "_meta" or one without a text version: plain mode, no error.
  for (const char* meta :
       {R"("_meta":{"io.modelcontextprotocol/protocolVersion":"2025-06-18"})", R"("_meta":{})",
        R"("_meta":"2026-07-28")", R"("_meta":{"io.modelcontextprotocol/protocolVersion":20260728})"}) {
    // The first of these has no clientCapabilities either, so that demand does not apply to an
    // older version.
    const Json plain = answer(std::string(R"({"id":2,"method":"ping","params":{)") + meta + "}}");
    EXPECT_EQ(plain["result"], Json::object()) << meta;
  }
}

TEST(MCPRespond, ServerDiscoverListsVersionsNewestFirst) {
  const Json reply = answer(R"({"jsonrpc":"2.0","id":1,"method":"server/discover"})");
  EXPECT_EQ(reply["result"]["supportedVersions"],
            Json::parse(R"(["2026-07-28","2025-11-25","2025-06-18","2025-03-26","2024-11-05"])"));
  EXPECT_EQ(reply["result"]["capabilities"], Json::parse(R"({"tools":{}})"));
  EXPECT_FALSE(reply["result"].contains("serverInfo"));
}

TEST(MCPRespond, ToolsListDescribesFourReadOnlyToolsInOrder) {
  const Json reply = answer(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
  const Json& list = reply["result"]["tools"];
  // Stops the test on a wrong count, as the loop below indexes four entries.
  ASSERT_EQ(list.size(), 4u);
  const char* names[] = {"get_battery_status", "get_battery_health", "list_app_usage", "list_agent_usage"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(list[i]["name"], names[i]);
    // The schema allows no arguments, though a call that brings some still runs, as the next test
    // shows.
    EXPECT_EQ(list[i]["inputSchema"], Json::parse(R"({"type":"object","additionalProperties":false})"));
    EXPECT_EQ(list[i]["annotations"], Json::parse(R"({"readOnlyHint":true,"openWorldHint":false})"));
    EXPECT_EQ(list[i].size(), 4u);  // no title, no output schema
  }
  EXPECT_EQ(list[0]["description"],
            "This computer's battery right now: percent, charging, the charge limit, time left, and watts in and out.");
}

TEST(MCPRespond, ToolCallRunsTheToolOnceAndEscapesItsText) {
  Calls calls;
  // Extra arguments are not read; the id comes back unchanged, text or number.
  auto reply = MCP::respond(
      R"({"jsonrpc":"2.0","id":"req/1","method":"tools/call","params":{"name":"list_agent_usage","arguments":{"x":1}}})",
      kVersion, calls.callback());
  ASSERT_TRUE(reply);
  // Compared as text rather than parsed JSON, to fix the key order and the escaping: the tool's
  // own JSON travels as a string, so its quotes are escaped.
  EXPECT_EQ(*reply,
            R"({"id":"req/1","jsonrpc":"2.0","result":{"content":[{"text":"{\"tool\":\"list_agent_usage\"}","type":"text"}],"isError":false}})");
  EXPECT_EQ(calls.names, std::vector<std::string>{"list_agent_usage"});

  // This id does not fit in 32 bits and must come back exact.
  const Json big = answer(R"({"id":12345678901,"method":"ping"})");
  EXPECT_EQ(big["id"], 12345678901LL);
}

TEST(MCPRespond, RepliesAreOneSortedLineWithSlashesUnescaped) {
  // Ping runs no tool, so the callback can return an empty text. Keys sort by byte, which puts
  // "_meta" before "resultType".
  auto reply = MCP::respond(R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{)" + kModernMeta + "}}", kVersion,
                            [](const std::string&) { return std::string(); });
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply,
            R"({"id":1,"jsonrpc":"2.0","result":{"_meta":{"io.modelcontextprotocol/serverInfo":{"name":"Zerith","version":"1.4.0"}},"resultType":"complete"}})");
}

// A tool text with bytes that are not UTF-8 (a process name, say) still makes one valid line.
TEST(MCPRespond, InvalidUtf8InAToolTextIsReplacedNotDropped) {
  // The literal is split before the b because b is a hex digit and would otherwise be read as part
  // of the \xfe escape.
  auto reply = MCP::respond(R"({"id":1,"method":"tools/call","params":{"name":"list_app_usage"}})", kVersion,
                            [](const std::string&) { return std::string("{\"name\":\"a\xff\xfe" "b\"}"); });
  ASSERT_TRUE(reply);
  ASSERT_FALSE(reply->empty());
  const Json parsed = Json::parse(*reply);
  // The two bad bytes each become U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(parsed["result"]["content"][0]["text"], "{\"name\":\"a\xEF\xBF\xBD\xEF\xBF\xBD" "b\"}");
}

TEST(MCPRespond, DeeplyNestedInputIsJustAnInvalidRequest) {
  // Here the brackets are the whole message. Closed, they are valid JSON and give -32600; the open
  // braces never end and give -32700.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(answer(deep)["error"]["code"], -32600);
  const std::string open = std::string(100000, '{');
  EXPECT_EQ(answer(open)["error"]["code"], -32700);
}

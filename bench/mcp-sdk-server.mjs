// The same four read-only tools as `Zerith --mcp`, served by the official MCP TypeScript SDK
// over standard input and output: what an agent's session costs with the SDK, for
// bench/mcp_session.sh to set beside ours. get_battery_status reads the battery of
// ZERITH_SYSFS_ROOT (the demo battery) as ours does.
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { McpServer } from "@modelcontextprotocol/sdk/server/mcp.js";
import { StdioServerTransport } from "@modelcontextprotocol/sdk/server/stdio.js";

const sysfs = process.env.ZERITH_SYSFS_ROOT ?? "/sys";
const supply = (name, attribute) => {
  try {
    return readFileSync(join(sysfs, "class/power_supply", name, attribute), "utf8").trim();
  } catch {
    return null;
  }
};

const server = new McpServer({ name: "Zerith", version: "0.1.0" }, { instructions: "Every tool is read-only." });
const annotations = { readOnlyHint: true, openWorldHint: false };
const text = (value) => ({ content: [{ type: "text", text: JSON.stringify(value) }], isError: false });

server.registerTool("get_battery_status", { description: "The battery now.", annotations }, async () => {
  const status = supply("BAT0", "status");
  return text({
    percent: Number(supply("BAT0", "capacity")),
    pluggedIn: supply("AC", "online") === "1",
    charging: status === "Charging",
    fullyCharged: status === "Full",
    tidecapPercent: Number(supply("BAT0", "charge_control_end_threshold")),
    at: new Date().toISOString().replace(/\.\d+Z$/, "Z"),
  });
});
for (const name of ["get_battery_health", "list_app_usage", "list_agent_usage"])
  server.registerTool(name, { description: name, annotations }, async () => text({}));

await server.connect(new StdioServerTransport());

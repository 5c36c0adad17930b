// Drives `Zerith --mcp` with the official MCP TypeScript SDK's stdio client, as an agent
// would: initialize, tools/list, every tool, ping. Exits non-zero on the first mismatch.
// Usage: node mcp-client.mjs <Zerith executable> <sysfs root>
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [executable, sysfs] = process.argv.slice(2);
assert.ok(executable && sysfs, "usage: node mcp-client.mjs <Zerith> <sysfs root>");

// A storage root as the running application leaves it: the widget record and the usage ledger.
const store = mkdtempSync(join(tmpdir(), "zerith-sdk-"));
const unplugged = new Date(Date.now() - 3600_000).toISOString().replace(/\.\d+Z$/, "Z");
writeFileSync(join(store, "snapshot.json"), JSON.stringify({
  at: unplugged, percent: 62, charging: true, mood: "charging", headline: "Charging to 80%",
  health: "92%", healthLine: "Health 92% · 123 cycles",
}));
writeFileSync(join(store, "usage.json"), JSON.stringify({
  since: unplugged, fromPercent: 90,
  groups: {
    "agent:claude": { name: "Claude Code", agent: true, joules: 2000 },
    "app:firefox": { name: "Firefox", bundleId: "org.mozilla.firefox", agent: false, joules: 9000 },
  },
}));

const stderr = [];
const transport = new StdioClientTransport({
  command: executable,
  args: ["--mcp"],
  env: { ...process.env, ZERITH_SYSFS_ROOT: sysfs, ZERITH_STORE_ROOT: store },
  stderr: "pipe",
});
transport.stderr?.on("data", (chunk) => stderr.push(chunk.toString()));
const client = new Client({ name: "zerith-sdk-test", version: "1.0.0" });

try {
  await client.connect(transport);
  assert.equal(client.getServerVersion()?.name, "Zerith");
  assert.deepEqual(client.getServerCapabilities(), { tools: {} });
  assert.match(client.getInstructions() ?? "", /Every tool is read-only\./);

  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name),
    ["get_battery_status", "get_battery_health", "list_app_usage", "list_agent_usage"]);
  for (const tool of tools) {
    assert.equal(tool.annotations?.readOnlyHint, true);
    assert.equal(tool.inputSchema.type, "object");
  }

  const text = async (name) => {
    const result = await client.callTool({ name, arguments: {} });
    assert.equal(result.isError, false, name);
    assert.equal(result.content.length, 1, name);
    assert.equal(result.content[0].type, "text", name);
    return JSON.parse(result.content[0].text);
  };

  const status = await text("get_battery_status");
  assert.equal(status.percent, 62);
  assert.equal(status.pluggedIn, true);
  assert.equal(status.charging, true);
  assert.match(status.at, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);

  const health = await text("get_battery_health");
  assert.equal(health.health, "92%");
  assert.equal(health.healthLine, "Health 92% · 123 cycles");
  assert.equal(health.fullChargeCapacityMilliampHours, 5500);
  assert.equal(health.designCapacityMilliampHours, 6000);
  assert.equal(health.cycles, 123);

  const apps = await text("list_app_usage");
  assert.ok(Array.isArray(apps.now));
  assert.ok(apps.now.length <= 25);
  assert.match(apps.note, /^Processor energy only/);
  assert.equal(apps.sinceUnplug.since, unplugged);
  assert.equal(apps.sinceUnplug.onBatteryNow, true);
  assert.deepEqual(apps.sinceUnplug.apps.map((a) => a.name), ["Firefox", "Claude Code"]);

  const agents = await text("list_agent_usage");
  assert.ok(agents.now.every((row) => row.aiAgent === true));
  assert.deepEqual(agents.sinceUnplug.apps.map((a) => a.name), ["Claude Code"]);

  await assert.rejects(client.callTool({ name: "no_such_tool", arguments: {} }), /Unknown tool: no_such_tool/);
  assert.deepEqual(await client.ping(), {});
  console.log("MCP SDK session passed: initialize, tools/list, 4 tools, ping");
} catch (error) {
  console.error(error);
  if (stderr.length) console.error("server stderr:\n" + stderr.join(""));
  process.exitCode = 1;
} finally {
  await client.close();
  rmSync(store, { recursive: true, force: true });
}

#!/usr/bin/env bash
# Connects the official MCP TypeScript SDK's stdio client to the helper in the build
# folder's bundle and checks its answers on a fixture snapshot. Without node and npm, or
# without the SDK and the npm registry, it exits 77 (skipped), or fails under CI.
# Usage: mcp_sdk_client.sh BUILD_FOLDER
set -euo pipefail

sdk_version=1.32.2
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: mcp_sdk_client.sh BUILD_FOLDER}" && pwd)
bundle=$build/Hoardwell.app

. "$root/tests/TestSupport/require-tool.sh"
require_tool node nodejs
require_tool npm npm
helper=$bundle/Contents/Helpers/hoardwell-mcp
if [[ ! -x $helper ]]; then
  echo "mcp_sdk_client: FAILED: no helper at $helper" >&2
  exit 1
fi
version=$(sed -n '/<key>CFBundleShortVersionString<\/key>/{n;s/.*<string>\(.*\)<\/string>.*/\1/p}' "$bundle/Contents/Info.plist")

# The installed SDK is kept between runs, outside the checkout.
sdk_cache=${XDG_CACHE_HOME:-$HOME/.cache}/hoardwell-tests/mcp-sdk-$sdk_version
sdk_package=$sdk_cache/node_modules/@modelcontextprotocol/sdk/package.json
# Installs the SDK into the cache with the given npm options; false when npm fails.
install_sdk() {
  local staging
  mkdir -p "$(dirname "$sdk_cache")"
  staging=$(mktemp -d "$sdk_cache.XXXXXX")
  if (cd "$staging" && npm init -y >/dev/null &&
      npm install "$@" --no-audit --no-fund --loglevel=error "@modelcontextprotocol/sdk@$sdk_version" >/dev/null); then
    # Another run may have filled the cache meanwhile; either copy will do.
    mv -T "$staging" "$sdk_cache" 2>/dev/null || rm -rf "$staging"
  else
    rm -rf "$staging"
    return 1
  fi
}
if [[ ! -f $sdk_package ]]; then
  if npm ping --fetch-timeout=15000 --fetch-retries=0 >/dev/null 2>&1; then
    install_sdk || install_sdk || {
      echo "mcp_sdk_client: FAILED: could not install @modelcontextprotocol/sdk@$sdk_version" >&2
      exit 1
    }
  elif ! install_sdk --offline 2>/dev/null; then
    unmet "no installed copy of @modelcontextprotocol/sdk@$sdk_version in $sdk_cache and the npm registry cannot be reached"
  fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/client" "$work/data/Hoardwell" "$work/tmp"
cp "$root/tests/fixtures/cli/snapshot.json" "$work/data/Hoardwell/snapshot.json"
ln -s "$sdk_cache/node_modules" "$work/client/node_modules"

cd "$work/client"
cat > check.mjs <<'CLIENT'
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [helper, version] = process.argv.slice(2);
// Each answer is waited for with the tests' patience for a busy machine, not the SDK's minute.
const patience = { timeout: 90_000 };
const transport = new StdioClientTransport({ command: helper, args: [], env: { ...process.env }, stderr: "inherit" });
const client = new Client({ name: "hoardwell-sdk-check", version: "1.0.0" });
await client.connect(transport, patience);

assert.deepEqual(client.getServerVersion(), { name: "Hoardwell", version });
assert.match(client.getInstructions(), /^Control only this installed app through its named MCP tools\./);
assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: false } });

const { tools } = await client.listTools(undefined, patience);
assert.deepEqual(tools.map((tool) => tool.name),
  ["app_status", "inventory_summary", "items_list", "item_get", "warnings_list"]);
assert.deepEqual(tools[3].inputSchema.required, ["item"]);
assert.equal(tools[0].annotations.readOnlyHint, true);

const answer = async (name, args) => {
  const result = await client.callTool({ name, arguments: args }, undefined, patience);
  assert.equal(result.isError, false, `${name} failed: ${result.content?.[0]?.text}`);
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, "text");
  return JSON.parse(result.content[0].text);
};

const status = await answer("app_status", {});
assert.equal(status.generatedAt, "2026-03-14T18:30:00Z");
assert.equal(status.prices.set, "eu-silvermoon");

const selling = await answer("items_list", { decision: "sell", limit: 1 });
assert.equal(selling.matching, 1);
assert.deepEqual(selling.items.map((item) => [item.name, item.value]), [["Bismuth Ore", 1800000]]);

const all = await answer("items_list", { limit: 2.7 });
assert.deepEqual(all.items.map((item) => item.id), ["210930", "222499"]);

const linen = await answer("item_get", { item: "Linen Cloth" });
assert.equal(linen.item.id, "2589");
assert.equal(linen.item.decision, "keep");
assert.deepEqual(linen.item.otherMatches, ["2589#bound"]);

await assert.rejects(client.callTool({ name: "items_list", arguments: { decision: "SELL" } }, undefined, patience),
  (error) => error.code === -32602 && /Invalid decision/.test(error.message));
await assert.rejects(client.callTool({ name: "sell_everything", arguments: {} }, undefined, patience),
  (error) => error.code === -32602 && /Unknown tool/.test(error.message));

await client.close();
console.log(`mcp_sdk_client: the MCP SDK ${process.env.SDK_VERSION} client listed 5 tools and got the expected answers.`);
CLIENT

SDK_VERSION=$sdk_version XDG_DATA_HOME=$work/data TMPDIR=$work/tmp node check.mjs "$helper" "$version"
if compgen -G "$work/tmp/corvane-mcp-*" >/dev/null; then
  echo "mcp_sdk_client: FAILED: the helper left a call folder behind" >&2
  exit 1
fi

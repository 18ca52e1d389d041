// Starts the windowless editor on a throw-away project and speaks to its bridge with the official MCP
// TypeScript SDK client, as the agent programs do: initialize, the initialized notification and the
// stream probe that follows it, the tool list, one tool call, and a client without the token.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import { makeProject, startEditor } from './editor.mjs';

// One editor session on the project: connect, hand the client to `work`, then quit the editor cleanly.
async function editorSession(project, userData, work) {
  const run = startEditor(join(project, 'Peer.uproject'), userData);
  try {
    await run.serving;
    const record = JSON.parse(readFileSync(join(project, '.kivlane', 'bridge.json'), 'utf8'));
    const { client, connected } = connect(record, record.token);
    await connected;
    await work(client);
    await client.close();
  } finally {
    run.editor.kill('SIGINT');
    const { code } = await run.exited;
    assert.equal(code, 0, run.log());
  }
}

function connect(record, token) {
  const url = new URL(`http://127.0.0.1:${record.port}${record.path}`);
  const headers = token ? { Authorization: `Bearer ${token}` } : {};
  const transport = new StreamableHTTPClientTransport(url, { requestInit: { headers } });
  const client = new Client({ name: 'kivlane-peer-test', version: '1.0.0' });
  // Faults of the transport's own requests (the stream probe after initialized) arrive here only.
  const errors = [];
  client.onerror = error => errors.push(String(error));
  return { client, errors, connected: client.connect(transport) };
}

test('the official MCP client speaks to the bridge', { timeout: 120000 }, async () => {
  const root = mkdtempSync(join(tmpdir(), 'kiv-mcp-peer-'));
  const project = await makeProject(root);
  const run = startEditor(join(project, 'Peer.uproject'), join(root, 'UserData'));
  try {
    await run.serving;
    const record = JSON.parse(readFileSync(join(project, '.kivlane', 'bridge.json'), 'utf8'));

    const { client, errors, connected } = connect(record, record.token);
    await connected;
    assert.equal(client.getServerVersion().name, 'Kivlane Editor Bridge');

    const { tools } = await client.listTools();
    assert.ok(tools.some(tool => tool.name === 'kiv_project_info'), JSON.stringify(tools.map(tool => tool.name)));
    for (const tool of tools) {
      assert.equal(tool.inputSchema.type, 'object', tool.name);
    }

    const info = await client.callTool({ name: 'kiv_project_info', arguments: {} });
    assert.equal(info.isError, false);
    assert.equal(JSON.parse(info.content[0].text).projectFile, join(project, 'Peer.uproject'));

    // The editor's own Output Log, as captured since the module started: the project info call above logged it.
    const log = await client.callTool({ name: 'kiv_output_log', arguments: { contains: 'kiv_project_info', limit: 5 } });
    assert.equal(log.isError, false, log.content[0].text);
    const read = JSON.parse(log.content[0].text);
    assert.ok(read.total >= 1, log.content[0].text);
    assert.equal(read.lines[0].category, 'LogTemp');
    const context = await client.callTool({ name: 'kiv_editor_context', arguments: {} });
    assert.equal(context.isError, false, context.content[0].text);
    assert.ok(Array.isArray(JSON.parse(context.content[0].text).selectedActors));
    assert.deepEqual(errors, []);
    await client.close();

    const stranger = connect(record, null);
    await assert.rejects(stranger.connected, /401|Unauthorized/);
  } finally {
    run.editor.kill('SIGINT');
    const { code } = await run.exited;
    assert.equal(code, 0, run.log());
    rmSync(root, { recursive: true, force: true });
  }
});

// An agent builds a small Blueprint over MCP, and a new editor on the same project finds it again.
test('a Blueprint built over MCP survives an editor restart', { timeout: 180000 }, async () => {
  const root = mkdtempSync(join(tmpdir(), 'kiv-mcp-blueprint-'));
  const project = await makeProject(root);
  const userData = join(root, 'UserData');
  const asset = '/Game/Blueprints/BP_Peer.BP_Peer';

  const session = work => editorSession(project, userData, work);
  const call = async (client, name, args) => {
    const result = await client.callTool({ name, arguments: args });
    assert.equal(result.isError, false, `${name} ${JSON.stringify(args)}: ${result.content[0].text}`);
    return result.content[0].text;
  };
  const edit = (client, operation, args = {}) =>
    call(client, 'kiv_blueprint_edit', { asset, operation, ...args });

  try {
    await session(async client => {
      await edit(client, 'create', { asset: '/Game/Blueprints/BP_Peer' });
      await edit(client, 'variable', { name: 'Health', default: '42' });
      const event = await edit(client, 'node', { graph: 'EventGraph', kind: 'event', name: 'Heal' });
      const setter = await edit(client, 'node', { graph: 'EventGraph', kind: 'set', name: 'Health', x: 300 });
      await edit(client, 'connect', { graph: 'EventGraph', node: event, pin: 'then', toNode: setter, toPin: 'execute' });
      await edit(client, 'compile');
      assert.equal(await edit(client, 'save'), 'Saved');
    });

    await session(async client => {
      const blueprint = JSON.parse(await call(client, 'kiv_blueprint_inspect', { asset }));
      const health = blueprint.variables.find(variable => variable.name === 'Health');
      assert.equal(health?.default, '42', JSON.stringify(blueprint.variables));
      const paged = JSON.parse(await call(client, 'kiv_blueprint_inspect', { asset, graph: 'EventGraph', limit: 100 }));
      const graph = paged.graphs.find(found => found.name === 'EventGraph');
      const heal = graph.nodes.find(node => node.customEvent);
      assert.ok(heal, JSON.stringify(graph.nodes));
      const then = heal.pins.find(pin => pin.name === 'then');
      assert.equal(then.links.length, 1, JSON.stringify(then));
      assert.match(then.links[0], /:execute$/);
    });
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});

// An agent makes an enum, a struct and a data table with the asset tools, fills and inspects them, and
// finds the table again in a new editor; a type the project's asset profile switches off is refused.
test('data assets built over MCP within the asset profile', { timeout: 180000 }, async () => {
  const root = mkdtempSync(join(tmpdir(), 'kiv-mcp-assets-'));
  const project = await makeProject(root);
  const userData = join(root, 'UserData');
  writeFileSync(join(project, '.kivlane', 'asset-profile.json'), JSON.stringify({
    version: 1, enabledTypes: ['Enum', 'Struct', 'DataTable'], blueprints: false, cpp: false,
  }));

  const session = work => editorSession(project, userData, work);
  const raw = (client, name, args) => client.callTool({ name, arguments: args });
  const call = async (client, name, args) => {
    const result = await raw(client, name, args);
    assert.notEqual(result.isError, true, `${name} ${JSON.stringify(args)}: ${result.content[0].text}`);
    return JSON.parse(result.content[0].text);
  };
  const table = '/Game/Data/DT_Items.DT_Items';

  try {
    await session(async client => {
      const enumAsset = (await call(client, 'kiv_asset_create', { type: 'Enum', asset: '/Game/Data/E_Rarity' })).asset;
      await call(client, 'kiv_asset_enum', { asset: enumAsset, operation: 'rename', index: 0, name: 'Common' });
      const rarity = await call(client, 'kiv_asset_enum', { asset: enumAsset, operation: 'add', name: 'Rare' });
      assert.deepEqual(rarity.data.entries.map(entry => entry.name), ['Common', 'Rare']);

      const struct = (await call(client, 'kiv_asset_create', { type: 'Struct', asset: '/Game/Data/S_Item' })).asset;
      const added = await call(client, 'kiv_asset_struct',
        { asset: struct, operation: 'add', name: 'Damage', category: 'float' });
      assert.equal(added.data.valid, true);
      await call(client, 'kiv_asset_save', { asset: struct });
      await call(client, 'kiv_asset_save', { asset: enumAsset });

      await call(client, 'kiv_asset_create',
        { type: 'DataTable', asset: '/Game/Data/DT_Items', factoryProperties: { Struct: struct } });
      const damage = added.data.fields.find(field => field.name === 'Damage').internalName;
      await call(client, 'kiv_asset_table', { asset: table, operation: 'upsert', row: 'Sword', values: { Damage: '12.5' } });
      await call(client, 'kiv_asset_table', { asset: table, operation: 'upsert', row: 'Axe', values: {} });
      const inspected = await call(client, 'kiv_asset_inspect', { asset: table });
      assert.deepEqual(inspected.data.rows.map(row => row.name), ['Sword', 'Axe']);
      assert.equal(inspected.data.rows[0].values[damage], '12.500000');
      assert.equal((await call(client, 'kiv_asset_save', { asset: table })).saved, true);

      const refused = await raw(client, 'kiv_asset_create', { type: 'StringTable', asset: '/Game/Data/ST_Text' });
      assert.equal(refused.isError, true);
      assert.equal(refused.content[0].text, 'StringTable is disabled in Ostrelle Assets for this project.');
    });

    await session(async client => {
      const inspected = await call(client, 'kiv_asset_inspect', { asset: table });
      assert.equal(inspected.data.rowCount, 2, JSON.stringify(inspected.data));
      assert.ok(Object.values(inspected.data.rows[0].values).includes('12.500000'), JSON.stringify(inspected.data.rows));
    });
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});

// An agent looks for an asset by a plural, another language or a typo, and pages through the index.
test('kiv_index_search finds assets by words over MCP', { timeout: 180000 }, async () => {
  const root = mkdtempSync(join(tmpdir(), 'kiv-mcp-index-'));
  const project = await makeProject(root);
  const call = async (client, name, args) => {
    const result = await client.callTool({ name, arguments: args });
    assert.notEqual(result.isError, true, `${name} ${JSON.stringify(args)}: ${result.content[0].text}`);
    return result.content[0].text;
  };
  try {
    await editorSession(project, join(root, 'UserData'), async client => {
      for (const name of ['BP_Enemy', 'BP_Door', 'BP_DoorKey']) {
        const asset = `/Game/Blueprints/${name}`;
        await call(client, 'kiv_blueprint_edit', { asset, operation: 'create' });
        await call(client, 'kiv_blueprint_edit', { asset: `${asset}.${name}`, operation: 'save' });
      }
      const search = async args => JSON.parse(await call(client, 'kiv_index_search', args));

      const plural = await search({ query: 'enemies' });
      assert.equal(plural.mode, 'ranked');
      assert.equal(plural.results[0].name, 'BP_Enemy', JSON.stringify(plural));
      assert.deepEqual(plural.results[0].matched, ['name:enemy']);
      const italian = await search({ query: 'nemico' });
      assert.equal(italian.results[0].name, 'BP_Enemy', JSON.stringify(italian));
      const typo = await search({ query: 'enemmy' });
      assert.equal(typo.results[0].name, 'BP_Enemy', JSON.stringify(typo));

      const both = await search({ query: 'door key', matchAll: true });
      assert.deepEqual(both.results.map(result => result.name), ['BP_DoorKey']);
      const page = await search({ limit: 0, offset: 1 });
      assert.equal(page.mode, 'contains');
      assert.equal(page.results.length, 1);
      assert.equal(page.nextOffset, 2);
      assert.ok(page.total >= 3);
      const hybrid = await search({ query: 'enemy', mode: 'hybrid' });
      assert.equal(hybrid.mode, 'ranked');
      assert.equal(hybrid.semantic.available, false);
      assert.match(hybrid.semantic.note, /^The semantic model is not available/);
    });
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});

// Starts the windowless editor on a throw-away project and speaks to the engine's own MCP server with the
// official MCP TypeScript SDK client: the server lists the toolset tools and the registry tools the plug-in
// bridged onto it, and both kinds answer.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import { makeProject, startEditor } from './editor.mjs';

// Faults of the transport's own requests (the stream probe after initialized) land in `errors`.
async function connect(url, headers, errors) {
  const client = new Client({ name: 'kivlane-engine-peer-test', version: '1.0.0' });
  client.onerror = error => errors.push(String(error));
  await client.connect(new StreamableHTTPClientTransport(new URL(url), { requestInit: { headers } }));
  return client;
}

test('the official MCP client speaks to the engine server', { timeout: 120000 }, async () => {
  const root = mkdtempSync(join(tmpdir(), 'kiv-mcp-engine-'));
  const project = await makeProject(root, 'Engine.uproject');
  const run = startEditor(join(project, 'Engine.uproject'), join(root, 'UserData'));
  try {
    await run.serving;
    const record = JSON.parse(readFileSync(join(project, '.kivlane', 'bridge.json'), 'utf8'));
    const errors = [];

    // The plug-in keeps the engine's server from starting by itself; an agent starts it through the bridge,
    // on the port the bridge record names.
    const bridge = await connect(`http://127.0.0.1:${record.port}/mcp`, { Authorization: `Bearer ${record.token}` }, errors);
    const started = await bridge.callTool({ name: 'kiv_mcp_control', arguments: { action: 'start' } });
    assert.notEqual(started.isError, true, started.content[0].text);
    await bridge.close();

    const client = await connect(`http://127.0.0.1:${record.epicPort}/mcp`, {}, errors);
    assert.equal(client.getServerVersion().name, 'DazadiRazeva');

    const { tools } = await client.listTools();
    const names = tools.map(tool => tool.name);
    for (const expected of ['list_toolsets', 'describe_toolset', 'call_tool', 'deep_research']) {
      assert.ok(names.includes(expected), `${expected} in ${JSON.stringify(names)}`);
    }
    for (const tool of tools) {
      assert.equal(tool.inputSchema.type, 'object', tool.name);
    }

    // Every registered toolset describes its functions with object schemas.
    const listed = await client.callTool({ name: 'list_toolsets', arguments: {} });
    assert.notEqual(listed.isError, true, listed.content[0].text);
    const { toolsets } = JSON.parse(listed.content[0].text);
    assert.ok(Array.isArray(toolsets), listed.content[0].text);
    for (const toolset of toolsets) {
      const described = await client.callTool({ name: 'describe_toolset', arguments: { toolset: toolset.name } });
      assert.notEqual(described.isError, true, described.content[0].text);
      const { tools: functions } = JSON.parse(described.content[0].text);
      assert.equal(functions.length, toolset.toolCount, toolset.name);
      for (const fn of functions) {
        assert.equal(fn.inputSchema.type, 'object', `${toolset.name}.${fn.name}`);
      }
    }
    // The engine's own skill toolset is the one toolset every editor has: one of its functions through call_tool.
    assert.ok(toolsets.some(toolset => toolset.name === 'AgentSkillToolset'), listed.content[0].text);
    const skills = await client.callTool({ name: 'call_tool', arguments: { toolset: 'AgentSkillToolset', tool: 'ListSkills', arguments: {} } });
    assert.notEqual(skills.isError, true, skills.content[0].text);
    // The throw-away project has no skill packs.
    assert.deepEqual(JSON.parse(skills.content[0].text), []);
    const unknown = await client.callTool({ name: 'call_tool', arguments: { toolset: 'NoSuchToolset', tool: 'Anything' } });
    assert.equal(unknown.isError, true);
    assert.equal(unknown.content[0].text, 'Unknown toolset: NoSuchToolset');

    // A registry tool that cannot work in this build says so as a failed call, never as a success.
    const research = await client.callTool({ name: 'deep_research', arguments: { action: 'search', query: 'heightmaps' } });
    assert.equal(research.isError, true);
    assert.deepEqual(JSON.parse(research.content[0].text), {
      success: false, error: 'NOT_AVAILABLE', message: 'Web research is not available in this build of Kivlane.',
    });

    // The Python bridge: an agent discovers a class of the `unreal` module, runs a script that logs a line,
    // and gets a truthful answer for a success, an exception and a freeze pattern.
    const found = await client.callTool({
      name: 'discover_python_class', arguments: { class_name: 'unreal.PythonTools', method_filter: 'execute' },
    });
    assert.notEqual(found.isError, true, found.content[0].text);
    const pythonTools = JSON.parse(found.content[0].text);
    assert.equal(pythonTools.class_name, 'PythonTools');
    assert.deepEqual(pythonTools.methods.map(method => method.name), ['execute_python_code']);

    const logged = await client.callTool({ name: 'execute_python_code', arguments: { code: "import unreal\nunreal.log('x')" } });
    assert.notEqual(logged.isError, true, logged.content[0].text);
    const loggedRun = JSON.parse(logged.content[0].text);
    assert.equal(loggedRun.output, 'x');
    // The run's record names its caller.
    const signals = join(project, 'Saved', 'KIV', 'Signals');
    const lastRun = readdirSync(signals).find(name => /^python-\d+-last\.json$/.test(name));
    assert.equal(JSON.parse(readFileSync(join(signals, lastRun), 'utf8')).label, `#${loggedRun.run_id} execute_python_code`);

    const raised = await client.callTool({ name: 'execute_python_code', arguments: { code: "raise ValueError('boom')" } });
    assert.equal(raised.isError, true);
    const raisedRun = JSON.parse(raised.content[0].text);
    assert.equal(raisedRun.error_code, 'PYTHON_RUNTIME_ERROR');
    assert.match(raisedRun.error_message, /ValueError: boom/);
    assert.match(raisedRun.error_message, new RegExp(`run_id=${loggedRun.run_id + 1};`));

    const frozen = await client.callTool({ name: 'execute_python_code', arguments: { code: 'while True:\n    pass' } });
    assert.equal(frozen.isError, true);
    assert.equal(JSON.parse(frozen.content[0].text).error_code, 'PYTHON_UNSAFE_CODE');
    assert.deepEqual(errors, []);
    await client.close();
  } finally {
    run.editor.kill('SIGINT');
    const { code } = await run.exited;
    rmSync(root, { recursive: true, force: true });
    assert.equal(code, 0, run.log());
  }
});

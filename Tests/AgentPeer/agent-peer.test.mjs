// The agent programs as users install them from npm, started by the editor's own runner against the
// editor's bridge. Each program talks to a scripted stand-in for its vendor's model API on 127.0.0.1,
// which asks for `kiv_project_info` and then answers with the project file the tool returned. The
// test reads the run's events.jsonl (the call, its result, the answer, the session kept for Resume),
// then a second editor resumes the saved session.
//
// Everything that keeps a program offline (the local endpoint, a dummy key, no update checks, no
// telemetry, no plug-in sync) is set here, in the test's environment, never by the runner.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { AnswerPrefix, ToolSuffix, startModelServer } from './model-servers.mjs';

const sourceRoot = process.env.KIV_SOURCE_ROOT ?? resolve(import.meta.dirname, '../..');
const binDir = process.env.KIV_BIN_DIR ?? join(sourceRoot, 'build/test/bin');
const programs = join(import.meta.dirname, 'node_modules', '.bin');
const BridgeToken = '0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef';
// One editor round: the program's start, two model turns and the editor's own start and stop.
const RoundSeconds = 150;

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.on('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

function writeJson(path, value) {
  mkdirSync(resolve(path, '..'), { recursive: true });
  writeFileSync(path, JSON.stringify(value, null, 2));
}

function makeWorld(name) {
  const root = mkdtempSync(join(tmpdir(), `kiv-agent-peer-${name}-`));
  const project = join(root, 'Project');
  mkdirSync(join(project, '.kivlane'), { recursive: true });
  writeFileSync(join(project, 'Peer.uproject'),
    JSON.stringify({ FileVersion: 3, Plugins: [{ Name: 'Kivlane', Enabled: true }] }));
  // Codex refuses a home under the system's temporary folder, so its home lives in the build tree.
  const outside = join(binDir, '..', 'agent-peer');
  mkdirSync(outside, { recursive: true });
  return { root, project, home: join(root, 'Home'), userData: join(root, 'UserData'),
    codexHome: mkdtempSync(join(outside, `${name}-`)) };
}

function removeWorld(world) {
  rmSync(world.root, { recursive: true, force: true });
  rmSync(world.codexHome, { recursive: true, force: true });
}

async function writeBridgeRecord(world) {
  writeJson(join(world.project, '.kivlane', 'bridge.json'),
    { version: 2, port: await freePort(), epicPort: await freePort(), token: BridgeToken });
}

// Each vendor's offline settings, written into the test's home and returned as environment.
const vendors = {
  claude: {
    api: 'anthropic',
    environment(world, url) {
      return {
        ANTHROPIC_BASE_URL: url,
        ANTHROPIC_API_KEY: 'sk-ant-peer-test',
        CLAUDE_CONFIG_DIR: join(world.home, '.claude'),
        CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC: '1',
        DISABLE_AUTOUPDATER: '1',
        DISABLE_TELEMETRY: '1',
        DISABLE_ERROR_REPORTING: '1',
        // A local endpoint turns the MCP tool search off; users on the vendor's own endpoint have it.
        ENABLE_TOOL_SEARCH: 'true',
      };
    },
  },
  codex: {
    api: 'openai',
    environment(world, url) {
      const codexHome = world.codexHome;
      // A provider of the test's own, so the stand-in is not offered the WebSocket transport first.
      writeFileSync(join(codexHome, 'config.toml'), [
        'model_provider = "kivpeer"',
        'check_for_update_on_startup = false',
        '[model_providers.kivpeer]', 'name = "Kivlane peer test"', `base_url = "${url}/v1"`, 'wire_api = "responses"',
        'env_key = "CODEX_API_KEY"', 'supports_websockets = false',
        '[analytics]', 'enabled = false',
        '[feedback]', 'enabled = false',
        '[features]', 'plugins = false', 'remote_plugin = false', 'apps = false', '',
      ].join('\n'));
      // Codex judges its home against the system's temporary folder; a checkout under /tmp would put the
      // build tree there, so Codex gets a temporary folder of the test's own.
      const temporary = join(world.root, 'Tmp');
      mkdirSync(temporary, { recursive: true });
      return { CODEX_HOME: codexHome, CODEX_API_KEY: 'sk-peer-test', TMPDIR: temporary };
    },
  },
  gemini: {
    api: 'gemini',
    // What Gemini tells about the machine on every headless start; a user's run shows the same lines.
    notes: [/256-color support not detected/, /Ripgrep is not available/],
    environment(world, url) {
      // No trusted-folder list and no trust variable: the runner itself must make the project usable.
      writeJson(join(world.home, '.gemini', 'settings.json'), {
        security: { auth: { selectedType: 'gemini-api-key' } },
        general: { enableAutoUpdate: false, enableAutoUpdateNotification: false },
        privacy: { usageStatisticsEnabled: false },
        telemetry: { enabled: false },
        // A fixed model, so no routing request asks the stand-in to classify the prompt.
        model: { name: 'gemini-2.5-flash' },
      });
      return { GEMINI_API_KEY: 'peer-test-key', GOOGLE_GEMINI_BASE_URL: url };
    },
  },
};

// Starts the windowless editor, which runs the runner's real-program test once and quits.
function runEditor(world, environment) {
  const editor = spawn(join(binDir, 'DazadiRazeva-Cmd'),
    [join(world.project, 'Peer.uproject'), '-unattended', '-nullrhi', '-ExecCmds=Automation RunTests Kivlane.Runner.Real'],
    { env: environment, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  editor.stdout.on('data', chunk => { output += chunk; });
  editor.stderr.on('data', chunk => { output += chunk; });
  return new Promise(done => {
    const timer = setTimeout(() => editor.kill('SIGKILL'), RoundSeconds * 1000);
    editor.on('exit', (code, signal) => { clearTimeout(timer); done({ code, signal, output }); });
  });
}

function newestRunEvents(project, before) {
  const runs = join(project, '.kivlane', 'runs');
  const folders = readdirSync(runs).filter(name => !before.has(name) && statSync(join(runs, name)).isDirectory());
  assert.equal(folders.length, 1, `one new run folder: ${folders}`);
  const text = readFileSync(join(runs, folders[0], 'events.jsonl'), 'utf8');
  return text.split('\n').filter(line => line.trim()).map(line => JSON.parse(line));
}

function runFolders(project) {
  const runs = join(project, '.kivlane', 'runs');
  return new Set(existsSync(runs) ? readdirSync(runs) : []);
}

async function round(world, provider, mode, prompt, resume) {
  const model = await startModelServer(vendors[provider].api);
  try {
    await writeBridgeRecord(world);
    // The throw-away project is no repository, so an agent run would warn that it cannot checkpoint.
    // KIV_AGENT_PROGRAM puts another program in its place, e.g. one that records the stream it relays.
    writeJson(join(world.userData, 'settings.json'), { [`${provider}Path`]: process.env.KIV_AGENT_PROGRAM ?? join(programs, provider),
      checkpoints: false });
    const before = runFolders(world.project);
    const environment = {
      PATH: process.env.PATH,
      HOME: world.home,
      KIVLANE_DATA: world.userData,
      // The editor reaches no host beyond this machine (built-in service addresses fail at once).
      STANDIN_HTTP_LOOPBACK_ONLY: '1',
      KIVLANE_TEST_PROVIDER: provider,
      KIVLANE_TEST_MODE: mode,
      KIVLANE_TEST_PROMPT: prompt,
      KIVLANE_TEST_RESUME: resume ? '1' : '0',
      KIVLANE_TEST_EXPECT: AnswerPrefix,
      KIVLANE_TEST_TIMEOUT: String(RoundSeconds - 30),
      ...vendors[provider].environment(world, model.url),
    };
    const editor = await runEditor(world, environment);
    assert.equal(editor.code, 0, `${provider} ${mode}: the editor's test failed\n${editor.output.slice(-6000)}`);
    return { events: newestRunEvents(world.project, before), requests: model.requests };
  } finally {
    await model.close();
  }
}

function checkToolRound(events, project) {
  const tool = events.find(event => event.kind === 'tool' && event.name === ToolSuffix);
  assert.ok(tool, `the ${ToolSuffix} card: ${JSON.stringify(events.filter(event => event.kind === 'tool'))}`);
  const result = events.find(event => event.kind === 'toolDone' && event.id === tool.id);
  assert.equal(result?.ok, true, JSON.stringify(result));
  const done = events.findLast(event => event.kind === 'done');
  assert.equal(done?.ok, true, JSON.stringify(done));
  assert.equal(done.text, AnswerPrefix + join(project, 'Peer.uproject'));
  const errors = events.filter(event => event.kind === 'stderr');
  return { tool, done, errors };
}

function savedSession(project, provider) {
  const path = join(project, '.kivlane', 'sessions.json');
  return existsSync(path) ? JSON.parse(readFileSync(path, 'utf8'))[provider] : undefined;
}

function requestsMention(requests, text) {
  return requests.some(request => JSON.stringify(request.body).includes(text));
}

// Codex's ask runs pass --ignore-user-config, so nothing in the test's environment can give Codex a
// local endpoint there: Codex is driven in agent mode only. Gemini runs in agent mode only.
const modesOf = { claude: ['ask', 'agent'], codex: ['agent'], gemini: ['agent'] };

// One program per ctest entry (KIV_AGENT), so a program that is not installed is a skip of its own.
const provider = process.env.KIV_AGENT ?? 'claude';
if (!existsSync(join(programs, provider))) {
  console.log(`SKIPPED: ${provider} is not installed under Tests/AgentPeer/node_modules (make deps installs it)`);
  process.exit(77);
}

for (const mode of modesOf[provider]) {
  test(`${provider} ${mode}: a kiv_* call through the runner, then a resumed session`,
    { timeout: RoundSeconds * 2 * 1000 + 30000 }, async () => {
      const world = makeWorld(`${provider}-${mode}`);
      try {
        const first = await round(world, provider, mode, `Round one (${provider} ${mode}): which project is open?`, false);
        const checked = checkToolRound(first.events, world.project);
        const notes = vendors[provider].notes ?? [];
        const errors = checked.errors.filter(event => !notes.some(note => note.test(event.text)));
        assert.deepEqual(errors, [], 'no error lines on the timeline');
        if (mode === 'ask') {
          return;
        }
        const session = savedSession(world.project, provider);
        assert.ok(session, 'the session is saved for Resume');
        assert.equal(session, checked.done.session);

        const second = await round(world, provider, mode, `Round two (${provider}): and now?`, true);
        assert.ok(requestsMention(second.requests, 'Round one'), 'the resumed conversation holds the first round');
        const done = second.events.findLast(event => event.kind === 'done');
        assert.equal(done?.ok, true, JSON.stringify(done));
      } finally {
        removeWorld(world);
      }
    });
}

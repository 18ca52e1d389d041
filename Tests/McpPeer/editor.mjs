// What the MCP peer tests share: a throw-away project that enables the plug-in on free ports, and the
// windowless editor started on it.
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join, resolve } from 'node:path';

const sourceRoot = process.env.KIV_SOURCE_ROOT ?? resolve(import.meta.dirname, '../..');
const binDir = process.env.KIV_BIN_DIR ?? join(sourceRoot, 'build/test/bin');

// A loopback port the system just handed out, so parallel tests never meet on one.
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

// A project that enables the plug-in, with a bridge record whose ports (the bridge's and the engine
// server's) are free.
export async function makeProject(root, projectFileName = 'Peer.uproject') {
  const project = join(root, 'Project');
  mkdirSync(join(project, '.kivlane'), { recursive: true });
  writeFileSync(join(project, projectFileName),
    JSON.stringify({ FileVersion: 3, Plugins: [{ Name: 'Kivlane', Enabled: true }] }));
  writeFileSync(join(project, '.kivlane', 'bridge.json'), JSON.stringify({
    version: 2, port: await freePort(), epicPort: await freePort(),
    token: '0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef',
  }));
  return project;
}

// Starts the editor and resolves once its bridge serves.
export function startEditor(projectFile, userData) {
  const editor = spawn(join(binDir, 'DazadiRazeva-Cmd'), [projectFile, '-unattended', '-nullrhi'], {
    // The editor reaches no host beyond this machine (built-in service addresses fail at once).
    env: { ...process.env, KIVLANE_DATA: userData, STANDIN_HTTP_LOOPBACK_ONLY: '1' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  const serving = new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error(`no bridge in 60 s:\n${output}`)), 60000);
    const scan = chunk => {
      output += chunk;
      if (/Kivlane: bridge on http:\/\/127\.0\.0\.1:\d+\/mcp/.test(output)) { clearTimeout(timer); done(); }
    };
    editor.stdout.on('data', scan);
    editor.stderr.on('data', scan);
    editor.on('exit', code => { clearTimeout(timer); fail(new Error(`editor exited (${code}):\n${output}`)); });
  });
  const exited = new Promise(done => editor.on('exit', (code, signal) => done({ code, signal })));
  return { editor, serving, exited, log: () => output };
}

// What the MCP peer benchmarks share: the windowless editor of the Release bench build on a throw-away
// project (the peer tests' helpers), the SDK client, and the editor process's counters read from /proc.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const sourceRoot = resolve(import.meta.dirname, '../..');
process.env.KIV_BIN_DIR ??= join(sourceRoot, 'build/bench/bin');
const { makeProject, startEditor } = await import('../../Tests/McpPeer/editor.mjs');
const sdk = '../../Tests/McpPeer/node_modules/@modelcontextprotocol/sdk/dist/esm';
const { Client } = await import(`${sdk}/client/index.js`);
const { StreamableHTTPClientTransport } = await import(`${sdk}/client/streamableHttp.js`);

// Starts the editor, hands `work` its bridge record and process id, and quits the editor afterwards.
export async function withEditor(work) {
  const root = mkdtempSync(join(tmpdir(), 'kiv-mcp-bench-'));
  const project = await makeProject(root);
  const run = startEditor(join(project, 'Peer.uproject'), join(root, 'UserData'));
  try {
    await run.serving;
    const record = JSON.parse(readFileSync(join(project, '.kivlane', 'bridge.json'), 'utf8'));
    return await work(record, run.editor.pid);
  } finally {
    run.editor.kill('SIGINT');
    await run.exited;
    rmSync(root, { recursive: true, force: true });
  }
}

// An SDK client connected (initialize and the initialized notification) to `url`.
export async function connectClient(url, token) {
  const headers = token ? { Authorization: `Bearer ${token}` } : {};
  const transport = new StreamableHTTPClientTransport(new URL(url), { requestInit: { headers } });
  const client = new Client({ name: 'kivlane-bench', version: '1.0.0' });
  await client.connect(transport);
  return client;
}

export function bridgeUrl(record) {
  return `http://127.0.0.1:${record.port}${record.path}`;
}

const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// User plus system CPU seconds the process has used so far.
export function cpuSeconds(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / clockTicks;
}

export function threadCount(pid) {
  return Number(/^Threads:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
}

export const sleep = ms => new Promise(done => setTimeout(done, ms));

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

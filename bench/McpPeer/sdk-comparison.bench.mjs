// The official MCP TypeScript SDK client against the editor's bridge and, in the same run, against a
// server built from the SDK's own classes (stateless, JSON answers, one tool) in a Node process of its
// own: one tools/call p50 of 300 in one session, and 200 parallel pings (the first burst of the session
// and the best of three). Goals: the tool call at most 1.0x the SDK server, the burst at most 0.5x.
import { spawn } from 'node:child_process';
import { bridgeUrl, connectClient, median, withEditor } from './bench-session.mjs';

const Calls = 300;
const Burst = 200;
const Bursts = 3;

// Starts the SDK server and resolves with its URL and process.
function startSdkServer() {
  const server = spawn(process.execPath, [new URL('./sdk-example-server.mjs', import.meta.url).pathname],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((done, fail) => {
    server.on('exit', code => fail(new Error(`SDK server exited (${code})`)));
    server.stdout.once('data', chunk => {
      const port = /listening (\d+)/.exec(String(chunk))?.[1];
      return port ? done({ server, url: `http://127.0.0.1:${port}/mcp` }) : fail(new Error(String(chunk)));
    });
  });
}

async function toolCallP50(client, name) {
  const times = [];
  for (let index = 0; index < Calls; ++index) {
    const start = performance.now();
    const result = await client.callTool({ name, arguments: {} });
    times.push(performance.now() - start);
    if (result.isError) {
      throw new Error(`${name}: ${result.content[0].text}`);
    }
  }
  return median(times);
}

// Milliseconds of each burst, in order.
async function pingBursts(client) {
  const times = [];
  for (let round = 0; round < Bursts; ++round) {
    const start = performance.now();
    await Promise.all(Array.from({ length: Burst }, () => client.ping()));
    times.push(performance.now() - start);
  }
  return times;
}

async function measure(url, token, tool) {
  const client = await connectClient(url, token);
  try {
    const bursts = await pingBursts(client);
    return { call: await toolCallP50(client, tool), firstBurst: bursts[0], bestBurst: Math.min(...bursts) };
  } finally {
    await client.close();
  }
}

function report(bridge, sdk) {
  const rows = [
    ['tools/call p50 of 300 (ms)', 'call', 1.0],
    [`${Burst} parallel pings, best of ${Bursts} (ms)`, 'bestBurst', 0.5],
    [`${Burst} parallel pings, first of a session (ms)`, 'firstBurst', null],
  ];
  console.log('SDK client against the bridge and the SDK server, same run');
  console.log(`${'measure'.padEnd(46)}${'bridge'.padStart(10)}${'SDK'.padStart(10)}${'ratio'.padStart(8)}  goal`);
  for (const [label, key, goal] of rows) {
    const ratio = bridge[key] / sdk[key];
    const verdict = goal === null ? '' : `<= ${goal.toFixed(1)} ${ratio <= goal ? 'met' : 'NOT met'}`;
    console.log(`${label.padEnd(46)}${bridge[key].toFixed(2).padStart(10)}${sdk[key].toFixed(2).padStart(10)}` +
      `${ratio.toFixed(2).padStart(8)}  ${verdict}`);
  }
}

const { server, url } = await startSdkServer();
try {
  await withEditor(async record => {
    // Alternate so both meet the same machine load; keep the better of two rounds each.
    const bridge = [];
    const sdk = [];
    for (let round = 0; round < 2; ++round) {
      bridge.push(await measure(bridgeUrl(record), record.token, 'kiv_project_info'));
      sdk.push(await measure(url, null, 'project_info'));
    }
    const best = runs => ({
      call: Math.min(...runs.map(run => run.call)),
      firstBurst: Math.min(...runs.map(run => run.firstBurst)),
      bestBurst: Math.min(...runs.map(run => run.bestBurst)),
    });
    report(best(bridge), best(sdk));
  });
} finally {
  server.removeAllListeners('exit');
  server.kill('SIGINT');
}

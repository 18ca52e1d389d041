// The bridge under load from keep-alive clients: 1,000 calls from 8 connections and 10,000 from 64, each
// connection sending its requests back to back (several in flight, pipelined) and checking every answer:
// none lost, none answered twice, none out of its arrival order within the connection. Around the runs,
// the editor process's own counters from /proc: CPU while idle (goal under 1 % of one core) and its
// thread count, which must not grow with the number of open or idle connections. A lost, repeated or
// misordered answer and a grown thread count are errors (exit status 1); the CPU figure is a goal.
import { connect } from 'node:net';
import { bridgeUrl, connectClient, cpuSeconds, median, sleep, threadCount, withEditor } from './bench-session.mjs';

const InFlight = 4;
const RunTimeoutMs = 300000;
const IdleSeconds = 5;
const IdleConnections = 500;

// Answers of one keep-alive connection, split by Content-Length.
function* answersIn(state) {
  for (;;) {
    const headEnd = state.buffer.indexOf('\r\n\r\n');
    if (headEnd < 0) {
      return;
    }
    const head = state.buffer.subarray(0, headEnd).toString('latin1');
    const length = Number(/\r\ncontent-length:\s*(\d+)/i.exec(head)?.[1] ?? 0);
    if (state.buffer.length < headEnd + 4 + length) {
      return;
    }
    const body = state.buffer.subarray(headEnd + 4, headEnd + 4 + length).toString('utf8');
    state.buffer = state.buffer.subarray(headEnd + 4 + length);
    yield { status: Number(head.split(' ')[1]), body };
  }
}

function request(record, id) {
  const message = id % 2
    ? { jsonrpc: '2.0', id, method: 'ping' }
    : { jsonrpc: '2.0', id, method: 'tools/call', params: { name: 'kiv_project_info', arguments: {} } };
  const body = JSON.stringify(message);
  return `POST ${record.path} HTTP/1.1\r\nHost: 127.0.0.1:${record.port}\r\nAuthorization: Bearer ${record.token}\r\n` +
    `Content-Type: application/json\r\nAccept: application/json, text/event-stream\r\n` +
    `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`;
}

// One client: sends `ids` over one connection, at most InFlight unanswered, and tallies what came back.
function runClient(record, ids, tally) {
  return new Promise(done => {
    const socket = connect({ host: '127.0.0.1', port: record.port, noDelay: true });
    const state = { buffer: Buffer.alloc(0) };
    const waiting = [];
    let next = 0;
    const send = () => {
      while (waiting.length < InFlight && next < ids.length) {
        const id = ids[next++];
        waiting.push({ id, sent: performance.now() });
        socket.write(request(record, id));
      }
      if (waiting.length === 0) {
        socket.end();
      }
    };
    socket.on('connect', send);
    socket.on('data', chunk => {
      state.buffer = Buffer.concat([state.buffer, chunk]);
      for (const answer of answersIn(state)) {
        const id = answer.status === 200 ? JSON.parse(answer.body).id : null;
        if (tally.answered.has(id)) {
          ++tally.duplicated;
          continue;
        }
        const expected = waiting.shift();
        if (expected === undefined || id !== expected.id) {
          ++tally.outOfOrder;
        }
        if (id === null) {
          ++tally.failed;
          continue;
        }
        tally.answered.add(id);
        tally.latencies.push(performance.now() - (expected?.sent ?? 0));
      }
      send();
    });
    socket.on('error', () => {});
    socket.on('close', () => done(socket));
  });
}

async function loadRun(record, clients, calls, firstId) {
  const tally = { answered: new Set(), duplicated: 0, outOfOrder: 0, failed: 0, latencies: [] };
  const perClient = Array.from({ length: clients }, () => []);
  for (let index = 0; index < calls; ++index) {
    perClient[index % clients].push(firstId + index);
  }
  const start = performance.now();
  let timer;
  const timeout = new Promise(done => { timer = setTimeout(done, RunTimeoutMs); });
  await Promise.race([Promise.all(perClient.map(ids => runClient(record, ids, tally))), timeout]);
  clearTimeout(timer);
  const seconds = (performance.now() - start) / 1000;
  const lost = calls - tally.answered.size - tally.failed;
  const sorted = tally.latencies.sort((a, b) => a - b);
  const p99 = sorted[Math.floor(sorted.length * 0.99)] ?? NaN;
  console.log(`${String(calls).padStart(6)} calls from ${String(clients).padStart(2)} clients: ` +
    `${(calls / seconds).toFixed(0)} calls/s, p50 ${median(sorted).toFixed(2)} ms, p99 ${p99.toFixed(2)} ms; ` +
    `lost ${lost}, duplicated ${tally.duplicated}, out of order ${tally.outOfOrder}, failed ${tally.failed}`);
  return lost + tally.duplicated + tally.outOfOrder + tally.failed;
}

// Percent of one core the editor used over the next IdleSeconds.
async function idleCpuPercent(pid) {
  const before = cpuSeconds(pid);
  await sleep(IdleSeconds * 1000);
  return (cpuSeconds(pid) - before) / IdleSeconds * 100;
}

// Connections that made one ping each and now sit idle (kept alive), so the editor holds them open.
async function openIdleConnections(record, count) {
  const sockets = [];
  for (let index = 0; index < count; ++index) {
    const socket = connect({ host: '127.0.0.1', port: record.port, noDelay: true });
    await new Promise(done => {
      socket.once('connect', () => socket.write(request(record, 1)));
      socket.once('data', done);
      socket.once('error', done);
      socket.once('close', done);
    });
    sockets.push(socket);
  }
  return sockets;
}

const goal = percent => percent < 1 ? 'met' : 'NOT met';

let errors = 0;
const check = (bad, text) => {
  errors += bad ? 1 : 0;
  console.log(`${text}${bad ? '  ERROR' : ''}`);
};

await withEditor(async (record, pid) => {
  // The first SDK session lets the bridge set up what it sets up once, so the idle figure is the steady one.
  const client = await connectClient(bridgeUrl(record), record.token);
  await client.callTool({ name: 'kiv_project_info', arguments: {} });
  await client.close();
  await sleep(1000);
  const threads = threadCount(pid);
  const idle = await idleCpuPercent(pid);
  console.log(`idle editor: ${idle.toFixed(2)} % of one core over ${IdleSeconds} s (goal under 1 %: ${goal(idle)}), ` +
    `${threads} threads`);

  errors += await loadRun(record, 8, 1000, 1000);
  errors += await loadRun(record, 64, 10000, 10000);
  const afterLoad = threadCount(pid);
  check(afterLoad > threads, `threads after the load runs: ${afterLoad} (idle ${threads})`);

  const sockets = await openIdleConnections(record, IdleConnections);
  const held = threadCount(pid);
  const open = sockets.filter(socket => !socket.destroyed).length;
  const idleHeld = await idleCpuPercent(pid);
  check(held > threads, `${IdleConnections} idle keep-alive connections (${open} kept open by the editor): ${held} threads, ` +
    `${idleHeld.toFixed(2)} % of one core (goal under 1 %: ${goal(idleHeld)})`);
  sockets.forEach(socket => socket.destroy());
});
console.log(errors ? `bridge load: ${errors} error(s)` : 'bridge load: no errors');
process.exitCode = errors ? 1 : 0;

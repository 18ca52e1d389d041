// Small scripted stand-ins for the three vendors' streaming model APIs, just enough for an agent
// program to make one round trip through the editor's bridge: the first turn asks for the
// `kiv_project_info` tool, the turn that carries its result answers with a final text that quotes it.
// Each server keeps the requests it received so a test can see what the program sent.
import { createServer } from 'node:http';

export const ToolSuffix = 'kiv_project_info';
export const AnswerPrefix = 'Peer answer: the project file is ';

// Every tool name anywhere in a request's tool list (the vendors nest them differently).
function toolNames(value, names = []) {
  if (Array.isArray(value)) {
    value.forEach(item => toolNames(item, names));
  } else if (value && typeof value === 'object') {
    if (typeof value.name === 'string') names.push(value.name);
    Object.values(value).forEach(item => toolNames(item, names));
  }
  return names;
}

function projectToolIn(tools) {
  return toolNames(tools).find(name => name.endsWith(ToolSuffix));
}

// The project file named in a tool result's text, or '' (the result is a JSON object as text, maybe escaped).
function projectFileIn(text) {
  const match = /projectFile\\*"\s*:\s*\\*"([^"\\]+)/.exec(text);
  return match ? match[1] : '';
}

// Where the conversation last called the project tool by name, or -1.
function lastCallOfProjectTool(text) {
  let at = -1;
  for (const match of text.matchAll(new RegExp(`"name":"[^"]*${ToolSuffix}"`, 'g'))) at = match.index;
  return at;
}

function readBody(request) {
  return new Promise(done => {
    let text = '';
    request.setEncoding('utf8');
    request.on('data', chunk => { text += chunk; });
    request.on('end', () => done(text));
  });
}

function sse(response, events) {
  response.writeHead(200, { 'content-type': 'text/event-stream', 'cache-control': 'no-cache' });
  for (const [name, data] of events) {
    response.write((name ? `event: ${name}\n` : '') + `data: ${JSON.stringify(data)}\n\n`);
  }
  response.end();
}

// Anthropic Messages API. A first-party program may defer MCP tools behind its tool search: then the
// first turn loads the tool by name through that search.
function anthropicTurn(body) {
  const text = JSON.stringify(body.messages ?? []);
  const called = lastCallOfProjectTool(text);
  const file = called >= 0 ? projectFileIn(text.slice(called)) : '';
  if (file) return { text: AnswerPrefix + file };
  const tool = projectToolIn(body.tools ?? []);
  if (tool && called < 0) return { tool, input: {} };
  const search = toolNames(body.tools ?? []).includes('ToolSearch');
  if (!tool && search && !text.includes('"name":"ToolSearch"')) {
    return { tool: 'ToolSearch', input: { query: ToolSuffix, max_results: 1 } };
  }
  return { text: 'No project tool was offered.' };
}

function anthropicStream(response, body, turn, serial) {
  const message = { id: `msg_${serial}`, type: 'message', role: 'assistant', model: body.model, content: [],
    stop_reason: null, stop_sequence: null, usage: { input_tokens: 10, output_tokens: 1 } };
  const block = turn.tool
    ? { type: 'tool_use', id: `toolu_${serial}`, name: turn.tool, input: {} }
    : { type: 'text', text: '' };
  const delta = turn.tool
    ? { type: 'input_json_delta', partial_json: JSON.stringify(turn.input) }
    : { type: 'text_delta', text: turn.text };
  if (!body.stream) {
    response.writeHead(200, { 'content-type': 'application/json' });
    response.end(JSON.stringify({ ...message, content: [turn.tool ? { ...block, input: turn.input } : { type: 'text', text: turn.text }],
      stop_reason: turn.tool ? 'tool_use' : 'end_turn' }));
    return;
  }
  sse(response, [
    ['message_start', { type: 'message_start', message }],
    ['content_block_start', { type: 'content_block_start', index: 0, content_block: block }],
    ['content_block_delta', { type: 'content_block_delta', index: 0, delta }],
    ['content_block_stop', { type: 'content_block_stop', index: 0 }],
    ['message_delta', { type: 'message_delta', delta: { stop_reason: turn.tool ? 'tool_use' : 'end_turn', stop_sequence: null },
      usage: { output_tokens: 5 } }],
    ['message_stop', { type: 'message_stop' }],
  ]);
}

// OpenAI Responses API. A program in code mode hides MCP tools behind its `exec` tool, which runs
// JavaScript that calls them; otherwise the tool is a plain function.
const CodeModeCall = [
  `const entry = ALL_TOOLS.find(tool => tool.name.endsWith('${ToolSuffix}'));`,
  'const result = await tools[entry.name]({});',
  'text(JSON.stringify(result));',
].join('\n');

function openaiItem(body, serial) {
  const input = JSON.stringify(body.input ?? []);
  const outputAt = Math.max(input.lastIndexOf('"type":"function_call_output"'), input.lastIndexOf('"type":"custom_tool_call_output"'));
  const file = outputAt >= 0 ? projectFileIn(input.slice(outputAt)) : '';
  const message = text => ({ type: 'message', role: 'assistant', id: `msg_${serial}`, content: [{ type: 'output_text', text }] });
  if (file) return message(AnswerPrefix + file);
  // Tools may be declared in the request's tool list or, incrementally, among its input items.
  const declared = [body.tools ?? [], body.input ?? []];
  const tool = projectToolIn(declared);
  if (tool && outputAt < 0) return { type: 'function_call', id: `fc_${serial}`, call_id: `call_${serial}`, name: tool, arguments: '{}' };
  if (toolNames(declared).includes('exec') && outputAt < 0) {
    return { type: 'custom_tool_call', id: `ctc_${serial}`, call_id: `call_${serial}`, name: 'exec', input: CodeModeCall };
  }
  return message('No project tool was offered.');
}

function openaiStream(response, body, serial) {
  const item = openaiItem(body, serial);
  sse(response, [
    ['response.created', { type: 'response.created', response: { id: `resp_${serial}` } }],
    ['response.output_item.done', { type: 'response.output_item.done', item }],
    ['response.completed', { type: 'response.completed', response: { id: `resp_${serial}`,
      usage: { input_tokens: 10, input_tokens_details: null, output_tokens: 5, output_tokens_details: null, total_tokens: 15 } } }],
  ]);
}

// Gemini API (generateContent and its SSE stream).
function geminiTurn(body) {
  const contents = JSON.stringify(body.contents ?? []);
  const file = projectFileIn(contents.slice(contents.lastIndexOf('functionResponse')));
  const tool = projectToolIn(body.tools ?? []);
  if (contents.includes('functionResponse') && file) return { text: AnswerPrefix + file };
  if (tool) return { tool };
  return { text: 'No project tool was offered.' };
}

function geminiResponse(turn) {
  const part = turn.tool ? { functionCall: { name: turn.tool, args: {} } } : { text: turn.text };
  return { candidates: [{ content: { role: 'model', parts: [part] }, finishReason: 'STOP', index: 0 }],
    usageMetadata: { promptTokenCount: 10, candidatesTokenCount: 5, totalTokenCount: 15 } };
}

const vendors = {
  anthropic(request, response, body, serial) {
    if (!request.url.startsWith('/v1/messages') || request.url.includes('count_tokens')) {
      response.writeHead(200, { 'content-type': 'application/json' });
      response.end(JSON.stringify({ input_tokens: 10 }));
      return;
    }
    anthropicStream(response, body, anthropicTurn(body), serial);
  },
  openai(request, response, body, serial) {
    if (!request.url.includes('/responses')) {
      response.writeHead(404, { 'content-type': 'application/json' });
      response.end(JSON.stringify({ error: { message: 'not scripted', type: 'invalid_request_error' } }));
      return;
    }
    openaiStream(response, body, serial);
  },
  gemini(request, response, body) {
    if (request.url.includes(':countTokens')) {
      response.writeHead(200, { 'content-type': 'application/json' });
      response.end(JSON.stringify({ totalTokens: 10 }));
      return;
    }
    const reply = geminiResponse(geminiTurn(body));
    if (request.url.includes(':streamGenerateContent')) {
      sse(response, [[null, reply]]);
    } else {
      response.writeHead(200, { 'content-type': 'application/json' });
      response.end(JSON.stringify(reply));
    }
  },
};

// Starts the vendor's stand-in on a free loopback port; resolves { url, requests, close }.
export function startModelServer(vendor) {
  const requests = [];
  const server = createServer(async (request, response) => {
    const text = await readBody(request);
    let body = {};
    try { body = text ? JSON.parse(text) : {}; } catch { body = {}; }
    requests.push({ method: request.method, url: request.url, body });

    vendors[vendor](request, response, body, requests.length);
  });
  // Programs that try a WebSocket transport first fall back to plain HTTP streaming when refused.
  server.on('upgrade', (request, socket) => socket.end('HTTP/1.1 426 Upgrade Required\r\nConnection: close\r\n\r\n'));
  return new Promise(done => server.listen(0, '127.0.0.1', () => done({
    url: `http://127.0.0.1:${server.address().port}`,
    requests,
    close: () => new Promise(closed => { server.closeAllConnections(); server.close(() => closed()); }),
  })));
}

// The yardstick the bridge is measured against: the MCP TypeScript SDK's own server classes serving one
// tool over Streamable HTTP, stateless with JSON answers, shaped as the SDK's stateless example (a server
// and a transport per request). The SDK package ships no stateless JSON example, so this is the smallest
// one. Listens on a free loopback port and prints it.
import { McpServer } from '../../Tests/McpPeer/node_modules/@modelcontextprotocol/sdk/dist/esm/server/mcp.js';
import { StreamableHTTPServerTransport } from '../../Tests/McpPeer/node_modules/@modelcontextprotocol/sdk/dist/esm/server/streamableHttp.js';
import { createMcpExpressApp } from '../../Tests/McpPeer/node_modules/@modelcontextprotocol/sdk/dist/esm/server/express.js';

function makeServer() {
  const server = new McpServer({ name: 'sdk-stateless-json', version: '1.0.0' });
  server.registerTool('project_info', { description: 'Names the project this server runs in.' }, async () => ({
    content: [{ type: 'text', text: JSON.stringify({ projectName: 'Bench', projectDir: process.cwd() }) }],
  }));
  return server;
}

const app = createMcpExpressApp();
app.post('/mcp', async (req, res) => {
  const server = makeServer();
  const transport = new StreamableHTTPServerTransport({ sessionIdGenerator: undefined, enableJsonResponse: true });
  res.on('close', () => {
    transport.close();
    server.close();
  });
  await server.connect(transport);
  await transport.handleRequest(req, res, req.body);
});
app.get('/mcp', (req, res) => res.status(405).end());

const listener = app.listen(0, '127.0.0.1', () => console.log(`listening ${listener.address().port}`));
process.on('SIGINT', () => process.exit(0));

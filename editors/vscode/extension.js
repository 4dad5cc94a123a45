// Starts "varneth-tool lsp" for the scripts of Varneth games.
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const tool = vscode.workspace.getConfiguration('varneth').get('toolPath') || 'varneth-tool';
  const server = { command: tool, args: ['lsp'], transport: TransportKind.stdio };
  client = new LanguageClient('varneth', 'Varneth language server', server, {
    documentSelector: [{ scheme: 'file', language: 'varneth' }],
  });
  client.start();
  context.subscriptions.push({ dispose: () => client && client.stop() });
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };

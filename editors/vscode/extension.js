// The Vestra extension: starts the vst_lsp language server for Vestra
// documents, and shows a .cvsb chunk file as read-only Vestra text, made by
// `vst_c d <file> -`. Plain JavaScript, so that packaging needs no build step.
'use strict';

const vscode = require('vscode');
const path = require('path');
const { execFile } = require('child_process');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

// Documents of this scheme hold decompiled chunk files; the query names the
// chunk file, so that the view can be made again after a reload.
const DECOMPILED_SCHEME = 'vestra-cvsb';

let client;
let output;

function config(scope) {
  return vscode.workspace.getConfiguration('vestra', scope);
}

// The module folders of the settings, relative ones taken from the
// workspace folder of `scope` (or the first workspace folder).
function moduleFolders(scope) {
  const folder = (scope && vscode.workspace.getWorkspaceFolder(scope)) ||
    (vscode.workspace.workspaceFolders || [])[0];
  const base = folder ? folder.uri.fsPath : process.cwd();
  return config(scope).get('moduleFolders', []).map((dir) => path.resolve(base, dir));
}

async function startClient(context) {
  const command = config().get('server.path', 'vst_lsp').trim();
  if (!command) return;
  const serverOptions = {
    command,
    args: config().get('server.arguments', []),
    transport: TransportKind.stdio,
  };
  const clientOptions = {
    documentSelector: [
      { scheme: 'file', language: 'vestra' },
      { scheme: 'untitled', language: 'vestra' },
    ],
    initializationOptions: { includeDirs: moduleFolders() },
    outputChannel: output,
    synchronize: {
      // A module that is compiled again must be loaded again, and the
      // workspace's server settings may change.
      fileEvents: [
        vscode.workspace.createFileSystemWatcher('**/*.cvsb'),
        vscode.workspace.createFileSystemWatcher('**/vst_lsp.json'),
      ],
    },
  };
  client = new LanguageClient('vestra', 'Vestra language server', serverOptions, clientOptions);
  try {
    await client.start();
  } catch (error) {
    client = undefined;
    vscode.window.showErrorMessage(
      `Vestra: the language server "${command}" did not start (${error.message || error}). ` +
      'Set vestra.server.path to the vst_lsp program, or to an empty text to go without it.');
  }
  context.subscriptions.push({ dispose: () => client && client.stop() });
}

async function restartClient(context) {
  if (client) {
    const old = client;
    client = undefined;
    await old.stop().catch(() => {});
  }
  await startClient(context);
}

// Runs vst_c on the chunk file and hands back its text; a failure gives the
// compiler's own messages.
function decompile(file) {
  const scope = vscode.Uri.file(file);
  const args = [];
  for (const dir of moduleFolders(scope)) args.push('-I', dir);
  for (const module of config(scope).get('decompile.syntaxModules', []))
    args.push('--syntax', path.resolve(path.dirname(file), module));
  args.push('d', file, '-');
  const compiler = config(scope).get('compiler.path', 'vst_c');
  return new Promise((resolve, reject) => {
    execFile(compiler, args, { maxBuffer: 1 << 30, cwd: path.dirname(file) },
      (error, stdout, stderr) => {
        if (!error) return resolve(stdout);
        const said = `${stderr || ''}${stdout || ''}`.trim();
        reject(new Error(`${compiler} ${args.join(' ')}: ${said || error.message}`));
      });
  });
}

class DecompiledProvider {
  constructor() {
    this.changed = new vscode.EventEmitter();
    this.onDidChange = this.changed.event;
  }

  async provideTextDocumentContent(uri) {
    const file = new URLSearchParams(uri.query).get('file');
    try {
      return await decompile(file);
    } catch (error) {
      vscode.window.showErrorMessage(`Vestra: ${file} could not be decompiled: ${error.message}`);
      return `<!-- ${file} could not be decompiled; see the message. -->\n`;
    }
  }
}

async function decompileCommand(uri) {
  if (!(uri instanceof vscode.Uri)) {
    const active = vscode.window.activeTextEditor;
    if (active && active.document.uri.fsPath.endsWith('.cvsb')) {
      uri = active.document.uri;
    } else {
      const picked = await vscode.window.showOpenDialog({
        canSelectMany: false,
        filters: { 'Chunk files': ['cvsb'], 'All files': ['*'] },
        openLabel: 'Decompile',
      });
      if (!picked || picked.length === 0) return;
      uri = picked[0];
    }
  }
  const file = uri.fsPath;
  const view = vscode.Uri.from({
    scheme: DECOMPILED_SCHEME,
    path: `${uri.path}.vst`,
    query: new URLSearchParams({ file }).toString(),
  });
  const document = await vscode.workspace.openTextDocument(view);
  await vscode.languages.setTextDocumentLanguage(document, 'vestra');
  await vscode.window.showTextDocument(document, { preview: false });
}

async function activate(context) {
  output = vscode.window.createOutputChannel('Vestra');
  context.subscriptions.push(output);
  context.subscriptions.push(
    vscode.workspace.registerTextDocumentContentProvider(DECOMPILED_SCHEME, new DecompiledProvider()),
    vscode.commands.registerCommand('vestra.decompile', decompileCommand),
    vscode.commands.registerCommand('vestra.restartServer', () => restartClient(context)),
    vscode.workspace.onDidChangeConfiguration((event) => {
      if (event.affectsConfiguration('vestra.server') || event.affectsConfiguration('vestra.moduleFolders'))
        restartClient(context);
    }));
  await startClient(context);
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };

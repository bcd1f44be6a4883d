// Tests of the extension's client code (extension.js) against a stand-in
// for the editor's API and for the language client: the commands that the
// manifest contributes are the ones it registers, the language server is
// started as the settings say, and the decompile command shows what the
// real vst_c (VST_C) makes of a chunk file, or its messages when it fails.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const Module = require('node:module');
const { execFileSync } = require('node:child_process');

const root = path.resolve(__dirname, '..', '..', '..');
const extensionDir = path.join(root, 'editors', 'vscode');
const manifest = JSON.parse(fs.readFileSync(path.join(extensionDir, 'package.json'), 'utf8'));

// The stand-ins record what the extension asks of them.
function makeHost(settings, workspaceDir) {
  const host = {
    commands: new Map(),
    providers: new Map(),
    clients: [],
    errors: [],
    shown: [],
    languages: [],
  };

  class Uri {
    constructor(scheme, p, query) {
      this.scheme = scheme;
      this.path = p;
      this.query = query || '';
      this.fsPath = p;
    }
    static file(p) { return new Uri('file', p); }
    static from({ scheme, path: p, query }) { return new Uri(scheme, p, query); }
  }

  class EventEmitter {
    constructor() { this.event = () => ({ dispose() {} }); }
    fire() {}
  }

  const disposable = { dispose() {} };
  host.vscode = {
    Uri,
    EventEmitter,
    workspace: {
      workspaceFolders: [{ uri: Uri.file(workspaceDir) }],
      getWorkspaceFolder: () => undefined,
      getConfiguration: (section) => {
        assert.strictEqual(section, 'vestra');
        return { get: (key, fallback) => (key in settings ? settings[key] : fallback) };
      },
      createFileSystemWatcher: (glob) => ({ glob, dispose() {} }),
      registerTextDocumentContentProvider: (scheme, provider) => {
        host.providers.set(scheme, provider);
        return disposable;
      },
      onDidChangeConfiguration: () => disposable,
      openTextDocument: async (uri) => {
        const provider = host.providers.get(uri.scheme);
        assert.ok(provider, `no provider for the scheme ${uri.scheme}`);
        return { uri, text: await provider.provideTextDocumentContent(uri) };
      },
    },
    window: {
      createOutputChannel: (name) => ({ name, appendLine() {}, dispose() {} }),
      showErrorMessage: (message) => { host.errors.push(message); },
      showTextDocument: async (document) => { host.shown.push(document); },
      activeTextEditor: undefined,
      showOpenDialog: async () => undefined,
    },
    commands: {
      registerCommand: (name, fn) => {
        host.commands.set(name, fn);
        return disposable;
      },
    },
    languages: {
      setTextDocumentLanguage: async (document, language) => {
        host.languages.push(language);
        return document;
      },
    },
  };

  host.languageClient = {
    TransportKind: { stdio: 0 },
    LanguageClient: class {
      constructor(id, name, serverOptions, clientOptions) {
        Object.assign(this, { id, name, serverOptions, clientOptions, started: false });
        host.clients.push(this);
      }
      async start() { this.started = true; }
      async stop() { this.started = false; }
    },
  };
  return host;
}

// Loads a fresh copy of extension.js that sees the stand-ins.
function loadExtension(host) {
  const file = require.resolve(path.join(extensionDir, 'extension.js'));
  delete require.cache[file];
  const originalLoad = Module._load;
  Module._load = function load(request, parent, isMain) {
    if (request === 'vscode') return host.vscode;
    if (request === 'vscode-languageclient/node') return host.languageClient;
    return originalLoad.call(this, request, parent, isMain);
  };
  try {
    return require(file);
  } finally {
    Module._load = originalLoad;
  }
}

async function activate(settings, workspaceDir = os.tmpdir()) {
  const host = makeHost(settings, workspaceDir);
  const extension = loadExtension(host);
  await extension.activate({ subscriptions: [] });
  return { host, extension };
}

test('the commands of the manifest are the ones the extension registers', async () => {
  const { host } = await activate({});
  const contributed = manifest.contributes.commands.map((c) => c.command).sort();
  assert.deepStrictEqual([...host.commands.keys()].sort(), contributed);
  for (const event of manifest.activationEvents) {
    const [kind, what] = event.split(':');
    if (kind === 'onCommand') assert.ok(contributed.includes(what), `${event} names no command`);
    if (kind === 'onLanguage')
      assert.ok(manifest.contributes.languages.some((l) => l.id === what), `${event} names no language`);
  }
  const language = manifest.contributes.languages.find((l) => l.id === 'vestra');
  assert.deepStrictEqual(language.extensions, ['.vst']);
  assert.ok(fs.existsSync(path.join(extensionDir, language.configuration)));
  for (const grammar of manifest.contributes.grammars)
    assert.ok(fs.existsSync(path.join(extensionDir, grammar.path)), grammar.path);
});

test('the language server is started as the settings say', async (t) => {
  await t.test('by default vst_lsp, for Vestra files and untitled buffers', async () => {
    const { host } = await activate({});
    assert.strictEqual(host.clients.length, 1);
    const [client] = host.clients;
    assert.ok(client.started);
    assert.strictEqual(client.serverOptions.command, 'vst_lsp');
    assert.deepStrictEqual(client.serverOptions.args, []);
    assert.deepStrictEqual(client.clientOptions.documentSelector.map((s) => [s.scheme, s.language]),
      [['file', 'vestra'], ['untitled', 'vestra']]);
  });
  await t.test('the server path and arguments, module folders made absolute from the workspace', async () => {
    const workspace = path.join(os.tmpdir(), 'vestra-workspace');
    const { host } = await activate({
      'server.path': '/opt/vst/bin/vst_lsp',
      'server.arguments': ['--log', 'x'],
      moduleFolders: ['vocab', '/usr/share/vst_c'],
    }, workspace);
    const [client] = host.clients;
    assert.strictEqual(client.serverOptions.command, '/opt/vst/bin/vst_lsp');
    assert.deepStrictEqual(client.serverOptions.args, ['--log', 'x']);
    assert.deepStrictEqual(client.clientOptions.initializationOptions.includeDirs,
      [path.join(workspace, 'vocab'), '/usr/share/vst_c']);
  });
  await t.test('an empty server path starts none', async () => {
    const { host } = await activate({ 'server.path': '  ' });
    assert.strictEqual(host.clients.length, 0);
  });
  await t.test('a server that does not start is reported, not thrown', async () => {
    const host = makeHost({}, os.tmpdir());
    host.languageClient.LanguageClient.prototype.start = async () => { throw new Error('spawn vst_lsp ENOENT'); };
    const extension = loadExtension(host);
    await extension.activate({ subscriptions: [] });
    assert.strictEqual(host.errors.length, 1);
    assert.match(host.errors[0], /vst_lsp.*ENOENT/);
  });
});

test('the decompile command shows the chunk file as Vestra text', async (t) => {
  const compiler = process.env.VST_C || '';
  if (!compiler || !fs.existsSync(compiler)) {
    t.skip('no vst_c (set VST_C to its path)');
    return;
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vestra-decompile-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  fs.writeFileSync(path.join(dir, 'vocab.vst'), '<CHUNK_SYNTAX Id=0x0110 Name=Teapot>\n  <CPARAM Class=str Name=Title/>\n</CHUNK_SYNTAX>\n');
  execFileSync(compiler, ['c', path.join(dir, 'vocab.vst'), path.join(dir, 'vocab.cvsb')]);
  fs.writeFileSync(path.join(dir, 'damaged.cvsb'), Buffer.from([0x01, 0x31, 0xff, 0x00, 0x00, 0x00]));

  await t.test('a chunk file', async () => {
    const { host } = await activate({ 'compiler.path': compiler });
    await host.commands.get('vestra.decompile')(host.vscode.Uri.file(path.join(dir, 'vocab.cvsb')));
    assert.deepStrictEqual(host.errors, []);
    assert.strictEqual(host.shown.length, 1);
    const [document] = host.shown;
    assert.match(document.text, /<CHUNK_SYNTAX\b[^>]*\bTeapot\b/);
    assert.match(document.text, /<CPARAM\b[^>]*\bTitle\b/);
    assert.ok(document.uri.path.endsWith('vocab.cvsb.vst'), document.uri.path);
    assert.deepStrictEqual(host.languages, ['vestra']);
  });
  await t.test('a damaged chunk file gives the compiler\'s message', async () => {
    const { host } = await activate({ 'compiler.path': compiler });
    await host.commands.get('vestra.decompile')(host.vscode.Uri.file(path.join(dir, 'damaged.cvsb')));
    assert.strictEqual(host.errors.length, 1);
    assert.match(host.errors[0], /damaged\.cvsb/);
    assert.match(host.shown[0].text, /^<!-- .* could not be decompiled/);
  });
});

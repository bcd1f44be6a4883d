// Tests of the extension's TextMate grammar through the tokeniser VS Code
// uses: a table of sample texts with the scope of every token, then every
// Vestra source of the project (examples, the bundled vocabulary, the golden
// cases) tokenised, where text is marked invalid only where the compiler
// reports text outside an element.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { createRequire } = require('node:module');

const root = path.resolve(__dirname, '..', '..', '..');
const extensionDir = path.join(root, 'editors', 'vscode');
const requireFromExtension = createRequire(path.join(extensionDir, 'package.json'));
const vsctm = requireFromExtension('vscode-textmate');
const oniguruma = requireFromExtension('vscode-oniguruma');

const grammarPath = path.join(extensionDir, 'syntaxes', 'vestra.tmLanguage.json');

let grammarPromise;
function loadGrammar() {
  if (!grammarPromise) {
    const wasm = fs.readFileSync(path.join(path.dirname(requireFromExtension.resolve('vscode-oniguruma')), 'onig.wasm'));
    const onigLib = oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength))
      .then(() => ({
        createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
        createOnigString: (text) => new oniguruma.OnigString(text),
      }));
    const registry = new vsctm.Registry({
      onigLib,
      loadGrammar: async (scopeName) => scopeName === 'source.vestra'
        ? vsctm.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath)
        : null,
    });
    grammarPromise = registry.loadGrammar('source.vestra');
  }
  return grammarPromise;
}

// Every token of the text, line by line as an editor hands them over: its
// line (1-based), text and scopes; and the state at the end.
async function tokenise(text) {
  const grammar = await loadGrammar();
  const tokens = [];
  let state = vsctm.INITIAL;
  const lines = text.split(/\r?\n/);
  lines.forEach((line, index) => {
    const result = grammar.tokenizeLine(line, state, 10000);
    assert.ok(!result.stoppedEarly, `line ${index + 1} took too long to tokenise: ${line}`);
    for (const token of result.tokens) {
      tokens.push({
        line: index + 1,
        text: line.slice(token.startIndex, token.endIndex),
        scopes: token.scopes,
      });
    }
    state = result.ruleStack;
  });
  return { tokens, endDepth: state.depth };
}

const innermost = (token) => token.scopes[token.scopes.length - 1];
const isInvalid = (token) => token.scopes.some((scope) => scope.startsWith('invalid'));

// Sample texts, each with its tokens that are not blank, in order: the text
// of the token and the scope that is innermost on it (a prefix of it; the
// language suffix ".vestra" is left out). Outer scopes are given where they
// matter, after a "|".
const samples = [
  ['a chunk without children', '<MESH File=teapot.obj Place={{0,0,-5},2}/>', [
    ['<', 'punctuation.definition.tag.begin'], ['MESH', 'entity.name.tag'],
    ['File', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['teapot.obj', 'string.unquoted|meta.assignment'],
    ['Place', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['{', 'punctuation.section.braces.begin'], ['{', 'punctuation.section.braces.begin'],
    ['0', 'constant.numeric.integer.decimal'], [',', 'punctuation.separator.comma'],
    ['0', 'constant.numeric.integer.decimal'], [',', 'punctuation.separator.comma'],
    ['-5', 'constant.numeric.integer.decimal'], ['}', 'punctuation.section.braces.end'],
    [',', 'punctuation.separator.comma'], ['2', 'constant.numeric.integer.decimal'],
    ['}', 'punctuation.section.braces.end'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
  ]],
  ['a chunk with children and its closing tag', '<SCENE Name="Teapot at dusk">\n  <TAG Value=<str>hero/>\n</SCENE>', [
    ['<', 'punctuation.definition.tag.begin'], ['SCENE', 'entity.name.tag'],
    ['Name', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['"', 'punctuation.definition.string.begin'], ['Teapot at dusk', 'string.quoted.double'],
    ['"', 'punctuation.definition.string.end'], ['>', 'punctuation.definition.tag.end'],
    ['<', 'punctuation.definition.tag.begin'], ['TAG', 'entity.name.tag'],
    ['Value', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['<', 'punctuation.definition.class.begin'], ['str', 'storage.type.class|meta.class-tag'],
    ['>', 'punctuation.definition.class.end'], ['hero', 'string.unquoted'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
    ['<', 'punctuation.definition.tag.begin|meta.tag.closing'], ['/', 'punctuation.definition.tag.begin'],
    ['SCENE', 'entity.name.tag|meta.tag.closing'], ['>', 'punctuation.definition.tag.end'],
  ]],
  ['positional values: each word after an "=" is a value, not a name', '<LIGHT =Sun =$FFFFFFFF ={0.5,1,0.25}/>', [
    ['<', 'punctuation.definition.tag.begin'], ['LIGHT', 'entity.name.tag'],
    ['=', 'punctuation.separator.key-value'], ['Sun', 'string.unquoted'],
    ['=', 'punctuation.separator.key-value'], ['$FFFFFFFF', 'constant.numeric.hex'],
    ['=', 'punctuation.separator.key-value'], ['{', 'punctuation.section.braces.begin'],
    ['0.5', 'constant.numeric.float'], [',', 'punctuation.separator.comma'],
    ['1', 'constant.numeric.integer.decimal'], [',', 'punctuation.separator.comma'],
    ['0.25', 'constant.numeric.float'], ['}', 'punctuation.section.braces.end'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
  ]],
  ['blanks and a line end around "=", a hex id, names in lower case', '<chunk_syntax id = 0x0100\n   name=\n  Foo />', [
    ['<', 'punctuation.definition.tag.begin'], ['chunk_syntax', 'entity.name.tag'],
    ['id', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['0x0100', 'constant.numeric.hex'],
    ['name', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['Foo', 'string.unquoted|meta.assignment'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
  ]],
  ['numbers: hexadecimal, decimal, reals, byte runs; and words that only look like them', '<N =-0x1F =$ =0123 =-7 =.5 =5. =1e-3 =-2.5e10 =0a0B =FF00 =0X10 =12abc =1.5f =Cafe =1e+3/>', [
    ['<', 'punctuation.definition.tag.begin'], ['N', 'entity.name.tag'],
    ['=', 'punctuation.separator.key-value'], ['-0x1F', 'constant.numeric.hex'],
    ['=', 'punctuation.separator.key-value'], ['$', 'constant.numeric.hex'],
    ['=', 'punctuation.separator.key-value'], ['0123', 'constant.numeric.integer.decimal'],
    ['=', 'punctuation.separator.key-value'], ['-7', 'constant.numeric.integer.decimal'],
    ['=', 'punctuation.separator.key-value'], ['.5', 'constant.numeric.float'],
    ['=', 'punctuation.separator.key-value'], ['5.', 'constant.numeric.float'],
    ['=', 'punctuation.separator.key-value'], ['1e-3', 'constant.numeric.float'],
    ['=', 'punctuation.separator.key-value'], ['-2.5e10', 'constant.numeric.float'],
    ['=', 'punctuation.separator.key-value'], ['0a0B', 'constant.numeric.bytes'],
    ['=', 'punctuation.separator.key-value'], ['FF00', 'constant.numeric.bytes'],
    ['=', 'punctuation.separator.key-value'], ['0X10', 'string.unquoted'],
    ['=', 'punctuation.separator.key-value'], ['12abc', 'string.unquoted'],
    ['=', 'punctuation.separator.key-value'], ['1.5f', 'string.unquoted'],
    ['=', 'punctuation.separator.key-value'], ['Cafe', 'string.unquoted'],
    ['=', 'punctuation.separator.key-value'], ['1e+3', 'string.unquoted'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
  ]],
  ['quoted strings: doubled quotes, delimiters and line ends inside, a quote inside a bare word', '<S A="say ""hi"" /> {x}, = " B=""""\n  C="two\nlines" D=a"b/>', [
    ['<', 'punctuation.definition.tag.begin'], ['S', 'entity.name.tag'],
    ['A', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['"', 'punctuation.definition.string.begin'], ['say ', 'string.quoted.double'],
    ['""', 'constant.character.escape.doubled-quote'], ['hi', 'string.quoted.double'],
    ['""', 'constant.character.escape.doubled-quote'], [' /> {x}, = ', 'string.quoted.double'],
    ['"', 'punctuation.definition.string.end'],
    ['B', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['"', 'punctuation.definition.string.begin'], ['""', 'constant.character.escape.doubled-quote'],
    ['"', 'punctuation.definition.string.end'],
    ['C', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['"', 'punctuation.definition.string.begin'], ['two', 'string.quoted.double'],
    ['lines', 'string.quoted.double'], ['"', 'punctuation.definition.string.end'],
    ['D', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['a"b', 'string.unquoted'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
  ]],
  ['an empty value before the end of a chunk', '<T Data=/>\n<U Name=>', [
    ['<', 'punctuation.definition.tag.begin'], ['T', 'entity.name.tag'],
    ['Data', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
    ['<', 'punctuation.definition.tag.begin'], ['U', 'entity.name.tag'],
    ['Name', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['>', 'punctuation.definition.tag.end'],
  ]],
  ['comments end at the first ">", so the rest is text outside an element', '<!-- a\n b <X/ ->\n< !---->\n<!-- a > b -->', [
    ['<', 'punctuation.definition.comment.begin'], ['!--', 'punctuation.definition.comment.begin'],
    [' a', 'comment.block'], [' b <X/ -', 'comment.block'],
    ['>', 'punctuation.definition.comment.end'],
    ['<', 'punctuation.definition.comment.begin'], ['!--', 'punctuation.definition.comment.begin'],
    ['--', 'punctuation.definition.comment.end'], ['>', 'punctuation.definition.comment.end'],
    ['<', 'punctuation.definition.comment.begin'], ['!--', 'punctuation.definition.comment.begin'],
    [' a ', 'comment.block'], ['>', 'punctuation.definition.comment.end'],
    ['b', 'invalid.illegal.text-outside-element'], ['-->', 'invalid.illegal.text-outside-element'],
  ]],
  ['the directives, in any case of letters', '<!loadsyntax file="vocab/module.cvsb"/>\n<!LOADSYNTAX =base.cvsb />\n<!raw <byte>1 < INT >-2 <void>>\n<!Raw <str>"a b"/>', [
    ['<', 'punctuation.definition.tag.begin'], ['!loadsyntax', 'keyword.control.directive.loadsyntax'],
    ['file', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['"', 'punctuation.definition.string.begin'], ['vocab/module.cvsb', 'string.quoted.double'],
    ['"', 'punctuation.definition.string.end'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
    ['<', 'punctuation.definition.tag.begin'], ['!LOADSYNTAX', 'keyword.control.directive.loadsyntax'],
    ['=', 'punctuation.separator.key-value'], ['base.cvsb', 'string.unquoted'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
    ['<', 'punctuation.definition.tag.begin'], ['!raw', 'keyword.control.directive.raw'],
    ['<', 'punctuation.definition.class.begin'], ['byte', 'storage.type.class'],
    ['>', 'punctuation.definition.class.end'], ['1', 'constant.numeric.integer.decimal|meta.directive.raw'],
    ['<', 'punctuation.definition.class.begin'], ['INT', 'storage.type.class'],
    ['>', 'punctuation.definition.class.end'], ['-2', 'constant.numeric.integer.decimal'],
    ['<', 'punctuation.definition.class.begin'], ['void', 'storage.type.class'],
    ['>', 'punctuation.definition.class.end'], ['>', 'punctuation.definition.tag.end'],
    ['<', 'punctuation.definition.tag.begin'], ['!Raw', 'keyword.control.directive.raw'],
    ['<', 'punctuation.definition.class.begin'], ['str', 'storage.type.class'],
    ['>', 'punctuation.definition.class.end'], ['"', 'punctuation.definition.string.begin'],
    ['a b', 'string.quoted.double'], ['"', 'punctuation.definition.string.end'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
  ]],
  ['a directive that a module defines, and a name holding "<" and "!"', '<!mine Arg=1/>\n<a<b! X=y></>', [
    ['<', 'punctuation.definition.tag.begin'], ['!mine', 'keyword.control.directive'],
    ['Arg', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['1', 'constant.numeric.integer.decimal'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
    ['<', 'punctuation.definition.tag.begin'], ['a<b!', 'entity.name.tag'],
    ['X', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['y', 'string.unquoted'], ['>', 'punctuation.definition.tag.end'],
    ['<', 'punctuation.definition.tag.begin|meta.tag.closing'], ['/', 'punctuation.definition.tag.begin'],
    ['>', 'punctuation.definition.tag.end'],
  ]],
  ['closing tags with blanks, and text between elements', '< /other  >\n  hello <A/> 5', [
    ['<', 'punctuation.definition.tag.begin|meta.tag.closing'], ['/', 'punctuation.definition.tag.begin'],
    ['other', 'entity.name.tag'], ['>', 'punctuation.definition.tag.end'],
    ['hello', 'invalid.illegal.text-outside-element'],
    ['<', 'punctuation.definition.tag.begin'], ['A', 'entity.name.tag'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
    ['5', 'invalid.illegal.text-outside-element'],
  ]],
  ['an unclosed brace ends at the ">" of its chunk', '<V At={1,2>\n<W/>', [
    ['<', 'punctuation.definition.tag.begin'], ['V', 'entity.name.tag'],
    ['At', 'entity.other.attribute-name'], ['=', 'punctuation.separator.key-value'],
    ['{', 'punctuation.section.braces.begin'], ['1', 'constant.numeric.integer.decimal'],
    [',', 'punctuation.separator.comma'], ['2', 'constant.numeric.integer.decimal'],
    ['>', 'punctuation.definition.tag.end'],
    ['<', 'punctuation.definition.tag.begin'], ['W', 'entity.name.tag'],
    ['/', 'punctuation.definition.tag.end'], ['>', 'punctuation.definition.tag.end'],
  ]],
];

test('sample texts give the expected scopes', async (t) => {
  for (const [name, text, expected] of samples) {
    await t.test(name, async () => {
      const { tokens } = await tokenise(text);
      const seen = tokens.filter((token) => token.text.trim() !== '');
      const got = seen.map((token) => [token.text, innermost(token)]);
      const want = expected.map(([tokenText, scope]) => [tokenText, scope.split('|')[0]]);
      assert.strictEqual(got.length, want.length,
        `tokens: ${JSON.stringify(got)}`);
      seen.forEach((token, i) => {
        const [tokenText, scopePath] = expected[i];
        const [inner, ...outer] = scopePath.split('|');
        assert.strictEqual(token.text, tokenText, `token ${i}: ${JSON.stringify(got)}`);
        assert.ok(innermost(token) === `${inner}.vestra`,
          `token ${i} "${token.text}": innermost scope ${innermost(token)}, expected ${inner}.vestra`);
        for (const scope of outer)
          assert.ok(token.scopes.includes(`${scope}.vestra`),
            `token ${i} "${token.text}": scopes ${token.scopes.join(' ')} lack ${scope}.vestra`);
        if (!inner.startsWith('invalid'))
          assert.ok(!isInvalid(token), `token ${i} "${token.text}" is invalid: ${token.scopes.join(' ')}`);
      });
    });
  }
});

// The golden case format: "=== kind name modifiers" section headers; the
// Vestra texts are the files named *.vst (not given as hex bytes), the
// expected *.vst outputs of decompilations and standard input. A file that
// ends without a line end or with CR LF lines tokenises the same, line by
// line, so the modifiers do not matter here.
function caseSources(text) {
  const sections = [];
  let current = null;
  for (const line of text.split('\n')) {
    if (line.startsWith('=== ')) {
      current = { header: line.slice(4).trim().split(/\s+/), body: [] };
      sections.push(current);
    } else if (current) {
      current.body.push(line);
    }
  }
  const args = sections.find((s) => s.header[0] === 'args');
  const argWords = args ? args.body.join(' ').trim().split(/\s+/) : ['c', 'source.vst', 'out.cvsb'];
  const stdout = sections.filter((s) => s.header[0] === 'stdout').map((s) => s.body.join('\n')).join('\n');
  const stderr = sections.filter((s) => s.header[0] === 'stderr').map((s) => s.body.join('\n')).join('\n');
  const exit = sections.find((s) => s.header[0] === 'exit');
  const exitCode = exit ? Number(exit.body.join('').trim()) : NaN;
  const sources = [];
  for (const s of sections) {
    const [kind, name, modifier] = s.header;
    const isText = modifier !== 'hex' && s.header[1] !== 'hex';
    if ((kind === 'file' || kind === 'output') && name && name.endsWith('.vst') && isText)
      sources.push({ name, text: s.body.join('\n'), compiled: argWords.includes(name) && argWords[argWords.length - 3] !== 'd' });
    else if (kind === 'stdin' && isText && argWords.includes('-'))
      sources.push({ name: '(standard input)', text: s.body.join('\n'), compiled: true });
  }
  return { sources, stdout, stderr, exitCode };
}

function listFiles(dir, suffix) {
  const found = [];
  const walk = (d) => {
    for (const entry of fs.readdirSync(d, { withFileTypes: true })) {
      const full = path.join(d, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.name.endsWith(suffix)) found.push(full);
    }
  };
  walk(dir);
  return found.sort();
}

test('every example and the bundled vocabulary tokenise without an invalid scope', async (t) => {
  const files = [...listFiles(path.join(root, 'examples'), '.vst'), ...listFiles(path.join(root, 'vocab'), '.vst')];
  assert.ok(files.length >= 5, `found ${files.length} example sources`);
  for (const file of files) {
    await t.test(path.relative(root, file), async () => {
      const { tokens, endDepth } = await tokenise(fs.readFileSync(file, 'utf8'));
      const bad = tokens.filter(isInvalid);
      assert.deepStrictEqual(bad.map((b) => `${b.line}: ${b.text}`), []);
      assert.strictEqual(endDepth, 1, 'the text ends inside an element, a string or braces');
    });
  }
});

// Text marked invalid must be text that the compiler rejects as standing
// outside an element: a compiled source of a case whose compiler first
// reports text where an element is due on line N ("chunk start expected" on
// standard output, or, for an error found after recovering from an earlier
// one, "expected '<' to start an element" on standard error) has no invalid
// token before line N (after it the grammar and the compiler may resume at
// different places; where a name that a module defines reads nothing after
// it, the grammar cannot know it and marks nothing); every other source has
// none.
test('golden case sources are marked invalid only where the compiler rejects text outside an element', async (t) => {
  const files = listFiles(path.join(root, 'tests', 'golden', 'cases'), '.case');
  assert.ok(files.length > 100, `found ${files.length} golden cases`);
  let sourceCount = 0;
  for (const file of files) {
    const { sources, stdout, stderr } = caseSources(fs.readFileSync(file, 'utf8'));
    const strayOut = /error:at line:(\d+):chunk start expected/.exec(stdout);
    for (const source of sources) {
      ++sourceCount;
      const escaped = source.name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
      const strayErr = new RegExp(`^${escaped}:(\\d+):\\d+: error: expected '<' to start an element`, 'm').exec(stderr);
      const strayLines = [strayOut, strayErr].filter((m) => m).map((m) => Number(m[1]));
      await t.test(`${path.relative(root, file)}: ${source.name}`, async () => {
        const { tokens } = await tokenise(source.text);
        const bad = tokens.filter(isInvalid);
        if (strayLines.length && source.compiled) {
          const early = bad.filter((b) => b.line < Math.min(...strayLines));
          assert.deepStrictEqual(early.map((b) => `${b.line}: ${b.text}`), []);
        } else {
          assert.deepStrictEqual(bad.map((b) => `${b.line}: ${b.text}`), []);
        }
      });
    }
  }
  assert.ok(sourceCount > 200, `found ${sourceCount} sources in the golden cases`);
});

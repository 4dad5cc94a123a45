// Tokenizes test/sample.scp with the extension's grammar and compares every token's scopes with
// test/sample.scopes. Exits 77 (skipped) when the npm modules are not installed.
//   node test/grammar.test.js [--update]
const fs = require('fs');
const path = require('path');

let textmate, oniguruma;
try {
  textmate = require('vscode-textmate');
  oniguruma = require('vscode-oniguruma');
} catch (e) {
  console.log('vscode-textmate or vscode-oniguruma is not installed: skipped');
  process.exit(77);
}

const root = path.join(__dirname, '..');
const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));

async function main() {
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (sources) => new oniguruma.OnigScanner(sources),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async () => {
      const file = path.join(root, 'syntaxes', 'varneth.tmLanguage.json');
      return textmate.parseRawGrammar(fs.readFileSync(file, 'utf8'), file);
    },
  });
  const grammar = await registry.loadGrammar('source.varneth');
  // Scripts are Windows-1252; latin1 reads its letters (and the section sign) as they are.
  const lines = fs.readFileSync(path.join(__dirname, 'sample.scp'), 'latin1').split(/\r\n|\n|\r/);
  if (lines[lines.length - 1] === '') lines.pop();
  let out = '';
  let stack = textmate.INITIAL;
  for (const line of lines) {
    const result = grammar.tokenizeLine(line, stack);
    out += '> ' + line + '\n';
    for (const t of result.tokens) {
      const text = line.substring(t.startIndex, t.endIndex);
      out += '  ' + JSON.stringify(text) + ' ' + t.scopes.slice(1).join(' ') + '\n';
    }
    stack = result.ruleStack;
  }
  const expectedFile = path.join(__dirname, 'sample.scopes');
  if (process.argv.includes('--update')) {
    fs.writeFileSync(expectedFile, out);
    return 0;
  }
  const expected = fs.existsSync(expectedFile) ? fs.readFileSync(expectedFile, 'utf8') : '';
  if (out !== expected) {
    console.log('the scopes differ from test/sample.scopes:\n' + out);
    return 1;
  }
  return 0;
}

main().then((status) => process.exit(status), (e) => {
  console.error(e);
  process.exit(1);
});

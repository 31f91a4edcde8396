// The tool's SARIF log against the SARIF 2.1.0 JSON schema, and against the
// JSON Lines of the same check: damaged texts in the __ layout and in a
// folder of USFM books, under names with spaces and letters past ASCII,
// with an accept list; and a clean text.
//
//   node tests/tool/sarif.test.mjs PATH-TO-versecheck [EMULATOR...]
//
// The schema is the one the SARIF SDK's multitool ships
// (@microsoft/sarif-multitool-linux), validated with Ajv and ajv-formats;
// all three come from tests/package-lock.json (scripts/install-deps tests).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.join(here, '..', '..');
const require = createRequire(import.meta.url);
const [tool, ...emulator] = process.argv.slice(2);
if (!tool) throw new Error('sarif.test.mjs: the path of versecheck is needed');
const windows = emulator.length > 0;
const eol = windows ? '\r\n' : '\n';

let schema, Ajv2020, addFormats;
try {
  schema = require('@microsoft/sarif-multitool-linux/sarif-2.1.0.json');
  Ajv2020 = require('ajv/dist/2020').default;
  addFormats = require('ajv-formats').default;
} catch (e) {
  throw new Error(`sarif.test.mjs: ${e.message}: install the tests' npm packages with ` +
                  'scripts/install-deps tests (npm ci --prefix tests)');
}
// The schema's own keywords are not all Ajv's strict ones; formats (uri,
// uri-reference ...) are checked.
const ajv = new Ajv2020({ allErrors: true, strict: false });
addFormats(ajv);
const validate = ajv.compile(schema);

function valid(log) {
  const ok = validate(log);
  return ok ? '' : ajv.errorsText(validate.errors, { separator: '\n' });
}

function run(cwd, args) {
  const argv = [...emulator, path.resolve(tool), ...args];
  const p = spawnSync(argv[0], argv.slice(1), { cwd, encoding: 'utf8', maxBuffer: 1 << 28 });
  if (p.error) throw p.error;
  return { out: p.stdout, err: p.stderr, status: p.status };
}

function lines(s) {
  return s.split(eol).filter((l) => l);
}

// A folder holding the damaged texts: PastedQWIL.txt with verse 5 of its
// first chapter typed as 6, the USFM books of tests/data/usfm/damaged, and
// an accept list for each that takes some of their faults.
function damaged() {
  const d = fs.mkdtempSync(path.join(os.tmpdir(), 'versecheck-sarif-'));
  const text = fs.readFileSync(path.join(top, 'tests', 'data', 'small', 'PastedQWIL.txt'), 'latin1');
  fs.writeFileSync(path.join(d, 'my text ß.txt'), text.replace(/\r\n 5 And/, '\r\n 6 And'), 'latin1');
  fs.cpSync(path.join(top, 'tests', 'data', 'usfm', 'damaged'), path.join(d, 'usfm books'), { recursive: true });
  fs.writeFileSync(path.join(d, 'text.accept'), 'Exodus 1\n');
  fs.writeFileSync(path.join(d, 'books.accept'), '3 John 1\n');
  return d;
}

test('the schema turns down a log that breaks it', () => {
  assert.equal(valid({ version: '2.1.0', runs: [] }), '');
  assert.notEqual(valid({ version: '2.1.0', runs: [{ tool: { driver: { name: 'x' } }, results: [
    { level: 'fatal', message: { text: 'x' } }] }] }), '');
  assert.notEqual(valid({ version: '2.1.0', runs: [{ tool: { driver: { name: 'x' } }, results: [
    { message: { text: 'x' }, locations: [{ physicalLocation: { artifactLocation: { uri: 'a b.txt' } } }] }] }] }),
  '');
});

test('a damaged text: valid, each fault a result as JSON Lines give it', () => {
  const d = damaged();
  try {
    for (const [operand, accept] of [['my text ß.txt', 'text.accept'], ['usfm books', 'books.accept']]) {
      const args = ['-a', '-r', 'kjv', '--only-present', '--accept', accept, operand];
      const sarif = run(d, ['--output-format=sarif', ...args]);
      const jsonl = run(d, ['--json', ...args]);
      assert.equal(sarif.status, 1, sarif.err);
      assert.equal(sarif.err, '');
      // One document, not JSON Lines.
      const log = JSON.parse(sarif.out);
      assert.equal(valid(log), '', operand);
      assert.equal(log.runs.length, 1);
      const [r] = log.runs;
      const rules = r.tool.driver.rules.map((rule) => rule.id);
      assert.equal(new Set(rules).size, rules.length, 'each rule once');

      const objects = lines(jsonl.out).map((l) => JSON.parse(l));
      const faults = objects.filter((o) => o.type === 'fault');
      assert.ok(faults.length >= 2, operand);
      assert.equal(r.results.length, faults.length);
      r.results.forEach((res, i) => {
        const f = faults[i];
        assert.equal(res.ruleId, f.kind);
        assert.equal(rules[res.ruleIndex], res.ruleId);
        assert.equal(res.level, 'error');
        assert.equal(res.message.text, f.message);
        const at = res.locations[0].physicalLocation;
        assert.equal(decodeURIComponent(at.artifactLocation.uri), windows ? f.file.replaceAll('\\', '/') : f.file);
        assert.deepEqual(at.region, { startLine: f.line, startColumn: f.column });
        const [code, chapter, verse, kind] = res.partialFingerprints['versecheck/v1'].split(':');
        assert.equal(kind, f.kind);
        assert.equal(code, f.code ?? '');
        assert.equal(Number(chapter), f.chapter ?? 0);
        assert.ok(Number(verse) >= 0);
      });
      const summaries = objects.filter((o) => o.type === 'summary').map(({ type, ...s }) => s);
      assert.deepEqual(r.properties, { reference: 'kjv', texts: summaries });
      assert.ok(summaries[0].accepted >= 1, 'the accept list took a fault');
    }
  } finally {
    fs.rmSync(d, { recursive: true, force: true });
  }
});

test('a clean text: valid, no result, status 0', () => {
  const d = fs.mkdtempSync(path.join(os.tmpdir(), 'versecheck-sarif-'));
  try {
    fs.copyFileSync(path.join(top, 'tests', 'data', 'small', 'PastedQWIL.txt'), path.join(d, 'PastedQWIL.txt'));
    fs.copyFileSync(path.join(top, 'tests', 'data', 'small', 'BibVerNums.txt'), path.join(d, 'BibVerNums.txt'));
    const { out, err, status } = run(d, ['-a', '--sarif']);
    assert.equal(status, 0, err);
    const log = JSON.parse(out);
    assert.equal(valid(log), '');
    assert.deepEqual(log.runs[0].results, []);
    assert.equal(log.runs[0].properties.texts[0].faults, 0);
  } finally {
    fs.rmSync(d, { recursive: true, force: true });
  }
});

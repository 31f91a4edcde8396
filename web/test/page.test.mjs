// The page in a real browser: headless Chromium opens versecheck.html from
// disk and is given the King James text, clean and damaged, in the encodings
// and under the names people have; its rows must be the console tool's
// lines, its map must mark the chapters the damage is in, and nothing may
// leave the page. Timings and memory are printed, not judged.
//
//   node web/test/page.test.mjs --page build/web/versecheck.html \
//        --native build/web/native/versecheck --source . --out build/web
//
// Options: --chromium PATH (default /usr/bin/chromium), --big-mib N (the
// generated big text, 200 by default). The 1 GiB case by hand:
//   node web/test/page.test.mjs ... --big-mib 1024
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

const here = path.dirname(fileURLToPath(import.meta.url));
const puppeteer = await import('puppeteer-core').then((m) => m.default, () => {
  throw new Error('page.test.mjs: puppeteer-core is not installed: run npm ci --prefix web');
});
const { values: opt } = parseArgs({
  options: {
    page: { type: 'string' },
    native: { type: 'string' },
    source: { type: 'string', default: path.join(here, '..', '..') },
    out: { type: 'string' },
    chromium: { type: 'string', default: process.env.CHROMIUM || '/usr/bin/chromium' },
    'big-mib': { type: 'string', default: '200' },
  },
});
for (const need of ['page', 'native', 'out', 'source']) {
  if (!opt[need]) throw new Error(`page.test.mjs: --${need} is needed`);
  opt[need] = path.resolve(opt[need]);
}

const WAIT = 120000;
let work, browser, page, kjvRaw, kjvLines;
const saving = new Map();  // a download's file name: what to call once the browser has written it whole
const requests = [];
const errors = [];
const timings = {};

// How many times the console tool's whole run the page may take, from
// choosing the texts to the result drawn, before a test fails: the goal is
// 3, this leaves room for a machine busy with other work.
const SLOWEST = 5;

// ---- Texts and the console tool ----------------------------------------------

function kjvText() {
  kjvRaw = execFileSync('bible', ['-l100000', 'Gen1:1-Rev22:21'], { maxBuffer: 1 << 26 });
  return execFileSync('python3', [path.join(opt.source, 'scripts', 'kjv.py'), 'text'],
                      { input: kjvRaw, maxBuffer: 1 << 26 });
}

// The King James text as USFM in a folder of the work folder, a file a book.
function kjvUsfm(folder) {
  execFileSync('python3', [path.join(opt.source, 'scripts', 'kjv.py'), 'usfm', path.join(work, folder)],
               { input: kjvRaw });
  return fs.readdirSync(path.join(work, folder)).sort();
}

// The lines of a text as the listing counts them.
function linesOf(text) { return text.split(/\r\n|\r|\n/); }

function write(name, bytes) {
  const file = path.join(work, name);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
  return file;
}

// The console tool's listing of texts in the work folder (a name, or a list
// of them), named as the page names them; its time, the best of a few runs;
// and, asked for, its JSON Lines; with --accept omitted, asked for.
function native(names, reference = 'kjv', { json = false, accept = false } = {}) {
  const args = ['--all', '-r', reference, ...(accept ? ['--accept', 'omitted'] : []), ...[names].flat()];
  let best = Infinity, r;
  for (let i = 0; i < 3; ++i) {
    const t = process.hrtime.bigint();
    r = spawnSync(opt.native, args, { cwd: work, maxBuffer: 1 << 30 });
    best = Math.min(best, Number(process.hrtime.bigint() - t) / 1e6);
  }
  assert.ok(r.status === 0 || r.status === 1, `${opt.native} ${args.join(' ')}: ${r.stderr}`);
  const stdout = r.stdout.toString('utf8');
  const summaries = Array.from(r.stderr.toString('utf8')
    .matchAll(/^versecheck: (.*): (\d+) faults? in (\d+) books?, (\d+) chapters?, (\d+) verses?(?:; (\d+) faults? accepted)?$/gm),
  ([, file, ...n]) => {
    const [faults, books, chapters, verses, accepted = 0] = n.map((k) => Number(k || 0));
    return { file, faults, books, chapters, verses, accepted };
  });
  const out = { stdout, lines: stdout.split('\n').filter(Boolean), ms: best, summaries, tally: summaries.at(-1) };
  if (json) {
    const j = spawnSync(opt.native, ['--json', ...args], { cwd: work, maxBuffer: 1 << 30 });
    assert.equal(j.status, r.status, `${opt.native} --json ${args.join(' ')}: ${j.stderr}`);
    out.json = j.stdout.toString('utf8');
  }
  return out;
}

// The page's downloads, once both are saved, as text.
async function downloads(stem, p = page) {
  const saved = path.join(work, 'saved');
  const txt = path.join(saved, `${stem}.faults.txt`), jsonl = path.join(saved, `${stem}.faults.jsonl`);
  for (const f of [txt, jsonl]) fs.rmSync(f, { force: true });
  // Each is read once the browser says it has written it whole.
  const written = [txt, jsonl].map((f) => new Promise((ok) => saving.set(path.basename(f), ok)));
  await p.click('#save-text');
  await p.click('#save-json');
  await Promise.all(written);
  return { text: fs.readFileSync(txt, 'utf8'), json: fs.readFileSync(jsonl, 'utf8') };
}

// ---- The page --------------------------------------------------------------------

// What the page says of a run, from the console's summary.
function said(s, reference = 'kjv') {
  const n = (k, one, many) => `${k} ${k === 1 ? one : many}`;
  if (s.faults === 0) {
    const g = (k, one, many) => `${k.toLocaleString('en-US')} ${k === 1 ? one : many}`;
    return `No fault found in ${s.file}: ${s.books === 66 ? 'all ' : ''}${g(s.books, 'book', 'books')}, ` +
      `${g(s.chapters, 'chapter', 'chapters')} and ${g(s.verses, 'verse', 'verses')} as ${reference} numbers them` +
      (s.accepted > 0 ? `; ${g(s.accepted, 'omitted verse', 'omitted verses')} accepted.` : '.');
  }
  return `${s.file}: ${n(s.faults, 'fault', 'faults')} in ${n(s.books, 'book', 'books')}, ` +
    `${n(s.chapters, 'chapter', 'chapters')}, ${n(s.verses, 'verse', 'verses')}, checked against ${reference}` +
    (s.accepted > 0 ? `; ${n(s.accepted, 'fault', 'faults')} accepted.` : '.');
}

async function runs() { return page.evaluate(() => Number(document.body.dataset.run || 0)); }

// The text around a fault as the page last asked for it: once it is shown
// the page's layout stays as it is until the next choice, so a click lands
// where it was aimed.
async function settled() {
  await page.waitForFunction(() => document.getElementById('context').dataset.state !== 'waiting',
                             { timeout: WAIT });
}

// Does what starts a check and waits for its rows and map to be drawn, and
// for the text of the row it chose first.
async function checked(action) {
  const before = await runs();
  await action();
  await page.waitForFunction((n) => Number(document.body.dataset.run || 0) > n ||
                                    document.body.dataset.state === 'failed', { timeout: WAIT }, before);
  const failed = await page.evaluate(() => document.body.dataset.state === 'failed' &&
                                           document.getElementById('message').textContent);
  assert.equal(failed, false, `the check failed: ${failed}`);
  await settled();
  return page.evaluate(() => window.versecheckTimes.runs.at(-1));
}

async function open(...files) {
  return checked(async () => (await page.$('#files')).uploadFile(...files));
}

async function rows(p = page) {
  return p.evaluate(() => Array.from(document.querySelectorAll('#faults tbody tr'), (tr) => ({
    place: tr.cells[0].textContent, message: tr.cells[1].textContent, where: tr.cells[2].textContent,
  })));
}

async function listed() { return (await rows()).map((r) => `${r.where}: ${r.message}`); }

// Every cell of the map: its book's name, chapter and state.
async function cells(p = page) {
  return p.evaluate(() => Array.from(document.querySelectorAll('#map .cell'), (c) => ({
    chapter: `${c.closest('.book').querySelector('.name').textContent} ${c.dataset.chapter}`,
    state: ['clean', 'faulty', 'missing'].find((s) => c.classList.contains(s)),
  })));
}

async function summary() { return page.$eval('#summary', (e) => e.textContent); }

async function summaries(p = page) { return p.$$eval('#summary p', (ps) => ps.map((e) => e.textContent)); }

async function marked() {
  await page.waitForSelector('#context[data-state="shown"] .marked', { timeout: WAIT });
  return page.$eval('#context .marked', (e) => ({
    line: Number(e.dataset.line), column: Number(e.dataset.column),
    before: e.childNodes[1].textContent, mark: e.querySelector('mark').textContent,
    after: e.childNodes[3] ? e.childNodes[3].textContent : '',
  }));
}

// The text around a line, once the page shows it as the last one asked for.
async function shownAt(line) {
  await page.waitForFunction((l) => {
    const context = document.getElementById('context');
    return context.dataset.state === 'shown' && context.querySelector('.marked')?.dataset.line === String(l);
  }, { timeout: WAIT }, line);
  return marked();
}

async function chooseScheme(value) {
  return checked(() => page.select('#scheme', value));
}

// ---- Setup --------------------------------------------------------------------------

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'versecheck-web-'));
  const kjv = kjvText();
  write('kjv.txt', kjv);
  kjvLines = linesOf(kjv.toString('latin1'));
  const profile = path.join(work, 'profile');
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--enable-precise-memory-info', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: opt.chromium, args, headless: true });
  page = await browser.newPage();
  page.on('request', (r) => requests.push(r.url()));
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.setViewport({ width: 1280, height: 900 });
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: path.join(work, 'saved'),
                                                  eventsEnabled: true });
  const names = new Map();
  cdp.on('Browser.downloadWillBegin', (e) => names.set(e.guid, e.suggestedFilename));
  cdp.on('Browser.downloadProgress', (e) => {
    const name = names.get(e.guid);
    if (e.state === 'completed' && saving.has(name)) {
      saving.get(name)();
      saving.delete(name);
    }
  });
});

after(async () => {
  if (browser) await browser.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
  const t = timings;
  if (t.ready !== undefined) {
    console.log(`# page ready ${t.ready.toFixed(0)} ms after opening` +
                (t.ready > 1000 ? ' (the goal is under a second)' : ''));
  }
  if (t.page && t.native) {
    console.log(`# whole King James text: ${t.page.chosenToLastRow.toFixed(0)} ms from choosing it to the last ` +
                `row drawn; the check alone ${t.page.check.toFixed(1)} ms in the page, ` +
                `${t.native.toFixed(1)} ms for the console tool (${(t.page.check / t.native).toFixed(1)} times; ` +
                `the goal is at most 3)`);
  }
  if (t.big) console.log(`# ${t.big}`);
});

// ---- The tests ------------------------------------------------------------------------

test('the page opens from disk, ready with the shipped versifications', async () => {
  await page.goto(pathToFileURL(path.resolve(opt.page)).href);
  await page.waitForFunction(() => document.body.dataset.state === 'ready', { timeout: WAIT });
  timings.ready = await page.evaluate(() => window.versecheckTimes.ready);
  const options = await page.$$eval('#scheme option', (os) => os.map((o) => o.value));
  const shipped = fs.readdirSync(path.join(opt.source, 'data', 'versifications'))
    .filter((f) => /\.(txt|vrs)$/.test(f)).map((f) => f.replace(/\.[a-z]+$/, '')).sort();
  assert.deepEqual([options[0], ...options.slice(1, -1).sort(), options.at(-1)], ['#guess', ...shipped, '#own']);
  // The standard schemes say what they are for; their licence is on the page.
  assert.match(await page.$eval('#scheme option[value="eng"]', (o) => o.textContent), /English/);
  assert.match(await page.$eval('footer', (f) => f.textContent), /CC BY-SA 4\.0/);
  assert.equal(await page.$eval('#scheme', (s) => s.value), 'kjv');
});

test('the clean King James text: no fault, every chapter clean', async () => {
  const run = await open(path.join(work, 'kjv.txt'));
  assert.equal(await summary(), 'No fault found in kjv.txt: all 66 books, 1,189 chapters and 31,102 verses as kjv numbers them.');
  assert.deepEqual(await rows(), []);
  const map = await cells();
  assert.equal(map.length, 1189);
  assert.deepEqual(map.filter((c) => c.state !== 'clean'), []);
  timings.page = run;
  timings.native = native('kjv.txt').ms;
});

// The damages, each where a chapter of the map must show it.
function damaged() {
  const lines = kjvLines.slice();
  const at = (heading) => lines.indexOf(`__${heading}`);
  const verse = (heading, n) => lines.findIndex((l, i) => i > at(heading) && l.startsWith(` ${n} `));
  lines.splice(verse('Genesis 4', 16), 1);                               // a verse missing
  lines.splice(at('Exodus 3'), 1);                                        // a heading missing
  lines.splice(at('Leviticus 10'), at('Leviticus 11') - at('Leviticus 10'));  // a chapter missing
  const v = verse('Psalms 119', 100);
  lines[v] = lines[v].replace(' 100 ', ' 1000 ');                         // a mistyped number
  lines.splice(at('Matthew 5'), 0, '__Matthew 5');                        // a heading twice
  return lines.join('\r\n');
}

test('a damaged copy: the console\'s rows, the chapters marked, the downloads', async () => {
  write('damaged.txt', Buffer.from(damaged(), 'latin1'));
  const expected = native('damaged.txt', 'kjv', { json: true });
  await open(path.join(work, 'damaged.txt'));
  assert.deepEqual(await listed(), expected.lines);
  assert.ok(expected.lines.length >= 5);
  const map = await cells();
  const faulty = map.filter((c) => c.state === 'faulty').map((c) => c.chapter).sort();
  assert.deepEqual(faulty, ['Exodus 3', 'Genesis 4', 'Leviticus 11', 'Matthew 5', 'Psalms 119']);
  assert.deepEqual(map.filter((c) => c.state === 'missing').map((c) => c.chapter), ['Leviticus 10']);
  assert.equal((await rows())[0].place, 'Genesis 4:16');

  // The downloads: the console's lines and its JSON Lines, to the byte.
  const saved = await downloads('damaged');
  assert.equal(saved.text, expected.stdout);
  assert.equal(saved.json, expected.json);
  const records = saved.json.trim().split('\n').map((l) => JSON.parse(l));
  assert.deepEqual(records.slice(0, -1).map((r) => r.kind),
                   ['verse-missing', 'heading-missing', 'chapter-missing', 'verse-missing', 'heading-repeated']);
  assert.deepEqual(records.at(-1), { type: 'summary', ...expected.tally });
  assert.equal(expected.tally.accepted, 0);
  const t = expected.tally;
  assert.match(await summary(), new RegExp(`^damaged\\.txt: ${t.faults} faults in ${t.books} books, ` +
                                           `${t.chapters} chapters, ${t.verses} verses, checked against kjv\\.$`));
});

test('a row, a key and a cell show the text around their line, marked', async () => {
  const all = await rows();
  const text = linesOf(damaged());
  // A click on the mistyped number's row.
  const index = all.findIndex((r) => r.place.startsWith('Psalms 119'));
  await page.click(`#faults tbody tr:nth-child(${index + 1}) td.msg`);
  const [, line, column] = all[index].where.match(/:(\d+):(\d+)$/).map(Number);
  let m = await shownAt(line);
  assert.deepEqual(m, { line, column, before: text[line - 1].slice(0, column - 1), mark: '1000',
                        after: text[line - 1].slice(column + 3) });
  const shown = await page.$$eval('#context .line', (ls) => ls.map((l) => Number(l.dataset.line)));
  assert.deepEqual(shown, [line - 3, line - 2, line - 1, line, line + 1, line + 2, line + 3]);

  // The arrow keys walk the table, and the text follows. Each key is
  // pressed once the text of the row before is shown: the map below moves
  // as the text above it grows or shrinks, and must stand still when it
  // is clicked.
  const lineOf = (r) => Number(r.where.match(/:(\d+):\d+$/)[1]);
  await page.focus('#faults tbody tr:first-child');
  await shownAt(lineOf(all[0]));
  await page.keyboard.press('ArrowDown');
  await shownAt(lineOf(all[1]));
  assert.equal(await page.evaluate(() => document.activeElement.dataset.index), '1');
  await page.keyboard.press('End');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.index), String(all.length - 1));
  await shownAt(lineOf(all.at(-1)));

  // A chapter of the map: its first fault, or what it is.
  await page.click('#map .book:nth-child(3) .cell:nth-child(11)');  // Leviticus 11
  const lev = all.find((r) => r.place.startsWith('Leviticus 11'));
  m = await shownAt(lineOf(lev));
  assert.ok((await page.$eval('#context-where', (e) => e.textContent)).endsWith(lev.where));
  assert.equal(m.before + m.mark + m.after, '__Leviticus 11');
  await page.click('#map .book:nth-child(3) .cell:nth-child(10)');
  assert.equal(await page.$eval('#context-where', (e) => e.textContent), 'Leviticus 10 is missing from the text.');
  assert.equal(await page.$eval('#context', (e) => `${e.dataset.state} ${e.textContent}`), 'none ');
  // A clean chapter: its heading.
  await page.click('#map .book:nth-child(3) .cell:nth-child(12)');  // Leviticus 12
  const heading = text.indexOf('__Leviticus 12') + 1;
  m = await shownAt(heading);
  assert.deepEqual([m.column, m.before, m.mark, m.after], [1, '', '_', '_Leviticus 12']);
  assert.equal(await page.$eval('#context-where', (e) => e.textContent),
               `Leviticus 12: no fault, damaged.txt:${heading}:1`);
});

test('no accessibility fault with a result loaded', async () => {
  // The mistyped number's row chosen, its text shown.
  const index = (await rows()).findIndex((r) => r.place.startsWith('Psalms 119'));
  await page.click(`#faults tbody tr:nth-child(${index + 1}) td.msg`);
  const m = await shownAt(Number((await rows())[index].where.match(/:(\d+):\d+$/)[1]));
  assert.equal(m.mark, '1000');
  await page.addScriptTag({ path: path.join(here, '..', 'node_modules', 'axe-core', 'axe.min.js') });
  const result = await page.evaluate(() => window.axe.run(document));
  const said = result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(' ')})`);
  assert.deepEqual(said, []);
  fs.mkdirSync(opt.out, { recursive: true });
  // The whole page in the window at once: the map's books are drawn as they
  // come into view.
  await page.setViewport({ width: 1280, height: await page.evaluate(() => document.documentElement.scrollHeight) });
  await page.screenshot({ path: path.join(opt.out, 'versecheck-page.png'), fullPage: true });
  // A phone's width (without a phone's touch, whose change would reload the page).
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2 });
  await page.screenshot({ path: path.join(opt.out, 'versecheck-phone.png') });
  await page.setViewport({ width: 1280, height: 900 });
});

test('other versifications: a shipped one, the guess, the user\'s own file', async () => {
  await open(path.join(work, 'kjv.txt'));
  await chooseScheme('nrsv');
  const nrsv = native('kjv.txt', 'nrsv');
  assert.ok(nrsv.lines.length > 0);
  assert.deepEqual(await listed(), nrsv.lines);
  assert.match(await summary(), /checked against nrsv\.$/);

  await chooseScheme('#guess');
  assert.match(await page.$eval('#guess', (e) => e.textContent), /^Guessed versification: kjv, 0 chapters disagree/);
  assert.deepEqual(await listed(), []);

  await page.select('#scheme', '#own');
  const own = path.join(opt.source, 'data', 'BibVerNums.txt');
  await checked(async () => (await page.$('#reference')).uploadFile(own));
  assert.match(await summary(), /as BibVerNums\.txt numbers them\.$/);
  assert.deepEqual(await listed(), native('kjv.txt', own).lines);

  // A .vrs file of the user's, told by its name or by its first line: the
  // NRSV's counts written as one.
  const codes = new Map(fs.readFileSync(path.join(opt.source, 'data', 'bookcodes.txt'), 'utf8').split('\n')
    .filter((l) => l && !l.startsWith('#')).flatMap((l) => { const [code, ...names] = l.split(/\s+/); return names.map((n) => [n, code]); }));
  const vrs = ['# Versification "NRSV, as a user keeps it"'];
  for (const l of fs.readFileSync(path.join(opt.source, 'data', 'versifications', 'nrsv.txt'), 'utf8').split(/\r?\n/)) {
    const m = l.match(/^(?:(\S+) )?(\d+:\d+)$/);
    if (m?.[1]) vrs.push(`${codes.get(m[1])} ${m[2]}`);
    else if (m) vrs[vrs.length - 1] += ` ${m[2]}`;
  }
  for (const name of ['nrsv own.vrs', 'nrsv own versification.txt']) {
    const file = write(name, vrs.join('\r\n') + '\r\n');
    await checked(async () => (await page.$('#reference')).uploadFile(file));
    assert.deepEqual(await listed(), nrsv.lines, name);
    assert.deepEqual(await listed(), native('kjv.txt', name).lines, name);
  }

  // A JSON one of the user's, based on a shipped scheme: the console's
  // lines.
  const custom = write('my scheme.json', '{"basedOn": "kjv", "maxVerses": {"GEN": ["31", "24"]}, ' +
                       '"excludedVerses": ["MAT 17:21"]}');
  await checked(async () => (await page.$('#reference')).uploadFile(custom));
  assert.deepEqual(await listed(), native('kjv.txt', 'my scheme.json').lines);
  assert.match((await listed()).join('\n'), /Genesis 2: the chapter ends at verse 25, expected 24 verses/);

  // A malformed reference: the console's reason, and no result.
  const bad = write('bad reference.txt', 'Genesis 1:31\r\n2:x\r\n');
  const said = spawnSync(opt.native, ['--all', '-r', 'bad reference.txt', 'kjv.txt'], { cwd: work });
  assert.equal(said.status, 2);
  const before = await runs();
  await (await page.$('#reference')).uploadFile(bad);
  await page.waitForFunction(() => document.body.dataset.state === 'failed', { timeout: WAIT });
  assert.equal(await page.$eval('#message', (e) => e.textContent), said.stderr.toString().trim());
  assert.equal(await runs(), before);
  await chooseScheme('kjv');
});

// The verses that Bibles from the Greek critical text leave out, which the
// King James numbering counts.
const omitted = ['Matthew 17:21', 'Matthew 18:11', 'Matthew 23:14', 'Mark 7:16', 'Mark 9:44', 'Mark 9:46',
                 'Mark 11:26', 'Mark 15:28', 'Luke 17:36', 'Luke 23:17', 'John 5:4', 'Acts 8:37',
                 'Acts 15:34', 'Acts 24:7', 'Acts 28:29', 'Romans 16:24'];

test('the King James text less the omitted verses: each listed as such, none when accepted, the guess', async () => {
  const lines = kjvLines.slice();
  for (const ref of omitted) {
    const [, book, chapter, verse] = ref.match(/^(.*) (\d+):(\d+)$/);
    const heading = lines.indexOf(`__${book} ${chapter}`);
    const at = lines.findIndex((l, i) => i > heading && l.startsWith(` ${verse} `));
    assert.ok(heading >= 0 && at > heading, ref);
    lines.splice(at, 1);
  }
  write('critical.txt', Buffer.from(lines.join('\r\n'), 'latin1'));
  const omittedIn = omitted.map((ref) => ref.replace(/:\d+$/, ''));

  // Not accepted: the console's sixteen lines, in the wording of the list.
  const listedAll = native('critical.txt', 'kjv', { json: true });
  assert.equal(listedAll.lines.length, 16);
  await open(path.join(work, 'critical.txt'));
  assert.equal(await page.$eval('#accept', (e) => e.checked), false);
  assert.deepEqual(await listed(), listedAll.lines);
  const shown = await rows();
  assert.deepEqual(shown.map((r) => r.place), omitted);
  assert.deepEqual(shown.map((r) => r.message),
                   omitted.map((ref, i) => `${omittedIn[i]}: verse ${ref.split(':')[1]} missing ` +
                                           '(a verse that Bibles from the Greek critical text leave out)'));
  const map = await cells();
  assert.deepEqual(map.filter((c) => c.state === 'faulty').map((c) => c.chapter), [...new Set(omittedIn)]);
  assert.deepEqual(await summaries(), [said(listedAll.tally)]);
  let saved = await downloads('critical');
  assert.equal(saved.text, listedAll.stdout);
  assert.equal(saved.json, listedAll.json);
  assert.deepEqual(new Set(saved.json.trim().split('\n').slice(0, -1).map((l) => JSON.parse(l).kind)),
                   new Set(['verse-omitted']));

  // Accepted: no row, every chapter clean, the sixteen counted; the downloads
  // are those of --accept omitted.
  const accepted = native('critical.txt', 'kjv', { json: true, accept: true });
  assert.deepEqual(accepted.lines, []);
  assert.deepEqual(accepted.tally, { ...listedAll.tally, faults: 0, accepted: 16 });
  try {
    await checked(() => page.click('#accept'));
    assert.deepEqual(await rows(), []);
    assert.equal(await page.$eval('#faults-note', (e) => e.textContent), 'No fault.');
    assert.deepEqual((await cells()).filter((c) => c.state !== 'clean'), []);
    assert.deepEqual(await summaries(),
                     ['No fault found in critical.txt: all 66 books, 1,189 chapters and 31,086 verses as kjv ' +
                      'numbers them; 16 omitted verses accepted.']);
    saved = await downloads('critical');
    assert.equal(saved.text, accepted.stdout);
    assert.equal(saved.json, accepted.json);
    assert.deepEqual(JSON.parse(saved.json.trim().split('\n').at(-1)),
                     { type: 'summary', ...accepted.tally });

    // The guess: the console's ranking, kjv first with the omitted verses
    // told, and the check against it accepting them still.
    const guess = spawnSync(opt.native, ['--guess', 'critical.txt'], { cwd: work });
    assert.match(guess.stdout.toString(), /^kjv: 0 chapters disagree, 16 omitted verses missing\n/);
    const ranked = spawnSync(opt.native, ['--guess', '--json', 'critical.txt'], { cwd: work }).stdout.toString()
      .trim().split('\n').map((l) => JSON.parse(l));
    await chooseScheme('#guess');
    const next = ranked.slice(1, 3).map((r) => `${r.name} (${r.disagree})`).join(', ');
    assert.equal(await page.$eval('#guess', (e) => e.textContent),
                 `Guessed versification: kjv, 0 chapters disagree, 16 omitted verses missing; next: ${next}.`);
    assert.deepEqual(await rows(), []);
    assert.match(await summary(), /; 16 omitted verses accepted\.$/);
  } finally {
    if (await page.$eval('#scheme', (e) => e.value) !== 'kjv') await chooseScheme('kjv');
    if (await page.$eval('#accept', (e) => e.checked)) await checked(() => page.click('#accept'));
  }
  assert.deepEqual(await listed(), listedAll.lines);
});

// A report that the console tool wrote with --report, opened from disk: the
// rows, the map and the sentence of the page's own check of the same text,
// what the text holds (a book left out, an omitted verse accepted), the
// console's output as its downloads; it loads nothing, makes no request
// and starts no worker.
test('a report written by the console tool: the page\'s rows and map, what the text holds, no request', async () => {
  const lines = linesOf(damaged());
  const jude = lines.indexOf('__Jude 1');
  lines.splice(jude, lines.indexOf('__Revelation 1') - jude);
  const acts = lines.indexOf('__Acts 8');
  lines.splice(lines.findIndex((l, i) => i > acts && l.startsWith(' 37 ')), 1);
  write('reported.txt', Buffer.from(lines.join('\r\n'), 'latin1'));
  const expected = native('reported.txt', 'kjv', { json: true, accept: true });
  const made = spawnSync(opt.native, ['--all', '-r', 'kjv', '--accept=omitted', '--report=reported.html', 'reported.txt'],
                         { cwd: work });
  assert.equal(made.status, 1, made.stderr.toString());
  assert.equal(made.stdout.toString(), expected.stdout);

  // Every web address in the file is a link's, and nothing is loaded.
  const html = fs.readFileSync(path.join(work, 'reported.html'), 'utf8');
  for (const m of html.matchAll(/https?:\/\//g)) assert.match(html.slice(0, m.index), /<a href="$/);
  assert.doesNotMatch(html, /<link\b|@import|\burl\(|\bsrc=/);

  let own;
  try {
    await open(path.join(work, 'reported.txt'));
    await checked(() => page.click('#accept'));
    own = { rows: await rows(), cells: await cells(), said: await summaries() };
  } finally {
    if (await page.$eval('#accept', (e) => e.checked)) await checked(() => page.click('#accept'));
  }
  assert.deepEqual(own.rows.map((r) => `${r.where}: ${r.message}`), expected.lines);

  const report = await browser.newPage();
  try {
    const loaded = [];
    report.on('request', (r) => loaded.push(r.url()));
    report.on('pageerror', (e) => errors.push(e.message));
    await report.evaluateOnNewDocument(() => {
      const Made = Worker;
      window.workersMade = 0;
      window.Worker = class extends Made { constructor(...a) { super(...a); ++window.workersMade; } };
    });
    await report.setViewport({ width: 1280, height: 900 });
    const self = pathToFileURL(path.join(work, 'reported.html')).href;
    await report.goto(self);
    await report.waitForFunction(() => document.body.dataset.state === 'done', { timeout: WAIT });
    assert.deepEqual(await rows(report), own.rows);
    assert.deepEqual(await cells(report), own.cells);
    assert.deepEqual(await summaries(report), own.said);
    assert.deepEqual(await summaries(report), [said(expected.tally)]);
    const holds = await report.evaluate(() => Object.fromEntries(
      ['scheme', 'read', 'present', 'absent', 'accepted'].map((k) => [k, document.getElementById(`holds-${k}`).textContent])));
    const t = expected.tally;
    assert.deepEqual(holds, {
      scheme: 'kjv: 66 books, 1,189 chapters, 31,102 verses',
      read: `${t.books} books, ${t.chapters.toLocaleString('en-US')} chapters, ${t.verses.toLocaleString('en-US')} verses`,
      present: '65 of 66', absent: 'Jude', accepted: '1 fault, not listed',
    });
    assert.equal(await report.$eval('#choose', (e) => e.hidden), true);
    assert.equal(await report.evaluate(() => window.workersMade), 0);
    // A row chosen says where its fault is.
    await report.click('#faults tbody tr:nth-child(2) td.msg');
    assert.equal(await report.$eval('#context-where', (e) => e.textContent), `${own.rows[1].place}, ${own.rows[1].where}`);
    // The downloads: the console's output.
    const saved = await downloads('reported', report);
    assert.equal(saved.text, expected.stdout);
    assert.equal(saved.json, expected.json);
    await report.addScriptTag({ path: path.join(here, '..', 'node_modules', 'axe-core', 'axe.min.js') });
    const result = await report.evaluate(() => window.axe.run(document));
    assert.deepEqual(result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(' ')})`), []);
    assert.deepEqual(loaded.filter((u) => u !== self && !u.startsWith('blob:')), []);

    // A fault on every line: the report holds as many as the page's table
    // shows, says how many there are, and offers no download of a part.
    write('repeated.txt', '__Genesis 1\r\n' + ' 1 x\r\n'.repeat(10050));
    const many = spawnSync(opt.native, ['--all', '-r', 'kjv', '--report=repeated.html', 'repeated.txt'], { cwd: work });
    assert.equal(many.status, 1);
    const faults = native('repeated.txt').tally.faults;
    await report.goto(pathToFileURL(path.join(work, 'repeated.html')).href);
    await report.waitForFunction(() => document.body.dataset.state === 'done', { timeout: WAIT });
    assert.equal(await report.$$eval('#faults tbody tr', (trs) => trs.length), 10000);
    assert.equal(await report.$eval('#faults-note', (e) => e.textContent),
                 `The first 10000 of ${faults} faults are listed here; versecheck --all lists them all.`);
    assert.deepEqual(await report.$$eval('.downloads button', (bs) => bs.map((b) => b.disabled)), [true, true]);
    assert.deepEqual(errors, []);
  } finally {
    await report.close();
  }
});

test('UTF-16 either way round, UTF-8 with its mark, and names beyond ASCII', async () => {
  // A line with letters beyond ASCII (one of them two UTF-16 units) before a
  // wrong verse number, so that the column is counted in the encoding's units.
  const lines = linesOf(damaged());
  const v = lines.findIndex((l) => l.startsWith(' 17 And Cain'));
  lines[v] = ' Ünd 𝔊 ' + lines[v];
  const text = lines.join('\r\n');
  const cases = [
    ['Bíblia Almeida – 創世記.txt', Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')])],
    ['utf16be ÿ.txt', Buffer.from(Buffer.from('\ufeff' + text, 'utf16le').swap16())],
    ['utf8 mark.txt', Buffer.from('\ufeff' + text, 'utf8')],
  ];
  for (const [name, bytes] of cases) {
    write(name, bytes);
    const expected = native(name);
    await open(path.join(work, name));
    assert.deepEqual(await listed(), expected.lines, name);
    await page.click('#faults tbody tr:first-child td.msg');
    const m = await shownAt(v + 1);
    assert.deepEqual([m.line, m.before, m.mark], [v + 1, ' Ünd 𝔊  ', '17'], name);
  }
});

test('a text dropped on the page', async () => {
  const text = '__Genesis 1\r\n 1 In the beginning\r\n 3 And God said\r\n';
  write('dropped.txt', text);
  const expected = native('dropped.txt');
  await checked(() => page.evaluate((t) => {
    const data = new DataTransfer();
    data.items.add(new File([t], 'dropped.txt', { type: 'text/plain' }));
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true }));
  }, text));
  assert.deepEqual(await listed(), expected.lines);
  const map = await cells();
  assert.deepEqual(map.filter((c) => c.state !== 'missing').map((c) => `${c.chapter} ${c.state}`), ['Genesis 1 faulty']);
});

// What the console says of a folder it won't check, as the page says it:
// its line on standard error without "versecheck: ".
function refusedFolder(folder) {
  const r = spawnSync(opt.native, ['--all', '-r', 'kjv', folder], { cwd: work });
  assert.equal(r.status, 2, folder);
  return r.stderr.toString('utf8').trim().replace(/^versecheck: /, '');
}

// A choice refused: the page says words, shows no result and checks
// nothing.
async function refusedChoice(action, words) {
  const n = await runs();
  await action();
  try {
    await page.waitForFunction((w) => document.body.dataset.state === 'failed' &&
                                      document.getElementById('message').textContent === w, { timeout: WAIT }, words);
  } catch {
    assert.fail(`not refused in the console's words: the page says ${await page.$eval('#message', (e) => e.textContent)}`);
  }
  assert.equal(await page.$eval('#result', (e) => e.hidden), true);
  assert.equal(await runs(), n);
}

test('a folder of texts: refused in the console\'s words; its texts chosen, each listed in turn, one map for all', async () => {
  // The clean text reads Leviticus 10, which the damaged copy lacks.
  fs.copyFileSync(path.join(work, 'kjv.txt'), write('folder/b clean.txt', ''));
  fs.copyFileSync(path.join(work, 'damaged.txt'), write('folder/a damaged.txt', ''));
  write('folder/notes.md', 'not a text');
  const said = refusedFolder('folder');
  assert.match(said, /^folder: no USFM file in the folder .*--format=usfm/);
  await refusedChoice(async () => (await page.$('#folder')).uploadFile(path.join(work, 'folder')), said);
  await open(path.join(work, 'folder', 'a damaged.txt'), path.join(work, 'folder', 'b clean.txt'));
  assert.deepEqual(await listed(), [...native('folder/a damaged.txt').lines, ...native('folder/b clean.txt').lines]
    .map((l) => l.replace(/^folder\//, '')));
  assert.equal(await page.$$eval('#summary p', (ps) => ps.length), 2);
  const map = await cells();
  assert.deepEqual(map.filter((c) => c.state === 'missing'), []);
  assert.equal(map.filter((c) => c.state === 'faulty').length, 5);
});

async function openFolder(folder) {
  return checked(async () => (await page.$('#folder')).uploadFile(path.join(work, folder)));
}


test('a folder of USFM books: the King James Bible clean, its chapters\' headings, the guess', async () => {
  kjvUsfm('usfm');
  const expected = native('usfm');
  assert.deepEqual(expected.lines, []);
  await openFolder('usfm');
  assert.deepEqual(await summaries(), ['No fault found in usfm: all 66 books, 1,189 chapters and 31,102 verses as kjv numbers them.']);
  assert.deepEqual(await rows(), []);
  const map = await cells();
  assert.equal(map.length, 1189);
  assert.deepEqual(map.filter((c) => c.state !== 'clean'), []);

  // A clean chapter of a later book: its \c line in that book's file.
  await page.click('#map .book:nth-child(2) .cell:nth-child(3)');  // Exodus 3
  const exodus = fs.readFileSync(path.join(work, 'usfm', '02EXOKJV.usfm'), 'utf8').split('\n');
  const line = exodus.indexOf('\\c 3') + 1;
  const m = await shownAt(line);
  assert.deepEqual([m.column, m.before + m.mark + m.after], [1, '\\c 3']);
  assert.equal(await page.$eval('#context-where', (e) => e.textContent),
               `Exodus 3: no fault, usfm/02EXOKJV.usfm:${line}:1`);

  // The guess: the console's best, then the check against it.
  const guess = spawnSync(opt.native, ['--guess', '--json', 'usfm'], { cwd: work });
  const best = JSON.parse(guess.stdout.toString().split('\n')[0]);
  assert.deepEqual([best.name, best.disagree], ['kjv', 0]);
  try {
    await chooseScheme('#guess');
    assert.match(await page.$eval('#guess', (e) => e.textContent),
                 new RegExp(`^Guessed versification: ${best.name}, ${best.disagree} chapters? disagrees?`));
    assert.deepEqual(await listed(), native('usfm', best.name).lines);
  } finally {
    await chooseScheme('kjv');
  }
});

test('a folder of USFM books out of their order, damaged, one left out: the console\'s rows and downloads', async () => {
  // Named by their codes alone, the files sort out of the Bible's order:
  // the books are read in the reference's order all the same.
  const folder = path.join(work, 'usfm-damaged');
  fs.mkdirSync(folder);
  for (const f of fs.readdirSync(path.join(work, 'usfm'))) {
    const code = f.slice(2, 5);
    if (code === 'OBA') continue;                                   // a book missing
    let text = fs.readFileSync(path.join(work, 'usfm', f), 'utf8');
    const after = (marker, from = 0) => text.indexOf(marker, from);
    if (code === 'GEN') {                                           // a verse missing
      const at = after('\\v 16 ', after('\\c 4\n'));
      text = text.slice(0, at) + text.slice(at + 6);
    }
    if (code === 'EXO') text = text.replace('\\c 3\n', '');          // a chapter marker missing
    if (code === 'PSA') text = text.replace(/(\\c 23\n(?:.*\n)*?.*\\v )4 /, '$1 ');  // a verse marker without its number
    fs.writeFileSync(path.join(folder, `${code}.usfm`), text);
  }
  write('usfm-damaged/notes.txt', 'not a book\n');
  fs.copyFileSync(path.join(folder, 'GEN.usfm'), write('usfm-damaged/old/GEN.usfm', ''));  // a copy, not the Bible's
  const expected = native('usfm-damaged', 'kjv', { json: true });
  await openFolder('usfm-damaged');
  assert.deepEqual(await listed(), expected.lines);
  const kinds = expected.json.trim().split('\n').map((l) => JSON.parse(l).kind);
  assert.deepEqual(kinds, ['verse-missing', 'heading-missing', 'number-malformed', 'book-missing', undefined]);
  // Each row in its place, the marker without its number in its chapter too.
  assert.deepEqual((await rows()).map((r) => r.place), ['Genesis 4:16', 'Exodus 2', 'Psalms 23', 'Obadiah']);
  assert.deepEqual(await summaries(), expected.summaries.map((s) => said(s)));
  const map = await cells();
  const faulty = map.filter((c) => c.state === 'faulty').map((c) => c.chapter).sort();
  assert.deepEqual(faulty, ['Exodus 3', 'Genesis 4', 'Psalms 23']);
  assert.deepEqual(map.filter((c) => c.state === 'missing').map((c) => c.chapter), ['Obadiah 1']);
  const saved = await downloads('usfm-damaged');
  assert.equal(saved.text, expected.stdout);
  assert.equal(saved.json, expected.json);
});

test('USFM books and a text chosen together: one Bible in the order of its books, the text on its own', async () => {
  fs.copyFileSync(path.join(work, 'usfm', '02EXOKJV.usfm'), path.join(work, 'Exodus.usfm'));
  fs.copyFileSync(path.join(work, 'usfm', '01GENKJV.usfm'), path.join(work, 'Genesis.usfm'));
  write('short.txt', '__Genesis 1\r\n 1 In the beginning\r\n 3 And God said\r\n');
  const chosen = ['Exodus.usfm', 'short.txt', 'Genesis.usfm'];
  const expected = native(chosen, 'kjv', { json: true });
  assert.deepEqual(expected.summaries.map((s) => s.file), ['2 USFM files', 'short.txt']);
  await open(...chosen.map((f) => path.join(work, f)));
  assert.deepEqual(await listed(), expected.lines);
  assert.deepEqual(await summaries(), expected.summaries.map((s) => said(s)));
  const saved = await downloads('versecheck');
  assert.equal(saved.text, expected.stdout);
  assert.equal(saved.json, expected.json);

  // The guess over both runs, as -r guess takes it: its ranking the JSON
  // Lines of --guess --json, the rows those of the check against the best.
  const ranking = spawnSync(opt.native, ['--guess', '--json', ...chosen], { cwd: work });
  const against = spawnSync(opt.native, ['--all', '-r', 'guess', ...chosen], { cwd: work });
  try {
    await chooseScheme('#guess');
    assert.equal(await page.evaluate(() => window.versecheckTimes.guess), ranking.stdout.toString());
    const best = against.stderr.toString().match(/; checked against (.*), the best guess$/m)[1];
    const sentence = await page.$eval('#guess', (e) => e.textContent);
    assert.ok(sentence.startsWith(`Guessed versification: ${best}, `), sentence);
    assert.deepEqual(await listed(), against.stdout.toString().split('\n').filter(Boolean));
  } finally {
    await chooseScheme('kjv');
  }
});

test('no request left the page, and no script failed', () => {
  const self = pathToFileURL(path.resolve(opt.page)).href;
  assert.deepEqual(requests.filter((u) => u !== self && !u.startsWith('blob:') && !u.startsWith('data:')), []);
  assert.deepEqual(errors, []);
});

test('a big generated text, read in pieces', async () => {
  const mib = Number(opt['big-mib']);
  const kjv = fs.readFileSync(path.join(work, 'kjv.txt'));
  const file = path.join(work, 'big.txt');
  const fd = fs.openSync(file, 'w');
  for (let n = 0; n < mib << 20; n += kjv.length) fs.writeSync(fd, kjv);
  fs.closeSync(fd);
  const size = fs.statSync(file).size;
  const expected = native('big.txt');

  // The resident memory of the browser's renderers (the page and its
  // worker run in one), read from /proc while the page checks.
  const rss = () => {
    if (process.platform !== 'linux') return 0;
    const parent = new Map();
    for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
      try {
        parent.set(pid, fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')[1]);
      } catch { /* gone */ }
    }
    const ours = (pid) => { for (let p = pid; p && p !== '0'; p = parent.get(p)) if (p === String(browser.process().pid)) return true; return false; };
    let most = 0;
    for (const pid of parent.keys()) {
      try {
        if (!ours(pid) || !fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
        most = Math.max(most, Number(fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1]) * 1024);
      } catch { /* gone */ }
    }
    return most;
  };
  // The progress bar must show while so big a text is read.
  await page.evaluate(() => {
    window.progressSeen = 0;
    const field = document.getElementById('progress-field');
    new MutationObserver(() => {
      if (!field.hidden) window.progressSeen = Math.max(window.progressSeen, document.getElementById('progress').value);
    }).observe(document.getElementById('progress'), { attributes: true });
  });
  const baseline = rss();
  let peak = baseline;
  const poll = setInterval(() => { peak = Math.max(peak, rss()); }, 100);
  let run;
  try {
    run = await open(file);
  } finally {
    clearInterval(poll);
  }
  assert.deepEqual(await listed(), expected.lines);
  const seen = await page.evaluate(() => window.progressSeen);
  assert.ok(seen > 0 && seen < size, `the progress bar showed ${seen} of ${size} bytes`);
  const heap = await page.evaluate(() => performance.memory && performance.memory.usedJSHeapSize);
  const mb = (n) => (n / (1 << 20)).toFixed(0) + ' MiB';
  timings.big = `a ${mb(size)} text: ${(run.chosenToLastRow / 1000).toFixed(1)} s in the page, ` +
    `${(run.check / 1000).toFixed(1)} s of it the check ` +
    `(${(size / (1 << 20) / (run.chosenToLastRow / 1000)).toFixed(0)} MiB/s), ${expected.ms.toFixed(0)} ms for the ` +
    `console tool; WebAssembly memory ${mb(run.heap)}, page script heap ${heap ? mb(heap) : 'not told'}, ` +
    `renderer resident ${peak ? `${mb(baseline)} before, ${mb(peak)} at most` : 'not told'}; ` +
    `${(run.chosenToLastRow / expected.ms).toFixed(1)} times the console (the goal is at most 3)`;
  assert.ok(run.chosenToLastRow <= SLOWEST * expected.ms, timings.big);
});

test('a fault on every line: the first rows shown, every fault in the downloads', async () => {
  const lines = ['__Genesis 1'];
  for (let i = 0; i < 120000; ++i) lines.push(i % 2 ? ' 7 x' : ' 3 x');
  write('many.txt', lines.join('\r\n') + '\r\n');
  const expected = native('many.txt');
  await open(path.join(work, 'many.txt'));
  const shown = await page.$$eval('#faults tbody tr', (rs) => rs.length);
  assert.equal(shown, 10000);
  assert.equal(await page.$eval('#faults-note', (e) => e.textContent),
               `The first 10000 of ${expected.lines.length} faults are listed here; the downloads have them all.`);
  const txt = path.join(work, 'saved', 'many.faults.txt');
  fs.rmSync(txt, { force: true });
  const written = new Promise((ok) => saving.set(path.basename(txt), ok));
  await page.click('#save-text');
  await written;
  assert.equal(fs.readFileSync(txt, 'utf8'), expected.stdout);
});

// ---- The page as its users work: check, fix, check again; wrong files; a phone ----------

// The console's lines on standard error for texts it won't check, without
// its name before them, as the page says them.
function refusals(names) {
  const r = spawnSync(opt.native, ['--all', '-r', 'kjv', ...names], { cwd: work });
  return r.stderr.toString('utf8').split('\n').filter((l) => /not checked$/.test(l))
    .map((l) => l.replace(/^versecheck: /, ''));
}

async function state() { return page.evaluate(() => document.body.dataset.state); }

const png = Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010806000000' + '00'.repeat(64), 'hex');
const pdf = Buffer.from('%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n' + '\0\x01\x02'.repeat(40), 'latin1');

test('check, fix on disk, check again: the file read anew, a stale one said in words', async () => {
  const text = (fixed) => `__Genesis 1\r\n 1 In the beginning\r\n ${fixed ? 2 : 4} And the earth\r\n`;
  const file = write('loop.txt', text(false));
  const before = native('loop.txt');
  await open(file);
  assert.deepEqual(await listed(), before.lines);
  assert.equal(await page.$eval('#files', (e) => e.value), '', 'the input is emptied, so the same file is a new choice');
  assert.deepEqual(await page.evaluate(() => [document.getElementById('again').hidden,
                                              document.getElementById('cancel').hidden]), [false, true]);
  assert.equal(await page.$eval('#status', (e) => e.textContent),
               `Checked loop.txt against kjv: ${before.lines.length} faults.`);

  // Check again, the file unchanged: the same rows.
  await checked(() => page.click('#again'));
  assert.deepEqual(await listed(), before.lines);

  // Edited on disk: the browser may refuse the file it was given, and the
  // page says what to do; chosen again, it is checked as it is now.
  fs.writeFileSync(file, text(true) + ' 3 And God said\r\n');
  const after = native('loop.txt');
  assert.notDeepEqual(after.lines, before.lines);
  // The text around a fault of the file changed since: read, or the
  // refusal said in its pane, never a pane left waiting.
  await page.click('#faults tbody tr:first-child td.msg');
  await page.waitForFunction(() => document.getElementById('context').dataset.state === 'shown', { timeout: WAIT });
  const pane = await page.$eval('#context', (e) => e.textContent);
  assert.ok(pane.startsWith('loop.txt: the browser no longer lets this page read the file') ||
            pane.includes('In the beginning'), pane);
  const n = await runs();
  await page.click('#again');
  await page.waitForFunction((k) => Number(document.body.dataset.run) > k || document.body.dataset.state === 'failed',
                             { timeout: WAIT }, n);
  const refused = await state() === 'failed';
  console.log(`# a file edited on disk and checked again: ${refused ? 'refused by the browser, and said' : 'read anew'}`);
  if (refused) {
    assert.equal(await page.$eval('#message', (e) => e.textContent),
                 'loop.txt: the browser no longer lets this page read the file: it was changed, moved or deleted ' +
                 'since it was chosen. Choose it again (or drop it on the page again) to check it as it is now.');
    assert.equal(await page.$eval('#again', (e) => e.hidden), false);
    await open(file);
  }
  assert.deepEqual(await listed(), after.lines);
  assert.deepEqual(await page.$eval('#message', (e) => e.textContent), '');
});

test('wrong files: said as the console says them, left out, never a check of their bytes', async () => {
  write('wrong/picture.png', png);
  write('wrong/document.pdf', pdf);
  write('wrong/empty.txt', '');
  write('wrong/blank.txt', ' \r\n\r\n');
  write('wrong/picture named.txt', png);
  write('wrong/good.txt', '__Genesis 1\r\n 1 In the beginning\r\n 3 And God said\r\n');
  // Alone, each is no result at all: the console's line, and nothing checked.
  for (const name of ['picture.png', 'document.pdf', 'empty.txt', 'blank.txt', 'picture named.txt']) {
    const said = refusals([`wrong/${name}`]);
    assert.equal(said.length, 1, name);
    const n = await runs();
    await (await page.$('#files')).uploadFile(path.join(work, 'wrong', name));
    await page.waitForFunction(() => document.body.dataset.state === 'failed', { timeout: WAIT });
    assert.equal(await page.$eval('#message', (e) => e.textContent), said[0].replace(/^wrong\//, ''), name);
    assert.equal(await page.$eval('#result', (e) => e.hidden), true, name);
    assert.equal(await runs(), n, name);
  }
  // Among texts: said in the summary, the texts checked.
  const names = ['picture.png', 'good.txt', 'empty.txt', 'document.pdf'];
  await open(...names.map((f) => path.join(work, 'wrong', f)));
  assert.deepEqual(await listed(), native('wrong/good.txt').lines.map((l) => l.replace(/^wrong\//, '')));
  const said = await page.$$eval('#summary p.trouble', (ps) => ps.map((p) => p.textContent));
  assert.deepEqual(said.sort(), refusals(names.map((f) => `wrong/${f}`)).map((l) => l.replace(/^wrong\//, '')).sort());
});

test('a folder with a picture and a document in it, checked again and again: every check finishes', async () => {
  // The King James books, and a picture and a document named as books.
  fs.cpSync(path.join(work, 'usfm'), path.join(work, 'pictures'), { recursive: true });
  write('pictures/a picture.usfm', png);
  write('pictures/c document.sfm', pdf);
  write('pictures/d.png', png);
  const expected = refusals(['pictures/a picture.usfm', 'pictures/c document.sfm']);
  assert.equal(expected.length, 2);
  const clean = said(native('pictures').tally);
  assert.match(clean, /^No fault found in pictures: all 66 books/);
  for (let i = 0; i < 12; ++i) {
    await openFolder('pictures');
    assert.deepEqual(await page.$$eval('#summary p.trouble', (ps) => ps.map((p) => p.textContent)), expected);
    assert.equal(await page.$eval('#summary p.clean', (e) => e.textContent), clean);
  }
});

test('a project: its books by the naming of its Settings.xml, as the console reads them; a malformed one refused', async () => {
  // Named as its Settings.xml says, Genesis and Exodus are its books; a
  // copy of Genesis named otherwise is not.
  const naming = '<ScriptureText>\r\n  <Naming PrePart="" PostPart="KJV.usfm" BookNameForm="41MAT" />\r\n</ScriptureText>\r\n';
  write('project/Settings.xml', naming);
  for (const f of ['01GENKJV.usfm', '02EXOKJV.usfm']) fs.copyFileSync(path.join(work, 'usfm', f), path.join(work, 'project', f));
  fs.copyFileSync(path.join(work, 'usfm', '01GENKJV.usfm'), path.join(work, 'project', 'GEN.usfm'));
  write('project/notes.txt', 'not a book\r\n');
  const expected = native('project', 'kjv', { json: true });
  assert.ok(expected.lines.every((l) => !l.includes('GEN.usfm')), expected.stdout);
  await openFolder('project');
  assert.deepEqual(await listed(), expected.lines);
  assert.deepEqual(await summaries(), expected.summaries.map((x) => said(x)));
  const saved = await downloads('project');
  assert.equal(saved.text, expected.stdout);
  assert.equal(saved.json, expected.json);

  write('project-misnamed/Settings.xml', naming);
  fs.copyFileSync(path.join(work, 'usfm', '01GENKJV.usfm'), path.join(work, 'project-misnamed', 'GEN.usfm'));
  write('project-malformed/Settings.xml', '<ScriptureText>\r\n  <Naming\r\n');
  fs.copyFileSync(path.join(work, 'usfm', '01GENKJV.usfm'), path.join(work, 'project-malformed', '01GENKJV.usfm'));
  for (const folder of ['project-misnamed', 'project-malformed']) {
    const words = refusedFolder(folder);
    assert.match(words, folder === 'project-misnamed' ? /no book file in the project \(named 41MATKJV\.usfm/ : /Settings\.xml:\d+:\d+: not XML/);
    await refusedChoice(async () => (await page.$('#folder')).uploadFile(path.join(work, folder)), words);
  }
});

test('Cancel: a check stopped half way, nothing shown of it; Check again finishes it', async () => {
  const big = path.join(work, 'big.txt');
  const file = fs.existsSync(big) ? big : path.join(work, 'kjv.txt');
  const name = path.basename(file);
  await (await page.$('#files')).uploadFile(file);
  await page.waitForFunction(() => document.body.dataset.state === 'running', { timeout: WAIT });
  assert.equal(await page.$eval('#cancel', (e) => e.hidden), false);
  assert.equal(await page.$eval('#status', (e) => e.textContent), `Checking ${name}…`);
  assert.equal(await page.$eval('#save-text', (e) => e.disabled), true);
  const n = await runs();
  await page.click('#cancel');
  assert.equal(await state(), 'cancelled');
  assert.equal(await page.$eval('#status', (e) => e.textContent), `Check cancelled: ${name} was not checked.`);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
  await new Promise((ok) => setTimeout(ok, 1500));  // what the worker still sends changes nothing
  assert.equal(await state(), 'cancelled');
  assert.equal(await runs(), n);
  assert.equal(await page.$eval('#result', (e) => e.hidden), true);
  await checked(() => page.click('#again'));
  assert.deepEqual(await listed(), native(name).lines);
  assert.equal(await page.$eval('#save-text', (e) => e.disabled), false);
});

test('the Place column agrees with the message: a missing heading by the chapter its verse 1 is read in', async () => {
  await open(path.join(work, 'damaged.txt'));
  const all = await rows();
  const heading = all.find((r) => /the heading of Exodus 3 is missing$/.test(r.message));
  assert.equal(heading.place, 'Exodus 2');
  assert.ok(heading.message.startsWith('Exodus 2: '));
  for (const r of all.filter((x) => /^[1-3A-Z][^:]* \d+: /.test(x.message)))
    assert.ok(r.message.startsWith(r.place.replace(/:\d+$/, '') + ':'), `${r.place} beside ${r.message}`);
  // The legend counts chapters, those read as the summary counts them.
  const chapters = Number((await summary()).match(/, (\d+) chapters,/)[1]);
  const legend = await page.$$eval('.legend li', (ls) => ls.map((l) => l.textContent.trim()));
  assert.deepEqual(legend, [`no fault (${chapters - 5} chapters)`, 'faults (5 chapters)', 'missing from the text (1 chapter)']);
  // Its chapter of the map is the one whose heading is missing.
  await page.click('#map .book:nth-child(2) .cell:nth-child(3)');
  await page.waitForFunction(() => document.querySelector('#faults tbody tr[aria-selected=true]'), { timeout: WAIT });
  assert.equal(await page.$eval('#faults tbody tr[aria-selected=true] td.place', (e) => e.textContent), 'Exodus 2');

  // The books' names from the keyboard: left of a first chapter, up and
  // down, Enter for the book's first fault.
  await page.focus('#map .book:nth-child(1) .cell:nth-child(1)');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Genesis');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Leviticus');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#faults tbody tr[aria-selected=true] td.place')
    ?.textContent === 'Leviticus 11', { timeout: WAIT });
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Leviticus 1: no fault');
});

test('the text around a fault as the listing decoded it: UTF-16 without a mark, an 8-bit text, other digits', async () => {
  const lines = linesOf(damaged());
  const v = lines.findIndex((l) => l.startsWith(' 17 And Cain'));
  lines[v] = ' Ünd 𝔊 ' + lines[v];
  const text = lines.join('\r\n');
  for (const [name, bytes] of [['utf16le bare.txt', Buffer.from(text, 'utf16le')],
                               ['utf16be bare.txt', Buffer.from(text, 'utf16le').swap16()]]) {
    write(name, bytes);
    await open(path.join(work, name));
    assert.deepEqual(await listed(), native(name).lines, name);
    await page.click('#faults tbody tr:first-child td.msg');
    const m = await marked();
    assert.deepEqual([m.line, m.before, m.mark], [v + 1, ' Ünd 𝔊  ', '17'], name);
    assert.equal(await page.$eval('#eightbit-field', (e) => e.hidden), true);
  }

  // Windows-1251: the listing reads its bytes as they are; the page shows
  // them in the code page chosen.
  const cyrillic = (s) => Buffer.from(Array.from(s, (c) => {
    const u = c.codePointAt(0);
    return u >= 0x410 && u <= 0x44f ? u - 0x410 + 0xc0 : u;
  }));
  write('cp1251.txt', cyrillic('__Genesis 1\r\n 1 В начале сотворил Бог\r\n 2 И сказал Бог\r\n 4 И увидел\r\n'));
  await open(path.join(work, 'cp1251.txt'));
  assert.deepEqual(await listed(), native('cp1251.txt').lines);
  await page.select('#eightbit', 'windows-1251');
  await page.click('#faults tbody tr:first-child td.msg');
  await page.waitForFunction(() => document.querySelector('#context .marked')?.textContent.includes('увидел'),
                             { timeout: WAIT });
  assert.equal(await page.$eval('#eightbit-field', (e) => e.hidden), false);
  const m = await marked();
  assert.deepEqual([m.line, m.before, m.mark, m.after], [4, ' ', '4', ' И увидел']);
  assert.match(await page.$eval('#context', (e) => e.textContent), /И сказал Бог/);

  // Far into a big text, asked for again and again: the lines found from
  // the line starts the listing told before, in UTF-16 without a mark,
  // with CR LF and with lone CRs for line ends.
  const far = kjvLines.slice();
  while (far.at(-1) === '') far.pop();
  const verseOf = (heading, n) => {
    const h = far.indexOf(`__${heading}`);
    return far.findIndex((l, i) => i > h && l.startsWith(` ${n} `));
  };
  const rev = verseOf('Revelation 22', 20), ps = verseOf('Psalms 119', 100);
  far[rev] = far[rev].replace(' 20 ', ' 200 ');
  far[ps] = far[ps].replace(' 100 ', ' 1000 ');
  for (const [name, eol] of [['far utf16.txt', '\r\n'], ['far cr.txt', '\r']]) {
    write(name, Buffer.from(far.join(eol), 'utf16le').swap16());
    await open(path.join(work, name));
    assert.deepEqual(await listed(), native(name).lines, name);
    const all = await rows();
    for (const [place, line] of [['Revelation 22', rev], ['Psalms 119', ps], ['Revelation 22', rev]]) {
      const index = all.findIndex((r) => r.place.startsWith(place));
      await page.click(`#faults tbody tr:nth-child(${index + 1}) td.msg`);
      const k = await shownAt(line + 1);
      assert.equal(k.before + k.mark + k.after, far[line], `${name}, ${place}`);
      assert.match(k.mark, /^\d+$/, `${name}, ${place}`);
      const around = await page.$$eval('#context .line', (ls) => ls.map((l) => l.textContent.replace(/^ *\d+ /, '')));
      assert.deepEqual(around, far.slice(line - 3, line + 4), `${name}, ${place}`);
    }
  }

  // Devanagari digits: the whole number marked.
  write('devanagari.txt', '__Genesis 1\r\n १ आदि में\r\n २ और\r\n ३१ फिर\r\n');
  await open(path.join(work, 'devanagari.txt'));
  assert.deepEqual(await listed(), native('devanagari.txt').lines);
  await page.click('#faults tbody tr:first-child td.msg');
  assert.deepEqual(await marked().then((k) => [k.line, k.before, k.mark, k.after]), [4, ' ', '३१', ' फिर']);
});

test('a folder dropped: read where the browser allows it, else the folder button named', async () => {
  // A refusal, as a page opened from disk may meet: said, not thrown.
  await page.evaluate(() => {
    const entry = { isFile: false, isDirectory: true, name: 'bible', createReader() { throw new DOMException('refused', 'SecurityError'); } };
    const data = { items: [{ webkitGetAsEntry: () => entry }], files: [] };
    const e = new Event('drop', { bubbles: true, cancelable: true });
    Object.defineProperty(e, 'dataTransfer', { value: data });
    document.getElementById('drop').dispatchEvent(e);
  });
  await page.waitForFunction(() => document.getElementById('message').textContent !== '', { timeout: WAIT });
  assert.equal(await page.$eval('#message', (e) => e.textContent),
               'This browser does not let the page read a folder dropped on it. ' +
               'Choose the folder with the button "A folder of texts" instead.');

  // Where the browser lets the page read it: its USFM files are one Bible,
  // named by the folder, as the console takes a folder.
  write('dropped/GEN.usfm', '\\id GEN\r\n\\c 1\r\n\\v 1 a\r\n\\v 3 b\r\n');
  write('dropped/notes.txt', 'not a book\r\n');
  const expected = native('dropped', 'kjv', { json: true });
  await checked(() => page.evaluate((files) => {
    const file = ([name, text]) => ({ isFile: true, isDirectory: false, name,
                                       file: (ok) => ok(new File([text], name)) });
    let given = false;
    const folder = { isFile: false, isDirectory: true, name: 'dropped',
                     createReader: () => ({ readEntries: (ok) => { ok(given ? [] : files.map(file)); given = true; } }) };
    const e = new Event('drop', { bubbles: true, cancelable: true });
    Object.defineProperty(e, 'dataTransfer', { value: { items: [{ webkitGetAsEntry: () => folder }], files: [] } });
    document.getElementById('drop').dispatchEvent(e);
  }, ['GEN.usfm', 'notes.txt'].map((f) => [f, fs.readFileSync(path.join(work, 'dropped', f), 'utf8')])));
  assert.deepEqual(await listed(), expected.lines);
  assert.deepEqual(await summaries(), expected.summaries.map((x) => said(x)));
});

test('the versifications explained, the guess first; the arrow keys start one check, not one a step', async () => {
  const options = await page.$$eval('#scheme option', (os) => os.map((o) => [o.value, o.textContent]));
  assert.deepEqual(options[0], ['#guess', 'Guess from the text']);
  const about = { eng: 'English: most English and Spanish Bibles',
                  org: 'Original: the Hebrew Old Testament and Greek New Testament, for source texts',
                  lxx: 'Septuagint: the Greek Old Testament, most Orthodox Bibles',
                  vul: 'Vulgate: the Latin Bible, mainly Catholic Bibles', rsc: 'Russian Synodal, Protestant edition',
                  rso: 'Russian Synodal, Orthodox edition', ethiopian: 'Ethiopian Orthodox Church' };
  for (const [value, label] of options)
    if (about[value]) assert.equal(label, `${about[value]} (${value})`);
  assert.match(await page.$eval('#scheme-about', (e) => e.textContent), /A versification is the way a Bible numbers/);

  await open(path.join(work, 'kjv.txt'));
  const n = await runs();
  await page.focus('#scheme');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowDown');
  await new Promise((ok) => setTimeout(ok, 300));
  assert.equal(await runs(), n, 'no check while the arrow keys step');
  await page.waitForFunction((k) => Number(document.body.dataset.run) === k + 1, { timeout: WAIT }, n);
  await new Promise((ok) => setTimeout(ok, 300));
  assert.equal(await runs(), n + 1);
  // Your own file: shown, not focused, and said (or, one chosen before,
  // checked against).
  try {
    await page.select('#scheme', '#own');
    assert.equal(await page.$eval('#own-field', (e) => e.hidden), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'scheme');
    assert.match(await page.$eval('#status', (e) => e.textContent), /^Choose your reference file|^Checking|was not checked\.$/);
  } finally {
    await chooseScheme('kjv');
  }
});

// Nothing sticks out sideways; what a phone's user touches is big enough.
async function fits(width) {
  await page.setViewport({ width, height: 800 });
  await new Promise((ok) => setTimeout(ok, 100));
  return page.evaluate(() => {
    const wide = Array.from(document.querySelectorAll('body *')).filter((e) => {
      const r = e.getBoundingClientRect();
      return r.width && r.right > document.documentElement.clientWidth + 1 && !e.closest('.table-box, pre');
    }).map((e) => e.id || e.className || e.tagName);
    const cell = document.querySelector('#map .cell').getBoundingClientRect();
    return { scroll: document.documentElement.scrollWidth, width: document.documentElement.clientWidth,
             wide: wide.slice(0, 5), cell: [cell.width, cell.height],
             keys: getComputedStyle(document.querySelector('#map-keys .keys')).display };
  });
}

test('on a phone: no sideways panning at 320 and 390 px (400% zoom of 1280), the result in view, targets of 24 px', async () => {
  try {
    await open(path.join(work, 'damaged.txt'));
    for (const width of [320, 390]) {
      const f = await fits(width);
      assert.ok(f.scroll <= f.width, `${width} px: the page is ${f.scroll} px wide (${f.wide.join(', ')})`);
      assert.deepEqual(f.wide, [], `${width} px`);
      assert.ok(f.cell[0] >= 24 && f.cell[1] >= 24, `${width} px: a chapter is ${f.cell} px`);
    }
    // The result brought into view after a check.
    await page.evaluate(() => window.scrollTo(0, 0));
    await open(path.join(work, 'damaged.txt'));
    await new Promise((ok) => setTimeout(ok, 200));
    const top = await page.$eval('#result', (e) => e.getBoundingClientRect().top);
    assert.ok(top >= -1 && top < 100, `the result is ${top} px from the top`);
    // A chapter tapped: its text where the user looks.
    await page.click('#map .book:nth-child(3) .cell:nth-child(11)');
    await page.waitForSelector('#context .marked', { timeout: WAIT });
    await new Promise((ok) => setTimeout(ok, 200));
    const context = await page.$eval('#context-pane', (e) => e.getBoundingClientRect().top);
    assert.ok(context >= -1 && context < 200, `the text is ${context} px from the top`);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2 });
    await page.evaluate(() => document.getElementById('result').scrollIntoView({ block: 'start' }));
    fs.mkdirSync(opt.out, { recursive: true });
    await page.screenshot({ path: path.join(opt.out, 'versecheck-phone.png') });
  } finally {
    await page.setViewport({ width: 1280, height: 900 });
  }
});

test('dark mode: dark, and no accessibility fault', async () => {
  try {
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    await open(path.join(work, 'damaged.txt'));
    const index = (await rows()).findIndex((r) => r.place.startsWith('Psalms 119'));
    await page.click(`#faults tbody tr:nth-child(${index + 1}) td.msg`);
    await page.waitForFunction(() => document.querySelector('#context .marked mark')?.textContent === '1000',
                               { timeout: WAIT });
    const bg = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    assert.equal(bg, 'rgb(21, 23, 26)');
    if (!(await page.evaluate(() => !!window.axe)))
      await page.addScriptTag({ path: path.join(here, '..', 'node_modules', 'axe-core', 'axe.min.js') });
    for (const width of [1280, 390]) {
      await page.setViewport({ width, height: 900 });
      const result = await page.evaluate(() => window.axe.run(document));
      assert.deepEqual(result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(' ')})`), [],
                       `${width} px`);
    }
    await page.setViewport({ width: 1280, height: 900 });
    await page.screenshot({ path: path.join(opt.out, 'versecheck-page-dark.png') });
  } finally {
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    await page.setViewport({ width: 1280, height: 900 });
  }
});

test('the speed of a 66-book USFM folder against the console tool, and no script failed', async () => {
  let best = null;
  for (let i = 0; i < 5; ++i) {
    const run = await openFolder('usfm');
    if (!best || run.chosenToLastRow < best.chosenToLastRow) best = run;
  }
  const tool = native('usfm').ms;
  timings.usfm = `a 66-book USFM folder: ${best.chosenToLastRow.toFixed(0)} ms from choosing it to the result ` +
    `drawn, ${best.worker.toFixed(0)} ms in the worker (${best.read.toFixed(0)} ms reading the files at first, ${best.looked.toFixed(0)} ms with looking at them, ` +
    `${best.check.toFixed(1)} ms the check), ${best.drawn.toFixed(0)} ms drawing the result; ` +
    `${tool.toFixed(1)} ms for the console tool (${(best.chosenToLastRow / tool).toFixed(1)} times; the goal is at most 3)`;
  console.log(`# ${timings.usfm}`);
  assert.deepEqual(errors, []);
  // Far beyond the goal, as a machine loaded with other work may be, but
  // never again the books read one by one.
  assert.ok(best.chosenToLastRow <= SLOWEST * tool, timings.usfm);
});

// The hints follow the input, not the width: a touch screen's are taps,
// a laptop's (a page zoomed to a phone's width too) the arrow keys. In a
// page of its own: a touch screen's emulation reloads its page.
test('hints that fit the device: taps on a touch screen, arrow keys with a mouse at any width', async () => {
  const other = await browser.newPage();
  try {
    other.on('pageerror', (e) => errors.push(e.message));
    await other.goto(pathToFileURL(path.resolve(opt.page)).href);
    for (const [width, hasTouch, want] of [[1280, false, 'keys'], [320, false, 'keys'], [390, true, 'taps'],
                                           [1024, true, 'taps']]) {
      await other.setViewport({ width, height: 800, hasTouch });
      await other.waitForFunction(() => document.body.dataset.state === 'ready', { timeout: WAIT });
      const hints = await other.evaluate(() => ['#faults-keys', '#map-keys'].map((id) => {
        const shown = (c) => getComputedStyle(document.querySelector(`${id} .${c}`)).display !== 'none';
        return shown('keys') && !shown('taps') ? 'keys' : shown('taps') && !shown('keys') ? 'taps' : 'both or none';
      }));
      assert.deepEqual(hints, [want, want], `${width} px, ${hasTouch ? 'a touch screen' : 'a mouse'}`);
    }
    assert.deepEqual(errors, []);
  } finally {
    await other.close();
  }
});

// A browser that can't load the listing: the page says so in words, and
// never stays "loading". In a page of its own, whose worker is made
// without WebAssembly.
test('a listing that cannot be loaded: said in words, not loading for ever', async () => {
  const other = await browser.newPage();
  try {
    await other.evaluateOnNewDocument(() => {
      const Made = Blob;
      window.Blob = class extends Made {
        constructor(parts, options) {
          super(options?.type === 'text/javascript' ? ['self.WebAssembly = undefined;\n', ...parts] : parts, options);
        }
      };
    });
    await other.goto(pathToFileURL(path.resolve(opt.page)).href);
    await other.waitForFunction(() => document.body.dataset.state === 'failed', { timeout: WAIT });
    assert.match(await other.$eval('#message', (e) => e.textContent),
                 /^The checker could not be loaded in this browser \(.+\)\. Open the page in an up-to-date browser, or use the console tool versecheck\.$/);
  } finally {
    await other.close();
  }
});

// Last, in a page of its own: a drag that Chromium's protocol starts may
// leave its page's frames waiting.
test('a folder dragged from disk onto the page: read, or the refusal said', async () => {
  const other = await browser.newPage();
  try {
    other.on('pageerror', (e) => errors.push(e.message));
    await other.goto(pathToFileURL(path.resolve(opt.page)).href);
    await other.waitForFunction(() => document.body.dataset.state === 'ready', { timeout: WAIT });
    const cdp = await other.createCDPSession();
    const data = { items: [], files: [path.join(work, 'usfm')], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop'])
      await cdp.send('Input.dispatchDragEvent', { type, x: 100, y: 200, data });
    await other.waitForFunction(() => document.getElementById('message').textContent ||
                                      /^Checked /.test(document.getElementById('status').textContent),
                                { timeout: WAIT });
    const message = await other.$eval('#message', (e) => e.textContent);
    if (message) {
      assert.equal(message, 'This browser does not let the page read a folder dropped on it. ' +
                            'Choose the folder with the button "A folder of texts" instead.');
    } else {
      assert.deepEqual(await other.$$eval('#summary p', (ps) => ps.map((p) => p.textContent)),
                       [said(native('usfm').tally)]);
    }
    console.log(`# a folder dragged from disk: ${message ? 'refused, and said' : 'read'}`);
    assert.deepEqual(errors, []);
  } finally {
    await other.close();
  }
});

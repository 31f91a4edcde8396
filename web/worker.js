// The page's worker: reads the texts in pieces and feeds them to the listing
// (api.cpp compiled to WebAssembly, whose loader follows this script), so
// that the page stays responsive and no big text is ever held whole. It also
// reads the bytes around a fault back from the file for the listing to find
// and decode the lines in. What a file is, which files of a folder are its
// books, which files are checked as one, and every word of a result come
// from the listing; this script reads files, passes messages and tells the
// progress. Files are read with slices alone, each asked for on its own: a
// read that fails says so, and none can hang a check.
'use strict';

const PIECE = 1 << 20;        // bytes fed to the listing at a time
const READ = 16 << 20;        // bytes read from the file at a time
const ROWS = 10000;           // faults sent to the page per check; the downloads have all
const HEAD = 1 << 16;         // bytes the console looks at to tell what a file is
const WHOLE = 4 << 20;        // a file this small is read at once, with the others, when a check starts
const HELD = 64 << 20;        // at most this much of such files held at once

let core = null;
let api = null;
let piece = 0;                // the WebAssembly buffer a piece is copied into
let current = 0;              // the number of the check running; a newer one stops it
let texts = [];               // the files of the last check, for their lines
let shipped = [];             // the shipped versifications, as vc_schemes gives them
let unavailable = '';         // why the listing could not be loaded

// The listing loaded; if it can't be, the page is told why, in words, and
// every request after is answered with the same.
const started = (async () => {
  try {
    const m = await createVersecheck();
    core = m;
    api = {
      schemes: m.cwrap('vc_schemes', 'string', []),
      error: m.cwrap('vc_error', 'string', []),
      useScheme: m.cwrap('vc_use_scheme', 'number', ['string']),
      useReference: m.cwrap('vc_use_reference', 'number', ['string', 'number', 'number']),
      reference: m.cwrap('vc_reference', 'string', []),
      look: m.cwrap('vc_look', 'string', ['string', 'number', 'number', 'number']),
      folderWants: m.cwrap('vc_folder_wants', 'number', ['string']),
      folderBegin: m.cwrap('vc_folder_begin', null, ['string']),
      folderEntry: m.cwrap('vc_folder_entry', null, ['string', 'number', 'number']),
      folderEnd: m.cwrap('vc_folder_end', 'string', []),
      plan: m.cwrap('vc_plan', 'string', ['string']),
      begin: m.cwrap('vc_begin', 'number', ['string', 'number', 'number', 'number']),
      guessBegin: m.cwrap('vc_guess_begin', 'number', ['string', 'number', 'number']),
      file: m.cwrap('vc_file', null, ['string', 'number']),
      feed: m.cwrap('vc_feed', null, ['number', 'number']),
      endfile: m.cwrap('vc_endfile', null, []),
      faults: m.cwrap('vc_faults', 'string', []),
      end: m.cwrap('vc_end', 'string', []),
      said: m.cwrap('vc_said', 'string', []),
      map: m.cwrap('vc_map', 'string', []),
      guessEnd: m.cwrap('vc_guess_end', 'string', []),
      guessed: m.cwrap('vc_guessed', 'string', []),
      contextBegin: m.cwrap('vc_context_begin', null, ['string', 'number', 'number', 'number', 'number']),
      contextFeed: m.cwrap('vc_context_feed', 'number', ['number', 'number']),
      contextEnd: m.cwrap('vc_context_end', 'string', ['number', 'number']),
    };
    piece = m._malloc(PIECE);
    shipped = JSON.parse(api.schemes());
    self.postMessage({ type: 'ready', schemes: shipped });
  } catch (e) {
    api = null;
    unavailable = `The checker could not be loaded in this browser (${e && e.message || e}). ` +
      'Open the page in an up-to-date browser, or use the console tool versecheck.';
    self.postMessage({ type: 'unavailable', message: unavailable });
  }
})();

// The lines around faults, asked for one after another: each holds the
// listing's finder of lines from its first read to its last.
let contexts = Promise.resolve();

self.onmessage = async (event) => {
  await started;
  const m = event.data;
  if (m.type === 'context') {
    contexts = contexts.then(() => context(m)).catch((e) => {
      self.postMessage({ type: 'context', request: m.request, line: m.line, column: m.column, lines: [],
                         failed: String(e && e.message || e) });
    });
    return;
  }
  try {
    if (!api) {
      if (m.type === 'check') self.postMessage({ type: 'failed', check: m.check, message: unavailable });
      if (m.type === 'folders') self.postMessage({ type: 'folders', request: m.request, failed: unavailable });
    } else if (m.type === 'folders') {
      await folders(m);
    } else if (m.type === 'cancel') {
      if (current === m.check) current = 0;
    } else if (m.type === 'check') {
      await check(m);
    }
  } catch (e) {
    const message = String(e && e.message || e);
    if (m.type === 'folders') self.postMessage({ type: 'folders', request: m.request, failed: message });
    else self.postMessage({ type: 'failed', check: m.check, message });
  }
};

// A file the browser would not read, in words a user understands: a file
// chosen is read as it was then, and one changed, moved or deleted since is
// refused.
class Unreadable extends Error {}

function refusal(name, e) {
  if (e && e.name === 'NotReadableError') {
    return `${name}: the browser no longer lets this page read the file: it was changed, moved or ` +
      'deleted since it was chosen. Choose it again (or drop it on the page again) to check it as it is now.';
  }
  return `${name}: could not be read (${e && e.message || e})`;
}

async function bytesOf(file, from, to, name) {
  try {
    return new Uint8Array(await file.slice(from, to).arrayBuffer());
  } catch (e) {
    throw new Unreadable(refusal(name, e));
  }
}

function said(text) {
  return text.replace(/^versecheck: /gm, '').trim();
}

// ---- The check -------------------------------------------------------------

// Bytes copied into the WebAssembly memory, at most PIECE at a time.
function feed(bytes) {
  for (let at = 0; at < bytes.length; at += PIECE) {
    const part = bytes.subarray(at, Math.min(at + PIECE, bytes.length));
    core.HEAPU8.set(part, piece);
    api.feed(piece, part.length);
  }
}

// Bytes of any size handed to the listing: copied into WebAssembly memory
// of their own for the call.
function inMemory(bytes, call) {
  const at = core._malloc(Math.max(bytes.length, 1));
  try {
    core.HEAPU8.set(bytes, at);
    return call(at, bytes.length);
  } finally {
    core._free(at);
  }
}

// The reference to check against; null when a newer check came while the
// user's file was read, and took the listing.
async function setReference(m, scheme) {
  if (scheme.kind === 'file') {
    const bytes = new Uint8Array(await scheme.file.arrayBuffer());
    if (current !== m.check) return null;
    return inMemory(bytes, (at, n) => api.useReference(scheme.file.name, at, n)) === 0;
  }
  return api.useScheme(scheme.name) === 0;
}

// ---- A folder chosen ---------------------------------------------------------

// The books of each folder chosen, as the console takes a folder: the
// listing tells them from the paths of its files and from what it asks to
// read of them (a project's Settings.xml). Each folder's books as the
// places of its files, in order, and whether it is a project; else why one
// can't be checked.
async function folders(m) {
  const books = [], projects = [];
  for (const folder of m.folders) {
    const read = folder.entries.map(([p, file]) => {
      const wanted = api.folderWants(p);
      return wanted ? bytesOf(file, 0, Math.min(wanted, file.size), `${folder.name}/${p}`) : null;
    });
    const contents = await Promise.all(read);
    api.folderBegin(folder.name);
    folder.entries.forEach(([p], i) => {
      if (contents[i]) inMemory(contents[i], (at, n) => api.folderEntry(p, at, n));
      else api.folderEntry(p, 0, 0);
    });
    const told = api.folderEnd();
    if (!told) {
      self.postMessage({ type: 'folders', request: m.request, failed: said(api.error()) });
      return;
    }
    const { books: its, project } = JSON.parse(told);
    books.push(its);
    projects.push(project);
  }
  self.postMessage({ type: 'folders', request: m.request, books, projects });
}

// A download built up as the check goes: its text is folded into a Blob
// every few MiB, which the browser may keep on disk, so that a text with a
// fault on every line does not hold its whole list as strings.
class Download {
  constructor(type) { this.type = type; this.parts = []; this.size = 0; this.folded = null; }
  add(text) {
    this.parts.push(text);
    this.size += text.length;
    if (this.size >= 8 << 20) this.fold();
  }
  fold() {
    this.folded = new Blob(this.folded ? [this.folded, ...this.parts] : this.parts, { type: this.type });
    this.parts = [];
    this.size = 0;
  }
  blob() { this.fold(); return this.folded; }
}

// A file's bytes in order, a piece at a time, each a slice of its own; the
// next AHEAD are read while the one before is checked, so that the check
// seldom waits for the disk. A file read whole when the check began is fed
// from those bytes.
const AHEAD = 2;
async function* piecesOf(file, name, whole) {
  if (whole) {
    yield whole;
    return;
  }
  const reads = [];
  let asked = 0;
  const ask = () => {
    for (; reads.length < AHEAD && asked < file.size; asked += READ)
      reads.push(bytesOf(file, asked, asked + READ, name));
  };
  try {
    for (ask(); reads.length; ask()) {
      const bytes = await reads.shift();
      ask();
      yield bytes;
    }
  } finally {
    for (const r of reads) r.catch(() => {});  // a check stopped half way: the pieces read ahead are not wanted
  }
}

// What a file is, as the console tells it from its first bytes: a text or
// not (and why not), USFM or the "__" layout, the book its \id names, and
// how it is decoded; a folder's USFM files are USFM whatever they hold, as
// in the console.
function lookOf(bytes, name, size, usfm) {
  const head = bytes.subarray(0, HEAD);
  core.HEAPU8.set(head, piece);
  const look = JSON.parse(api.look(name, piece, head.length, size <= HEAD ? 1 : 0));
  if (usfm) look.usfm = true;
  return look;
}

// The runs of a check, as the listing plans them against the reference set.
function runsOf(m, kinds) {
  const files = [];
  kinds.forEach((kind, i) => {
    if (kind) files.push({ text: i, name: m.names[i], usfm: kind.usfm, code: kind.code, operand: m.operands[i] });
  });
  return JSON.parse(api.plan(JSON.stringify(files)));
}

// A run's files fed to the listing, a piece at a time; false when a newer
// check stopped it.
async function feedRun(m, r, tick, held) {
  for (const i of r.files) {
    api.file(m.names[i], i);
    for await (const bytes of piecesOf(m.files[i], m.names[i], held[i])) {
      if (current !== m.check) return false;
      tick(bytes, () => feed(bytes));
    }
    api.endfile();
  }
  return true;
}

// Each file's first bytes, or all of those that are small, asked for in a
// few reads of several files each, at once (a read a file costs a Bible of
// books as much again as its check); each file is looked at as soon as its
// part has come, while the others are still read. A refusal is told of the
// file refused.
const PARTS = 4;
async function firstBytes(m, whole, look) {
  const small = m.files.map((f, i) => i).filter((i) => whole[i]);
  const parts = new Map();  // a small file's index: [its part's read, its offset in it]
  if (small.length > 1) {
    const size = small.reduce((n, i) => n + m.files[i].size, 0);
    let group = [], bytes = 0;
    const flush = () => {
      const read = new Blob(group.map((i) => m.files[i])).arrayBuffer().then((b) => new Uint8Array(b), () => null);
      let at = 0;
      for (const i of group) { parts.set(i, [read, at]); at += m.files[i].size; }
      group = [];
      bytes = 0;
    };
    for (const i of small) {
      group.push(i);
      bytes += m.files[i].size;
      if (bytes >= size / PARTS) flush();
    }
    if (group.length) flush();
  }
  return Promise.all(m.files.map(async (f, i) => {
    let bytes = null;
    if (parts.has(i)) {
      const [read, at] = parts.get(i);
      const all = await read;
      if (all) bytes = all.subarray(at, at + f.size);  // else read on its own, to tell which was refused
    }
    if (!bytes) bytes = await bytesOf(f, 0, whole[i] ? f.size : HEAD, m.names[i]);
    return [bytes, current === m.check ? look(bytes, i) : null];
  }));
}

async function check(m) {
  const number = m.check;
  current = number;
  const t0 = performance.now();
  const post = (msg) => self.postMessage(Object.assign({ check: number }, msg));
  // Every file's first bytes, or the whole of a small one, asked for at
  // once: a folder of books costs one wait, not one a file.
  let room = HELD;
  const whole = m.files.map((f) => f.size <= WHOLE && (room -= f.size) >= 0);
  let read = 0;
  const firsts = await firstBytes(m, whole, (bytes, i) => {
    read = Math.max(read, performance.now() - t0);
    return lookOf(bytes, m.names[i], m.files[i].size, m.usfm[i]);
  });
  if (current !== number) return;
  const held = firsts.map(([bytes], i) => (whole[i] ? bytes : null));
  const looks = firsts.map(([, look]) => look);
  const looked = performance.now() - t0;
  texts = m.files.map((file, i) => ({ file, encoding: looks[i].encoding, checkpoints: [[looks[i].skip, 1]] }));
  // A file that is no text to check is said, as the console says it, and
  // left out.
  const refused = [];
  const kinds = looks.map((look, i) => {
    if (!look.verdict) return look;
    refused.push({ file: m.names[i], trouble: `${m.names[i]}: ${look.verdict}` });
    return null;
  });
  if (refused.length === kinds.length) {
    post({ type: 'failed', message: refused.map((r) => r.trouble).join('\n') });
    return;
  }

  let done = 0, told = 0, checking = 0;
  let total = m.files.reduce((n, f, i) => n + (kinds[i] ? f.size : 0), 0);
  const tick = (bytes, work) => {
    const t = performance.now();
    work();
    checking += performance.now() - t;
    done += bytes.length;
    if (done - told >= PIECE || done === total) {
      post({ type: 'progress', done, total });
      told = done;
    }
  };

  let scheme = m.scheme;
  if (scheme.kind === 'guess') {
    // Every run read for the guess, its USFM files in the order of the
    // first shipped scheme, as the console reads them; then read again for
    // the check against the scheme ranked first over them all.
    if (!shipped.length || api.useScheme(shipped[0].name) !== 0) {
      post({ type: 'failed', message: said(api.error()) || 'no guess could be made' });
      return;
    }
    const plan = runsOf(m, kinds);
    let json = '';  // the ranking of each run, as --guess --json prints it
    for (const r of plan) total += r.files.reduce((n, i) => n + m.files[i].size, 0);
    for (const [k, r] of plan.entries()) {
      if (api.guessBegin(r.name, r.format, k === 0 ? 1 : 0) !== 0) {
        post({ type: 'failed', message: said(api.error()) });
        return;
      }
      if (!(await feedRun(m, r, tick, held))) return;
      const ranked = api.guessEnd();
      if (!ranked) {
        post({ type: 'failed', message: said(api.error()) || 'no guess could be made' });
        return;
      }
      json += ranked;
    }
    const best = JSON.parse(api.guessed());
    post({ type: 'guessed', said: best.said, json });
    scheme = { kind: 'shipped', name: best.name };
  }
  const set = await setReference(m, scheme);
  if (set === null) return;
  if (!set) {
    post({ type: 'failed', message: said(api.error()) });
    return;
  }
  const books = JSON.parse(api.reference()).books;
  post({ type: 'reference', name: scheme.kind === 'file' ? scheme.file.name : scheme.name, books });

  const listed = new Download('text/plain');   // the FILE:LINE:COLUMN: lines
  const jsonl = new Download('application/jsonl');  // the same as JSON Lines, and each summary
  const summaries = refused.slice();
  let sent = 0;
  // The faults found so far, a record each: its lines to the downloads,
  // and the first ROWS of them, with the page's own fields, to the table.
  const take = () => {
    const records = api.faults();
    if (!records) return;
    const lines = [], objects = [], rows = [];
    for (const record of records.split('\n')) {
      if (!record) continue;
      const r = JSON.parse(record);
      lines.push(r.listed, '\n');
      objects.push(r.json, '\n');
      if (sent + rows.length < ROWS) rows.push(Object.assign(JSON.parse(r.json), { text: r.text, cell: r.cell, place: r.place }));
    }
    listed.add(lines.join(''));
    jsonl.add(objects.join(''));
    if (!rows.length) return;
    post({ type: 'faults', rows });
    sent += rows.length;
  };
  for (const r of runsOf(m, kinds)) {
    if (api.begin(r.name, r.format, m.accept ? 1 : 0, m.present ? 1 : 0) !== 0) {
      summaries.push({ file: r.name, trouble: said(api.error()) });
      for (const i of r.files) done += m.files[i].size;
      continue;
    }
    if (!(await feedRun(m, r, (bytes, work) => tick(bytes, () => { work(); take(); }), held))) return;
    const t = performance.now();
    const line = api.end();
    take();
    checking += performance.now() - t;
    jsonl.add(line);
    const summary = JSON.parse(line);
    summary.said = api.said();
    summary.map = JSON.parse(api.map());
    summaries.push(summary);
  }
  post({
    type: 'done',
    summaries,
    text: listed.blob(),
    jsonl: jsonl.blob(),
    shown: sent,
    times: { check: checking, read, looked, whole: performance.now() - t0 },
    heap: core.HEAPU8.length,
  });
}

// ---- Lines around a fault -------------------------------------------------------

// The characters U+0000 to U+00FF that stand for the bytes of an 8-bit
// line, shown in the code page the user chose for such texts.
function inCodePage(bytes, codePage) {
  return new TextDecoder(codePage || 'windows-1252').decode(Uint8Array.from(bytes, (c) => c.charCodeAt(0)));
}

// The file's bytes from the last line start known before the lines wanted,
// a piece at a time, to the listing, until it has found them; the line
// starts it tells are kept, for the next request to start nearer.
async function context(m) {
  const text = texts[m.text];
  if (!text) throw new Error('The text is no longer at hand: check it again.');
  const first = Math.max(1, m.line - m.around), last = m.line + m.around;
  const [offset, line] = text.checkpoints.filter(([, n]) => n <= first).pop();
  api.contextBegin(text.encoding, offset, line, first, last);
  for (let at = offset; at < text.file.size;) {
    const bytes = await bytesOf(text.file, at, Math.min(at + PIECE, text.file.size), m.name);
    core.HEAPU8.set(bytes, piece);
    at += bytes.length;
    if (!api.contextFeed(piece, bytes.length)) break;
  }
  const found = JSON.parse(api.contextEnd(m.line, m.column));
  for (const [at, n] of found.checkpoints)
    if (at > text.checkpoints.at(-1)[0]) text.checkpoints.push([at, n]);
  const shown = (l, t) => (l.bytes ? inCodePage(t, m.eightBit) : t);
  const lines = found.lines.map((l) => (l.marked === undefined ? { n: l.n, text: shown(l, l.text) }
    : { n: l.n, before: shown(l, l.before), marked: shown(l, l.marked), after: shown(l, l.after) }));
  self.postMessage({ type: 'context', request: m.request, line: m.line, column: m.column, lines,
                     eightBit: found.eightBit });
}

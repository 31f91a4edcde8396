// The page's worker: reads the texts in pieces and feeds them to the listing
// (api.cpp compiled to WebAssembly, whose loader follows this script), so
// that the page stays responsive and no big text is ever held whole. It also
// reads the lines around a fault back from the file, and has the listing's
// decoder turn them into text, for the page to show. Files are read with
// slices alone, each asked for on its own: a read that fails says so, and
// none can hang a check.
'use strict';

const PIECE = 1 << 20;        // bytes fed to the listing at a time
const READ = 16 << 20;        // bytes read from the file at a time
const ROWS = 10000;           // faults sent to the page per check; the downloads have all
const CHECKPOINT = 1 << 20;   // bytes between the line starts kept for finding a line
const HEAD = 1 << 16;         // bytes the console looks at to tell what a file is
const WHOLE = 4 << 20;        // a file this small is read at once, with the others, when a check starts
const HELD = 64 << 20;        // at most this much of such files held at once

let core = null;
let api = null;
let piece = 0;                // the WebAssembly buffer a piece is copied into
let current = 0;              // the check running; a newer one stops it
let texts = [];               // the files of the last check, for their lines
let shipped = [];             // the shipped versifications, as vc_schemes gives them

const started = createVersecheck().then((m) => {
  core = m;
  api = {
    features: m.cwrap('vc_features', 'string', []),
    schemes: m.cwrap('vc_schemes', 'string', []),
    error: m.cwrap('vc_error', 'string', []),
    useScheme: m.cwrap('vc_use_scheme', 'number', ['string']),
    useReference: m.cwrap('vc_use_reference', 'number', ['string', 'number', 'number']),
    reference: m.cwrap('vc_reference', 'string', []),
    look: m.cwrap('vc_look', 'string', ['string', 'number', 'number', 'number']),
    decode: m.cwrap('vc_decode', 'number', ['string', 'number', 'number']),
    decoded: m.cwrap('vc_decoded', 'number', []),
    begin: m.cwrap('vc_begin', 'number', ['string', 'number', 'number']),
    guessBegin: m.cwrap('vc_guess_begin', 'number', ['string', 'number']),
    file: m.cwrap('vc_file', null, ['string', 'number']),
    feed: m.cwrap('vc_feed', null, ['number', 'number']),
    endfile: m.cwrap('vc_endfile', null, []),
    faults: m.cwrap('vc_faults', 'string', []),
    lines: m.cwrap('vc_lines', 'string', []),
    rows: m.cwrap('vc_rows', 'string', []),
    end: m.cwrap('vc_end', 'string', []),
    map: m.cwrap('vc_map', 'string', []),
    guessEnd: m.cwrap('vc_guess_end', 'string', []),
  };
  piece = m._malloc(PIECE);
  shipped = JSON.parse(api.schemes());
  self.postMessage({ type: 'ready', features: JSON.parse(api.features()), schemes: shipped });
});

self.onmessage = async (event) => {
  await started;
  const m = event.data;
  try {
    if (m.type === 'cancel') { if (current === m.run) current = 0; }
    else if (m.type === 'check') await check(m);
    else if (m.type === 'context') await context(m);
  } catch (e) {
    self.postMessage({ type: 'failed', run: m.run, message: String(e && e.message || e) });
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

// The reference to check against; null when a newer check came while the
// user's file was read, and took the listing.
async function setReference(m, scheme) {
  if (scheme.kind === 'file') {
    const bytes = new Uint8Array(await scheme.file.arrayBuffer());
    if (current !== m.run) return null;
    const at = core._malloc(Math.max(bytes.length, 1));
    try {
      core.HEAPU8.set(bytes, at);
      return api.useReference(scheme.file.name, at, bytes.length) === 0;
    } finally {
      core._free(at);
    }
  }
  return api.useScheme(scheme.name) === 0;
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

// The first n lines of a text.
function firstLines(text, n) {
  const out = [];
  for (let at = 0; out.length < n && at < text.length;) {
    const eol = text.indexOf('\n', at);
    out.push(text.slice(at, eol < 0 ? text.length : eol));
    at = eol < 0 ? text.length : eol + 1;
  }
  return out;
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

// The runs of a check, as the console makes them: each "__" layout text on
// its own, all the USFM files as one Bible where its first file comes, its
// files in the reference's order of their books (the books of a file whose
// \id is none of them last). A Bible from one folder or one file is named
// by it, else by its count of files.
function runsOf(m, kinds, books) {
  const order = (code) => {
    const at = code ? books.findIndex((b) => b.code && b.code.toUpperCase() === code.toUpperCase()) : -1;
    return at < 0 ? books.length : at;
  };
  const runs = [];
  let bible = null;
  kinds.forEach((kind, i) => {
    if (!kind) return;  // no text
    if (!kind.usfm) {
      runs.push({ format: 1, name: m.names[i], files: [i] });
      return;
    }
    if (!bible) runs.push(bible = { format: 2, name: '', files: [] });
    bible.files.push(i);
  });
  if (bible) {
    bible.files = bible.files.map((i, k) => [order(kinds[i].code), k, i])
      .sort((a, b) => a[0] - b[0] || a[1] - b[1]).map(([, , i]) => i);
    const operand = m.operands[bible.files[0]];
    bible.name = bible.files.every((i) => m.operands[i] === operand)
      ? operand : `${bible.files.length} USFM files`;
  }
  return runs;
}

// A run's files fed to the listing, a piece at a time; false when a newer
// check stopped it.
async function feedRun(m, r, tick, held) {
  for (const i of r.files) {
    api.file(m.names[i], i);
    for await (const bytes of piecesOf(m.files[i], m.names[i], held[i])) {
      if (current !== m.run) return false;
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
    return [bytes, current === m.run ? look(bytes, i) : null];
  }));
}

async function check(m) {
  const run = m.run;
  current = run;
  const t0 = performance.now();
  const post = (msg) => self.postMessage(Object.assign({ run }, msg));
  // Every file's first bytes, or the whole of a small one, asked for at
  // once: a folder of books costs one wait, not one a file.
  let room = HELD;
  const whole = m.files.map((f) => f.size <= WHOLE && (room -= f.size) >= 0);
  let read = 0;
  const firsts = await firstBytes(m, whole, (bytes, i) => {
    read = Math.max(read, performance.now() - t0);
    return lookOf(bytes, m.names[i], m.files[i].size, m.usfm[i]);
  });
  if (current !== run) return;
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
    // The first run read for the guess, its USFM files in the order of the
    // first shipped scheme, as the console reads them; then read again for
    // the check against the best.
    if (!shipped.length || api.useScheme(shipped[0].name) !== 0) {
      post({ type: 'failed', message: said(api.error()) || 'no guess could be made' });
      return;
    }
    const first = runsOf(m, kinds, JSON.parse(api.reference()).books)[0];
    total += first.files.reduce((n, i) => n + m.files[i].size, 0);
    if (api.guessBegin(first.name, first.format) !== 0) {
      post({ type: 'failed', message: said(api.error()) });
      return;
    }
    if (!(await feedRun(m, first, tick, held))) return;
    const ranking = api.guessEnd();
    if (!ranking) {
      post({ type: 'failed', message: said(api.error()) || 'no guess could be made' });
      return;
    }
    post({ type: 'guessed', ranking: JSON.parse(ranking) });
    scheme = { kind: 'shipped', name: JSON.parse(ranking)[0].name };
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
  // The faults found so far: to the downloads, and the first ROWS of them,
  // with the page's own fields, to the table.
  const take = () => {
    const lines = api.lines();
    const faults = api.faults();
    const extra = api.rows();
    if (!lines) return;
    listed.add(lines);
    jsonl.add(faults);
    if (sent >= ROWS) return;
    const wanted = ROWS - sent;
    const page = firstLines(extra, wanted);
    const rows = firstLines(faults, wanted).map((line, k) => {
      const x = JSON.parse(page[k]);
      return Object.assign(JSON.parse(line), { text: x.text, cell: [x.book, x.chapter], place: x.place });
    });
    post({ type: 'faults', rows });
    sent += rows.length;
  };
  for (const r of runsOf(m, kinds, books)) {
    if (api.begin(r.name, r.format, m.accept ? 1 : 0) !== 0) {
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

// The units of a piece: bytes, or UTF-16 code units in the file's byte
// order, as the listing's decoder read the file when it was checked.
function unitsOf(bytes, encoding) {
  if (encoding === 'utf8') return bytes;
  const units = new Uint16Array(bytes.length >> 1);
  const le = encoding === 'utf16le';
  for (let i = 0; i < units.length; ++i)
    units[i] = le ? bytes[2 * i] | bytes[2 * i + 1] << 8 : bytes[2 * i] << 8 | bytes[2 * i + 1];
  return units;
}

// Lines first..last of a text (as far as it has them), each as its units,
// with line ends as the listing counts them: LF, CR LF or a lone CR.
async function linesOf(text, first, last, name) {
  const encoding = text.encoding;
  const width = encoding === 'utf8' ? 1 : 2;
  let [offset, line] = text.checkpoints.filter(([, n]) => n <= first).pop();
  const found = [];
  let partial = [];              // pieces of the line being read, when wanted
  let afterCR = false;
  let lastCheckpoint = offset;
  const size = text.file.size - (text.file.size - offset) % width;
  while (offset < size && line <= last) {
    const bytes = await bytesOf(text.file, offset, Math.min(offset + PIECE, size), name);
    const units = unitsOf(bytes, encoding);
    let start = 0;
    for (let i = 0; i < units.length && line <= last; ++i) {
      const u = units[i];
      if (u === 10 && afterCR) {           // the LF of a CR LF
        afterCR = false;
        start = i + 1;
        continue;
      }
      afterCR = u === 13;
      if (u !== 10 && u !== 13) continue;
      if (line >= first) {
        partial.push(units.slice(start, i));
        found.push({ n: line, units: partial });
        partial = [];
      }
      ++line;
      start = i + 1;
      const at = offset + (i + 1) * width + (u === 13 && units[i + 1] === 10 ? width : 0);
      if (at - lastCheckpoint >= CHECKPOINT && (u === 10 || i + 1 < units.length)) {
        text.checkpoints.push([at, line]);
        lastCheckpoint = at;
      }
    }
    if (line >= first && line <= last) partial.push(units.slice(start));
    offset += units.length * width;
  }
  if (line >= first && line <= last && partial.some((u) => u.length)) found.push({ n: line, units: partial });
  return found;
}

function joined(parts) {
  const n = parts.reduce((k, p) => k + p.length, 0);
  const out = new parts[0].constructor(n);
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  return out;
}

// A line's units as the listing's decoder gives them to the readers: UTF-8.
function decodedByCore(units, encoding) {
  let bytes = units;
  if (encoding !== 'utf8') {
    bytes = new Uint8Array(units.length * 2);
    for (let i = 0; i < units.length; ++i) { bytes[2 * i] = units[i] & 0xff; bytes[2 * i + 1] = units[i] >> 8; }
    encoding = 'utf16le';
  }
  const at = core._malloc(Math.max(bytes.length, 1));
  try {
    core.HEAPU8.set(bytes, at);
    const p = api.decode(encoding, at, bytes.length);
    return core.HEAPU8.slice(p, p + api.decoded());
  } finally {
    core._free(at);
  }
}

const utf8 = new TextDecoder('utf-8', { fatal: true });

// The UTF-8 of a line as text. The bytes of an 8-bit text, which the
// listing reads as they are, are no UTF-8: they are shown in the code page
// the user chose for such texts.
function shown(bytes, eightBit) {
  try {
    return { text: utf8.decode(bytes), eightBit: false };
  } catch (e) {
    return { text: new TextDecoder(eightBit || 'windows-1252').decode(bytes), eightBit: true };
  }
}

// Where the listing's column falls in a line's UTF-8: it counts bytes, or in
// a UTF-16 text characters.
function byteOfColumn(bytes, col, encoding) {
  if (encoding === 'utf8') return Math.min(Math.max(col - 1, 0), bytes.length);
  let at = 0;
  for (let counted = 1; at < bytes.length && counted < col;) {
    ++at;
    while (at < bytes.length && (bytes[at] & 0xc0) === 0x80) ++at;
    ++counted;
  }
  return at;
}

const number = /^\p{Nd}+/u;

async function context(m) {
  const text = texts[m.text];
  if (!text) return;
  let found;
  try {
    found = await linesOf(text, Math.max(1, m.line - m.around), m.line + m.around, m.name);
  } catch (e) {
    self.postMessage({ type: 'context', request: m.request, line: m.line, column: m.column, lines: [],
                       failed: String(e && e.message || e) });
    return;
  }
  let eightBit = false;
  const lines = found.map(({ n, units }) => {
    const all = decodedByCore(units.length ? joined(units) : new Uint8Array(0), text.encoding);
    const whole = shown(all, m.eightBit);
    eightBit = eightBit || whole.eightBit;
    if (n !== m.line) return { n, text: whole.text };
    // The mark: the whole number at the column, in any script's digits,
    // else the one character there.
    const from = byteOfColumn(all, m.column, text.encoding);
    const before = shown(all.subarray(0, from), m.eightBit).text;
    const rest = shown(all.subarray(from), m.eightBit).text;
    const marked = (rest.match(number) || [Array.from(rest)[0] || ''])[0];
    return { n, before, marked, after: rest.slice(marked.length) };
  });
  self.postMessage({ type: 'context', request: m.request, line: m.line, column: m.column, lines, eightBit });
}

// The page's worker: reads the texts in pieces and feeds them to the listing
// (api.cpp compiled to WebAssembly, whose loader follows this script), so
// that the page stays responsive and no text is ever held whole. It also
// reads the lines around a fault back from the file for the page to show.
'use strict';

const PIECE = 1 << 20;        // bytes fed to the listing at a time
const READ = 4 << 20;         // bytes read from the file at a time
const ROWS = 10000;           // faults sent to the page per check; the downloads have all
const CHECKPOINT = 1 << 20;   // bytes between the line starts kept for finding a line
const HEAD = 1 << 16;         // bytes the console looks at to tell what a file is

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
    sniff: m.cwrap('vc_sniff', 'string', ['string', 'number', 'number']),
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
    if (m.type === 'check') await check(m);
    else if (m.type === 'context') await context(m);
  } catch (e) {
    self.postMessage({ type: 'failed', run: m.run, message: String(e && e.message || e) });
  }
};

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

// A file's bytes in order, a piece at a time. Where the browser can, the
// pieces are read into one buffer, used again and again, so that reading a
// text of any size leaves no garbage behind; else each is a slice of its own.
async function* piecesOf(file) {
  let reader = null;
  try {
    reader = file.stream().getReader({ mode: 'byob' });
  } catch (e) { /* no reading into a buffer of one's own */ }
  if (reader) {
    try {
      let buffer = new ArrayBuffer(READ);
      for (;;) {
        const { value, done } = await reader.read(new Uint8Array(buffer, 0, READ));
        if (done) return;
        yield value;
        buffer = value.buffer;
      }
    } finally {
      reader.cancel().catch(() => {});  // a check stopped half way reads no more
    }
  }
  // The next piece is read while the one before is checked.
  let next = file.slice(0, READ).arrayBuffer();
  for (let at = 0; at < file.size; at += READ) {
    const bytes = new Uint8Array(await next);
    if (at + READ < file.size) next = file.slice(at + READ, at + 2 * READ).arrayBuffer();
    yield bytes;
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

// What a file is: USFM or the "__" layout, and the book its \id names, from
// its name and first bytes as the console tells them; a folder's USFM files
// are USFM whatever they hold, as in the console.
async function kindOf(file, name, usfm) {
  const bytes = new Uint8Array(await file.slice(0, HEAD).arrayBuffer());
  core.HEAPU8.set(bytes, piece);
  const kind = JSON.parse(api.sniff(name, piece, bytes.length));
  if (usfm) kind.usfm = true;
  return kind;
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
async function feedRun(m, r, tick) {
  for (const i of r.files) {
    api.file(m.names[i], i);
    for await (const bytes of piecesOf(m.files[i])) {
      if (current !== m.run) return false;
      tick(bytes, () => feed(bytes));
    }
    api.endfile();
  }
  return true;
}

async function check(m) {
  const run = m.run;
  current = run;
  const t0 = performance.now();
  texts = m.files.map((file) => ({ file, encoding: null, checkpoints: [[0, 1]] }));
  const post = (msg) => self.postMessage(Object.assign({ run }, msg));
  const kinds = [];
  for (let i = 0; i < m.files.length; ++i) kinds.push(await kindOf(m.files[i], m.names[i], m.usfm[i]));
  if (current !== run) return;

  let done = 0, told = 0, checking = 0;
  let total = m.files.reduce((n, f) => n + f.size, 0);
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
    if (!(await feedRun(m, first, tick))) return;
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
  const summaries = [];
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
    if (!(await feedRun(m, r, (bytes, work) => tick(bytes, () => { work(); take(); })))) return;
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
    times: { check: checking, whole: performance.now() - t0 },
    heap: core.HEAPU8.length,
  });
}

// ---- Lines around a fault -------------------------------------------------------

// How the listing reads the file's bytes: as they are (after a UTF-8
// byte-order mark) or as UTF-16 by its mark.
async function encodingOf(text) {
  if (!text.encoding) {
    const head = new Uint8Array(await text.file.slice(0, 3).arrayBuffer());
    if (head[0] === 0xff && head[1] === 0xfe) text.encoding = { name: 'utf-16le', skip: 2 };
    else if (head[0] === 0xfe && head[1] === 0xff) text.encoding = { name: 'utf-16be', skip: 2 };
    else if (head[0] === 0xef && head[1] === 0xbb && head[2] === 0xbf) text.encoding = { name: 'bytes', skip: 3 };
    else text.encoding = { name: 'bytes', skip: 0 };
    text.checkpoints = [[text.encoding.skip, 1]];
  }
  return text.encoding;
}

// The units of a piece: bytes, or UTF-16 code units in their byte order.
function unitsOf(bytes, encoding) {
  if (encoding.name === 'bytes') return bytes;
  const units = new Uint16Array(bytes.length >> 1);
  const le = encoding.name === 'utf-16le';
  for (let i = 0; i < units.length; ++i)
    units[i] = le ? bytes[2 * i] | bytes[2 * i + 1] << 8 : bytes[2 * i] << 8 | bytes[2 * i + 1];
  return units;
}

// Lines first..last of a text (as far as it has them), each as its units,
// with line ends as the listing counts them: LF, CR LF or a lone CR.
async function linesOf(text, first, last) {
  const encoding = await encodingOf(text);
  const width = encoding.name === 'bytes' ? 1 : 2;
  let [offset, line] = text.checkpoints.filter(([, n]) => n <= first).pop();
  const found = [];
  let partial = [];              // pieces of the line being read, when wanted
  let afterCR = false;
  let lastCheckpoint = offset;
  const size = text.file.size - (text.file.size - offset) % width;
  while (offset < size && line <= last) {
    const bytes = new Uint8Array(await text.file.slice(offset, Math.min(offset + PIECE, size)).arrayBuffer());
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
  return { encoding, found };
}

function joined(parts) {
  const n = parts.reduce((k, p) => k + p.length, 0);
  const out = new parts[0].constructor(n);
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  return out;
}

// A line's units as text: UTF-16 as it is; bytes as UTF-8 where they are,
// else as Windows-1252, which gives every byte a character.
function decoded(units, encoding) {
  if (encoding.name !== 'bytes') {
    let s = '';
    for (let i = 0; i < units.length; i += 8192) s += String.fromCharCode.apply(null, units.subarray(i, i + 8192));
    return s;
  }
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(units);
  } catch (e) {
    return new TextDecoder('windows-1252').decode(units);
  }
}

// Where the listing's column falls in a line: the unit it counts as column
// col (it counts bytes, or UTF-16 characters with a surrogate pair as one),
// and, at a digit, the whole number.
function columnOf(units, col, encoding) {
  let at = col - 1;
  if (encoding.name !== 'bytes') {
    at = 0;
    for (let counted = 1; at < units.length && counted < col; ++at)
      if (!(units[at + 1] >= 0xdc00 && units[at + 1] <= 0xdfff)) ++counted;
  }
  at = Math.min(Math.max(at, 0), units.length);
  let end = at;
  while (end < units.length && units[end] >= 48 && units[end] <= 57) ++end;
  if (end === at && at < units.length) {
    end = at + 1;
    if (encoding.name === 'bytes')
      while (end < units.length && (units[end] & 0xc0) === 0x80) ++end;
    else if (units[at] >= 0xd800 && units[at] <= 0xdbff) ++end;
  }
  return [at, end];
}

async function context(m) {
  const text = texts[m.text];
  if (!text) return;
  const { encoding, found } = await linesOf(text, Math.max(1, m.line - m.around), m.line + m.around);
  const lines = found.map(({ n, units }) => {
    const all = units.length ? joined(units) : new Uint8Array(0);
    if (n !== m.line) return { n, text: decoded(all, encoding) };
    const [from, to] = columnOf(all, m.column, encoding);
    return {
      n,
      before: decoded(all.subarray(0, from), encoding),
      marked: decoded(all.subarray(from, to), encoding),
      after: decoded(all.subarray(to), encoding),
    };
  });
  self.postMessage({ type: 'context', request: m.request, line: m.line, column: m.column, lines });
}

// The page: the choices, the worker that checks, and what it shows (the
// summary, the faults, the text around one, the map of the chapters); or,
// as a report that the console tool wrote, the result it holds.
'use strict';
(() => {
  const BIG = 4 << 20;      // a text this big shows its progress
  const AROUND = 3;         // lines shown each side of a fault

  // What the page shows and what it was made from: its parts, found once,
  // and its state, anew for each check where it says so.
  const view = {
    nodes: Object.fromEntries(Array.from(document.querySelectorAll('[id]'), (e) => [e.id, e])),
    texts: [],           // the files chosen
    names: [],           // their names, with the folder's path for a folder's
    operands: [],        // what each came from: the folder chosen or dropped, else itself
    usfm: [],            // each is a folder's USFM file, read as USFM whatever it holds
    present: false,      // a project is among them: the books they hold are checked, the others not missing
    ownReference: null,  // the user's reference file
    shipped: new Map(),  // the shipped versifications: name: what vc_schemes tells of it
    check: 0,            // the number of the check going on, or of the last one
    started: 0,          // when the texts were chosen or dropped
    rows: [],            // the faults shown
    selected: -1,        // the row whose text is shown
    reference: null,     // { name, books: [{ name, chapters }] }
    cells: [],           // [book][chapter - 1]: 'c', 'f' or 'm'
    headings: [],        // [book][chapter - 1]: where the chapter's heading is, [text, line, column], or 0
    result: null,        // the last check's downloads and summaries
    contextRequest: 0,   // the last request for the text around a line
    lastContext: null,   // what it asked for, to ask again in another code page
    stepped: 0,          // when the arrow keys last stepped through the versifications
    pending: 0,          // the check that waits for them to stop
    folderRequest: 0,    // the last request for the books of the folders chosen
    choice: null,        // what was last chosen: { request, operands }
  };
  const $ = (id) => view.nodes[id];

  // A report (versecheck --all --report FILE) holds a check's result in its
  // data element, as the worker would tell it: the page shows it and starts
  // no worker; nothing is chosen, checked or read.
  const reported = $('versecheck-report');
  const worker = reported ? null : new Worker(URL.createObjectURL(
    new Blob([$('worker-source').textContent], { type: 'text/javascript' })));

  // What the browser test reads: timings, and the last guess's ranking as
  // JSON Lines.
  const times = window.versecheckTimes = { ready: null, runs: [], guess: '' };

  // A phone's width, or a page zoomed as far: one column, bigger targets.
  const narrow = matchMedia('(max-width: 36rem)');

  // Where the user's language most likely keeps its 8-bit texts: the first
  // choice of how to show one (the listing reads its bytes as they are).
  const codePages = [[/^(ru|uk|be|bg|mk|sr|kk|ky|tg|mn)\b/, 'windows-1251'], [/^(pl|cs|sk|hu|sl|hr|ro|bs|sq)\b/, 'windows-1250'],
                     [/^el\b/, 'windows-1253'], [/^(tr|az)\b/, 'windows-1254'], [/^(he|yi)\b/, 'windows-1255'],
                     [/^(ar|fa|ur)\b/, 'windows-1256'], [/^(lt|lv|et)\b/, 'windows-1257'], [/^vi\b/, 'windows-1258'],
                     [/^th\b/, 'windows-874']];
  const language = (navigator.language || '').toLowerCase();
  $('eightbit').value = (codePages.find(([l]) => l.test(language)) || [null, 'windows-1252'])[1];

  function setState(state) { document.body.dataset.state = state; }

  function say(text) { $('message').textContent = text || ''; }

  // ---- The worker ------------------------------------------------------------

  if (worker) {
    worker.onmessage = (event) => {
      const m = event.data;
      if (m.type === 'ready') return ready(m);
      if (m.type === 'unavailable') return failed(m.message);
      if (m.type === 'context') return showContext(m);
      if (m.type === 'folders') return foldersTold(m);
      if (m.check !== view.check) return;  // from a check that was replaced
      if (m.type === 'guessed') guessed(m.said, m.json);
      else if (m.type === 'reference') view.reference = { name: m.name, books: m.books };
      else if (m.type === 'faults') addRows(m.rows);
      else if (m.type === 'progress') progress(m.done, m.total);
      else if (m.type === 'done') done(m);
      else if (m.type === 'failed') failed(m.message);
    };
    worker.onerror = (e) => { failed('the checker could not start: ' + (e.message || 'unknown error')); };
  }

  // The standard versifications in a word each, for those who don't know
  // them by their names; the page lists whichever the core ships, these
  // first where it has them.
  const about = new Map([
    ['kjv', 'King James Version'],
    ['eng', 'English: most English and Spanish Bibles'],
    ['org', 'Original: the Hebrew Old Testament and Greek New Testament, for source texts'],
    ['lxx', 'Septuagint: the Greek Old Testament, most Orthodox Bibles'],
    ['vul', 'Vulgate: the Latin Bible, mainly Catholic Bibles'],
    ['rsc', 'Russian Synodal, Protestant edition'],
    ['rso', 'Russian Synodal, Orthodox edition'],
    ['ethiopian', 'Ethiopian Orthodox Church'],
  ]);
  const grouped = (n) => n.toLocaleString('en-US');

  function ready(m) {
    const select = $('scheme');
    select.textContent = '';
    view.shipped = new Map(m.schemes.map((s) => [s.name, s]));
    const option = (s) => {
      const o = new Option(about.has(s.name) ? `${about.get(s.name)} (${s.name})` : s.name, s.name);
      o.selected = s.name === 'kjv';
      return o;
    };
    select.add(new Option('Guess from the text', '#guess'));
    const common = document.createElement('optgroup');
    common.label = 'Common versifications';
    for (const name of about.keys()) if (view.shipped.has(name)) common.append(option(view.shipped.get(name)));
    const more = document.createElement('optgroup');
    more.label = 'More versifications';
    for (const s of m.schemes) if (!about.has(s.name)) more.append(option(s));
    for (const g of [common, more]) if (g.children.length) select.add(g);
    select.add(new Option('Your own reference file…', '#own'));
    schemeNote();
    $('reference').accept = '.txt,.vrs,.json,text/plain';
    $('accept').disabled = false;
    $('accept-note').textContent = '(those verses are then counted as accepted, not listed as faults)';
    for (const id of ['files', 'folder', 'scheme']) $(id).disabled = false;
    times.ready = performance.now();
    setState('ready');
  }

  function schemeChosen() {
    const v = $('scheme').value;
    if (v === '#guess') return { kind: 'guess' };
    if (v === '#own') return view.ownReference ? { kind: 'file', file: view.ownReference } : null;
    return { kind: 'shipped', name: v };
  }

  // What the versification chosen is, under the list.
  function schemeNote() {
    const v = $('scheme').value;
    const s = view.shipped.get(v);
    $('scheme-note').textContent = v === '#guess'
      ? 'The text is read against every versification here, and checked against the one most of its chapters agree with.'
      : v === '#own' ? 'Choose your file below.'
        : s ? `${about.has(v) ? about.get(v) + '. ' : ''}${s.books} books, ${grouped(s.chapters)} chapters, ` +
              `${grouped(s.verses)} verses.` : '';
  }

  // What was chosen to check, as the summary and the downloads name it.
  function chosenName() {
    if (view.names.length === 1) return view.names[0];
    return view.operands.every((o) => o === view.operands[0]) ? view.operands[0] : `${view.names.length} files`;
  }

  function status(text) { $('status').textContent = text; }

  function check() {
    if (!view.texts.length) return;
    const scheme = schemeChosen();
    if (!scheme) {
      say('Choose your reference file first.');
      return;
    }
    ++view.check;
    view.rows = [];
    view.selected = -1;
    view.reference = null;
    view.result = null;
    // The worker first, reading while the page clears what it showed; what
    // it sends is taken once this is done.
    worker.postMessage({ type: 'check', check: view.check, files: view.texts, names: view.names, operands: view.operands,
                         usfm: view.usfm, present: view.present, scheme,
                         accept: $('accept').checked });
    $('save-text').disabled = $('save-json').disabled = true;
    say('');
    $('faults').tBodies[0].textContent = '';
    clearContext();
    $('context-where').textContent = 'Choose a fault or a chapter of the map.';
    $('map').textContent = '';
    $('summary').textContent = 'Checking…';
    $('guess').hidden = true;
    $('faults-note').textContent = '';
    $('result').hidden = false;
    progress(0, view.texts.reduce((n, f) => n + f.size, 0));
    status(`Checking ${chosenName()}…`);
    $('cancel').hidden = false;
    $('again').hidden = true;
    setState('running');
  }

  function progress(done, total) {
    const field = $('progress-field');
    field.hidden = total < BIG || done >= total;
    // A bar not shown is left alone: a value given it has the browser bring
    // the page's style up to date at once.
    if (field.hidden) return;
    $('progress').max = total || 1;
    $('progress').value = done;
    $('progress-label').textContent = `Reading: ${Math.floor(100 * done / (total || 1))}%`;
  }

  function failed(text) {
    $('progress-field').hidden = true;
    $('result').hidden = true;
    $('cancel').hidden = true;
    $('again').hidden = !view.texts.length;
    status(view.texts.length ? `${chosenName()} was not checked.` : '');
    say(text);
    setState('failed');
  }

  // Cancel: the worker stops at its next piece; whatever it still sends
  // is of a check that no longer is.
  $('cancel').addEventListener('click', () => {
    worker.postMessage({ type: 'cancel', check: view.check });
    ++view.check;
    $('progress-field').hidden = true;
    $('result').hidden = true;
    $('cancel').hidden = true;
    $('again').hidden = false;
    status(`Check cancelled: ${chosenName()} was not checked.`);
    $('again').focus();
    setState('cancelled');
  });

  // Check again: the files are read anew, as they are on disk now.
  $('again').addEventListener('click', () => { view.started = performance.now(); check(); });

  function guessed(said, json) {
    times.guess = json;
    $('guess').hidden = false;
    $('guess').textContent = said;
    status(`Checking ${chosenName()}… ${said}`);
  }

  // ---- The faults --------------------------------------------------------------

  function addRows(more) {
    const body = $('faults').tBodies[0];
    const part = document.createDocumentFragment();
    for (const r of more) {
      const tr = document.createElement('tr');
      tr.tabIndex = view.rows.length === 0 ? 0 : -1;
      tr.dataset.index = view.rows.length;
      tr.setAttribute('aria-selected', 'false');
      const file = view.names[r.text] !== undefined ? view.names[r.text] : r.file;
      for (const [cls, text] of [['place', r.place || '—'], ['msg', r.message],
                                 ['where', `${file}:${r.line}:${r.column}`]]) {
        const td = document.createElement('td');
        td.className = cls;
        td.textContent = text;
        tr.append(td);
      }
      part.append(tr);
      view.rows.push(r);
    }
    body.append(part);
  }

  function select(index, focus) {
    if (index < 0 || index >= view.rows.length) return;
    const body = $('faults').tBodies[0];
    const old = body.rows[view.selected];
    if (old) { old.tabIndex = -1; old.setAttribute('aria-selected', 'false'); }
    const tr = body.rows[index];
    tr.tabIndex = 0;
    tr.setAttribute('aria-selected', 'true');
    view.selected = index;
    if (focus) tr.focus();
    tr.scrollIntoView({ block: 'nearest' });
    const r = view.rows[index];
    askContext(r.text, r.line, r.column, `${r.place ? r.place + ', ' : ''}${view.names[r.text]}:${r.line}:${r.column}`);
    markCell(r.cell[0], r.cell[1]);
  }

  $('faults').tBodies[0].addEventListener('click', (e) => {
    const tr = e.target.closest('tr');
    if (tr) select(Number(tr.dataset.index), true);
  });
  $('faults').tBodies[0].addEventListener('keydown', (e) => {
    const tr = e.target.closest('tr');
    if (!tr) return;
    const at = Number(tr.dataset.index);
    const page = Math.max(1, Math.floor($('faults').parentElement.clientHeight / tr.offsetHeight) - 1);
    const to = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: view.rows.length - 1,
                 PageDown: Math.min(view.rows.length - 1, at + page), PageUp: Math.max(0, at - page),
                 Enter: at, ' ': at }[e.key];
    if (to === undefined) return;
    e.preventDefault();
    select(to, true);
  });
  $('faults').tBodies[0].addEventListener('focusin', (e) => {
    const tr = e.target.closest('tr');
    if (tr && Number(tr.dataset.index) !== view.selected) select(Number(tr.dataset.index), false);
  });

  // ---- The text around a fault ------------------------------------------------------

  // The text shown is the last one asked for: a request answered after a
  // newer choice is dropped. data-state says where the view is, "waiting"
  // for the worker, "shown", or "none" (nothing to show), so that a test
  // waits for the view it asked for, and clicks only once the page's
  // layout has settled.
  function askContext(text, line, column, where) {
    $('context-where').textContent = where;
    if (!worker) return;  // a report holds no text
    view.lastContext = { text, line, column, where };
    $('context').dataset.state = 'waiting';
    worker.postMessage({ type: 'context', request: ++view.contextRequest, text, line, column, around: AROUND,
                         name: view.names[text], eightBit: $('eightbit').value });
  }

  function clearContext() {
    ++view.contextRequest;  // an answer still on its way is for a choice no longer made
    $('context').textContent = '';
    $('context').dataset.state = 'none';
  }

  $('eightbit').addEventListener('change', () => {
    if (view.lastContext) askContext(view.lastContext.text, view.lastContext.line, view.lastContext.column, view.lastContext.where);
  });

  function showContext(m) {
    if (m.request !== view.contextRequest) return;
    const pre = $('context');
    pre.textContent = '';
    $('eightbit-field').hidden = !m.eightBit;
    if (m.failed) {
      pre.textContent = m.failed;
      pre.dataset.state = 'shown';
      return;
    }
    const width = String(m.lines.length ? m.lines[m.lines.length - 1].n : m.line).length;
    for (const l of m.lines) {
      const span = document.createElement('span');
      span.className = 'line';
      span.dataset.line = l.n;
      const n = document.createElement('span');
      n.className = 'n';
      n.textContent = String(l.n).padStart(width) + ' ';
      n.setAttribute('aria-hidden', 'true');
      span.append(n);
      if (l.marked !== undefined) {
        span.classList.add('marked');
        span.dataset.column = m.column;
        const mark = document.createElement('mark');
        mark.textContent = l.marked || ' ';
        span.append(l.before, mark, l.after);
        span.setAttribute('aria-label', `line ${l.n}, column ${m.column}: ${l.before}${l.marked}${l.after}`);
      } else {
        span.append(l.text);
      }
      pre.append(span, '\n');
    }
    if (!m.lines.length) pre.textContent = `Line ${m.line} is past the end of the text.`;
    pre.dataset.line = m.line;
    pre.dataset.state = 'shown';
  }

  // ---- The map -----------------------------------------------------------------------

  const stateName = { c: 'no fault', f: 'faults', m: 'missing' };
  const stateClass = { c: 'clean', f: 'faulty', m: 'missing' };

  // One map for all the texts: a chapter has faults if any text has them
  // there, is clean if a text read it, is missing if none did; its heading
  // is the first text's that has it.
  function mergeMaps(summaries) {
    const books = view.reference.books;
    view.cells = books.map((b) => Array(b.chapters.length).fill('m'));
    view.headings = books.map((b) => Array(b.chapters.length).fill(0));
    for (const s of summaries) {
      if (!s.map) continue;
      s.map.cells.forEach((book, b) => {
        for (let c = 0; c < book.length; ++c) {
          const x = book[c];
          if (x === 'f' || (x === 'c' && view.cells[b][c] === 'm')) view.cells[b][c] = x;
          if (!view.headings[b][c]) view.headings[b][c] = s.map.headings[b][c];
        }
      });
    }
  }

  function drawMap(complete) {
    const map = $('map');
    map.textContent = '';
    const counts = { c: 0, f: 0, m: 0 };
    const perCell = new Map();
    for (const r of view.rows) {
      const key = r.cell[0] + ':' + r.cell[1];
      perCell.set(key, (perCell.get(key) || 0) + 1);
    }
    // Built as one string: a Bible's 1,189 chapters drawn in a few
    // milliseconds. A book's name is reached from its first chapter with the
    // left arrow.
    const esc = (t) => String(t).replace(/[&<>"]/g, (ch) => `&#${ch.charCodeAt(0)};`);
    const html = [];
    view.reference.books.forEach((book, b) => {
      const name = esc(book.name);
      html.push(`<div class="book" role="row"><div class="name" role="rowheader" data-book="${b}" tabindex="-1" ` +
                `aria-label="${name}: its first fault">${name}<\/div><div class="chapters" role="presentation">`);
      view.cells[b].forEach((x, c) => {
        ++counts[x];
        const n = perCell.get(b + ':' + (c + 1));
        const label = `${name} ${c + 1}: ` +
          (x === 'f' && n && complete ? `${n} ${n === 1 ? 'fault' : 'faults'}` : stateName[x]);
        html.push(`<span class="cell ${stateClass[x]}" role="gridcell" data-book="${b}" data-chapter="${c + 1}" ` +
                  `tabindex="${b === 0 && c === 0 ? 0 : -1}" title="${label}" aria-label="${label}"><\/span>`);
      });
      html.push('<\/div><\/div>');
    });
    map.innerHTML = html.join('');
    // Chapters, as the summary counts the chapters read (clean and faulty).
    for (const [id, x] of [['count-clean', 'c'], ['count-faulty', 'f'], ['count-missing', 'm']])
      $(id).textContent = `(${plural(counts[x], 'chapter', 'chapters')})`;
  }

  function markCell(book, chapter) {
    const map = $('map');
    for (const old of map.querySelectorAll('.cell.current')) old.classList.remove('current');
    const cell = map.querySelector(`.cell[data-book="${book}"][data-chapter="${chapter}"]`);
    if (cell) cell.classList.add('current');
  }

  // A chapter chosen on the map: its first fault, else its heading in the
  // text, or that it is missing; a book: its first fault.
  function chapterChosen(book, chapter) {
    const index = view.rows.findIndex((r) => r.cell[0] === book && (chapter === undefined || r.cell[1] === chapter));
    if (index >= 0) return select(index, false);
    const name = view.reference.books[book].name + (chapter === undefined ? '' : ' ' + chapter);
    const state = chapter === undefined ? null : view.cells[book][chapter - 1];
    const heading = chapter === undefined ? 0 : view.headings[book][chapter - 1];
    clearContext();
    if (chapter !== undefined) markCell(book, chapter);
    if (heading) {
      const [text, line, column] = heading;
      return askContext(text, line, column, `${name}: ` +
        `${state === 'f' ? 'faults beyond those listed here' : 'no fault'}, ${view.names[text]}:${line}:${column}`);
    }
    $('context-where').textContent = state === 'm' ? `${name} is missing from the text.`
      : chapter === undefined ? `${name}: no fault listed.` : `${name}: no fault.`;
  }

  $('map').addEventListener('click', (e) => {
    const cell = e.target.closest('.cell');
    const head = e.target.closest('.name');
    if (cell) {
      moveMapFocus(cell);
      chapterChosen(Number(cell.dataset.book), Number(cell.dataset.chapter));
    } else if (head) {
      chapterChosen(Number(head.dataset.book), undefined);
    } else {
      return;
    }
    // On a narrow screen the text is far from the map: brought to where
    // the user looks.
    if (narrow.matches) $('context-pane').scrollIntoView({ block: 'start' });
  });
  // A book's name works from the keyboard too: Enter shows its first
  // fault; the right arrow goes to its first chapter, up and down to the
  // other books.
  $('map').addEventListener('keydown', (e) => {
    const head = e.target.closest('.name');
    if (!head) return;
    const b = Number(head.dataset.book);
    let to = null;
    if (e.key === 'Enter' || e.key === ' ') chapterChosen(b, undefined);
    else if (e.key === 'ArrowRight') to = `.cell[data-book="${b}"][data-chapter="1"]`;
    else if (e.key === 'ArrowDown' && b + 1 < view.cells.length) to = `.name[data-book="${b + 1}"]`;
    else if (e.key === 'ArrowUp' && b > 0) to = `.name[data-book="${b - 1}"]`;
    else return;
    e.preventDefault();
    if (to) moveMapFocus($('map').querySelector(to));
  });

  function moveMapFocus(cell) {
    for (const old of $('map').querySelectorAll('[tabindex="0"]')) old.tabIndex = -1;
    cell.tabIndex = 0;
    cell.focus();
  }

  $('map').addEventListener('keydown', (e) => {
    const cell = e.target.closest('.cell');
    if (!cell) return;
    const b = Number(cell.dataset.book), c = Number(cell.dataset.chapter);
    const last = view.cells.length - 1;
    let to = null;
    if (e.key === 'ArrowRight') to = c < view.cells[b].length ? [b, c + 1] : b < last ? [b + 1, 1] : null;
    else if (e.key === 'ArrowLeft' && c === 1) {
      e.preventDefault();
      return moveMapFocus($('map').querySelector(`.name[data-book="${b}"]`));
    } else if (e.key === 'ArrowLeft') to = [b, c - 1];
    else if (e.key === 'ArrowDown') to = b < last ? [b + 1, Math.min(c, view.cells[b + 1].length)] : null;
    else if (e.key === 'ArrowUp') to = b > 0 ? [b - 1, Math.min(c, view.cells[b - 1].length)] : null;
    else if (e.key === 'Home') to = [b, 1];
    else if (e.key === 'End') to = [b, view.cells[b].length];
    else if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      return chapterChosen(b, c);
    } else return;
    e.preventDefault();
    if (to) moveMapFocus($('map').querySelector(`.cell[data-book="${to[0]}"][data-chapter="${to[1]}"]`));
  });

  // ---- The end of a check ------------------------------------------------------------

  function plural(n, one, many, shown = String) { return `${shown(n)} ${n === 1 ? one : many}`; }

  function done(m) {
    const shown = performance.now();
    view.result = m;
    $('progress-field').hidden = true;
    const summary = $('summary');
    summary.textContent = '';
    let faults = 0;
    for (const s of m.summaries) {
      const p = document.createElement('p');
      if (s.trouble) {
        p.className = 'trouble';
        p.textContent = s.trouble;
      } else {
        // The listing's sentence for the run.
        if (s.faults === 0) p.className = 'clean';
        faults += s.faults;
        p.textContent = s.said;
      }
      summary.append(p);
    }
    $('faults-note').textContent = m.shown < faults
      ? `The first ${m.shown} of ${faults} faults are listed here; ${worker ? 'the downloads have' : 'versecheck --all lists'} them all.`
      : faults === 0 ? 'No fault.' : '';
    mergeMaps(m.summaries);
    drawMap(m.shown >= faults);
    // A report's downloads are its records, whole only when it holds them all.
    const ok = m.summaries.some((s) => !s.trouble) && (worker || m.shown >= faults);
    $('save-text').disabled = $('save-json').disabled = !ok;
    $('faults-pane').classList.toggle('empty', view.rows.length === 0);
    $('cancel').hidden = true;
    $('again').hidden = !worker;
    status(`Checked ${chosenName()} against ${view.reference.name}: ` +
           (faults ? plural(faults, 'fault', 'faults') : 'no fault') + '.');
    if (view.rows.length) select(0, false);
    // The result where the user looks, on a phone above all.
    const top = $('result').getBoundingClientRect().top;
    if (narrow.matches || top > innerHeight * 0.75 || top < 0) $('result').scrollIntoView({ block: 'start' });
    const drawn = performance.now() - shown;
    requestAnimationFrame(() => {
      times.runs.push({ run: view.check, chosenToLastRow: performance.now() - view.started, check: m.times.check, drawn,
                        read: m.times.read, looked: m.times.looked, worker: m.times.whole, heap: m.heap, rows: view.rows.length });
      document.body.dataset.run = view.check;
      setState('done');
    });
  }

  function save(blob, ext) {
    // Named after the file or the folder checked.
    const name = chosenName();
    const stem = view.names.length === 1 || name === view.operands[0] ? name.replace(/^.*\//, '').replace(/\.[^./]*$/, '')
      : 'versecheck';
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = `${stem}.faults.${ext}`;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }
  $('save-text').addEventListener('click', () => view.result && save(view.result.text, 'txt'));
  $('save-json').addEventListener('click', () => view.result && save(view.result.jsonl, 'jsonl'));

  // ---- A report ------------------------------------------------------------------------

  // The result of the console tool's check, as the worker tells one: the
  // reference, then each run's records, summary, sentence and map.
  function showReport(r) {
    view.names = r.names;
    view.operands = r.operands;
    view.reference = { name: r.reference.name, books: r.reference.books };
    document.title = `versecheck: ${chosenName()} checked against ${r.reference.name}`;
    $('choose').hidden = true;
    $('context').hidden = true;
    $('context-title').textContent = 'Where it is';
    $('context-where').textContent = 'Choose a fault or a chapter of the map. The text itself is not in the report.';
    $('faults-keys').querySelector('.keys').textContent = 'Up and down arrows walk the list; the place of the chosen fault is shown with it.';
    $('faults-keys').querySelector('.taps').textContent = 'Tap a fault to see where it is.';
    $('result').hidden = false;
    const listed = [], jsonl = [], summaries = [];
    for (const run of r.runs) {
      addRows(run.faults.map((f) => Object.assign(JSON.parse(f.json), { text: f.text, cell: f.cell, place: f.place })));
      for (const f of run.faults) listed.push(f.listed, '\n');
      for (const f of run.faults) jsonl.push(f.json, '\n');
      jsonl.push(run.summary);
      summaries.push(Object.assign(JSON.parse(run.summary), { said: run.said, map: run.map }));
    }
    done({ summaries, shown: view.rows.length, text: new Blob(listed, { type: 'text/plain' }),
           jsonl: new Blob(jsonl, { type: 'application/jsonl' }), times: {} });
    holdings(r.reference, summaries);
  }

  // What the texts hold against the reference: what the summaries count,
  // and the books of the map that a text has a chapter of.
  function holdings(reference, summaries) {
    const books = reference.books;
    const chapters = books.reduce((n, b) => n + b.chapters.length, 0);
    const verses = books.reduce((n, b) => n + b.chapters.reduce((k, v) => k + v, 0), 0);
    const sum = (key) => summaries.reduce((n, s) => n + (s[key] || 0), 0);
    const held = books.filter((b, i) => view.cells[i].some((x) => x !== 'm'));
    const absent = books.filter((b, i) => view.cells[i].every((x) => x === 'm'));
    const peripheral = sum('peripheral');
    const accepted = sum('accepted');
    $('holds-scheme').textContent = `${reference.why || reference.name}: ${plural(books.length, 'book', 'books')}, ` +
      `${plural(chapters, 'chapter', 'chapters', grouped)}, ${plural(verses, 'verse', 'verses', grouped)}`;
    $('holds-read').textContent = `${plural(sum('books'), 'book', 'books')}, ${plural(sum('chapters'), 'chapter', 'chapters', grouped)}, ` +
      `${plural(sum('verses'), 'verse', 'verses', grouped)}` +
      (peripheral ? `; ${plural(peripheral, 'peripheral book', 'peripheral books')} skipped` : '');
    $('holds-present').textContent = held.length === books.length ? `all ${books.length}`
      : `${held.length} of ${books.length}`;
    $('holds-absent').textContent = absent.length ? absent.map((b) => b.name).join(', ') : 'none';
    $('holds-accepted').textContent = accepted ? `${plural(accepted, 'fault', 'faults', grouped)}, not listed` : 'none';
    $('holds').hidden = false;
  }

  // ---- Choosing texts ------------------------------------------------------------------

  // Files chosen, each as [path, file]: a folder's by their paths from it
  // ("folder/GEN.usfm"), as the console names them. Each folder is an
  // operand of its own, [name, [[path in it, file]...]], and the folders
  // and files in the order of their names; a file alone is [name, file].
  function operandsOf(named) {
    const folders = new Map();
    const operands = [];
    for (const [n, f] of named) {
      const cut = n.indexOf('/');
      if (cut < 0) {
        operands.push([n, f]);
        continue;
      }
      const folder = n.slice(0, cut);
      if (!folders.has(folder)) operands.push([folder, folders.set(folder, []).get(folder)]);
      folders.get(folder).push([n.slice(cut + 1), f]);
    }
    if (folders.size) operands.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
    return operands;
  }

  // What was chosen, checked: a folder's books are the listing's to tell,
  // as the console takes a folder (its USFM files, or a project's books by
  // its Settings.xml), so the worker is asked for them first; a folder that
  // holds none is refused in the console's words.
  function chosen(named) {
    const operands = operandsOf(named);
    if (!operands.length || !worker) return;  // a report checks nothing
    view.started = performance.now();
    const folders = operands.filter(([, x]) => Array.isArray(x)).map(([name, entries]) => ({ name, entries }));
    view.choice = { request: ++view.folderRequest, operands };
    if (folders.length) worker.postMessage({ type: 'folders', request: view.folderRequest, folders });
    else checkChosen([], []);
  }

  // The books of each folder of the choice, as the worker tells them, and
  // which are projects: the console checks a choice with a project in it
  // for the books it holds.
  function checkChosen(books, projects) {
    const files = [];
    let k = 0;
    for (const [name, x] of view.choice.operands) {
      if (!Array.isArray(x)) files.push({ name, file: x, operand: name, usfm: false });
      else for (const i of books[k++]) files.push({ name: `${name}/${x[i][0]}`, file: x[i][1], operand: name, usfm: true });
    }
    view.names = files.map((f) => f.name);
    view.texts = files.map((f) => f.file);
    view.operands = files.map((f) => f.operand);
    view.usfm = files.map((f) => f.usfm);
    view.present = projects.some(Boolean);
    check();
  }

  // The worker's answer for the folders chosen: their books checked, or the
  // choice refused.
  function foldersTold(m) {
    if (!view.choice || m.request !== view.choice.request) return;  // for a choice since replaced
    if (!m.failed) return checkChosen(m.books, m.projects);
    // Nothing of it is checked; a check going on is of the choice before.
    worker.postMessage({ type: 'cancel', check: view.check });
    ++view.check;
    view.names = view.texts = view.operands = view.usfm = [];
    failed(m.failed);
  }

  // Each input is emptied once read, so that choosing the same file again
  // (after editing it) is a choice too, and checks it anew.
  $('files').addEventListener('change', (e) => {
    const named = Array.from(e.target.files, (f) => [f.name, f]);
    e.target.value = '';
    chosen(named);
  });
  $('folder').addEventListener('change', (e) => {
    const named = Array.from(e.target.files, (f) => [f.webkitRelativePath || f.name, f]);
    e.target.value = '';
    chosen(named);
  });

  // A versification chosen: checked at once, but not at every step of the
  // arrow keys through the list; those wait for a pause, Enter or leaving it.
  function schemeChanged() {
    clearTimeout(view.pending);
    view.pending = 0;
    $('own-field').hidden = $('scheme').value !== '#own';
    if ($('scheme').value === '#own' && !view.ownReference) {
      status('Choose your reference file with the button that has appeared under the versifications.');
      return;
    }
    view.started = performance.now();
    check();
  }
  $('scheme').addEventListener('keydown', (e) => {
    if (/^(Arrow|Page|Home$|End$)/.test(e.key)) view.stepped = performance.now();
    else if (e.key === 'Enter' && view.pending) schemeChanged();
  });
  $('scheme').addEventListener('change', () => {
    schemeNote();
    if (performance.now() - view.stepped < 250) {
      clearTimeout(view.pending);
      view.pending = setTimeout(schemeChanged, 1000);
    } else {
      schemeChanged();
    }
  });
  $('scheme').addEventListener('blur', () => { if (view.pending) schemeChanged(); });
  $('reference').addEventListener('change', (e) => {
    view.ownReference = e.target.files[0] || null;
    e.target.value = '';
    view.started = performance.now();
    check();
  });
  $('accept').addEventListener('change', () => { view.started = performance.now(); check(); });

  // Files of a dropped folder, its subfolders' too, in the order of their paths.
  async function entriesOf(entry, path, out) {
    if (entry.isFile) {
      const file = await new Promise((ok, no) => entry.file(ok, no));
      out.push([path + entry.name, file]);
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((ok, no) => reader.readEntries(ok, no));
        if (!batch.length) break;
        for (const e of batch) await entriesOf(e, path + entry.name + '/', out);
      }
    }
  }

  // Dropping anywhere on the page: never let the browser open the file instead.
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    if (document.body.dataset.state !== 'loading') $('drop').classList.add('over');
  });
  document.addEventListener('dragleave', (e) => {
    if (!e.relatedTarget) $('drop').classList.remove('over');
  });
  document.addEventListener('drop', async (e) => {
    e.preventDefault();
    $('drop').classList.remove('over');
    if (document.body.dataset.state === 'loading') return;
    // A folder is read where the browser lets the page read it; a page
    // opened from disk may be refused.
    try {
      const items = Array.from(e.dataTransfer.items || []);
      const entries = items.map((i) => i.webkitGetAsEntry && i.webkitGetAsEntry()).filter(Boolean);
      if (entries.some((en) => en.isDirectory)) {
        const found = [];
        for (const en of entries) await entriesOf(en, '', found);
        if (!found.length) throw new Error('no file');
        chosen(found);
      } else {
        chosen(Array.from(e.dataTransfer.files, (f) => [f.name, f]));
      }
    } catch (err) {
      say('This browser does not let the page read a folder dropped on it. ' +
          'Choose the folder with the button "A folder of texts" instead.');
    }
  });

  if (reported) showReport(JSON.parse(reported.textContent));
})();

// The screen of the page: the status bar, the log of the game's text with the
// line being printed, and the text field at the prompt. The interpreter's
// web console calls the methods below; the waits return promises that the
// player's keys and taps fulfil.
//
// The log keeps what scrolled by: a clear of the screen draws a divider and
// the new text starts below it, so earlier rooms stay above. Where a room is
// entered, the divider is a heading that holds the room's title, unseen, for
// a screen reader's heading keys. It holds the last LOG_LIMIT rows. Keys go
// to the game from wherever the focus is; only Tab (to reach the page's
// buttons) and a keyboard user's Enter on a button act on the page itself.
// What a screen reader is told each turn is announce.js's.
import { Announcer, roomSentence, statusNews, statusParts } from './announce.js';
import { byteOffset, isKeyPress, lineKeyName, unitIndex } from './keys.js';

export const LOG_LIMIT = 5000;  // rows kept in the log; older ones leave it
export const KEPT_ROWS = 1000;  // rows of the log kept with a kept game

// Keys that type or edit in the field: they are sent on to it.
const EDITING_KEYS = new Set(['Backspace', 'Delete', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
  'Unidentified', 'Process', 'Dead']);
const CONTROLS = 'button, input, select, textarea, a[href], label, summary';
const PAUSE_NAME = 'Press a key or tap to go on';
const LINE_NAME = 'Command';

// A row of the log: a text, null for a divider, or {room} for the heading
// of a room entered.
function isDivider(row) {
  return row === null || typeof row === 'object';
}

function isTyping(event) {
  if (event.metaKey || (event.ctrlKey && !event.altKey)) {
    // Pasting puts the text into the field too.
    return (event.key || '').toLowerCase() === 'v';
  }
  const key = event.key || '';
  return [...key].length === 1 || EDITING_KEYS.has(key);
}

export class Screen {
  // firstLine is put into the field at the first prompt, selected, for the
  // player to take with Enter or to type over.
  constructor(document, { firstLine = '', onEnded = () => {} } = {}) {
    this.document = document;
    this.window = document.defaultView;
    this.statusBar = document.getElementById('status');
    this.statusParts = ['.full', '.title', '.score', '.spoken'].map((part) =>
      this.statusBar.querySelector(part));
    this.log = document.getElementById('log');
    this.partial = document.getElementById('partial');
    this.form = document.getElementById('entry');
    this.field = document.getElementById('line');
    this.goOn = document.getElementById('go-on');
    this.announcer = new Announcer(document);
    this.firstLine = firstLine;
    this.onEnded = onEnded;
    this.rows = [];   // the log's rows (see isDivider)
    this.lines = [];  // rows ended since the screen was last brought up to date
    this.text = '';   // the line being printed
    this.spoken = [];     // the rows of the answer since the last wait
    this.echoing = false;  // the next line ended is the echo of a typed line
    this.entered = false;  // the screen was cleared: a status row now is a room entered
    this.news = '';        // what the status row has to tell at the next wait
    this.prompt = null;    // the prompt of the last line wait
    this.lastLine = null;  // the last line entered, for Again
    this.answer = null;
    this.swallow = false;  // the rest of a key press that a key wait took
    this.answeredAt = null;
    this.timing = { firstPrompt: null, responses: [] };
    this.setMode('busy');
    this.listen();
  }

  setMode(mode) {
    this.mode = mode;
    this.document.body.dataset.korqun = mode;
  }

  listen() {
    const { document, field } = this;
    field.addEventListener('keydown', (event) => {
      if (this.mode !== 'line') return;
      const name = lineKeyName(event);
      if (name === null) return;
      event.preventDefault();
      this.answerLineKey(name);
    });
    this.form.addEventListener('submit', (event) => {
      event.preventDefault();
      if (this.mode === 'line') this.answerLineKey('Enter');
    });
    this.goOn.addEventListener('click', () => {
      if (this.mode !== 'key') return;
      this.focusPrompt();
      this.respond('Tap');
    });
    document.addEventListener('keydown', (event) => this.keyElsewhere(event), true);
    document.addEventListener('keyup', () => { this.swallow = false; }, true);
    field.addEventListener('beforeinput', (event) => {
      if (this.mode !== 'line' || this.swallow) event.preventDefault();
    });
    document.addEventListener('click', (event) => {
      if (event.target.closest?.(`#question, #tools, ${CONTROLS}`)) return;
      if (this.mode === 'key') {
        this.focusPrompt();
        this.respond('Tap');
      } else if (this.mode === 'line' && document.getSelection().isCollapsed) {
        this.focusPrompt();
      }
    });
    // An on-screen keyboard takes the bottom of the window, a phone turned
    // changes its shape, a new text size moves every row: the prompt stays
    // in view.
    const follow = () => this.keepPromptShown();
    (this.window.visualViewport ?? this.window).addEventListener('resize', follow);
    document.addEventListener('korqun-text-size', () => {
      follow();
      this.window.requestAnimationFrame(follow);  // after the browser's own scroll anchoring
    });
  }

  // A key that reaches the document: at a pause it is the key; at a prompt
  // it goes to the field, wherever the focus was.
  keyElsewhere(event) {
    const { field } = this;
    if (event.target.closest?.('#question')) return;
    if (this.mode === 'key') {
      if (!isKeyPress(event)) return;
      event.preventDefault();
      event.stopPropagation();
      this.swallow = true;
      this.respond('Key');
      return;
    }
    if (this.mode !== 'line' || event.target === field || event.isComposing) return;
    const control = event.target.closest?.(CONTROLS);
    if ((event.key === 'Enter' || event.key === ' ') && control?.matches(':focus-visible')) {
      return;  // a keyboard user pressing a button
    }
    const name = lineKeyName(event);
    if (name !== null) {
      event.preventDefault();
      this.focusPrompt();
      this.answerLineKey(name);
    } else if (isTyping(event)) {
      this.focusPrompt();  // the key goes on to the field
    }
  }

  focusPrompt() {
    if (!this.field.disabled) this.field.focus({ preventScroll: true });
  }

  // Puts a line into the field at a prompt, the cursor at its end, for the
  // player to go on typing.
  setLine(line) {
    if (this.mode !== 'line') return false;
    this.field.value = line;
    this.field.setSelectionRange(line.length, line.length);
    this.focusPrompt();
    return true;
  }

  // Enters a whole line at a prompt, as if typed.
  enterLine(line) {
    if (this.setLine(line)) this.answerLineKey('Enter');
  }

  answerLineKey(name) {
    const value = this.field.value;
    if (name === 'Enter' && value !== '') this.lastLine = value;
    const cursor = byteOffset(value, this.field.selectionStart ?? value.length);
    this.respond(`${name}\n${cursor}\n${value}`);
  }

  respond(answer) {
    const resolve = this.answer;
    if (resolve === null) return;
    this.answer = null;
    this.setMode('busy');
    this.announcer.quiet();
    this.answeredAt = performance.now();
    resolve(answer);
  }

  wait(mode) {
    this.render();
    this.announce(mode);
    const now = performance.now();
    if (this.answeredAt !== null) {
      this.timing.responses.push(now - this.answeredAt);
      this.answeredAt = null;
    }
    this.setMode(mode);
    return new Promise((resolve) => { this.answer = resolve; });
  }

  // Output, from the interpreter.

  // The log stays: a divider goes where the screen was cleared.
  clear(statusToo) {
    this.endPartial();
    this.lines.push(null);
    this.entered = true;
    if (statusToo) this.hideStatus();
  }

  hideStatus() {
    this.statusBar.hidden = true;
    for (const part of this.statusParts) part.textContent = '';
  }

  append(text) {
    this.text += text;
  }

  endLine() {
    this.lines.push(this.text);
    if (!this.echoing) this.spoken.push(this.text);
    this.echoing = false;
    this.text = '';
  }

  // Text printed without a line end before a clear stays as a row of its own.
  endPartial() {
    if (this.text !== '') this.endLine();
  }

  // The row as the 80-column screen shows it; narrow screens show its two
  // parts, the room title and from the last "|" on the score, at either end.
  // A room entered starts with a heading of its title (where it has one)
  // where the screen was cleared; the room, or a new score, is told at the
  // next wait.
  showStatus(row) {
    const before = this.statusBar.hidden ? null : this.statusParts[0].textContent;
    const news = statusNews(before, row, this.entered);
    if (news !== '') this.news = news;
    const parts = statusParts(row);
    if (this.entered && this.text === '' && this.lines.at(-1) === null && parts.title !== '') {
      this.lines[this.lines.length - 1] = { room: parts.title };
    }
    this.entered = false;
    this.drawStatus(row);
  }

  drawStatus(row) {
    const parts = statusParts(row);
    const [full, title, score, spoken] = this.statusParts;
    full.textContent = row;
    title.textContent = parts.title;
    score.textContent = parts.score;
    spoken.textContent = roomSentence(parts);
    this.statusBar.hidden = false;
  }

  // Tells the room or score news and the answer since the last wait: its
  // rows and the line being printed, and at a line wait the prompt when it
  // is not the one of the wait before ("Keeper>" is not said every turn).
  announce(mode) {
    const said = this.spoken;
    this.spoken = [];
    const shown = this.text.trim();
    if (mode === 'line') {
      if (shown !== this.prompt && shown !== '') said.push(shown);
      this.prompt = shown;
    } else if (shown !== '') {
      said.push(shown);
    }
    this.announcer.say(this.news, said.join('\n').trim());
    this.news = '';
  }

  // Brings the page up to date with what was printed; called before a wait,
  // as the page is drawn only while the interpreter waits anyway. The page
  // scrolls to the end, unless that would take the first new row out of
  // view: then it stops with that row at the top.
  render() {
    const added = this.takeRows();
    let first = null;
    if (added.length > 0) {
      const fragment = this.document.createDocumentFragment();
      for (const row of added) {
        let element;
        if (row === null) {
          element = this.document.createElement('div');
          element.className = 'divider';
          element.setAttribute('role', 'separator');
        } else if (typeof row === 'object') {
          element = this.document.createElement('h2');
          element.className = 'divider';
          const title = this.document.createElement('span');
          title.className = 'unseen';
          title.textContent = row.room;
          element.append(title);
        } else {
          element = this.document.createElement('div');
          element.textContent = row;
        }
        first ??= element;
        fragment.append(element);
      }
      this.log.append(fragment);
      this.rows.push(...added);
      this.trimLog();
    }
    this.partial.textContent = this.text;
    this.scrollToNew(first);
  }

  // The rows to add. Dividers at the start of the log or next to each other
  // say nothing; a room's heading stays, in place of a divider before it.
  takeRows() {
    const rows = this.lines;
    this.lines = [];
    const out = [];
    let last = this.rows.length > 0 ? this.rows[this.rows.length - 1] : null;
    for (const row of rows) {
      if (row === null && isDivider(last)) continue;
      if (row !== null && typeof row === 'object' && out.length > 0 && out.at(-1) === null) {
        out.pop();
      }
      out.push(row);
      last = row;
    }
    return out;
  }

  trimLog() {
    let extra = this.rows.length - LOG_LIMIT;
    if (extra <= 0) return;
    this.rows.splice(0, extra);
    while (extra-- > 0) this.log.firstElementChild.remove();
  }

  viewHeight() {
    return this.window.visualViewport?.height ?? this.window.innerHeight;
  }

  scrollToNew(first) {
    const page = this.document.scrollingElement;
    if (!page) return;
    const end = page.scrollHeight - this.viewHeight();
    if (first === null) {
      this.keepPromptInView();
      return;
    }
    const statusHeight = this.statusBar.hidden ? 0 : this.statusBar.getBoundingClientRect().height;
    const top = first.getBoundingClientRect().top + page.scrollTop - statusHeight;
    page.scrollTop = Math.max(0, Math.min(end, top));
  }

  // Scrolls just as far as the prompt row (with the command buttons above
  // it) needs to be seen in the visible part of the window: above its
  // bottom, and below the status bar.
  keepPromptInView() {
    const viewport = this.window.visualViewport;
    const top = viewport ? viewport.offsetTop : 0;
    const bottom = viewport ? top + viewport.height : this.window.innerHeight;
    const form = this.form.getBoundingClientRect();
    const below = form.bottom - bottom;
    if (below > 0) {
      this.window.scrollBy(0, below);
      return;
    }
    const commands = this.document.getElementById('commands');
    const first = commands && !commands.hidden ? commands.getBoundingClientRect().top : form.top;
    const status = this.statusBar.hidden ? top : this.statusBar.getBoundingClientRect().bottom;
    const above = Math.max(top, status) - first;
    if (above > 0) this.window.scrollBy(0, -Math.min(above, bottom - form.bottom));
  }

  // The same, while the game waits for the player.
  keepPromptShown() {
    if (this.mode === 'line' || this.mode === 'key') this.keepPromptInView();
  }

  // Input, from the interpreter.

  nextLineKey(line, cursor) {
    const { field } = this;
    let selectAll = false;
    if (this.firstLine !== null) {
      line = this.firstLine;
      cursor = new TextEncoder().encode(line).length;
      this.firstLine = null;
      selectAll = true;
      if (this.timing.firstPrompt === null) this.timing.firstPrompt = performance.now();
    }
    if (field.value !== line) field.value = line;
    const at = unitIndex(line, cursor);
    // Named by its prompt, or as a command where the game prints none.
    if (this.text.trim() === '') {
      field.removeAttribute('aria-labelledby');
      field.setAttribute('aria-label', LINE_NAME);
    } else {
      field.setAttribute('aria-labelledby', 'partial');
      field.removeAttribute('aria-label');
    }
    field.setSelectionRange(selectAll ? 0 : at, at);
    this.focusPrompt();
    return this.wait('line');
  }

  endLineInput() {
    this.field.value = '';
    this.echoing = true;
  }

  nextKey() {
    this.field.value = '';
    this.field.removeAttribute('aria-labelledby');
    this.field.setAttribute('aria-label', PAUSE_NAME);
    this.focusPrompt();
    return this.wait('key');
  }

  ended() {
    this.render();
    this.field.disabled = true;
    this.form.hidden = true;
    this.setMode('ended');
    this.onEnded();
  }

  // The screen as a kept game keeps it: the last rows of the log with what
  // is still to be drawn, the line being printed and the status bar.
  snapshot(limit = KEPT_ROWS) {
    const rows = [...this.rows, ...this.lines];
    return {
      rows: rows.slice(-limit),
      partial: this.text,
      status: this.statusBar.hidden ? null : this.statusParts[0].textContent,
    };
  }

  // Shows a kept screen, as it was. Nothing of it is told again: the room
  // is told when the game goes on and draws its status row.
  restore({ rows = [], partial = '', status = null } = {}) {
    this.reset();
    this.lines = rows.flatMap((row) => {
      if (row === null || typeof row === 'string') return [row];
      return typeof row?.room === 'string' ? [{ room: row.room }] : [];
    });
    this.text = typeof partial === 'string' ? partial : '';
    if (typeof status === 'string') this.drawStatus(status);
    this.entered = true;
    this.render();
    const page = this.document.scrollingElement;
    if (page) page.scrollTop = page.scrollHeight;
  }

  // An empty screen, as before the interpreter starts: a wait of an earlier
  // run is not answered any more, and the field is back after an end.
  reset() {
    this.answer = null;
    this.field.disabled = false;
    this.form.hidden = false;
    this.setMode('busy');
    this.rows = [];
    this.lines = [];
    this.text = '';
    this.spoken = [];
    this.news = '';
    this.prompt = null;
    this.entered = false;
    this.log.replaceChildren();
    this.partial.textContent = '';
    this.hideStatus();
  }
}

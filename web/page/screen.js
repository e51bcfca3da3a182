// The screen of the page: the status bar, the log of the game's text with the
// line being printed, and the text field at the prompt. The interpreter's
// web console calls the methods below; the waits return promises that the
// player's keys and taps fulfil.
//
// The log keeps what scrolled by: a clear of the screen draws a divider and
// the new text starts below it, so earlier rooms stay above. It holds the
// last LOG_LIMIT rows. Keys go to the game from wherever the focus is; only
// Tab (to reach the page's buttons) and a keyboard user's Enter on a button
// act on the page itself.
import { byteOffset, isKeyPress, lineKeyName, unitIndex } from './keys.js';

export const LOG_LIMIT = 5000;  // rows kept in the log; older ones leave it
export const KEPT_ROWS = 1000;  // rows of the log kept with a kept game

// Keys that type or edit in the field: they are sent on to it.
const EDITING_KEYS = new Set(['Backspace', 'Delete', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
  'Unidentified', 'Process', 'Dead']);
const CONTROLS = 'button, input, select, textarea, a[href], label, summary';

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
    this.statusParts = ['.full', '.title', '.score'].map((part) =>
      this.statusBar.querySelector(part));
    this.log = document.getElementById('log');
    this.partial = document.getElementById('partial');
    this.form = document.getElementById('entry');
    this.field = document.getElementById('line');
    this.firstLine = firstLine;
    this.onEnded = onEnded;
    this.rows = [];   // the log's rows: a text, or null for a divider
    this.lines = [];  // lines ended since the screen was last brought up to date, null for a clear
    this.text = '';   // the line being printed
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
    // An on-screen keyboard takes the bottom of the window: the prompt stays
    // above it.
    const viewport = this.window.visualViewport;
    const follow = () => {
      if (this.mode === 'line' || this.mode === 'key') this.keepPromptInView();
    };
    (viewport ?? this.window).addEventListener('resize', follow);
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

  answerLineKey(name) {
    const value = this.field.value;
    const cursor = byteOffset(value, this.field.selectionStart ?? value.length);
    this.respond(`${name}\n${cursor}\n${value}`);
  }

  respond(answer) {
    const resolve = this.answer;
    if (resolve === null) return;
    this.answer = null;
    this.setMode('busy');
    this.answeredAt = performance.now();
    resolve(answer);
  }

  wait(mode) {
    this.render();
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
    this.text = '';
  }

  // Text printed without a line end before a clear stays as a row of its own.
  endPartial() {
    if (this.text !== '') this.endLine();
  }

  // The row as the 80-column screen shows it; narrow screens show its two
  // parts, the room title and from the last "|" on the score, at either end.
  showStatus(row) {
    const split = row.lastIndexOf('|');
    const [full, title, score] = this.statusParts;
    full.textContent = row;
    title.textContent = split < 0 ? row.trim() : row.slice(0, split).trim();
    score.textContent = split < 0 ? '' : row.slice(split).trim();
    this.statusBar.hidden = false;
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
        const element = this.document.createElement('div');
        if (row === null) {
          element.className = 'divider';
          element.setAttribute('role', 'separator');
        } else {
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

  // The rows to add, null for a divider. Dividers at the start of the log or
  // next to each other say nothing.
  takeRows() {
    const rows = this.lines;
    this.lines = [];
    const out = [];
    let last = this.rows.length > 0 ? this.rows[this.rows.length - 1] : null;
    for (const row of rows) {
      if (row === null && last === null) continue;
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

  // Scrolls just as far as the prompt needs to be seen above the bottom of
  // the visible part of the window.
  keepPromptInView() {
    const viewport = this.window.visualViewport;
    const bottom = viewport ? viewport.offsetTop + viewport.height : this.window.innerHeight;
    const below = this.form.getBoundingClientRect().bottom - bottom;
    if (below > 0) this.window.scrollBy(0, below);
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
    field.removeAttribute('aria-label');
    field.setSelectionRange(selectAll ? 0 : at, at);
    this.focusPrompt();
    return this.wait('line');
  }

  endLineInput() {
    this.field.value = '';
  }

  nextKey() {
    this.field.value = '';
    this.field.setAttribute('aria-label', 'Press a key or tap to go on');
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

  // Shows a kept screen, as it was.
  restore({ rows = [], partial = '', status = null } = {}) {
    this.reset();
    this.lines = rows.filter((row) => row === null || typeof row === 'string');
    this.text = typeof partial === 'string' ? partial : '';
    if (typeof status === 'string') this.showStatus(status);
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
    this.log.replaceChildren();
    this.partial.textContent = '';
    this.hideStatus();
  }
}

// The screen of the page: the status bar, the log of the game's text with the
// line being printed, and the text field at the prompt. The interpreter's
// web console calls the methods below; the waits return promises that the
// player's keys and taps fulfil.
import { byteOffset, isKeyPress, lineKeyName, unitIndex } from './keys.js';

const LOG_LIMIT = 2000;  // lines kept in the log; older ones leave it

export class Screen {
  // firstLine is put into the field at the first prompt, for the player to
  // confirm with Enter.
  constructor(document, { firstLine = '', onEnded = () => {} } = {}) {
    this.document = document;
    this.statusBar = document.getElementById('status');
    this.statusParts = ['.full', '.title', '.score'].map((part) =>
      this.statusBar.querySelector(part));
    this.log = document.getElementById('log');
    this.partial = document.getElementById('partial');
    this.form = document.getElementById('entry');
    this.field = document.getElementById('line');
    this.firstLine = firstLine;
    this.onEnded = onEnded;
    this.lines = [];  // lines ended since the screen was last brought up to date
    this.text = '';  // the line being printed
    this.cleared = false;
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
    document.addEventListener('keydown', (event) => {
      if (this.mode !== 'key' || !isKeyPress(event)) return;
      event.preventDefault();
      event.stopPropagation();
      this.swallow = true;
      this.respond('Key');
    }, true);
    document.addEventListener('keyup', () => { this.swallow = false; }, true);
    field.addEventListener('beforeinput', (event) => {
      if (this.mode !== 'line' || this.swallow) event.preventDefault();
    });
    document.getElementById('screen').addEventListener('click', () => {
      if (this.mode === 'key') {
        this.field.focus({ preventScroll: true });
        this.respond('Tap');
      } else if (this.mode === 'line' && document.getSelection().isCollapsed) {
        this.field.focus({ preventScroll: true });
      }
    });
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

  clear(statusToo) {
    this.lines = [];
    this.text = '';
    this.cleared = true;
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
  // as the page is drawn only while the interpreter waits anyway.
  render() {
    if (this.cleared) {
      this.log.replaceChildren();
      this.cleared = false;
    }
    if (this.lines.length > 0) {
      const lines = this.document.createDocumentFragment();
      for (const text of this.lines) {
        const line = this.document.createElement('div');
        line.textContent = text;
        lines.append(line);
      }
      this.log.append(lines);
      this.lines = [];
      let extra = this.log.childElementCount - LOG_LIMIT;
      while (extra-- > 0) this.log.firstElementChild.remove();
    }
    this.partial.textContent = this.text;
    const page = this.document.scrollingElement;
    if (page) page.scrollTop = page.scrollHeight;
  }

  // Input, from the interpreter.

  nextLineKey(line, cursor) {
    const { field } = this;
    if (this.firstLine !== null) {
      line = this.firstLine;
      cursor = new TextEncoder().encode(line).length;
      this.firstLine = null;
      if (this.timing.firstPrompt === null) this.timing.firstPrompt = performance.now();
    }
    if (field.value !== line) field.value = line;
    const at = unitIndex(line, cursor);
    field.removeAttribute('aria-label');
    field.setSelectionRange(at, at);
    field.focus({ preventScroll: true });
    return this.wait('line');
  }

  endLineInput() {
    this.field.value = '';
  }

  nextKey() {
    this.field.value = '';
    this.field.setAttribute('aria-label', 'Press a key or tap to go on');
    this.field.focus({ preventScroll: true });
    return this.wait('key');
  }

  ended() {
    this.render();
    this.field.disabled = true;
    this.form.hidden = true;
    this.setMode('ended');
    this.onEnded();
  }
}

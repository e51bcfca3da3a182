// A tap on a word of the game's text, on a touch screen, puts the word at
// the end of the command line: "x" and a tap on "kitbag" make "x kitbag".
// The field keeps the focus (so a phone's keyboard stays up) and no menu
// opens; a tap on the status bar does nothing at all. A mouse keeps
// selecting text as ever.

// Letters and digits make a word, and so do an apostrophe or a hyphen
// between them ("dry-stone").
const WORD = /[\p{L}\p{N}\p{M}]/u;
const JOINER = /['\u2019-]/u;

// The word of text that holds the character at index, or '' where there is
// none (a blank, a sign).
export function wordAt(text, index) {
  const chars = [...text];
  let at = [...text.slice(0, index)].length;  // in code points
  if (at >= chars.length || !WORD.test(chars[at])) return { word: '', start: index, end: index };
  const inWord = (i) => i >= 0 && i < chars.length && (WORD.test(chars[i]) ||
    (JOINER.test(chars[i]) && WORD.test(chars[i - 1] ?? '') && WORD.test(chars[i + 1] ?? '')));
  let start = at;
  while (inWord(start - 1)) start--;
  let end = at;
  while (inWord(end + 1)) end++;
  const units = (count) => chars.slice(0, count).join('').length;
  return { word: chars.slice(start, end + 1).join(''), start: units(start), end: units(end + 1) };
}

// The command line with a word put at its end, one blank between words.
export function withWord(line, word) {
  return line === '' || /\s$/.test(line) ? line + word : `${line} ${word}`;
}

// Whether the input came from a finger (or a pen) rather than a mouse.
function byTouch(event) {
  return event.pointerType === 'touch' || event.pointerType === 'pen';
}

// The text node and index under a point, from the browser's caret.
function caretAt(document, x, y) {
  if (document.caretPositionFromPoint) {
    const caret = document.caretPositionFromPoint(x, y);
    return caret && { node: caret.offsetNode, offset: caret.offset };
  }
  const range = document.caretRangeFromPoint?.(x, y);
  return range && { node: range.startContainer, offset: range.startOffset };
}

// The word whose letters are under the point: the caret falls beside the
// nearest letter, even past the end of a line, so the word's own box must
// hold the point.
function wordUnder(document, x, y) {
  const caret = caretAt(document, x, y);
  if (!caret || caret.node.nodeType !== caret.node.TEXT_NODE) return '';
  const text = caret.node.data;
  for (const index of [caret.offset, caret.offset - 1]) {
    if (index < 0) continue;
    const { word, start, end } = wordAt(text, index);
    if (word === '') continue;
    const range = document.createRange();
    range.setStart(caret.node, start);
    range.setEnd(caret.node, end);
    for (const box of range.getClientRects()) {
      if (x >= box.left - 2 && x <= box.right + 2 && y >= box.top - 2 && y <= box.bottom + 2) {
        return word;
      }
    }
  }
  return '';
}

export function wireWordTaps(document, screen) {
  const log = document.getElementById('log');
  const status = document.getElementById('status');
  // Held down, a finger would take the focus from the field (and close a
  // phone's keyboard); the browser's long press still selects.
  for (const part of [log, status]) {
    part.addEventListener('pointerdown', (event) => {
      if (byTouch(event)) event.preventDefault();
    });
  }
  status.addEventListener('click', (event) => {
    if (byTouch(event)) event.stopPropagation();  // not even a pause's tap
  });
  log.addEventListener('click', (event) => {
    if (!byTouch(event) || screen.mode !== 'line') return;
    const word = wordUnder(document, event.clientX, event.clientY);
    if (word !== '') screen.setLine(withWord(screen.field.value, word));
  });
}

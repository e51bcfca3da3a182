// Which keys of the text field go to the interpreter's line editor, and the
// conversion between the field's cursor (UTF-16 units) and the editor's (UTF-8
// bytes). Pure functions, so that they run outside a browser too.

// Ctrl+letter keys that edit the line as in a terminal. The browser keeps
// some for itself (Ctrl-W, Ctrl-N, Ctrl-T never reach a page).
const CONTROL_LETTERS = new Set(['A', 'B', 'D', 'E', 'F', 'K', 'N', 'P', 'U', 'W']);

// The name of a line key for a keydown event, or null when the text field
// should handle the key itself.
export function lineKeyName(event) {
  if (event.isComposing || event.keyCode === 229) return null;
  if (event.altKey || event.metaKey) return null;
  if (event.key === 'Enter') return event.ctrlKey || event.shiftKey ? null : 'Enter';
  if (event.ctrlKey) {
    if (event.shiftKey) return null;
    const letter = (event.key || '').toUpperCase();
    return letter.length === 1 && CONTROL_LETTERS.has(letter) ? 'Ctrl-' + letter : null;
  }
  if (event.shiftKey) return null;
  if (event.key === 'ArrowUp' || event.key === 'Up') return 'Up';
  if (event.key === 'ArrowDown' || event.key === 'Down') return 'Down';
  return null;
}

const MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock',
  'NumLock', 'ScrollLock', 'Fn', 'FnLock', 'Hyper', 'Super', 'Symbol', 'SymbolLock']);

// Whether a keydown is the key a key wait takes. A modifier alone sends
// nothing from a terminal either; the browser's own shortcuts (with Ctrl,
// Alt or Meta, the function keys) and Tab, which moves to the page's buttons,
// keep their meaning.
export function isKeyPress(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return false;
  const key = event.key || '';
  return !MODIFIERS.has(key) && key !== 'Tab' && !/^F\d+$/.test(key);
}

function utf8Length(codePoint) {
  return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// The UTF-8 byte offset of a UTF-16 index in text.
export function byteOffset(text, index) {
  let bytes = 0;
  for (let i = 0; i < index && i < text.length;) {
    const codePoint = text.codePointAt(i);
    const units = codePoint > 0xFFFF ? 2 : 1;
    if (i + units > index) break;  // inside a surrogate pair: before it
    bytes += utf8Length(codePoint);
    i += units;
  }
  return bytes;
}

// The UTF-16 index of a UTF-8 byte offset in text; an offset inside a
// character stands after it.
export function unitIndex(text, offset) {
  let bytes = 0;
  let i = 0;
  while (i < text.length && bytes < offset) {
    const codePoint = text.codePointAt(i);
    bytes += utf8Length(codePoint);
    i += codePoint > 0xFFFF ? 2 : 1;
  }
  return i;
}

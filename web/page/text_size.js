// The size of the page's text: A- and A+ step through the sizes, and the
// choice is kept in the browser for the next visit. Each change is told to
// the document as a "korqun-text-size" event (the screen keeps its prompt in
// view).

export const SIZES = [12, 14, 16, 18, 20, 24, 28, 32];  // CSS pixels
const DEFAULT = 16;
const KEY = 'korqun:text-size';

function stored(storage) {
  try {
    return Number(storage?.getItem(KEY));
  } catch {
    return NaN;  // storage refused, as for some pages opened from the disk
  }
}

export function wireTextSize(document, { storage = null } = {}) {
  const smaller = document.getElementById('smaller');
  const larger = document.getElementById('larger');
  let index = SIZES.indexOf(stored(storage));
  if (index < 0) index = SIZES.indexOf(DEFAULT);
  const apply = () => {
    document.documentElement.style.setProperty('--text-size', `${SIZES[index]}px`);
    smaller.disabled = index === 0;
    larger.disabled = index === SIZES.length - 1;
  };
  const step = (by) => {
    index = Math.min(SIZES.length - 1, Math.max(0, index + by));
    apply();
    try {
      storage?.setItem(KEY, String(SIZES[index]));
    } catch {
      // kept for this visit only
    }
    document.dispatchEvent(new Event('korqun-text-size'));
  };
  smaller.addEventListener('click', () => step(-1));
  larger.addEventListener('click', () => step(1));
  apply();
}

// The row of command buttons above the prompt: INV and UNDO enter their
// command, SAVE and LOAD put "SAVE " or "LOAD " into the field and wait for
// the name, Again enters the last line typed. Shown on a touch screen, and
// on another where the player shows them (the choice is kept in the
// browser); hidden otherwise.

const KEY = 'korqun:command-buttons';
const TOUCH = '(pointer: coarse)';

function stored(storage) {
  try {
    return storage?.getItem(KEY) ?? null;
  } catch {
    return null;  // storage refused
  }
}

export function wireCommands(document, screen, { storage = null } = {}) {
  const row = document.getElementById('commands');
  const toggle = document.getElementById('show-commands');
  const touch = document.defaultView.matchMedia?.(TOUCH);
  let chosen = stored(storage);  // 'shown', 'hidden' or null: as the screen is
  const apply = () => {
    const shown = chosen === null ? Boolean(touch?.matches) : chosen === 'shown';
    row.hidden = !shown;
    toggle.setAttribute('aria-pressed', String(shown));
    screen.keepPromptShown();
  };
  touch?.addEventListener?.('change', apply);
  toggle.addEventListener('click', () => {
    chosen = row.hidden ? 'shown' : 'hidden';
    try {
      storage?.setItem(KEY, chosen);
    } catch {
      // kept for this visit only
    }
    apply();
  });
  row.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (!button) return;
    if (button.dataset.enter !== undefined) {
      screen.enterLine(button.dataset.enter);
    } else if (button.dataset.fill !== undefined) {
      screen.setLine(button.dataset.fill);
    } else if (screen.lastLine !== null) {
      screen.enterLine(screen.lastLine);
    } else {
      screen.focusPrompt();
    }
  });
  apply();
}

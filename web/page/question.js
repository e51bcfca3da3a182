// A question of the page's own, outside the game's text: a line of text and
// buttons, in a dialog named by the text. The first button takes the focus,
// so Enter chooses it; Escape chooses the one marked `keeps`, the choice that
// destroys nothing (a question without one lets Escape pass). While it is
// open the rest of the page is inert (the game's screen takes no keys), and
// once answered the focus goes back to where it was.

// The parts of the page beside the question.
const AROUND = '#status, #log, #commands, #entry, #tools';

export function ask(document, text, choices) {
  const box = document.getElementById('question');
  const line = document.getElementById('question-text');
  const buttons = box.querySelector('.choices');
  const before = document.body.dataset.korqun;
  const focused = document.activeElement;
  const around = [...document.querySelectorAll(AROUND)].filter((part) => !part.inert);
  const keeping = choices.find((choice) => choice.keeps);
  line.textContent = text;
  buttons.replaceChildren();
  return new Promise((resolve) => {
    const choose = (value) => {
      box.hidden = true;
      box.removeEventListener('keydown', onKey);
      for (const part of around) part.inert = false;
      document.body.dataset.korqun = before;
      if (focused && focused !== document.body && focused.isConnected) {
        focused.focus({ preventScroll: true });
      }
      resolve(value);
    };
    const onKey = (event) => {
      if (event.key !== 'Escape' || !keeping) return;
      event.preventDefault();
      choose(keeping.value);
    };
    for (const { label, value } of choices) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', () => choose(value));
      buttons.append(button);
    }
    box.addEventListener('keydown', onKey);
    for (const part of around) part.inert = true;
    box.hidden = false;
    document.body.dataset.korqun = 'question';
    buttons.firstElementChild.focus({ preventScroll: true });
    box.scrollIntoView({ block: 'nearest' });
  });
}

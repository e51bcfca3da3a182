// What a screen reader is told. The log on the screen is no live region:
// each turn, the game's answer goes once into a live region of its own (the
// echo of the typed line stays out of it), and a room entered or a new score
// goes into a polite status region as a sentence, "The Headland. Score 0 of
// 50.". Both regions are unseen; they are emptied when the player answers,
// so that the same words in the next turn are said again.

// The status row's two parts: the room title and, from its last "|" on, the
// score ("| 10/50").
export function statusParts(row) {
  const split = row.lastIndexOf('|');
  return split < 0 ? { title: row.trim(), score: '' }
    : { title: row.slice(0, split).trim(), score: row.slice(split).trim() };
}

// The score part as words: "| 10/50" is "Score 10 of 50.".
export function scoreSentence(score) {
  const numbers = /^\|\s*(-?\d+)\s*\/\s*(-?\d+)\s*$/.exec(score);
  if (numbers) return `Score ${numbers[1]} of ${numbers[2]}.`;
  const rest = score.replace(/^\|\s*/, '');
  return rest === '' ? '' : `Score ${rest}.`;
}

// The sentence for a room entered: its title and the score.
export function roomSentence({ title, score }) {
  const words = [];
  if (title !== '') words.push(/[.!?]$/.test(title) ? title : `${title}.`);
  const said = scoreSentence(score);
  if (said !== '') words.push(said);
  return words.join(' ');
}

// What a new status row says, given the one shown before (null for none) and
// whether a room has been entered since: the room and the score when the
// room is new or its title changed (UNDO may go back to another room), the
// score alone when only the score changed, and nothing otherwise.
export function statusNews(before, row, entered) {
  const now = statusParts(row);
  if (before === null || entered) return roomSentence(now);
  const was = statusParts(before);
  if (now.title !== was.title) return roomSentence(now);
  return now.score !== was.score ? scoreSentence(now.score) : '';
}

export class Announcer {
  constructor(document) {
    this.answer = document.getElementById('said');
    this.status = document.getElementById('told');
  }

  // The status first, so that a reader hears where the text belongs.
  say(status, answer) {
    if (status !== '') this.status.textContent = status;
    if (answer !== '') this.answer.textContent = answer;
  }

  quiet() {
    this.status.textContent = '';
    this.answer.textContent = '';
  }
}

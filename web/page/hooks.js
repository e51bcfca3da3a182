// The page's half of the page contract: the calls that the interpreter's
// bridge to the page (src/console/web/emscripten_page.cpp) makes on
// Module.korqunPage, one function each. They act on the session of one run
// of the interpreter: the page's screen, the lock of its game, the store of
// the kept game and the record read from it, the saved games' folder and the
// interpreter itself, which the session gains as the run starts.
import { reasonOf } from './saves.js';

// The game has ended (won, lost, quit, or it could not be played).
function ended(session) {
  // A run that could not play leaves the other tab's game alone.
  if (session.mayPlay) session.keptStore?.drop();
  session.transcript?.keep(session.screen.snapshot().status, false);
  session.screen.ended();
}

// SAVE has put a saved game into a folder: the page keeps the SAVES folder.
// 0, or an errno value when the browser did not keep it.
async function keepFolder(session, path) {
  const { saves, korqun } = session;
  if (!saves || korqun.FS.lookupPath(path).path !== saves.path) return 0;
  try {
    await saves.keep();
    return 0;
  } catch (error) {
    session.tell(`This browser did not keep the saved game: ${reasonOf(error)}.`);
    return 29;  // EIO
  }
}

// The game is loaded: true when this tab may play it. A run that began
// while another tab played never plays: a run of its own takes over.
async function lockGame(session) {
  return session.mayPlay && await session.lock.take();
}

// A prompt of the game: the interpreter's bytes of the game at it.
function keepGame(session, game) {
  const screen = session.screen.snapshot();
  const { transcript } = session;
  session.keptStore?.write({ pack: session.digest, game, screen, transcript: transcript?.id });
  transcript?.keep(screen.status);
}

// The next piece of the run's plain transcript.
function addToTranscript(session, bytes) {
  session.transcript?.add(bytes);
}

// The game is over: nothing is kept to go on with.
function dropGame(session) {
  session.keptStore?.drop();
}

// At the start of a run: the kept game the player chose to go on with, once.
function keptGame(session) {
  const game = session.goOn;
  session.goOn = null;
  return game;
}

// At the start of a run: the game kept for another version of this game, once.
function formerGame(session) {
  const game = session.former;
  session.former = null;
  return game;
}

// Why a kept game does not go on, but becomes a saved game.
export const FORMER = 'The game you were playing was kept by another version of this page and ' +
  'cannot go on in this one';
export const DAMAGED = 'The screen kept with the game you were playing was damaged, so the ' +
  'game cannot go on as it was';

// That game as a saved game's files {inv, tim, sav}: it joins the saved
// games under a free name, and only once they are kept is the record gone.
async function saveFormerGame(session, files) {
  const { saves, formerWhy: why } = session;
  if (!saves) {
    setGameAside(session, `${why}; this game has no saved games, so it was set aside.`);
    return;
  }
  const name = saves.freeName('KEPT');
  saves.put(name, files);
  try {
    await saves.keep();
  } catch (error) {
    session.tell(`${why}. It is the saved game ${name} until this page is closed, as this ` +
      `browser did not keep it (${reasonOf(error)}): LOAD ${name} takes it up, and Download ` +
      'saves keeps it.');
    return;
  }
  await session.keptStore?.drop();
  session.tell(`${why}: it is now the saved game ${name}. LOAD ${name} takes it up.`);
}

const UNREADABLE = 'The game kept in this browser could not be read, so it was set aside; ' +
  'a new game starts.';

// The kept record holds no game to go on with: it is set aside, and a new
// game starts on an empty screen.
export function setGameAside(session, why = UNREADABLE) {
  session.keptStore?.setAside(session.record);
  session.screen.reset();
  session.screen.firstLine = session.folder;
  session.tell(why);
}

export function pageHooks(session) {
  const { screen } = session;
  return {
    clear: (statusToo) => screen.clear(statusToo),
    append: (text) => screen.append(text),
    endLine: () => screen.endLine(),
    showStatus: (row) => screen.showStatus(row),
    hideStatus: () => screen.hideStatus(),
    nextLineKey: (line, cursor) => screen.nextLineKey(line, cursor),
    endLineInput: () => screen.endLineInput(),
    nextKey: () => screen.nextKey(),
    ended: () => ended(session),
    keepFolder: (path) => keepFolder(session, path),
    lockGame: () => lockGame(session),
    keepGame: (game) => keepGame(session, game),
    dropGame: () => dropGame(session),
    keptGame: () => keptGame(session),
    addToTranscript: (bytes) => addToTranscript(session, bytes),
    formerGame: () => formerGame(session),
    saveFormerGame: (files) => saveFormerGame(session, files),
    setGameAside: () => setGameAside(session),
  };
}

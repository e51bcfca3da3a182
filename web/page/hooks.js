// The page's half of the page contract: the calls that the interpreter's
// bridge to the page (src/console/web/emscripten_page.cpp) makes on
// Module.korqunPage, one function each. They act on one session of the
// page: its screen, the lock of its game, the store of the kept game, the
// saved games' folder and the interpreter itself, which the session gains as
// the page starts.

export const OPEN_ELSEWHERE = 'This game is open in another tab, where it goes on; close that ' +
  'tab to play here.';

// The game has ended (won, lost, quit, or it could not be played).
function ended(session) {
  // A tab that could not play leaves the other tab's game alone.
  if (session.lock.held) session.keptStore?.drop();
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
    session.tell(`This browser did not keep the saved game: ${error.message}`);
    return 29;  // EIO
  }
}

// The game is loaded: true when this tab may play it.
async function lockGame(session) {
  const held = await session.lock.take();
  if (held && session.notice() === OPEN_ELSEWHERE) session.tell('');
  return held;
}

// A prompt of the game: the interpreter's bytes of the game at it.
function keepGame(session, game) {
  session.keptStore?.write({ pack: session.digest, game, screen: session.screen.snapshot() });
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
  };
}

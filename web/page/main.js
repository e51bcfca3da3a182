// Starts the game of this page: fetches the interpreter and the packed game
// folder (or takes them from the page itself, for a page in one file), lays
// the folder out in the interpreter's in-memory files with its saved games
// from the browser's store, offers to go on with a game kept from an earlier
// visit, and runs the interpreter.
import createKorqun from './korqun.js';
import { wireCommands } from './commands.js';
import { DAMAGED, FORMER, pageHooks, setGameAside } from './hooks.js';
import { keptRecordProblem, openKeptStore } from './kept.js';
import { GameLock } from './lock.js';
import { packDigest, readPack } from './pack.js';
import { ask } from './question.js';
import { SavesFolder, openSavesStore, reasonOf, shownSave } from './saves.js';
import { KEPT_ROWS, Screen } from './screen.js';
import { Transcript, openTranscriptStore } from './transcripts.js';
import { wireTextSize } from './text_size.js';
import { wireWordTaps } from './touch.js';

const notice = document.getElementById('notice');
const OPEN_ELSEWHERE = 'This game is open in another tab, where it goes on; close that tab to ' +
  'play here.';

function tell(text) {
  notice.textContent = text;
}

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

function fromBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The game's description, its pack and, in a page of one file, the
// interpreter's code.
async function loadParts() {
  const embedded = document.getElementById('korqun-embedded');
  if (embedded) {
    const { config, pack, wasm } = JSON.parse(embedded.textContent);
    return { config, pack: fromBase64(pack), wasmBinary: fromBase64(wasm) };
  }
  const [config, pack] = await Promise.all([
    fetch('game.json').then((response) => response.json()), fetchBytes('game.pack')]);
  return { config, pack, wasmBinary: null };
}

// A store of the browser's, or null where it keeps none for this page.
async function openStore(open, gameId) {
  try {
    return await open(gameId);
  } catch {
    return null;
  }
}

// Game files are read only; the game folder itself and SAVES take the
// state files and the saved games.
function layOut(FS, root, entries) {
  FS.mkdir(root);
  const folders = [];
  for (const entry of entries) {
    const path = `${root}/${entry.path}`;
    if (entry.folder) {
      FS.mkdir(path);
      if (entry.path !== 'SAVES') folders.push(path);
    } else {
      FS.writeFile(path, entry.data);
      FS.chmod(path, 0o444);
    }
  }
  for (const path of folders.reverse()) FS.chmod(path, 0o555);
}

function download(name, bytes, type = 'application/zip') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function names(list) {
  return list.map(shownSave).join(', ');
}

// What an upload did, in a sentence or a few.
function uploadReport({ taken, kept, incomplete, leftOut, passed, refused }) {
  const parts = [];
  if (taken.length) parts.push(`Added the saved games ${names(taken)}.`);
  if (kept.length) parts.push(`Kept the saved games ${names(kept)} as they were.`);
  if (incomplete.length) {
    parts.push(`Not added, as not all three of their files (.inv, .tim, .sav) came: ` +
               `${names(incomplete)}.`);
  }
  if (leftOut.length) {
    parts.push('Left out, as a saved game is taken only from its three files in one folder, ' +
               `spelled alike: ${leftOut.join(', ')}.`);
  }
  if (passed.length) parts.push(`Not saved games: ${passed.join(', ')}.`);
  for (const { name, why } of refused) parts.push(`${name} was not taken: ${why}.`);
  return parts.length ? parts.join(' ') : 'No saved game files were added.';
}

// The buttons act on the saved games of the run that plays now.
function wireSaveButtons(current, folder, screen) {
  const downloadButton = document.getElementById('download');
  const upload = document.getElementById('upload');
  const hasSaves = () => {
    const saves = current().saves;
    downloadButton.disabled = !saves;
    upload.disabled = !saves;
    return saves;
  };
  downloadButton.addEventListener('click', () => {
    const saves = hasSaves();
    if (!saves) return;
    const files = saves.files();
    if (files.length === 0) {
      tell('No saved games yet.');
    } else {
      download(`${folder}-saves.zip`, saves.archive());
      tell(`Downloaded ${files.length} files of saved games.`);
    }
    screen.focusPrompt();
  });
  upload.addEventListener('change', async () => {
    const saves = hasSaves();
    if (!saves) return;
    try {
      const uploads = [...upload.files].map((file) => (
        { name: file.name, size: file.size, read: () => file.arrayBuffer() }));
      const report = await saves.add(uploads, {
        confirmReplace: async (replacing) => await ask(document,
          `Replace the saved games ${names(replacing)} with the ones uploaded?`,
          [{ label: 'Keep them', value: false, keeps: true }, { label: 'Replace', value: true }]),
      });
      tell(uploadReport(report));
    } catch (error) {
      tell(`The saved games could not be added: ${reasonOf(error)}.`);
    }
    upload.value = '';
    screen.focusPrompt();
  });
  return hasSaves;
}

// Two digits.
const two = (n) => String(n).padStart(2, '0');

// A Download transcript button beside Download saves: the transcript of the
// game this run plays, or where it plays none yet, the newest kept.
function wireTranscriptButton(current, page) {
  const button = document.createElement('button');
  button.type = 'button';
  button.id = 'transcript';
  button.textContent = 'Download transcript';
  document.getElementById('download').after(button);
  button.addEventListener('click', async () => {
    const { transcript } = current();
    let chosen = transcript?.played ? { started: transcript.started, bytes: transcript.bytes() } : null;
    if (!chosen && page.transcriptStore) {
      const [newest] = await page.transcriptStore.list().catch(() => []);
      const kept = newest && await page.transcriptStore.read(newest.id).catch(() => null);
      if (kept) chosen = { started: kept.run.started, bytes: kept.bytes };
    }
    if (!chosen) {
      tell('No game has been played here yet.');
    } else {
      const at = new Date(chosen.started);
      const stamp = `${at.getFullYear()}-${two(at.getMonth() + 1)}-${two(at.getDate())}-` +
        `${two(at.getHours())}${two(at.getMinutes())}`;
      download(`${page.config.folder}-${stamp}.txt`, chosen.bytes, 'text/plain');
      tell(`Downloaded the transcript of the game begun ${at.toLocaleString()}.`);
    }
    page.screen.focusPrompt();
  });
}

// What lasts from the page's start to its end, through every run of the
// interpreter: the game, its lock and stores, and the screen.
function newPage({ config, pack, wasmBinary }) {
  return {
    config,
    wasmBinary,
    entries: readPack(pack),
    digest: packDigest(pack),
    lock: new GameLock(config.id),
    screen: new Screen(document, {
      firstLine: config.folder,
      onEnded: () => {
        tell('The game has ended.');
        document.getElementById('again').hidden = false;
      },
    }),
    keptStore: null,
    savesStore: null,
    transcriptStore: null,
  };
}

// What the browser did not keep is said on the page, once for each store;
// the game's store failing says more than its transcript's.
const refused = new Set();
function refusedBy(what, text) {
  return (error) => {
    console.warn(error);
    if (refused.has(what) || refused.has('game')) return;
    refused.add(what);
    tell(text(reasonOf(error)));
  };
}

const gameRefused = refusedBy('game', (reason) => `This browser did not keep the game: ` +
  `${reason}. A reload will not bring it back here; SAVE, and Download saves, keep it.`);
const transcriptRefused = refusedBy('transcript', (reason) => 'This browser did not keep ' +
  `the transcript of the game: ${reason}. Download transcript gives it while the page is open.`);

// The stores of the kept game and of the saved games, and the lock.
async function openStores(page) {
  const gameId = page.config.id;
  const [savesStore, kept, transcripts] = await Promise.all([
    openStore(openSavesStore, gameId),
    openStore((id) => openKeptStore(id, { onError: gameRefused }), gameId),
    openStore((id) => openTranscriptStore(id, { onError: transcriptRefused }), gameId),
    page.lock.take()]);
  // The saved games' store, which opens its database at once, shows whether
  // the browser refuses the page its storage; then the others are not used
  // (their list of databases fails there, loudly).
  page.savesStore = savesStore;
  page.keptStore = savesStore && kept;
  page.transcriptStore = savesStore && transcripts;
}

// One run of the interpreter, over a fresh copy of the game folder; the
// interpreter starts to load at once.
function newSession(page) {
  const session = {
    screen: page.screen,
    lock: page.lock,
    // The stores are the page's, opened while the first run loads.
    get keptStore() { return page.keptStore; },
    get transcriptStore() { return page.transcriptStore; },
    digest: page.digest,
    folder: page.config.folder,
    mayPlay: page.lock.held,
    record: undefined,  // the kept record read at the start
    goOn: null,         // the kept game to go on with
    earlier: null,      // the transcript kept of that game
    transcript: null,
    former: null,       // a game kept that cannot go on, to become a saved game
    formerWhy: null,    // why, in words
    saves: null,
    korqun: null,
    tell,
  };
  const { wasmBinary } = page;
  session.loading = createKorqun({
    ...(wasmBinary ? { wasmBinary } : {}),
    korqunPage: pageHooks(session),
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => {
      document.body.dataset.korqun = 'failed';
      tell(`The interpreter stopped: ${what}`);
    },
  });
  return session;
}

// A game kept by this page earlier is offered. One kept for another version
// of the game, or whose screen cannot be shown, goes to the interpreter to
// become a saved game; a record that holds no game is set aside.
async function offerKeptGame(session) {
  const { keptStore, screen } = session;
  if (!keptStore) return;
  const record = await keptStore.read().catch(() => undefined);
  session.record = record;
  if (record === undefined) return;
  const problem = keptRecordProblem(record, KEPT_ROWS);
  if (problem === 'game') {
    setGameAside(session);
    return;
  }
  if (problem === 'screen' || record.pack !== session.digest) {
    session.former = record.game;
    session.formerWhy = problem === 'screen' ? DAMAGED : FORMER;
    return;
  }
  screen.restore(record.screen);
  const choice = await ask(document, 'Go on with the game you were playing?',
    [{ label: 'Continue', value: 'continue', keeps: true }, { label: 'New game', value: 'new' }]);
  if (choice === 'continue') {
    session.goOn = record.game;
    screen.firstLine = null;  // the game goes on at its own prompt
    if (record.transcript !== undefined && session.transcriptStore) {
      session.earlier = await session.transcriptStore.read(record.transcript).catch(() => null);
    }
  } else {
    screen.reset();
    keptStore.drop();
  }
}

// The game folder in the interpreter's files, with its saved games.
async function layOutGame(session, entries, savesStore) {
  const { FS } = session.korqun;
  const root = `/games/${session.folder}`;
  FS.mkdir('/games');
  layOut(FS, root, entries);
  if (entries.some((entry) => entry.folder && entry.path === 'SAVES')) {
    session.saves = new SavesFolder(FS, `${root}/SAVES`, savesStore);
    await session.saves.load();
  }
  if (session.saves && !savesStore) {
    tell('This browser keeps nothing for this page: saved games last only until the page ' +
         'is closed. Download saves keeps them on your disk.');
  } else if (!session.keptStore) {
    tell('This browser keeps nothing for this page: the game lasts only until the page is ' +
         'closed.');
  }
}

async function run(page, session) {
  session.transcript = new Transcript(page.transcriptStore, session.earlier, transcriptRefused);
  session.korqun = await session.loading;
  await layOutGame(session, page.entries, page.savesStore);
  session.korqun.FS.chdir('/games');
  session.korqun.callMain([]);
}

// When the tab that plays closes, a tab that waited takes over with a run of
// its own; its run that waited is left where it waits.
async function takeOver(page, saveButtons) {
  await page.lock.whenFree();
  page.screen.reset();
  page.screen.firstLine = page.config.folder;
  document.getElementById('again').hidden = true;
  tell('');
  const session = newSession(page);
  await offerKeptGame(session);
  await run(page, session);
  saveButtons();
  return session;
}

async function start() {
  const page = newPage(await loadParts());
  let session = newSession(page);
  const saveButtons = wireSaveButtons(() => session, page.config.folder, page.screen);
  wireTranscriptButton(() => session, page);
  wireWordTaps(document, page.screen);
  wireCommands(document, page.screen, { storage: localStore() });
  window.korqunTiming = page.screen.timing;
  await openStores(page);
  session.mayPlay = page.lock.held;
  if (page.lock.held) {
    await offerKeptGame(session);
  } else {
    tell(OPEN_ELSEWHERE);
  }
  await run(page, session);
  saveButtons();
  if (!page.lock.held) session = await takeOver(page, saveButtons);
}

// The browser's local storage, or null where it is denied (as in a page that
// another site embeds with its storage blocked).
function localStore() {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

wireTextSize(document, { storage: localStore() });
document.getElementById('again').addEventListener('click', () => location.reload());
start().catch((error) => {
  console.error(error);
  document.body.dataset.korqun = 'failed';
  tell(`The game could not be started: ${reasonOf(error)}`);
});

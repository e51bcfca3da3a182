// Starts the game of this page: fetches the interpreter and the packed game
// folder (or takes them from the page itself, for a page in one file), lays
// the folder out in the interpreter's in-memory files with its saved games
// from the browser's store, offers to go on with a game kept from an earlier
// visit, and runs the interpreter.
import createKorqun from './korqun.js';
import { OPEN_ELSEWHERE, pageHooks } from './hooks.js';
import { openKeptStore } from './kept.js';
import { GameLock } from './lock.js';
import { packDigest, readPack } from './pack.js';
import { ask } from './question.js';
import { SavesFolder, openSavesStore, shownSave } from './saves.js';
import { Screen } from './screen.js';
import { wireTextSize } from './text_size.js';

const notice = document.getElementById('notice');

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

function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/zip' }));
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
function uploadReport({ taken, kept, incomplete, passed, refused }) {
  const parts = [];
  if (taken.length) parts.push(`Added the saved games ${names(taken)}.`);
  if (kept.length) parts.push(`Kept the saved games ${names(kept)} as they were.`);
  if (incomplete.length) {
    parts.push(`Not added, as not all three of their files (.inv, .tim, .sav) came: ` +
               `${names(incomplete)}.`);
  }
  if (passed.length) parts.push(`Not saved games: ${passed.join(', ')}.`);
  for (const { name, why } of refused) parts.push(`${name} was not taken: ${why}.`);
  return parts.length ? parts.join(' ') : 'No saved game files were added.';
}

function wireSaveButtons(saves, folder, screen) {
  const downloadButton = document.getElementById('download');
  const upload = document.getElementById('upload');
  if (!saves) {
    downloadButton.disabled = true;
    upload.disabled = true;
    return;
  }
  downloadButton.addEventListener('click', () => {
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
    try {
      const uploads = [...upload.files].map((file) => (
        { name: file.name, size: file.size, read: () => file.arrayBuffer() }));
      const report = await saves.add(uploads, {
        confirmReplace: async (replacing) => await ask(document,
          `Replace the saved games ${names(replacing)} with the ones uploaded?`,
          [{ label: 'Keep them', value: false }, { label: 'Replace', value: true }]),
      });
      tell(uploadReport(report));
    } catch (error) {
      tell(`The saved games could not be added: ${error.message}`);
    }
    upload.value = '';
    screen.focusPrompt();
  });
}

// What the page knows of the game from its start, the hooks' session.
function newSession(config, pack) {
  return {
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
    saves: null,
    korqun: null,
    goOn: null,  // the kept game to go on with
    tell,
    notice: () => notice.textContent,
  };
}

// The stores of the kept game and of the saved games, and the lock; returns
// the saved games' store.
async function openStores(session, gameId) {
  const [savesStore, kept, lockHeld] = await Promise.all([
    openStore(openSavesStore, gameId),
    openStore((id) => openKeptStore(id, { onError: (error) => console.warn(error) }), gameId),
    session.lock.take()]);
  session.keptStore = kept;
  if (!lockHeld) tell(OPEN_ELSEWHERE);
  return savesStore;
}

// A game kept by this page earlier is offered, unless another tab plays it.
async function offerKeptGame(session) {
  const { keptStore, screen } = session;
  if (!keptStore || !session.lock.held) return;
  const record = await keptStore.read().catch(() => undefined);
  if (record && record.pack === session.digest && record.game instanceof Uint8Array) {
    screen.restore(record.screen);
    const choice = await ask(document, 'Go on with the game you were playing?',
      [{ label: 'Continue', value: 'continue' }, { label: 'New game', value: 'new' }]);
    if (choice === 'continue') {
      session.goOn = record.game;
      screen.firstLine = null;  // the game goes on at its own prompt
    }
  }
  if (record && !session.goOn) {
    screen.reset();
    keptStore.drop();
  }
}

// The game folder in the interpreter's files, with its saved games.
async function layOutGame(session, folder, entries, savesStore) {
  const { FS } = session.korqun;
  const root = `/games/${folder}`;
  FS.mkdir('/games');
  layOut(FS, root, entries);
  if (entries.some((entry) => entry.folder && entry.path === 'SAVES')) {
    session.saves = new SavesFolder(FS, `${root}/SAVES`, savesStore);
    await session.saves.load();
  }
  if (session.saves && !savesStore) {
    tell('This browser keeps nothing for this page: saved games last only until the page ' +
         'is closed. Download saves keeps them on your disk.');
  }
}

async function start() {
  const { config, pack, wasmBinary } = await loadParts();
  const entries = readPack(pack);
  const session = newSession(config, pack);
  // The interpreter loads while the page asks whether to go on.
  const loading = createKorqun({
    ...(wasmBinary ? { wasmBinary } : {}),
    korqunPage: pageHooks(session),
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => {
      document.body.dataset.korqun = 'failed';
      tell(`The interpreter stopped: ${what}`);
    },
  });
  const savesStore = await openStores(session, config.id);
  await offerKeptGame(session);
  session.korqun = await loading;
  await layOutGame(session, config.folder, entries, savesStore);
  wireSaveButtons(session.saves, config.folder, session.screen);
  window.korqunTiming = session.screen.timing;
  session.korqun.FS.chdir('/games');
  session.korqun.callMain([]);
}

wireTextSize(document);
document.getElementById('again').addEventListener('click', () => location.reload());
start().catch((error) => {
  console.error(error);
  document.body.dataset.korqun = 'failed';
  tell(`The game could not be started: ${error.message}`);
});

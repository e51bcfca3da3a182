// Starts the game of this page: fetches the interpreter and the packed game
// folder (or takes them from the page itself, for a page in one file), lays
// the folder out in the interpreter's in-memory files with its saved games
// from the browser's store, offers to go on with a game kept from an earlier
// visit, and runs the interpreter.
import createKorqun from './korqun.js';
import { wireCommands } from './commands.js';
import { openKeptStore } from './kept.js';
import { GameLock } from './lock.js';
import { packDigest, readPack } from './pack.js';
import { ask } from './question.js';
import { SavesFolder, openSavesStore, shownSave } from './saves.js';
import { Screen } from './screen.js';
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

async function start() {
  const { config, pack, wasmBinary } = await loadParts();
  const entries = readPack(pack);
  const digest = packDigest(pack);
  const lock = new GameLock(config.id);
  let keptStore = null;
  let goOn = null;  // the kept game to go on with
  const screen = new Screen(document, {
    firstLine: config.folder,
    onEnded: () => {
      tell('The game has ended.');
      document.getElementById('again').hidden = false;
    },
  });
  wireWordTaps(document, screen);
  wireCommands(document, screen);
  let saves = null;
  let korqun = null;
  // The interpreter loads while the page asks whether to go on.
  const loading = createKorqun({
    ...(wasmBinary ? { wasmBinary } : {}),
    korqunPage: {
      clear: (statusToo) => screen.clear(statusToo),
      append: (text) => screen.append(text),
      endLine: () => screen.endLine(),
      showStatus: (row) => screen.showStatus(row),
      hideStatus: () => screen.hideStatus(),
      nextLineKey: (line, cursor) => screen.nextLineKey(line, cursor),
      endLineInput: () => screen.endLineInput(),
      nextKey: () => screen.nextKey(),
      ended: () => {
        // A tab that could not play leaves the other tab's game alone.
        if (lock.held) keptStore?.drop();
        screen.ended();
      },
      keepFolder: async (path) => {
        if (!saves || korqun.FS.lookupPath(path).path !== saves.path) return 0;
        try {
          await saves.keep();
          return 0;
        } catch (error) {
          tell(`This browser did not keep the saved game: ${error.message}`);
          return 29;  // EIO
        }
      },
      lockGame: async () => {
        const held = await lock.take();
        if (held && notice.textContent === OPEN_ELSEWHERE) tell('');
        return held;
      },
      keepGame: (game) => {
        keptStore?.write({ pack: digest, game, screen: screen.snapshot() });
      },
      dropGame: () => {
        keptStore?.drop();
      },
      keptGame: () => {
        const game = goOn;
        goOn = null;
        return game;
      },
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => {
      document.body.dataset.korqun = 'failed';
      tell(`The interpreter stopped: ${what}`);
    },
  });
  const [savesStore, kept, lockHeld] = await Promise.all([
    openStore(openSavesStore, config.id),
    openStore((id) => openKeptStore(id, { onError: (error) => console.warn(error) }), config.id),
    lock.take()]);
  keptStore = kept;
  if (!lockHeld) tell(OPEN_ELSEWHERE);

  // A game kept by this page earlier is offered, unless another tab plays it.
  if (keptStore && lockHeld) {
    const record = await keptStore.read().catch(() => undefined);
    if (record && record.pack === digest && record.game instanceof Uint8Array) {
      screen.restore(record.screen);
      const choice = await ask(document, 'Go on with the game you were playing?',
        [{ label: 'Continue', value: 'continue' }, { label: 'New game', value: 'new' }]);
      if (choice === 'continue') {
        goOn = record.game;
        screen.firstLine = null;  // the game goes on at its own prompt
      }
    }
    if (record && !goOn) {
      screen.reset();
      keptStore.drop();
    }
  }

  korqun = await loading;
  const { FS } = korqun;
  const root = `/games/${config.folder}`;
  FS.mkdir('/games');
  layOut(FS, root, entries);
  if (entries.some((entry) => entry.folder && entry.path === 'SAVES')) {
    saves = new SavesFolder(FS, `${root}/SAVES`, savesStore);
    await saves.load();
  }
  if (saves && !savesStore) {
    tell('This browser keeps nothing for this page: saved games last only until the page ' +
         'is closed. Download saves keeps them on your disk.');
  }
  wireSaveButtons(saves, config.folder, screen);
  window.korqunTiming = screen.timing;
  FS.chdir('/games');
  korqun.callMain([]);
}

wireTextSize(document);
document.getElementById('again').addEventListener('click', () => location.reload());
start().catch((error) => {
  console.error(error);
  document.body.dataset.korqun = 'failed';
  tell(`The game could not be started: ${error.message}`);
});

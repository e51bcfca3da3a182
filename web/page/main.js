// Starts the game of this page: fetches the interpreter and the packed game
// folder, lays the folder out in the interpreter's in-memory files with its
// saved games from the browser's store, and runs the interpreter.
import createKorqun from './korqun.js';
import { readPack } from './pack.js';
import { SavesFolder, openSavesStore } from './saves.js';
import { Screen } from './screen.js';

const notice = document.getElementById('notice');

function tell(text) {
  notice.textContent = text;
}

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function openStore(gameId) {
  try {
    return await openSavesStore(gameId);
  } catch (error) {
    console.error(error);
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

function wireSaveButtons(saves, folder) {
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
      return;
    }
    download(`${folder}-saves.zip`, saves.archive());
    tell(`Downloaded ${files.length} files of saved games.`);
  });
  upload.addEventListener('change', async () => {
    try {
      const uploads = await Promise.all([...upload.files].map(async (file) => (
        { name: file.name, data: new Uint8Array(await file.arrayBuffer()) })));
      const { taken, passed } = await saves.add(uploads);
      tell((taken.length ? `Added ${taken.join(', ')}.` : 'No saved game files were added.') +
           (passed.length ? ` Not saved games: ${passed.join(', ')}.` : ''));
    } catch (error) {
      tell(`The saved games could not be added: ${error.message}`);
    }
    upload.value = '';
  });
}

async function start() {
  const [config, pack] = await Promise.all([
    fetch('game.json').then((response) => response.json()), fetchBytes('game.pack')]);
  const entries = readPack(pack);
  const storeOpening = openStore(config.id);
  let saves = null;
  const screen = new Screen(document, {
    firstLine: config.folder,
    onEnded: () => {
      tell('The game has ended.');
      document.getElementById('again').hidden = false;
    },
  });
  const korqun = await createKorqun({
    korqunPage: {
      clear: (statusToo) => screen.clear(statusToo),
      append: (text) => screen.append(text),
      endLine: () => screen.endLine(),
      showStatus: (row) => screen.showStatus(row),
      hideStatus: () => screen.hideStatus(),
      nextLineKey: (line, cursor) => screen.nextLineKey(line, cursor),
      endLineInput: () => screen.endLineInput(),
      nextKey: () => screen.nextKey(),
      ended: () => screen.ended(),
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
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => {
      document.body.dataset.korqun = 'failed';
      tell(`The interpreter stopped: ${what}`);
    },
  });
  const { FS } = korqun;
  const root = `/games/${config.folder}`;
  FS.mkdir('/games');
  layOut(FS, root, entries);
  if (entries.some((entry) => entry.folder && entry.path === 'SAVES')) {
    const store = await storeOpening;
    saves = new SavesFolder(FS, `${root}/SAVES`, store);
    await saves.load();
    if (!store) tell('This browser keeps no saved games: they last until the page is closed.');
  }
  wireSaveButtons(saves, config.folder);
  window.korqunTiming = screen.timing;
  FS.chdir('/games');
  korqun.callMain([]);
}

document.getElementById('again').addEventListener('click', () => location.reload());
start().catch((error) => {
  console.error(error);
  document.body.dataset.korqun = 'failed';
  tell(`The game could not be started: ${error.message}`);
});

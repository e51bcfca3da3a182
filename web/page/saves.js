// The saved games of the page's game. The interpreter reads and writes them
// in the SAVES folder of its in-memory files; this keeps a copy of that
// folder in the browser's IndexedDB, one database per game, so that a saved
// game outlives a reload and a closed tab.
import { makeZip, readZip } from './zip.js';

const STORE = 'SAVES';

function request(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

function transactionDone(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error || new Error('saving was aborted'));
  });
}

// The lasting store of one game, or null where the browser keeps none.
export async function openSavesStore(gameId, indexedDB = globalThis.indexedDB) {
  if (!indexedDB) return null;
  const opening = indexedDB.open('korqun:' + gameId, 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore(STORE);
  const db = await request(opening);
  // Another tab may need to upgrade the database later: let it.
  db.onversionchange = () => db.close();
  return {
    async readAll() {
      const transaction = db.transaction(STORE, 'readonly');
      const store = transaction.objectStore(STORE);
      const [names, contents] = await Promise.all([
        request(store.getAllKeys()), request(store.getAll())]);
      return names.map((name, i) => ({ name, data: new Uint8Array(contents[i]) }));
    },
    async write(files) {
      const transaction = db.transaction(STORE, 'readwrite');
      const store = transaction.objectStore(STORE);
      for (const { name, data } of files) store.put(data, name);
      await transactionDone(transaction);
    },
  };
}

// The file names a saved game's three files have: a name that the
// interpreter accepts for a saved game and one of its extensions.
export function isSavedGameFile(name) {
  return /^[^/\\:\0]*\.(inv|tim|sav)$/.test(name);
}

function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

export class SavesFolder {
  // FS: the interpreter's file system; path: the SAVES folder, absolute.
  constructor(FS, path, store) {
    this.FS = FS;
    this.path = path;
    this.store = store;
    this.kept = new Map();  // name -> the bytes the store holds
  }

  // Puts the stored saved games into the folder.
  async load() {
    if (!this.store) return;
    for (const { name, data } of await this.store.readAll()) {
      if (!isSavedGameFile(name)) continue;
      this.FS.writeFile(`${this.path}/${name}`, data);
      this.kept.set(name, data);
    }
  }

  // The saved games' files in the folder (temporaries left out).
  files() {
    const { FS } = this;
    return FS.readdir(this.path)
      .filter((name) => isSavedGameFile(name) && FS.isFile(FS.stat(`${this.path}/${name}`).mode))
      .sort()
      .map((name) => ({ name, data: FS.readFile(`${this.path}/${name}`) }));
  }

  // Copies what changed in the folder to the store. Files are only ever
  // added or replaced, so two tabs of one game do not undo each other's saves.
  async keep() {
    if (!this.store) return;
    const changed = this.files().filter(({ name, data }) => !sameBytes(this.kept.get(name), data));
    if (changed.length === 0) return;
    await this.store.write(changed);
    for (const { name, data } of changed) this.kept.set(name, data);
  }

  // The folder as a zip archive, for the player's disk.
  archive() {
    return makeZip(this.files());
  }

  // Takes files from the player's disk: saved games' files, loose or in zip
  // archives. Returns the names taken and the names passed over.
  async add(uploads) {
    const taken = [];
    const passed = [];
    const files = [];
    for (const { name, data } of uploads) {
      if (/\.zip$/i.test(name)) {
        for (const entry of await readZip(data)) {
          files.push({ name: entry.name.split('/').pop(), data: entry.data });
        }
      } else {
        files.push({ name, data });
      }
    }
    for (const { name, data } of files) {
      if (!isSavedGameFile(name)) {
        passed.push(name);
        continue;
      }
      this.FS.writeFile(`${this.path}/${name}`, data);
      taken.push(name);
    }
    await this.keep();
    return { taken, passed };
  }
}

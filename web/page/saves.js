// The saved games of the page's game. The interpreter reads and writes them
// in the SAVES folder of its in-memory files; this keeps a copy of that
// folder in the browser's IndexedDB, one database per game, so that a saved
// game outlives a reload and a closed tab.
import { UPLOAD_LIMITS, makeZip, readZip } from './zip.js';

const STORE = 'SAVES';

// An IndexedDB request's result, and a transaction's end, as promises (the
// stores of the kept game and of the transcripts use them too, and the
// database's opening and writes below).
export function request(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

export function transactionDone(transaction, aborted = 'saving was aborted') {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error || new Error(aborted));
  });
}

// Opens a database of the page's, made with the named object stores at its
// first opening. Another tab may need to upgrade the database later: let it.
export async function openDatabase(indexedDB, name, stores) {
  const opening = indexedDB.open(name, 1);
  opening.onupgradeneeded = () => {
    for (const store of stores) opening.result.createObjectStore(store);
  };
  const db = await request(opening);
  db.onversionchange = () => db.close();
  return db;
}

// A transaction of its own that `how` makes its changes in, given the named
// stores, committed without waiting; resolves once it is complete.
export function writeNow(db, stores, how, aborted) {
  const transaction = db.transaction(stores, 'readwrite');
  how(...stores.map((store) => transaction.objectStore(store)));
  const done = transactionDone(transaction, aborted);
  transaction.commit?.();
  return done;
}

// What the errors of the browser's storage that carry no message mean.
const STORAGE_ERRORS = {
  QuotaExceededError: 'the storage the browser gives this page is full',
  UnknownError: 'the browser could not write to its storage',
  InvalidStateError: 'the browser closed its storage',
  SecurityError: 'the browser does not allow this page storage',
};

// What the browser said when it refused something, for the player to read:
// its message, else what its error means, with the error's name.
export function reasonOf(error) {
  if (error?.message) return error.message.replace(/\.$/, '');
  const name = error?.name;
  if (name) return STORAGE_ERRORS[name] ? `${STORAGE_ERRORS[name]} (${name})` : name;
  return String(error ?? 'no reason given');
}

// The lasting store of one game, or null where the browser keeps none.
export async function openSavesStore(gameId, indexedDB = globalThis.indexedDB) {
  if (!indexedDB) return null;
  const db = await openDatabase(indexedDB, 'korqun:' + gameId, [STORE]);
  return {
    async readAll() {
      const transaction = db.transaction(STORE, 'readonly');
      const store = transaction.objectStore(STORE);
      const [names, contents] = await Promise.all([
        request(store.getAllKeys()), request(store.getAll())]);
      // What is not bytes (a damaged entry) comes as null.
      const bytesOf = (data) => (data instanceof Uint8Array || data instanceof ArrayBuffer ?
        new Uint8Array(data) : null);
      return names.map((name, i) => ({ name, data: bytesOf(contents[i]) }));
    },
    async write(files) {
      const transaction = db.transaction(STORE, 'readwrite');
      const store = transaction.objectStore(STORE);
      for (const { name, data } of files) store.put(data, name);
      await transactionDone(transaction);
    },
  };
}

// The three files of a saved game, by their extensions.
export const SAVED_GAME_FILES = ['inv', 'tim', 'sav'];
// The longest name SAVE gives a saved game, in bytes.
export const SAVE_NAME_BYTES = 8;
const encoder = new TextEncoder();

// Upper-casing as the interpreter does it: the letters a to z only.
function upperCase(text) {
  return text.replace(/[a-z]+/g, (letters) => letters.toUpperCase());
}

// The saved game a file belongs to, {save, extension}, for a name that SAVE
// could have made once upper-cased: at most 8 bytes before one of the three
// extensions, none of them "/", "\", ":" or NUL. null for any other name.
export function savedGameFile(name) {
  const match = /^([^]*)\.(inv|tim|sav)$/.exec(name);
  if (!match) return null;
  const save = upperCase(match[1]);
  if (encoder.encode(save).length > SAVE_NAME_BYTES || /[/\\:\0]/.test(save)) return null;
  return { save, extension: match[2] };
}

// Whether a name is one that SAVE makes, exactly.
export function isSavedGameFile(name) {
  const file = savedGameFile(name);
  return file !== null && `${file.save}.${file.extension}` === name;
}

function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

// A save's name as the player reads it.
export function shownSave(save) {
  return save === '' ? '(no name)' : save;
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
      if (typeof name !== 'string' || !isSavedGameFile(name) || data === null) continue;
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

  // The names of the saved games in the folder.
  saves() {
    return new Set(this.files().map(({ name }) => savedGameFile(name).save));
  }

  // The first name of base, base2, base3, ... that no saved game of the
  // folder has (names SAVE could make: 8 bytes at most).
  freeName(base) {
    const present = this.saves();
    for (let n = 1; ; n++) {
      const name = n === 1 ? base : `${base.slice(0, SAVE_NAME_BYTES - String(n).length)}${n}`;
      if (!present.has(name)) return name;
    }
  }

  // Writes a saved game into the folder: files is {inv, tim, sav}.
  put(save, files) {
    for (const extension of SAVED_GAME_FILES) {
      this.FS.writeFile(`${this.path}/${save}.${extension}`, files[extension]);
    }
  }

  // Copies the saved games that changed in the folder to the store: every
  // file of each such saved game, all in one transaction, so that the store
  // never holds files of two different saves under one name. Saved games are
  // only ever added or replaced.
  async keep() {
    if (!this.store) return;
    const bySave = new Map();
    for (const file of this.files()) {
      const { save } = savedGameFile(file.name);
      if (!bySave.has(save)) bySave.set(save, []);
      bySave.get(save).push(file);
    }
    const changed = [];
    for (const files of bySave.values()) {
      if (files.some(({ name, data }) => !sameBytes(this.kept.get(name), data))) changed.push(...files);
    }
    if (changed.length === 0) return;
    await this.store.write(changed);
    for (const { name, data } of changed) this.kept.set(name, data);
  }

  // The folder as a zip archive, for the player's disk.
  archive() {
    return makeZip(this.files());
  }

  // Takes saved games from the player's disk, loose files or zip archives
  // (each {name, data}, or {name, size, read()} to be read only once its
  // size is known to be within the limits). A saved game is taken only from
  // its three files in one folder (the loose files of one upload are one),
  // spelled alike, and only where the upload holds one such set for its
  // name; its other files are left out. One that would replace a saved game
  // of the folder is taken only when confirmReplace(names) says so. Returns
  // the saved games taken and kept, and what was passed over.
  async add(uploads, { confirmReplace = async () => true, limits = UPLOAD_LIMITS } = {}) {
    // save -> Map(folder and spelling -> Map(extension -> [{data, path, order}]))
    const found = new Map();
    const passed = [];        // files that are no saved game's
    const refused = [];       // {name, why}: uploads refused whole
    let order = 0;            // of the files of saved games, as they came
    for (const [index, upload] of uploads.entries()) {
      const zipped = /\.zip$/i.test(upload.name);
      const size = upload.data ? upload.data.length : upload.size;
      const most = zipped ? limits.total : limits.file;
      if (size > most) {
        refused.push({ name: upload.name, why: `larger than ${most} bytes` });
        continue;
      }
      const data = upload.data ?? new Uint8Array(await upload.read());
      let files = [{ name: upload.name, data }];
      if (zipped) {
        try {
          files = await readZip(data, limits);
        } catch (error) {
          refused.push({ name: upload.name, why: error.message });
          continue;
        }
      }
      for (const { name: path, data: bytes } of files) {
        const name = path.slice(path.lastIndexOf('/') + 1);
        const file = savedGameFile(name);
        if (file === null) {
          passed.push(name);
          continue;
        }
        // Each archive apart; in it, the folder; and the name as spelled.
        const where = [zipped ? index : -1, path.slice(0, path.length - name.length),
          name.slice(0, -'.inv'.length)].join('\0');
        const sets = found.get(file.save) ?? new Map();
        const set = sets.get(where) ?? new Map();
        found.set(file.save, sets.set(where, set));
        const seen = { data: bytes, path, order: order++ };
        set.set(file.extension, [...(set.get(file.extension) ?? []), seen]);
      }
    }
    const whole = new Map();  // save -> {inv, tim, sav}
    const incomplete = [];    // saved games some of whose files did not come at all
    const leftOut = [];       // files not taken as a saved game's
    const isWhole = (set) => SAVED_GAME_FILES.every((extension) => set.get(extension)?.length === 1);
    const filesOf = (set) => [...set.values()].flat();
    for (const [save, sets] of found) {
      const wholeSets = [...sets.values()].filter(isWhole);
      const came = new Set([...sets.values()].flatMap((set) => [...set.keys()]));
      if (wholeSets.length === 1) {
        whole.set(save, Object.fromEntries([...wholeSets[0]].map(([extension, [{ data }]]) =>
          [extension, data])));
      } else if (came.size < SAVED_GAME_FILES.length) {
        incomplete.push(save);
        continue;
      }
      for (const set of sets.values()) {
        if (wholeSets.length !== 1 || set !== wholeSets[0]) leftOut.push(...filesOf(set));
      }
    }
    const present = this.saves();
    const replacing = [...whole.keys()].filter((save) => present.has(save));
    const replace = replacing.length === 0 || await confirmReplace(replacing.sort());
    const taken = [...whole.keys()].filter((save) => replace || !present.has(save)).sort();
    for (const save of taken) this.put(save, whole.get(save));
    await this.keep();
    return { taken, kept: replace ? [] : replacing, incomplete: incomplete.sort(),
      leftOut: leftOut.sort((a, b) => a.order - b.order).map(({ path }) => path), passed, refused };
  }
}

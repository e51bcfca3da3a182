// The running game kept across a reload, a closed tab or a page dropped from
// memory: after every turn the interpreter hands the game at its prompt to
// the page (its bytes are the interpreter's), and the page stores it with
// the text on the screen and the pack it belongs to. A database of its own
// per game, apart from the saved games, holds one such record, and the last
// record set aside as one that could not be gone on with.
import { openDatabase, request, writeNow } from './saves.js';

const STORE = 'GAME';
// The most a kept record may hold: the game's bytes, and the characters of
// its screen's rows.
const GAME_BYTES = 64 * 1024 * 1024;
const SCREEN_CHARACTERS = 8 * 1024 * 1024;

const isText = (value, most) => typeof value === 'string' && value.length <= most;

// What is wrong with a record read from the store, part by part: null where
// it can be gone on with; 'game' where it holds no game's bytes (or no pack
// to tell which game they belong to); 'screen' where only the screen kept
// with them cannot be shown (at most rowsKept rows, each a text or null for
// a divider, the line being printed and the status row).
export function keptRecordProblem(record, rowsKept) {
  if (typeof record !== 'object' || record === null || typeof record.pack !== 'string' ||
      !(record.game instanceof Uint8Array) || record.game.length > GAME_BYTES ||
      !(record.transcript === undefined || Number.isFinite(record.transcript))) {
    return 'game';
  }
  const { screen } = record;
  if (typeof screen !== 'object' || screen === null || !Array.isArray(screen.rows) ||
      screen.rows.length > rowsKept || !isText(screen.partial, SCREEN_CHARACTERS) ||
      !(screen.status === null || isText(screen.status, 1000))) {
    return 'screen';
  }
  let characters = screen.partial.length;
  for (const row of screen.rows) {
    // A row is a text, null for a divider, or {room} for a room's heading.
    const text = row === null || typeof row === 'string' ? row
      : typeof row === 'object' && typeof row.room === 'string' ? row.room : undefined;
    if (text === undefined) return 'screen';
    characters += text?.length ?? 0;
    if (characters > SCREEN_CHARACTERS) return 'screen';
  }
  return null;
}
const KEY = 'game';
const ASIDE = 'set aside';

// The store of one game, or null where the browser keeps none. Its
// database is made by the first write, so that a first visit does not wait
// for it. Each write is a transaction of its own, begun as soon as the
// database is open and committed without waiting, so that a reload right
// after a turn finds that turn kept; transactions on one store complete in
// the order they were begun. A write that fails is reported to onError.
export async function openKeptStore(gameId, { indexedDB = globalThis.indexedDB,
  onError = () => {} } = {}) {
  if (!indexedDB) return null;
  const name = 'korqun-kept:' + gameId;
  let opened = null;
  const open = () => (opened ??= openDatabase(indexedDB, name, [STORE]));
  // Whether there may be a kept game at all, without making the database.
  const mayExist = async () => {
    if (opened || typeof indexedDB.databases !== 'function') return true;
    const databases = await indexedDB.databases();
    return databases.some((database) => database.name === name);
  };
  if (typeof indexedDB.databases !== 'function') await open();  // fails here where refused
  let last = Promise.resolve();
  const change = (how) => {
    const done = open().then((db) => writeNow(db, [STORE], how, 'keeping the game was aborted'))
      .catch(onError);
    last = done;
    return done;
  };
  return {
    async read() {
      await last;
      if (!await mayExist()) return undefined;
      const db = await open();
      return request(db.transaction(STORE, 'readonly').objectStore(STORE).get(KEY));
    },
    // record: {pack, game: Uint8Array, screen}
    write: (record) => change((store) => store.put(record, KEY)),
    drop: () => change((store) => store.delete(KEY)),
    // Puts the record read under a key of its own, where no start reads it.
    setAside: (record) => change((store) => {
      store.put(record, ASIDE);
      store.delete(KEY);
    }),
  };
}

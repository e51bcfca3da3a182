// The running game kept across a reload, a closed tab or a page dropped from
// memory: after every turn the interpreter hands the game at its prompt to
// the page (its bytes are the interpreter's), and the page stores it with
// the text on the screen and the pack it belongs to. A database of its own
// per game, apart from the saved games, holds one such record.

const STORE = 'GAME';
const KEY = 'game';

function request(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

// The store of one game, or null where the browser keeps none. Each write
// is a transaction of its own, begun at once and committed without waiting,
// so that a reload right after a turn finds that turn kept; transactions on
// one store complete in the order they were begun. A write that fails is
// reported to onError.
export async function openKeptStore(gameId, { indexedDB = globalThis.indexedDB,
  onError = () => {} } = {}) {
  if (!indexedDB) return null;
  const opening = indexedDB.open('korqun-kept:' + gameId, 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore(STORE);
  const db = await request(opening);
  db.onversionchange = () => db.close();
  let last = Promise.resolve();
  const change = (how) => {
    const transaction = db.transaction(STORE, 'readwrite');
    how(transaction.objectStore(STORE));
    const done = new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error || new Error('keeping the game was aborted'));
    }).catch(onError);
    transaction.commit?.();
    last = done;
    return done;
  };
  return {
    async read() {
      await last;
      return request(db.transaction(STORE, 'readonly').objectStore(STORE).get(KEY));
    },
    // record: {pack, game: Uint8Array, screen}
    write: (record) => change((store) => store.put(record, KEY)),
    drop: () => change((store) => store.delete(KEY)),
    // Resolves once every change begun so far is done.
    settled: () => last,
  };
}

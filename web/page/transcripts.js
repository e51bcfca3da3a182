// The plain transcripts of the games played in the page, kept without
// asking: the interpreter hands the page each run's transcript in pieces
// (the very bytes that `korqun --transcript` writes for that run), and the
// page copies what is new to IndexedDB after every turn, the newest
// TRANSCRIPTS_KEPT per game, in a database of their own.
import { openDatabase, request, writeNow } from './saves.js';
import { concat } from './zip.js';

export const TRANSCRIPTS_KEPT = 50;
const RUNS = 'RUNS';    // id -> {started, updated, size, status}
const PARTS = 'PARTS';  // [id, offset] -> bytes: the transcript is its parts in order

// The ids to drop so that `kept` remain with one more begun: the oldest
// (ids grow with time).
export function idsToDrop(ids, kept = TRANSCRIPTS_KEPT) {
  const sorted = [...ids].sort((a, b) => a - b);
  return sorted.slice(0, Math.max(0, sorted.length - (kept - 1)));
}

function partsOf(id) {
  return IDBKeyRange.bound([id], [id, Infinity]);
}

// The store of one game's transcripts, or null where the browser keeps
// none. Its database is opened, and made, at its first use, so that a visit
// does not wait for it. A write that fails is reported to onError.
export function openTranscriptStore(gameId, { indexedDB = globalThis.indexedDB,
  onError = () => {} } = {}) {
  if (!indexedDB) return null;
  let opened = null;
  const open = () => (opened ??= openDatabase(indexedDB, 'korqun-transcripts:' + gameId,
    [RUNS, PARTS]));
  const change = async (how) => {
    try {
      await writeNow(await open(), [RUNS, PARTS], how, 'keeping the transcript was aborted');
    } catch (error) {
      onError(error);
    }
  };
  return {
    // The transcripts kept, newest first: [{id, started, updated, size, status}].
    async list() {
      const store = (await open()).transaction(RUNS, 'readonly').objectStore(RUNS);
      const [ids, runs] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
      return ids.map((id, i) => ({ id, ...runs[i] })).reverse();
    },
    // A transcript kept, {id, run, bytes}, or null where it is not.
    async read(id) {
      const transaction = (await open()).transaction([RUNS, PARTS], 'readonly');
      const [run, parts] = await Promise.all([request(transaction.objectStore(RUNS).get(id)),
        request(transaction.objectStore(PARTS).getAll(partsOf(id)))]);
      return run ? { id, run, bytes: concat(parts) } : null;
    },
    // Keeps a new transcript under id, dropping the oldest beyond the
    // newest TRANSCRIPTS_KEPT.
    async begin(id, started) {
      const db = await open();
      const ids = await request(db.transaction(RUNS, 'readonly').objectStore(RUNS).getAllKeys());
      await change((runs, parts) => {
        for (const old of idsToDrop(ids.filter((known) => known !== id))) {
          runs.delete(old);
          parts.delete(partsOf(old));
        }
        runs.put({ started, updated: started, size: 0, status: null }, id);
      });
    },
    // Adds the bytes at offset of transcript id, with what it now is.
    append(id, offset, bytes, run) {
      return change((runs, parts) => {
        parts.put(bytes, [id, offset]);
        runs.put(run, id);
      });
    },
  };
}

// Between a run and the one that goes on with its game, a blank line, as
// `korqun --transcript` puts one between two runs in one file.
function gapAfter(bytes) {
  if (bytes.length === 0) return new Uint8Array();
  return bytes[bytes.length - 1] === 0x0A ? new Uint8Array([0x0A]) : new Uint8Array([0x0A, 0x0A]);
}

// The transcript of the game a run plays, as the page keeps it: what the
// interpreter hands over, after the transcript kept of the game before this
// run where the run goes on with a kept game; copied to the store as it
// grows.
export class Transcript {
  // earlier: what store.read gave for the game gone on with, or null.
  constructor(store, earlier = null, onError = () => {}) {
    this.store = store;
    this.onError = onError;
    this.started = earlier?.run.started ?? Date.now();
    this.id = earlier?.id ?? this.started;  // a tab starts no two runs in one millisecond
    this.begun = earlier !== null;          // whether the store has it
    this.played = earlier !== null;         // whether a game has reached a prompt
    this.parts = earlier ? [earlier.bytes, gapAfter(earlier.bytes)] : [];
    this.partsKept = earlier ? 1 : 0;       // the parts in the store
    this.bytesKept = earlier?.bytes.length ?? 0;
    this.last = Promise.resolve();
  }

  // The next piece, from the interpreter.
  add(bytes) {
    this.parts.push(bytes);
  }

  // All that the transcript holds now.
  bytes() {
    return concat(this.parts);
  }

  // Copies what the transcript holds now and the store does not yet; status
  // is the status row shown. The store has the transcript from the first
  // copy that may begin it on (at the first prompt in a game). Copies are
  // made in turn.
  keep(status, begin = true) {
    if (begin) this.played = true;
    const upTo = this.parts.length;
    this.last = this.last.then(() => this.copy(status, begin, upTo)).catch(this.onError);
    return this.last;
  }

  async copy(status, begin, upTo) {
    if (!this.store || !(this.begun || begin) || upTo <= this.partsKept) return;
    const offset = this.bytesKept;
    const part = concat(this.parts.slice(this.partsKept, upTo));
    this.partsKept = upTo;
    this.bytesKept += part.length;
    if (!this.begun) {
      this.begun = true;
      await this.store.begin(this.id, this.started);
    }
    await this.store.append(this.id, offset, part,
      { started: this.started, updated: Date.now(), size: this.bytesKept, status });
  }
}

// The page's scripts that need no browser: key names and cursor offsets, the
// zip archives of saved games, the game pack and the saved-games folder.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { byteOffset, isKeyPress, lineKeyName, unitIndex } from '../../web/page/keys.js';
import { readPack } from '../../web/page/pack.js';
import { SavesFolder, isSavedGameFile } from '../../web/page/saves.js';
import { makeZip, readZip } from '../../web/page/zip.js';

const SOURCE = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const bytes = (text) => new TextEncoder().encode(text);
const text = (data) => new TextDecoder().decode(data);

function python(script, ...args) {
  return execFileSync('python3', ['-c', script, ...args]);
}

describe('keys', () => {
  test('field cursors become byte offsets and back', () => {
    const cases = [
      // text, UTF-16 index, byte offset
      ['look', 2, 2],
      ['café', 4, 5],
      ['café!', 4, 5],
      ['🌊 sea', 2, 4],
      ['a🌊b', 3, 5],
      ['', 0, 0],
    ];
    for (const [line, index, offset] of cases) {
      assert.equal(byteOffset(line, index), offset, `${line} at ${index}`);
      assert.equal(unitIndex(line, offset), index, `${line} at byte ${offset}`);
    }
    // Inside a surrogate pair or a UTF-8 sequence: the whole character counts.
    assert.equal(byteOffset('a🌊b', 2), 1);
    assert.equal(unitIndex('café', 4), 4);
    assert.equal(unitIndex('look', 99), 4);
  });

  test('only the terminal editing keys leave the field', () => {
    const cases = [
      [{ key: 'Enter' }, 'Enter'],
      [{ key: 'ArrowUp' }, 'Up'],
      [{ key: 'ArrowDown' }, 'Down'],
      [{ key: 'u', ctrlKey: true }, 'Ctrl-U'],
      [{ key: 'A', ctrlKey: true }, 'Ctrl-A'],
      [{ key: 'w', ctrlKey: true }, 'Ctrl-W'],
      [{ key: 'c', ctrlKey: true }, null],  // copy stays the browser's
      [{ key: 'v', ctrlKey: true }, null],
      [{ key: 'U', ctrlKey: true, shiftKey: true }, null],
      [{ key: 'ArrowUp', shiftKey: true }, null],
      [{ key: 'ArrowLeft' }, null],
      [{ key: 'Backspace' }, null],
      [{ key: 'a' }, null],
      [{ key: 'Enter', isComposing: true }, null],  // an input method is at work
      [{ key: 'Unidentified', keyCode: 229 }, null],
      [{ key: 'u', altKey: true }, null],
    ];
    for (const [event, name] of cases) assert.equal(lineKeyName(event), name, JSON.stringify(event));
  });

  test('a key wait takes keys but not modifiers or browser shortcuts', () => {
    const cases = [
      [{ key: ' ' }, true],
      [{ key: 'q' }, true],
      [{ key: 'Enter' }, true],
      [{ key: 'Escape' }, true],
      [{ key: 'Unidentified', keyCode: 229 }, true],  // a phone's keyboard
      [{ key: 'Shift' }, false],
      [{ key: 'Control' }, false],
      [{ key: 'Tab' }, false],
      [{ key: 'F5' }, false],
      [{ key: 'r', ctrlKey: true }, false],
    ];
    for (const [event, taken] of cases) assert.equal(isKeyPress(event), taken, JSON.stringify(event));
  });
});

describe('zip archives', () => {
  test('what is written is read back', async () => {
    const files = [
      { name: 'ONE.inv', data: bytes('lamp\r\nkey\r\n') },
      { name: 'ONE.tim', data: new Uint8Array() },
      { name: 'ONE.sav', data: bytes(' 5\r\njetty\r\n 12 \r\n') },
    ];
    assert.deepEqual(await readZip(makeZip(files)), files);
  });

  test('archives of other tools are read, deflated or stored', async () => {
    const made = python(`
import io, sys, zipfile
out = io.BytesIO()
with zipfile.ZipFile(out, "w") as z:
    z.writestr("SAVES/", b"")
    z.writestr("SAVES/TWO.inv", b"rope\\r\\n" * 50, zipfile.ZIP_DEFLATED)
    z.writestr("SAVES/TWO.sav", b" 0\\r\\ncove\\r\\n 3 \\r\\n", zipfile.ZIP_STORED)
sys.stdout.buffer.write(out.getvalue())`);
    const files = await readZip(new Uint8Array(made));
    assert.deepEqual(files.map((file) => file.name), ['SAVES/TWO.inv', 'SAVES/TWO.sav']);
    assert.equal(text(files[0].data), 'rope\r\n'.repeat(50));
    assert.equal(text(files[1].data), ' 0\r\ncove\r\n 3 \r\n');
  });

  test('damage is found', async () => {
    const archive = makeZip([{ name: 'A.inv', data: bytes('lamp') }]);
    archive[31 + 'A.inv'.length] ^= 1;  // a byte of the data
    await assert.rejects(readZip(archive), /damaged/);
    await assert.rejects(readZip(bytes('not an archive at all, just some text')), /not a zip/);
  });
});

describe('game pack', () => {
  test('korqun-web packs what the page lays out', () => {
    const game = mkdtempSync(join(tmpdir(), 'korqun-pack-'));
    try {
      mkdirSync(join(game, 'rooms'));
      mkdirSync(join(game, 'SAVES'));
      writeFileSync(join(game, 'int.qun'), '[KORQUN]\r\nT\r\nstart\r\nHero\r\n5\r\n');
      writeFileSync(join(game, 'rooms', 'start.rm'), 'caf\u00e9 \x1b\r\n');
      writeFileSync(join(game, 'inv.qun'), 'left from a game played here\r\n');
      writeFileSync(join(game, 'SAVES', 'OLD.sav'), ' 0\r\nstart\r\n 1 \r\n');
      const packed = python(`
import os, runpy, sys, tempfile
packer = runpy.run_path(sys.argv[1])
out = os.path.join(tempfile.mkdtemp(), "game.pack")
packer["write_pack"](packer["pack_entries"](sys.argv[2]), out)
sys.stdout.buffer.write(open(out, "rb").read())`, join(SOURCE, 'web', 'korqun-web'), game);
      const entries = readPack(new Uint8Array(packed));
      assert.deepEqual(entries.map((entry) => entry.path),
        ['int.qun', 'SAVES', 'rooms', 'rooms/start.rm']);
      assert.equal(text(entries[0].data), '[KORQUN]\r\nT\r\nstart\r\nHero\r\n5\r\n');
      assert.equal(entries[1].folder, true);
      assert.deepEqual([...entries[3].data], [...bytes('caf\u00e9 \x1b\r\n')]);
    } finally {
      rmSync(game, { recursive: true });
    }
  });

  test('a pack that is cut short or reaches outside the game is refused', () => {
    const entry = (path, data) => {
      const name = bytes(path);
      const head = new DataView(new ArrayBuffer(8));
      head.setUint32(0, name.length, true);
      head.setUint32(4, data.length, true);
      return [...new Uint8Array(head.buffer), ...name, ...data];
    };
    const pack = (...entries) => new Uint8Array([...bytes('KQPACK1\n'), ...entries.flat()]);
    assert.equal(readPack(pack(entry('int.qun', bytes('x')))).length, 1);
    assert.throws(() => readPack(pack(entry('int.qun', bytes('xyz'))).slice(0, -1)), /cut short/);
    assert.throws(() => readPack(pack(entry('../int.qun', bytes('x')))), /outside/);
    assert.throws(() => readPack(pack(entry('/etc/x', bytes('x')))), /outside/);
    assert.throws(() => readPack(bytes('PK\x03\x04')), /not a Kor-QUN game pack/);
  });
});

// A folder of the interpreter's file system, as far as the saved games use it.
class FolderFS {
  constructor() { this.files = new Map(); }
  readdir() { return ['.', '..', ...this.files.keys()]; }
  stat(path) { return { mode: this.files.has(path.split('/').pop()) ? 1 : 0 }; }
  isFile(mode) { return mode === 1; }
  readFile(path) { return this.files.get(path.split('/').pop()); }
  writeFile(path, data) { this.files.set(path.split('/').pop(), new Uint8Array(data)); }
}

class MemoryStore {
  constructor(files = []) {
    this.files = new Map(files.map(({ name, data }) => [name, data]));
    this.writes = [];
  }
  async readAll() { return [...this.files].map(([name, data]) => ({ name, data })); }
  async write(files) {
    this.writes.push(files.map((file) => file.name));
    for (const { name, data } of files) this.files.set(name, data);
  }
}

describe('saved games folder', () => {
  test('names of saved games files', () => {
    for (const name of ['ONE.inv', 'ONE.tim', 'ONE.sav', '.sav', 'A B.inv']) {
      assert.ok(isSavedGameFile(name), name);
    }
    for (const name of ['ONE.inv.tmp', 'README.txt', 'ONE.INV', 'a:b.sav', 'ONE']) {
      assert.ok(!isSavedGameFile(name), name);
    }
  });

  test('only what changed is stored, and nothing is ever removed', async () => {
    const FS = new FolderFS();
    const store = new MemoryStore([{ name: 'OLD.sav', data: bytes(' 1\r\njetty\r\n 2 \r\n') },
      { name: 'notes.txt', data: bytes('not a saved game') }]);
    const saves = new SavesFolder(FS, '/games/g/SAVES', store);
    await saves.load();
    assert.deepEqual([...FS.files.keys()], ['OLD.sav']);
    FS.writeFile('/games/g/SAVES/NEW.inv', bytes('lamp\r\n'));
    FS.writeFile('/games/g/SAVES/NEW.inv.tmp', bytes('half'));
    await saves.keep();
    await saves.keep();
    FS.writeFile('/games/g/SAVES/OLD.sav', bytes(' 9\r\ncove\r\n 40 \r\n'));
    await saves.keep();
    assert.deepEqual(store.writes, [['NEW.inv'], ['OLD.sav']]);
    assert.equal(text(store.files.get('OLD.sav')), ' 9\r\ncove\r\n 40 \r\n');
  });

  test('uploads take saved games files, loose or zipped', async () => {
    const FS = new FolderFS();
    const store = new MemoryStore();
    const saves = new SavesFolder(FS, '/games/g/SAVES', store);
    const zipped = makeZip([{ name: 'SAVES/TWO.inv', data: bytes('rope\r\n') },
      { name: 'SAVES/README.txt', data: bytes('hello') }]);
    const { taken, passed } = await saves.add([
      { name: 'ONE.sav', data: bytes(' 0\r\njetty\r\n 1 \r\n') },
      { name: 'saves.zip', data: zipped },
      { name: 'picture.png', data: bytes('png') }]);
    assert.deepEqual(taken, ['ONE.sav', 'TWO.inv']);
    assert.deepEqual(passed, ['README.txt', 'picture.png']);
    assert.deepEqual([...store.files.keys()].sort(), ['ONE.sav', 'TWO.inv']);
    const archived = await readZip(saves.archive());
    assert.deepEqual(archived.map((file) => file.name), ['ONE.sav', 'TWO.inv']);
  });
});

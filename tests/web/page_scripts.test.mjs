// The page's scripts that need no browser: key names and cursor offsets, the
// zip archives of saved games and their limits, the game pack, the
// saved-games folder, the kept game's store and the transcripts kept, what
// the status row tells a screen reader, and the word a tap puts into the
// command.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { statusNews } from '../../web/page/announce.js';
import { byteOffset, isKeyPress, lineKeyName, unitIndex } from '../../web/page/keys.js';
import { keptRecordProblem } from '../../web/page/kept.js';
import { readPack } from '../../web/page/pack.js';
import { withWord, wordAt } from '../../web/page/touch.js';
import { SavesFolder, isSavedGameFile, savedGameFile } from '../../web/page/saves.js';
import { idsToDrop } from '../../web/page/transcripts.js';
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

describe('status news for a screen reader', () => {
  test('a room entered is told with the score, a new score alone, the same row not at all', () => {
    const jetty = ' The Jetty                                                              | 0/50 ';
    const cases = [
      // the row before (null: no status bar), the new row, whether a room was entered, the news
      [null, jetty, false, 'The Jetty. Score 0 of 50.'],
      [jetty, jetty, true, 'The Jetty. Score 0 of 50.'],  // the same room entered again
      [jetty, jetty, false, ''],
      [jetty, ' The Jetty   | 5/50 ', false, 'Score 5 of 50.'],
      [jetty, ' The Cove   | 0/50 ', false, 'The Cove. Score 0 of 50.'],  // UNDO to another room
      [jetty, ' The Jetty   |-10/50 ', false, 'Score -10 of 50.'],
      [null, ' What now?   | 3/-4 ', false, 'What now? Score 3 of -4.'],
      [null, ' No score here ', false, 'No score here.'],
      [null, '  | 7/9 ', false, 'Score 7 of 9.'],
      [null, ' Odd | ***/50 ', false, 'Odd. Score ***/50.'],
    ];
    for (const [before, row, entered, news] of cases) {
      assert.equal(statusNews(before, row, entered), news, `${before} -> ${row}`);
    }
  });
});

describe('a tapped word', () => {
  test('is the run of letters under the tap, apostrophes and hyphens inside it', () => {
    const cases = [
      // text, index tapped, the word
      ['Your kitbag lies', 7, 'kitbag'],
      ['Your kitbag lies', 5, 'kitbag'],
      ['Your kitbag lies', 10, 'kitbag'],
      ['Your kitbag lies', 11, ''],  // the blank
      ["Keeper's Cottage", 2, "Keeper's"],
      ['a dry-stone wall.', 6, 'dry-stone'],
      ['the wall.', 8, ''],  // the full stop
      ["'quoted' words", 1, 'quoted'],
      ['the `key` here', 6, 'key'],
      ['Hall of échos', 9, 'échos'],
      ['door 12b', 6, '12b'],
      ['a 🌊 wave', 2, ''],
      ['a 🌊 wave', 6, 'wave'],
      ['end', 3, ''],
      ['', 0, ''],
    ];
    for (const [text, index, word] of cases) {
      assert.equal(wordAt(text, index).word, word, `${text} at ${index}`);
    }
    const { start, end } = wordAt('a 🌊 wave', 6);
    assert.equal('a 🌊 wave'.slice(start, end), 'wave');
  });

  test('goes after the command with one blank', () => {
    const cases = [['', 'kitbag', 'kitbag'], ['x', 'kitbag', 'x kitbag'],
      ['x ', 'kitbag', 'x kitbag'], ['put key in', 'box', 'put key in box']];
    for (const [line, word, made] of cases) assert.equal(withWord(line, word), made);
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

  // Archives that other tools could not make honestly, from Python's zipfile
  // with their headers changed afterwards.
  function craft(script) {
    return new Uint8Array(python(`
import io, struct, sys, zipfile
out = io.BytesIO()
${script}
sys.stdout.buffer.write(out.getvalue())`));
  }
  const limits = { file: 1000, total: 2500, entries: 5 };

  test('sizes past the limits are refused before anything is inflated', async () => {
    const cases = [
      // what the archive holds, what is said
      [`with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("BIG.inv", b"x" * 1001)`, /BIG\.inv: larger than a saved game's file can be \(1000 bytes\)/],
      [`with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for name in ("A", "B", "C"):
        z.writestr(name + ".inv", b"x" * 900)`, /more than 2500 bytes/],
      [`with zipfile.ZipFile(out, "w") as z:
    for n in range(6):
        z.writestr(f"S{n}.inv", b"")`, /more than 5 files/],
    ];
    for (const [script, refusal] of cases) {
      await assert.rejects(readZip(craft(script), limits), refusal);
    }
  });

  test('a file that inflates past what the archive says is stopped while it inflates', async () => {
    // A megabyte of zeros said to be 10 bytes: within the limits on paper.
    const bomb = craft(`with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("BOMB.inv", b"\\0" * 1000000)
data = bytearray(out.getvalue())
central = data.rfind(b"PK\\x01\\x02")
struct.pack_into("<I", data, central + 24, 10)
out = io.BytesIO(bytes(data))`);
    await assert.rejects(readZip(bomb, limits), /BOMB\.inv: larger in the archive than it says/);
  });

  test('files that share their bytes are refused', async () => {
    // Two entries of the central directory that name one file's data.
    const overlapping = craft(`with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("A.inv", b"lamp\\r\\n" * 20)
    z.writestr("B.inv", b"rope\\r\\n" * 20)
data = bytearray(out.getvalue())
second = data.rfind(b"PK\\x01\\x02")
first = data.rfind(b"PK\\x01\\x02", 0, second)
data[second + 16:second + 28] = data[first + 16:first + 28]
struct.pack_into("<I", data, second + 42, struct.unpack_from("<I", data, first + 42)[0])
out = io.BytesIO(bytes(data))`);
    await assert.rejects(readZip(overlapping, limits), /overlap/);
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
import runpy, sys
packer = runpy.run_path(sys.argv[1])
packer["write_pack"](sys.stdout.buffer, sys.argv[2], packer["pack_entries"](sys.argv[2]))`,
      join(SOURCE, 'web', 'korqun-web'), game);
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

// The three files of a saved game, as SAVE writes them.
function savedGame(name, score, room) {
  return [
    { name: `${name}.inv`, data: bytes(`${room} item\r\n`) },
    { name: `${name}.tim`, data: new Uint8Array() },
    { name: `${name}.sav`, data: bytes(` ${score}\r\n${room}\r\n 1 \r\n`) },
  ];
}

describe('saved games folder', () => {
  test('names of saved games files: what SAVE could have made, upper-cased', () => {
    const cases = [
      // name, saved game, extension; null for a name SAVE cannot make
      ['ONE.inv', 'ONE', 'inv'],
      ['one.tim', 'ONE', 'tim'],
      ['.sav', '', 'sav'],
      ['A B.inv', 'A B', 'inv'],
      ['ABCDEFGH.sav', 'ABCDEFGH', 'sav'],
      ['ÉTÉ.inv', 'ÉTÉ', 'inv'],  // 6 bytes; only a to z are upper-cased
      ['ABCDEFGHI.sav', null],    // 9 characters
      ['ÉTÉÉÉ.inv', null],        // 9 bytes
      ['x'.repeat(65000) + '.inv', null],
      ['a:b.sav', null],
      ['a\\b.sav', null],
      ['a\0b.sav', null],
      ['ONE.INV', null],
      ['ONE.inv.tmp', null],
      ['README.txt', null],
      ['tmpinv', null],
    ];
    for (const [name, save, extension] of cases) {
      const file = savedGameFile(name);
      assert.deepEqual(file, save === null ? null : { save, extension }, name.slice(0, 40));
    }
    // In the folder, only the names SAVE makes, exactly.
    assert.ok(isSavedGameFile('ONE.inv'));
    assert.ok(!isSavedGameFile('one.inv'));
  });

  test('a changed saved game is stored whole, in one write', async () => {
    const FS = new FolderFS();
    const store = new MemoryStore([{ name: 'OLD.sav', data: bytes(' 1\r\njetty\r\n 2 \r\n') },
      { name: 'notes.txt', data: bytes('not a saved game') }]);
    const saves = new SavesFolder(FS, '/games/g/SAVES', store);
    await saves.load();
    assert.deepEqual([...FS.files.keys()], ['OLD.sav']);
    for (const { name, data } of savedGame('NEW', 0, 'jetty')) FS.writeFile(`/games/g/SAVES/${name}`, data);
    FS.writeFile('/games/g/SAVES/tmpinv', bytes('half'));
    await saves.keep();
    await saves.keep();
    // SAVE NEW again where only the state file differs: all three go.
    FS.writeFile('/games/g/SAVES/NEW.sav', bytes(' 9\r\ncove\r\n 40 \r\n'));
    await saves.keep();
    assert.deepEqual(store.writes, [['NEW.inv', 'NEW.sav', 'NEW.tim'], ['NEW.inv', 'NEW.sav', 'NEW.tim']]);
  });

  test('two tabs saving under one name never leave a mixed saved game', async () => {
    const store = new MemoryStore(savedGame('X', 0, 'jetty'));
    const tabs = [new FolderFS(), new FolderFS()];
    const folders = tabs.map((FS) => new SavesFolder(FS, '/games/g/SAVES', store));
    for (const folder of folders) await folder.load();
    const first = savedGame('X', 10, 'cove');
    for (const { name, data } of first) tabs[0].writeFile(name, data);
    await folders[0].keep();
    // The second tab saves a game whose inventory is the one it last saw.
    const second = savedGame('X', 20, 'jetty');
    for (const { name, data } of second) tabs[1].writeFile(name, data);
    await folders[1].keep();
    for (const { name, data } of second) assert.deepEqual(store.files.get(name), data, name);
  });

  test('uploads take whole saved games, loose or zipped, and ask before replacing one', async () => {
    const FS = new FolderFS();
    const store = new MemoryStore();
    const saves = new SavesFolder(FS, '/games/g/SAVES', store);
    for (const { name, data } of savedGame('MINE', 5, 'hall')) FS.writeFile(name, data);
    const zipped = makeZip([...savedGame('SAVES/two', 1, 'cove'),
      { name: 'SAVES/README.txt', data: bytes('hello') }]);
    const asked = [];
    const upload = (answer) => saves.add([
      ...savedGame('ONE', 0, 'jetty').slice(0, 2),  // no .sav
      ...savedGame('MINE', 7, 'attic'),
      { name: 'saves.zip', data: zipped },
      { name: 'picture.png', data: bytes('png') },
      { name: 'huge.inv', size: 10 ** 9, read: () => assert.fail('read before its size was checked') }],
    { confirmReplace: async (names) => { asked.push(names); return answer; } });

    const kept = await upload(false);
    assert.deepEqual(asked, [['MINE']]);
    assert.deepEqual(kept.taken, ['TWO']);
    assert.deepEqual(kept.kept, ['MINE']);
    assert.deepEqual(kept.incomplete, ['ONE']);
    assert.deepEqual(kept.passed, ['README.txt', 'picture.png']);
    assert.deepEqual(kept.refused.map((refusal) => refusal.name), ['huge.inv']);
    assert.equal(text(FS.files.get('MINE.sav')), ' 5\r\nhall\r\n 1 \r\n');
    assert.ok(!FS.files.has('ONE.inv'));

    const replaced = await upload(true);
    assert.deepEqual(replaced.taken, ['MINE', 'TWO']);
    assert.equal(text(FS.files.get('MINE.sav')), ' 7\r\nattic\r\n 1 \r\n');
    const archived = await readZip(saves.archive());
    assert.deepEqual(archived.map((file) => file.name),
      ['MINE.inv', 'MINE.sav', 'MINE.tim', 'TWO.inv', 'TWO.sav', 'TWO.tim']);
  });
});

describe('uploads of saved games from one folder and one spelling', () => {
  // Files of a saved game named in their path; each file's bytes say which it is.
  const files = (...paths) => paths.map((name) => ({ name, data: bytes(name) }));
  const zipped = (name, ...paths) => ({ name, data: makeZip(files(...paths)) });
  const cases = [
    // what is uploaded, the saved games taken with the path of their .inv,
    // what is left out, the saved games that did not come whole
    [[zipped('a.zip', 'x/B.inv', 'x/B.tim', 'x/B.sav', 'y/B.inv')],
      { B: 'x/B.inv' }, ['y/B.inv'], []],
    [files('c.inv', 'c.tim', 'c.sav', 'C.inv'), { C: 'c.inv' }, ['C.inv'], []],
    [files('c.inv', 'C.tim', 'c.sav'), {}, ['c.inv', 'C.tim', 'c.sav'], []],
    [[zipped('a.zip', 'x/D.inv', 'x/D.tim', 'x/D.sav', 'y/D.inv', 'y/D.tim', 'y/D.sav')],
      {}, ['x/D.inv', 'x/D.tim', 'x/D.sav', 'y/D.inv', 'y/D.tim', 'y/D.sav'], []],
    [[zipped('a.zip', 'E.inv', 'E.tim'), ...files('E.sav')], {}, ['E.inv', 'E.tim', 'E.sav'], []],
    [[zipped('a.zip', 'F.inv', 'F.tim', 'F.sav'), zipped('b.zip', 'F.inv', 'F.tim', 'F.sav')],
      {}, ['F.inv', 'F.tim', 'F.sav', 'F.inv', 'F.tim', 'F.sav'], []],
    [[zipped('a.zip', 'G.inv', 'G.tim', 'G.sav', 'G.inv')], {}, ['G.inv', 'G.tim', 'G.sav', 'G.inv'], []],
    [[zipped('a.zip', 'x/H.inv', 'y/H.tim')], {}, [], ['H']],
  ];
  test('a saved game is taken only from its three files of one folder, spelled alike', async () => {
    for (const [uploads, taken, leftOut, incomplete] of cases) {
      const FS = new FolderFS();
      const report = await new SavesFolder(FS, '/games/g/SAVES', null).add(uploads);
      const shown = JSON.stringify(uploads.map((upload) => upload.name));
      assert.deepEqual(report.taken, Object.keys(taken), shown);
      assert.deepEqual(report.leftOut, leftOut, shown);
      assert.deepEqual(report.incomplete, incomplete, shown);
      for (const [save, path] of Object.entries(taken)) {
        assert.equal(text(FS.files.get(`${save}.inv`)), path, shown);
        assert.equal(text(FS.files.get(`${save}.sav`)), path.replace(/inv$/, 'sav'), shown);
      }
    }
  });
});

describe('kept records', () => {
  test('every part is checked before the page goes on with it', () => {
    const game = bytes('Kor-QUN kept game 1\n');
    const screen = { rows: ['The Jetty', null, 'Keeper> '], partial: '', status: ' Jetty | 0/50' };
    const good = { pack: '9:1f', game, screen, transcript: 1700000000000 };
    const cases = [
      // the record, what is wrong with it
      [good, null],
      [{ pack: good.pack, game, screen }, null],  // kept before transcripts were
      [{ ...good, screen: { ...screen, status: null } }, null],
      [{ ...good, screen: { ...screen, rows: Array(1000).fill('x') } }, null],
      [null, 'game'],
      ['a record', 'game'],
      [{ ...good, game: 'bytes' }, 'game'],
      [{ ...good, game: [1, 2, 3] }, 'game'],
      [{ ...good, pack: undefined }, 'game'],
      [{ ...good, transcript: 'one' }, 'game'],
      [{ ...good, screen: null }, 'screen'],
      [{ ...good, screen: 'the screen' }, 'screen'],
      [{ ...good, screen: { ...screen, rows: Array(200000).fill('x') } }, 'screen'],
      [{ ...good, screen: { ...screen, rows: 'rows' } }, 'screen'],
      [{ ...good, screen: { ...screen, rows: [1, 2] } }, 'screen'],
      [{ ...good, screen: { ...screen, rows: [{ room: 'The Jetty' }, 'You stand'] } }, null],
      [{ ...good, screen: { ...screen, rows: [{}] } }, 'screen'],
      [{ ...good, screen: { ...screen, rows: [{ room: 5 }] } }, 'screen'],
      [{ ...good, screen: { ...screen, partial: null } }, 'screen'],
      [{ ...good, screen: { ...screen, status: 5 } }, 'screen'],
      [{ ...good, screen: { ...screen, rows: ['x'.repeat(5000000), 'x'.repeat(5000000)] } },
        'screen'],
    ];
    for (const [record, problem] of cases) {
      assert.equal(keptRecordProblem(record, 1000), problem, JSON.stringify(record)?.slice(0, 120));
    }
  });
});

describe('transcripts', () => {
  test('a new one drops the oldest beyond the newest 50', () => {
    const upTo = (n) => Array.from({ length: n }, (_, i) => i + 1);
    const cases = [
      // ids kept, ids dropped
      [[], []],
      [upTo(48), []],
      [upTo(49), []],
      [upTo(50), [1]],
      [upTo(53), [1, 2, 3, 4]],
      [[30, 10, 20, ...upTo(50).map((n) => 100 + n)], [10, 20, 30, 101]],
    ];
    for (const [ids, dropped] of cases) assert.deepEqual(idsToDrop(ids), dropped, `${ids.length} kept`);
  });
});

// Plays the packed sample game (build/web/lighthouse) in headless Chromium,
// served from a static server on the loopback address: the walkthrough to
// the win, a saved game across a reload, UNDO, saved games moved to and from the
// console interpreter, the line editing at the prompt, and a game whose text
// holds bytes that would act on a terminal.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { readZip } from '../../web/page/zip.js';
import { Player, launch, serve } from './page_driver.mjs';

const SOURCE = process.env.KORQUN_SOURCE_DIR ||
    join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const BUILD = process.env.KORQUN_BUILD_DIR || join(SOURCE, 'build');
const WEB = process.env.KORQUN_WEB_DIR || join(BUILD, 'web');
const KORQUN = resolve(process.env.KORQUN_BIN || join(BUILD, 'src', 'korqun'));
const SUMMARY = 'You have won the game in 15 steps and your final score is 50 out of possible 50.';

// The typed lines of the walkthrough's test whose name begins with the word
// ("* win ..."); null for a key, and ">N line" is the line N times.
function walkthrough(firstWord) {
  const lines = readFileSync(join(SOURCE, 'games', 'lighthouse', 'WALKTHROUGH.txt'), 'latin1')
    .split('\r\n');
  const start = lines.findIndex((line) => line.startsWith(`* ${firstWord} `)) + 1;
  const end = lines.findIndex((line, i) => i >= start && line.startsWith('* '));
  const typed = [];
  for (const line of lines.slice(start, end < 0 ? lines.length : end)) {
    const typing = /^>(\d*)(?: (.*))?$/.exec(line);
    if (!typing) continue;
    const command = typing[2] ?? '';
    for (let n = Number(typing[1] || 1); n > 0; n--) typed.push(command === '(key)' ? null : command);
  }
  return typed;
}

// The room title on the status bar.
function roomTitle(row) {
  return row.slice(1, row.lastIndexOf('|')).trim();
}

let browser;
let server;
let scratch;

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'korqun-browser-'));
  browser = await launch();
  server = await serve(WEB);
});

after(async () => {
  await browser?.close();
  await server?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// A player in a browser context of their own (with its own IndexedDB).
async function newPlayer(options = {}) {
  const context = await browser.newContext({ acceptDownloads: true, ...options });
  return new Player(await context.newPage());
}

// Opens the sample game and plays up to the first prompt in the game.
async function land(player) {
  await player.open(`${server.url}/lighthouse/`);
  assert.equal(await player.field(), 'lighthouse', 'the game folder waits in the field');
  let mode = await player.enter();
  while (mode === 'key') mode = await player.key();
  assert.equal(mode, 'line');
}

// Runs the console interpreter in folder on the typed lines.
function playInTerminal(folder, lines) {
  return execFileSync(KORQUN, { cwd: folder, input: lines.join('\n') + '\n' }).toString('latin1');
}

describe('the sample game in a browser', () => {
  test('the walkthrough wins the game with every point', async () => {
    const player = await newPlayer();
    await player.open(`${server.url}/lighthouse/`);
    assert.equal(await player.page.title(), 'The Light on Skerry Rock');
    let keys = 0;
    for (const typed of walkthrough('win')) {
      if (typed === null) {
        // Every other pause is ended by a tap, as on a phone.
        await (keys++ % 2 ? player.tap() : player.key());
      } else if (typed === 'lighthouse') {
        await player.enter();  // the folder is in the field already
      } else {
        await player.command(typed);
      }
    }
    assert.equal(await player.mode(), 'ended');
    const log = await player.log();
    assert.ok(log.includes(`${SUMMARY}\nTry again? (Y/N) n\n`), log.slice(-400));
    const row = await player.status();
    assert.equal(row.length, 80);
    assert.equal(row.slice(71, 79), '| 50/50 ');
    assert.deepEqual(player.errors, []);
  });

  test('a saved game is there after a reload', async () => {
    const player = await newPlayer();
    await land(player);
    for (const command of ['north', 'east', 'take key']) await player.play(command);
    const title = roomTitle(await player.status());
    const score = (await player.status()).slice(70);
    await player.play('inv');
    const carried = (await player.log()).match(/You are carrying: .*/)[0];
    await player.play('save slot1');
    assert.match(await player.log(), /Game saved as SLOT1\.\n/);

    await player.reload();
    await player.enter();
    while (await player.mode() === 'key') await player.key();
    assert.equal(roomTitle(await player.status()), 'The Jetty');
    await player.play('LOAD SLOT1');
    assert.equal(roomTitle(await player.status()), title);
    assert.equal((await player.status()).slice(70), score);
    await player.play('inv');
    assert.equal((await player.log()).match(/You are carrying: .*/)[0], carried);
  });

  test('UNDO takes back a move and a score, and then has nothing to undo', async () => {
    const player = await newPlayer();
    await land(player);
    const start = await player.status();
    for (const command of ['north', 'east', 'take key']) await player.play(command);
    assert.notEqual(await player.status(), start);
    for (let n = 0; n < 3; n++) await player.play('undo');
    assert.equal(await player.status(), start);
    await player.play('undo');
    const log = await player.log();
    // The text of the turns taken back stays in the page, above the undos.
    const undos = 'Keeper> undo\nPrevious turn undone.\n\n'.repeat(3) +
      'Keeper> undo\nNothing to undo.\n\nKeeper> ';
    assert.match(log, /\nKeeper> take key\n.+\n\nKeeper> undo\n/);
    assert.ok(log.endsWith(undos), log.slice(-400));
    assert.deepEqual(player.errors, []);
  });

  test('an unknown command is answered in the letter case it was typed', async () => {
    const player = await newPlayer();
    await land(player);
    await player.command('Dance Wildly');
    assert.match(await player.log(), /\nKeeper> Dance Wildly\nI don`t know what `Dance Wildly` means\.\n/);
  });

  test('the prompt edits and recalls lines as a terminal does', async () => {
    const player = await newPlayer();
    await player.open(`${server.url}/lighthouse/`);
    await player.enter();
    await player.key();
    await player.key();
    await player.key('q');  // a key taken by a pause reaches no prompt
    assert.equal(await player.field(), '');
    const { keyboard } = player.page;
    await player.enter('look');
    await keyboard.type('take');
    await keyboard.press('ArrowUp');
    assert.equal(await player.field(), 'look');
    await keyboard.press('ArrowDown');
    assert.equal(await player.field(), 'take');
    await keyboard.press('Control+A');
    await keyboard.type('x');
    await keyboard.press('Control+E');
    await keyboard.type(' lamp');
    await keyboard.press('Control+B');
    await keyboard.press('Control+K');
    await player.enter();
    assert.match(await player.log(), /I don`t know what `xtake lam` means\./);
    await keyboard.type('open the gate');
    await keyboard.press('Control+U');
    assert.equal(await player.field(), '');
  });

  test('saved games move to the console interpreter and back', async () => {
    const player = await newPlayer();
    await land(player);
    for (const command of ['north', 'east', 'take key', 'take matches']) await player.play(command);
    const title = roomTitle(await player.status());
    await player.play('save page');

    const downloading = player.page.waitForEvent('download');
    await player.page.click('#download');
    const archive = join(scratch, 'saves.zip');
    await (await downloading).saveAs(archive);
    const games = join(scratch, 'games');
    cpSync(join(SOURCE, 'games'), games, { recursive: true });
    const saves = join(games, 'lighthouse', 'SAVES');
    const files = await readZip(new Uint8Array(readFileSync(archive)));
    assert.deepEqual(files.map((file) => file.name), ['PAGE.inv', 'PAGE.sav', 'PAGE.tim']);
    for (const { name, data } of files) writeFileSync(join(saves, name), data);
    const loaded = playInTerminal(games, ['lighthouse', '', '', '', 'load page', 'inv', 'quit']);
    assert.ok(loaded.includes(`\n ${title} `), loaded.slice(-600));
    assert.match(loaded, /You are carrying: .*key, .*matches.*\./);

    playInTerminal(games, ['lighthouse', '', '', '', 'north', 'east', 'take key', 'west',
      'save term', 'quit']);
    const terminalSaves = readdirSync(saves).filter((name) => name.startsWith('TERM.'));
    await player.page.setInputFiles('#upload', terminalSaves.map((name) => join(saves, name)));
    await player.page.waitForFunction(
      () => document.getElementById('notice').textContent.startsWith('Added'));
    assert.equal(await player.page.textContent('#notice'), 'Added TERM.inv, TERM.sav, TERM.tim.');
    await player.play('load term');
    assert.equal(roomTitle(await player.status()), 'The Headland');
    await player.play('inv');
    assert.match((await player.log()).match(/You are carrying: .*/)[0], /key/);
  });
});

describe('a game with odd bytes', () => {
  test('shows them in the visible form of the terminal', async () => {
    const page = join(scratch, 'oddbytes');
    execFileSync('python3', [join(WEB, 'korqun-web'), join(SOURCE, 'tests', 'web', 'games',
      'oddbytes'), page], { stdio: 'pipe' });
    const oddServer = await serve(page);
    try {
      const player = await newPlayer();
      await player.open(`${oddServer.url}/`);
      await player.enter();
      await player.key();
      const log = await player.log();
      assert.match(log, /^An escape: \^\[\[2J here\.\n/m);
      assert.match(log, /\nCode page 437: café au lait\.\n/);
      assert.match(log, /\nUTF-8: café au lait\.\n/);
      assert.equal(roomTitle(await player.status()), 'Hall of échos');
      await player.command('ring');
      assert.match(await player.log(), /\nThe bell: \^G!\n/);
      const shown = await player.page.evaluate(() => document.body.innerText);
      assert.doesNotMatch(shown, /[\x00-\x08\x0b-\x1f\x7f]/);
    } finally {
      await oddServer.close();
    }
  });
});

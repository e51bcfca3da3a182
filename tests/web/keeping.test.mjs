// What the page keeps, played in headless Chromium: the game handed over to
// a waiting tab when the tab that plays closes, a kept game of an earlier
// pack turned into a saved game, the page's questions, where Escape
// destroys nothing, the plain transcripts of the games played, and a page
// that plays on where the browser keeps nothing or runs out of room.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { makeZip } from '../../web/page/zip.js';
import { Player, roomTitle, serve, sharedBrowser } from './page_driver.mjs';

const SOURCE = process.env.KORQUN_SOURCE_DIR ||
    join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const BUILD = process.env.KORQUN_BUILD_DIR || join(SOURCE, 'build');
const WEB = process.env.KORQUN_WEB_DIR || join(BUILD, 'web');
const KORQUN = resolve(process.env.KORQUN_BIN || join(BUILD, 'src', 'korqun'));
const LIGHTHOUSE = join(SOURCE, 'games', 'lighthouse');
const GAME_ID = 'lighthouse\nThe Light on Skerry Rock';  // the stores' name, from korqun-web

const shared = sharedBrowser(WEB, 'keeping');

const SAMPLE = () => `${shared.server.url}/lighthouse/`;

async function newPlayer(options = {}) {
  const context = await shared.browser.newContext(options);
  return new Player(await context.newPage());
}

// Packs a game folder with korqun-web.
function pack(...args) {
  return execFileSync('python3', [join(WEB, 'korqun-web'), ...args], { stdio: 'pipe' }).toString();
}

function notice(player) {
  return player.page.textContent('#notice');
}

describe('the game is handed over when the tab that plays it closes', () => {
  // The waiting tab is either still at the start prompt or has been told
  // that the game is played elsewhere.
  for (const { waits, typed } of [
    { waits: 'at the start prompt', typed: false },
    { waits: 'after its run ended', typed: true },
  ]) {
    test(`a tab waiting ${waits} offers Continue with the game of the closed tab`, async () => {
      const context = await shared.browser.newContext();
      const first = new Player(await context.newPage());
      await first.land(SAMPLE(), "lighthouse");
      for (const command of ['north', 'east', 'take key']) await first.play(command);
      const status = await first.status();
      const log = await first.log();

      const second = new Player(await context.newPage());
      await second.open(SAMPLE());
      assert.match(await notice(second), /open in another tab/);
      if (typed) {
        assert.equal(await second.enter(), 'ended');
        assert.match(await second.log(), /This game is being played in another window\.\n/);
      }
      await first.page.close();
      await second.page.waitForFunction(() => document.body.dataset.korqun === 'question');
      assert.deepEqual(await second.question(),
        { text: 'Go on with the game you were playing?', choices: ['Continue', 'New game'] });
      assert.equal(await notice(second), '');
      await second.choose('Continue');
      assert.equal(await second.status(), status);
      assert.equal(await second.log(), log);
      await second.play('inv');
      assert.match(await second.log(), /\nYou are carrying: kitbag, brass key\.\n/);
      assert.ok(await second.page.isHidden('#again'));
      // The game goes on, and is kept, in this tab now.
      await second.play('west');
      await second.reload();
      await second.choose('Continue');
      assert.equal(roomTitle(await second.status()), 'The Headland');
      assert.deepEqual(second.errors, []);
      await context.close();
    });
  }

  test('with no kept game, the waiting tab starts a game of its own', async () => {
    const context = await shared.browser.newContext();
    const first = new Player(await context.newPage());
    await first.land(SAMPLE(), "lighthouse");
    await first.play('quit');
    const second = new Player(await context.newPage());
    await second.open(SAMPLE());
    assert.match(await notice(second), /open in another tab/);
    await first.page.close();
    await second.page.waitForFunction(() => document.getElementById('notice').textContent === '');
    await second.expectMode('line');
    assert.equal(await second.field(), 'lighthouse');
    await second.start();
    assert.equal(roomTitle(await second.status()), 'The Jetty');
    await context.close();
  });
});

describe('a kept game of an earlier pack of the game', () => {
  test('becomes a saved game under a free name, and the page says so once', async () => {
    const game = join(shared.scratch, 'repacked', 'lighthouse');
    const site = join(shared.scratch, 'repacked-site');
    cpSync(LIGHTHOUSE, game, { recursive: true });
    pack(game, site);
    const siteServer = await serve(site);
    try {
      const player = await newPlayer();
      await player.land(`${siteServer.url}/`, "lighthouse");
      for (const command of ['north', 'east', 'save kept', 'take key']) await player.play(command);
      const status = await player.status();

      // The author publishes the game again, changed.
      const room = join(game, 'rooms', 'jetty.rm');
      writeFileSync(room, readFileSync(room, 'latin1').replace(/^# [^\r]*/, '# Republished.'),
        'latin1');
      pack(game, site);
      await player.reload();
      assert.equal(await player.mode(), 'line', 'no offer to go on in the changed game');
      assert.equal(await player.field(), 'lighthouse');
      assert.equal(await notice(player), 'The game you were playing was kept by another ' +
        'version of this page and cannot go on in this one: it is now the saved game KEPT2. ' +
        'LOAD KEPT2 takes it up.');
      await player.start();
      await player.play('load kept2');
      assert.equal(await player.status(), status);
      await player.play('inv');
      assert.match(await player.log(), /\nYou are carrying: kitbag, brass key\.\n/);
      await player.play('load kept');  // the saved game of that name is as it was
      await player.play('inv');
      assert.match(await player.log(), /\nYou are carrying: kitbag\.\n\n[^\n]*$/);

      // Said once: the next visit goes on with the game of this pack.
      await player.reload();
      assert.equal(await player.mode(), 'question');
      assert.equal(await notice(player), '');
      assert.deepEqual(player.errors, []);
    } finally {
      await siteServer.close();
    }
  });
});

describe('an upload of saved games', () => {
  test('takes a saved game only from one folder and one spelling, and names the rest',
    async () => {
      const player = await newPlayer();
      await player.land(SAMPLE(), "lighthouse");
      const upload = join(shared.scratch, 'mixed.zip');
      const file = (name, text) => ({ name, data: new TextEncoder().encode(text) });
      writeFileSync(upload, makeZip([file('x/B.inv', 'kitbag\r\nbrass key\r\n'),
        file('x/B.tim', ''), file('x/B.sav', ' 10\r\ncottage\r\n 9 \r\n'),
        file('y/B.inv', 'rope\r\n'), file('c.inv', 'rope\r\n'), file('C.tim', ''),
        file('c.sav', ' 0\r\njetty\r\n 1 \r\n')]));
      await player.page.setInputFiles('#upload', upload);
      await player.page.waitForFunction(
        () => document.getElementById('notice').textContent.startsWith('Added'));
      assert.equal(await notice(player), 'Added the saved games B. Left out, as a saved game ' +
        'is taken only from its three files in one folder, spelled alike: y/B.inv, c.inv, ' +
        'C.tim, c.sav.');
      await player.play('load b');
      assert.equal(roomTitle(await player.status()), "Keeper's Cottage");
      await player.play('inv');
      assert.match(await player.log(), /\nYou are carrying: kitbag, brass key\.\n/);
      await player.play('load c');
      assert.match(await player.log(), /\nSavegame not found or corrupt\.\n/);
    });
});

describe('a damaged kept record', () => {
  // Changes the record that the page kept, in the page.
  const damage = (player, how) => player.page.evaluate(async ({ gameId, how }) => {
    const { openKeptStore } = await import('./kept.js');
    const store = await openKeptStore(gameId);
    const record = await store.read();
    const damaged = {
      'a null screen': { ...record, screen: null },
      'a screen that is a string': { ...record, screen: 'the screen' },
      '200,000 rows': { ...record, screen: { ...record.screen, rows: Array(200000).fill('row') } },
      'a game that is a string': { ...record, game: 'the game' },
      'bytes that are no game': { ...record, game: new TextEncoder().encode('no game') },
    }[how];
    await store.write(damaged);
  }, { gameId: GAME_ID, how });

  const cases = [
    // the damage, what the page says; where the game's bytes are sound they
    // become the saved game KEPT. Bytes that only the interpreter can tell
    // from a game's are offered, and set aside once Continue finds them out.
    ['a null screen', /^The screen kept with the game you were playing was damaged, so the game cannot go on as it was: it is now the saved game KEPT\. LOAD KEPT takes it up\.$/],
    ['a screen that is a string', /saved game KEPT\. LOAD KEPT takes it up\.$/],
    ['200,000 rows', /saved game KEPT\. LOAD KEPT takes it up\.$/],
    ['a game that is a string', /^The game kept in this browser could not be read, so it was set aside; a new game starts\.$/],
    ['bytes that are no game', /^The game kept in this browser could not be read, so it was set aside; a new game starts\.$/, 'Continue'],
  ];
  test('never keeps the player out: the game starts, and what can be kept is', async () => {
    for (const [how, said, answer] of cases) {
      const player = await newPlayer();
      await player.land(SAMPLE(), "lighthouse");
      for (const command of ['north', 'east']) await player.play(command);
      const status = await player.status();
      await damage(player, how);
      await player.reload();
      if (answer) await player.choose(answer);
      assert.equal(await player.mode(), 'line', how);
      assert.equal(await player.field(), 'lighthouse', how);
      assert.equal(await player.status(), null, how);
      await player.page.waitForFunction(() => document.getElementById('notice').textContent);
      assert.match(await notice(player), said, how);
      await player.start();
      if (said.source.includes('KEPT')) {
        await player.play('load kept');
        assert.equal(await player.status(), status, how);
      }
      // Set aside, it is not read again.
      await player.reload();
      assert.doesNotMatch(await notice(player), said, how);
      assert.equal(await player.mode(), 'question', `${how}: the new game is kept`);
      assert.deepEqual(player.errors, [], how);
      await player.page.context().close();
    }
  });
});

describe("Escape at the page's questions destroys nothing", () => {
  test('Escape at "Go on with the game you were playing?" goes on with it', async () => {
    const player = await newPlayer();
    await player.land(SAMPLE(), "lighthouse");
    await player.play('north');
    const status = await player.status();
    await player.reload();
    await player.expectMode('question');
    await player.page.keyboard.press('Escape');
    await player.expectMode('line');
    assert.equal(await player.status(), status);
    await player.reload();
    await player.expectMode('question');
  });

  test('Escape at "Replace the saved games ...?" keeps them', async () => {
    const player = await newPlayer();
    await player.land(SAMPLE(), "lighthouse");
    await player.play('save mine');
    const upload = join(shared.scratch, 'replace.zip');
    const file = (name, text) => ({ name, data: new TextEncoder().encode(text) });
    writeFileSync(upload, makeZip([file('MINE.inv', 'rope\r\n'), file('MINE.tim', ''),
      file('MINE.sav', ' 40\r\ncove\r\n 9 \r\n')]));
    await player.page.setInputFiles('#upload', upload);
    await player.expectMode('question');
    await player.page.keyboard.press('Escape');
    await player.page.waitForFunction(
      () => document.getElementById('notice').textContent.startsWith('Kept'));
    await player.play('load mine');
    assert.equal(roomTitle(await player.status()), 'The Jetty');
  });

  test('Escape chooses the choice that keeps, wherever it stands; Enter the first', async () => {
    const player = await newPlayer();
    await player.land(SAMPLE(), "lighthouse");
    const cases = [
      // the choices' values, the one that keeps, the key, what is chosen
      [['a', 'b', 'c'], 'b', 'Escape', 'b'],
      [['a', 'b', 'c'], 'c', 'Escape', 'c'],
      [['a', 'b'], 'a', 'Escape', 'a'],
      [['a', 'b', 'c'], 'c', 'Enter', 'a'],
      [['a', 'b'], null, 'Enter', 'a'],
    ];
    for (const [values, keeps, key, chosen] of cases) {
      await player.page.evaluate(async ({ values, keeps }) => {
        const { ask } = await import('./question.js');
        window.answered = ask(document, 'Which?', values.map((value) => (
          { label: value.toUpperCase(), value, keeps: value === keeps })));
      }, { values, keeps });
      await player.expectMode('question');
      if (keeps === null) {
        // With nothing marked to keep, Escape leaves the question open.
        await player.page.keyboard.press('Escape');
        await player.expectMode('question');
      }
      await player.page.keyboard.press(key);
      assert.equal(await player.page.evaluate(() => window.answered), chosen,
        `${values} keeping ${keeps}, ${key}`);
      await player.expectMode('line');
    }
  });
});

// The transcript that Download transcript gives.
async function downloadTranscript(player) {
  const downloading = player.page.waitForEvent('download');
  await player.page.click('#transcript');
  const file = join(shared.scratch, `transcript-${Date.now()}.txt`);
  const download = await downloading;
  await download.saveAs(file);
  return { name: download.suggestedFilename(), bytes: readFileSync(file) };
}

// The lines typed in the page; null for a key.
async function playLines(player, lines) {
  for (const line of lines) {
    if (line === null) await player.key();
    else if (line === 'lighthouse') await player.enter();
    else await player.command(line);
  }
}

describe('the plain transcript of every game', () => {
  const TYPED = ['lighthouse', null, null, null, 'north', 'east', 'take key', 'inv', 'quit'];

  test('is the very bytes that korqun --transcript writes for the same game', async () => {
    const player = await newPlayer({ acceptDownloads: true });
    await player.open(SAMPLE());
    await playLines(player, TYPED);
    assert.equal(await player.mode(), 'ended');
    const { name, bytes } = await downloadTranscript(player);
    assert.match(name, /^lighthouse-\d{4}-\d\d-\d\d-\d{4}\.txt$/);
    const games = join(shared.scratch, 'terminal');
    cpSync(join(SOURCE, 'games'), games, { recursive: true });
    const file = join(shared.scratch, 'terminal.txt');
    execFileSync(KORQUN, ['--transcript', file], { cwd: games,
      input: TYPED.map((line) => line ?? '').join('\n') + '\n' });
    assert.equal(bytes.toString('latin1'), readFileSync(file, 'latin1'));
    // Kept: the next visit gives it too, before a game is played there.
    await player.reload();
    assert.deepEqual((await downloadTranscript(player)).bytes, bytes);
  });

  test('goes on with the game after a reload, after a blank line', async () => {
    const player = await newPlayer({ acceptDownloads: true });
    await player.open(SAMPLE());
    await playLines(player, TYPED.slice(0, 6));
    const before = (await downloadTranscript(player)).bytes.toString('latin1');
    assert.ok(before.endsWith('\nKeeper> '), before.slice(-200));
    await player.reload();
    await player.choose('Continue');
    await player.play('take key');
    const after = (await downloadTranscript(player)).bytes.toString('latin1');
    // Kept up to the prompt; the run that goes on starts with its status row.
    const kept = before.slice(0, -'Keeper> '.length);
    assert.ok(after.startsWith(kept), after.slice(0, 200));
    assert.match(after.slice(kept.length), /^\n Keeper's Cottage +\| 0\/50 *\nKeeper> take key\n/);
  });

  test('keeps the newest 50 of a game', async () => {
    const player = await newPlayer({ acceptDownloads: true });
    await player.open(SAMPLE());
    // Fifty games played long ago.
    await player.page.evaluate(async (gameId) => {
      const { openTranscriptStore } = await import('./transcripts.js');
      const store = await openTranscriptStore(gameId);
      for (let id = 1; id <= 50; id++) {
        await store.begin(id, id);
        await store.append(id, 0, new TextEncoder().encode(`game ${id}\n`),
          { started: id, updated: id, size: 7, status: null });
      }
    }, GAME_ID);
    await player.enter();
    while (await player.mode() === 'key') await player.key();
    // The page keeps the new transcript after the prompt is shown: wait for it.
    const kept = await (await player.page.waitForFunction(async (gameId) => {
      const { openTranscriptStore } = await import('./transcripts.js');
      const list = await (await openTranscriptStore(gameId)).list();
      const ids = list.map((run) => run.id);
      return ids.some((id) => id > 1e12) && ids;
    }, GAME_ID, { polling: 100, timeout: 10000 })).jsonValue();
    assert.equal(kept.length, 50);
    assert.ok(kept[0] > 1e12, 'the game just played comes first');
    assert.deepEqual(kept.slice(1), Array.from({ length: 49 }, (_, i) => 50 - i));
  });
});

// A player of the page in the frame of a host page, with the keyboard of the
// window around it.
async function framedPlayer(hostUrl) {
  const page = await (await shared.browser.newContext()).newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(hostUrl);
  const frame = page.frames().find((candidate) => candidate !== page.mainFrame());
  const view = { keyboard: page.keyboard, on: () => {} };
  for (const method of ['evaluate', 'waitForFunction', 'fill', 'click', 'textContent']) {
    view[method] = (...args) => frame[method](...args);
  }
  const player = new Player(view);
  player.errors = errors;
  return player;
}

describe('a page embedded where the browser denies it storage', () => {
  test('plays, and says that nothing will be kept (page in a folder and in one file)', async () => {
    const single = join(shared.scratch, 'one', 'lighthouse.html');
    pack('--single-file', LIGHTHOUSE, single);
    const pages = await serve(shared.scratch);
    const host = join(shared.scratch, 'host');
    mkdirSync(host, { recursive: true });
    const hosts = await serve(host);
    try {
      for (const url of [SAMPLE(), `${pages.url}/one/lighthouse.html`]) {
        // A frame without allow-same-origin has an origin of its own, to
        // which the browser gives no storage and no locks.
        writeFileSync(join(host, 'index.html'), '<!doctype html><title>Host</title>' +
          `<iframe sandbox="allow-scripts" src="${url}" width="800" height="600"></iframe>`);
        const player = await framedPlayer(`${hosts.url}/`);
        await player.expectMode('line');
        assert.equal(await player.field(), 'lighthouse', url);
        assert.match(await notice(player), /^This browser keeps nothing for this page: saved games last only until the page is closed\./, url);
        await player.command('lighthouse');
        while (await player.mode() === 'key') await player.key();
        await player.play('north');
        assert.equal(roomTitle(await player.status()), 'The Headland', url);
        await player.play('save here');
        await player.play('load here');
        assert.match(await player.log(), /\nGame saved as HERE\.\n/, url);
        assert.deepEqual(player.errors, [], url);
      }
    } finally {
      await pages.close();
      await hosts.close();
    }
  });
});

describe('a full storage', () => {
  test('is said once, with the reason, and a SAVE not kept says why', async () => {
    const context = await shared.browser.newContext();
    const page = await context.newPage();
    // Room for the databases, and not for what goes into them.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: shared.server.url, quotaSize: 2000 });
    const player = new Player(page);
    const full = 'the storage the browser gives this page is full (QuotaExceededError)';
    await player.land(SAMPLE(), "lighthouse");
    await page.waitForFunction(() => document.getElementById('notice').textContent !== '');
    assert.equal(await notice(player), `This browser did not keep the game: ${full}. A reload ` +
      'will not bring it back here; SAVE, and Download saves, keep it.');
    await page.evaluate(() => { document.getElementById('notice').textContent = ''; });
    for (const command of ['north', 'east']) await player.play(command);
    assert.equal(await notice(player), '', 'said once');
    await player.play('save full');
    assert.match(await player.log(), /\nGame saved as FULL\.\n/);
    await page.waitForFunction(() => document.getElementById('notice').textContent !== '');
    assert.equal(await notice(player), `This browser did not keep the saved game: ${full}.`);
    await context.close();
  });
});

// Plays the packed sample game (build/web/lighthouse) in headless Chromium,
// served from a static server on the loopback address: the walkthrough to
// the win, saved games across a reload and to and from the console
// interpreter, UNDO, the line editing at the prompt, a game whose text holds
// bytes that would act on a terminal; the game kept across a reload, keys
// from any focus, the device's theme and the text size, the log that keeps
// earlier rooms, the page in one file and what a page holds.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { readPack } from '../../web/page/pack.js';
import { makeZip, readZip } from '../../web/page/zip.js';
import { Player, roomTitle, serve, sharedBrowser, walkthrough } from './page_driver.mjs';

const SOURCE = process.env.KORQUN_SOURCE_DIR ||
    join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const BUILD = process.env.KORQUN_BUILD_DIR || join(SOURCE, 'build');
const WEB = process.env.KORQUN_WEB_DIR || join(BUILD, 'web');
const KORQUN = resolve(process.env.KORQUN_BIN || join(BUILD, 'src', 'korqun'));
const KORQUN_WEB = join(WEB, 'korqun-web');
const GAMES = join(SOURCE, 'tests', 'web', 'games');
const SUMMARY = 'You have won the game in 15 steps and your final score is 50 out of possible 50.';

const shared = sharedBrowser(WEB, 'browser');

// A player in a browser context of their own (with its own IndexedDB).
async function newPlayer(options = {}) {
  const context = await shared.browser.newContext({ acceptDownloads: true, ...options });
  return new Player(await context.newPage());
}

// Opens the sample game (or the page at url) and plays up to the first
// prompt in the game.
function land(player, url = `${shared.server.url}/lighthouse/`) {
  return player.land(url, "lighthouse");
}

// Packs a game folder with korqun-web; returns what it printed.
function pack(...args) {
  return execFileSync('python3', [KORQUN_WEB, ...args], { stdio: 'pipe' }).toString();
}

// Runs the console interpreter in folder on the typed lines.
function playInTerminal(folder, lines) {
  return execFileSync(KORQUN, { cwd: folder, input: lines.join('\n') + '\n' }).toString('latin1');
}

describe('the sample game in a browser', () => {
  test('the walkthrough wins the game with every point', async () => {
    const player = await newPlayer();
    await player.open(`${shared.server.url}/lighthouse/`);
    assert.equal(await player.page.title(), 'The Light on Skerry Rock');
    let keys = 0;
    for (const typed of walkthrough(join(SOURCE, 'games', 'lighthouse'), 'win')) {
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
    await player.choose('New game');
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
    await player.open(`${shared.server.url}/lighthouse/`);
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
    const archive = join(shared.scratch, 'saves.zip');
    await (await downloading).saveAs(archive);
    const games = join(shared.scratch, 'games');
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
    assert.equal(await player.page.textContent('#notice'), 'Added the saved games TERM.');
    await player.play('load term');
    assert.equal(roomTitle(await player.status()), 'The Headland');
    await player.play('inv');
    assert.match((await player.log()).match(/You are carrying: .*/)[0], /key/);
  });
});

describe('a game with odd bytes', () => {
  test('shows them in the visible form of the terminal', async () => {
    const page = join(shared.scratch, 'oddbytes');
    pack(join(GAMES, 'oddbytes'), page);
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

describe('the page keeps the game across a reload', () => {
  test('typing the folder name over the one waiting in the field loads the game', async () => {
    const player = await newPlayer();
    await player.open(`${shared.server.url}/lighthouse/`);
    await player.page.keyboard.type('lighthouse');
    assert.equal(await player.field(), 'lighthouse');
    assert.equal(await player.enter(), 'key');
    assert.match(await player.log(), /`The Light on Skerry Rock` loaded successfully\./);
  });

  test('a reload goes on at the same prompt, with the same room, score, inventory and text',
    async () => {
      const player = await newPlayer();
      await land(player);
      for (const command of ['north', 'east', 'take key', 'take matches']) await player.play(command);
      const status = await player.status();
      const log = await player.log();
      await player.reload();
      assert.deepEqual(await player.question(),
        { text: 'Go on with the game you were playing?', choices: ['Continue', 'New game'] });
      await player.page.keyboard.press('Enter');  // Continue is the default
      await player.expectMode('line');
      assert.equal(await player.status(), status);
      assert.equal(await player.log(), log, 'the text on the screen came back, and nothing more');
      await player.play('inv');
      assert.match(await player.log(), /\nKeeper> inv\nYou are carrying: kitbag, brass key, box of matches\.\n/);
      // The game goes on from there: the walkthrough's next moves score.
      for (const command of ['west', 'unlock door']) await player.play(command);
      assert.equal((await player.status()).slice(71, 79), '| 20/50 ');
      assert.deepEqual(player.errors, []);
    });

  test('the kept game goes at the end of the game and with New game', async () => {
    const player = await newPlayer();
    await land(player);
    await player.play('north');
    await player.reload();
    await player.choose('New game');
    assert.equal(await player.mode(), 'line');
    assert.equal(await player.field(), 'lighthouse', 'a new game starts at the start prompt');
    assert.equal(await player.status(), null);
    await player.reload();
    assert.equal(await player.mode(), 'line', 'nothing left to go on with');
    await player.enter();
    while (await player.mode() === 'key') await player.key();
    await player.play('north');
    await player.play('quit');
    assert.equal(await player.mode(), 'ended');
    await player.reload();
    assert.equal(await player.mode(), 'line', 'a game that was quit is not offered again');
  });

  test('a second tab of the game is told that the game is played elsewhere', async () => {
    const context = await shared.browser.newContext();
    const first = new Player(await context.newPage());
    await land(first);
    await first.play('north');
    const second = new Player(await context.newPage());
    await second.open(`${shared.server.url}/lighthouse/`);
    assert.equal(await second.mode(), 'line', 'no offer to go on with the game of the first tab');
    assert.match(await second.page.textContent('#notice'), /open in another tab/);
    assert.equal(await second.enter(), 'ended');
    // As the console interpreter answers for a game folder another one plays.
    assert.match(await second.log(),
      /\nGame recognized\. Loading\.\.\.\nThis game is being played in another window\.\n/);
    await second.page.close();
    await first.play('east');
    await first.reload();
    await first.choose('Continue');
    assert.equal(roomTitle(await first.status()), "Keeper's Cottage");
  });
});

describe('keys go to the game from any focus', () => {
  test('after a click on Download saves, a typed command reaches the game', async () => {
    const player = await newPlayer();
    await land(player);
    await player.play('save one');
    let downloads = 0;
    player.page.on('download', () => { downloads++; });
    const downloading = player.page.waitForEvent('download');
    await player.page.click('#download');
    await downloading;
    await player.page.keyboard.type('inv');
    await player.page.keyboard.press('Enter');
    await player.ready();
    assert.match(await player.log(), /\nKeeper> inv\nYou are carrying: kitbag\.\n/);
    await player.page.keyboard.press('Enter');  // an empty line: no download either
    await player.ready();
    await player.page.waitForTimeout(300);
    assert.equal(downloads, 1);
  });

  test('after a click on the page, a typed command reaches the game', async () => {
    const player = await newPlayer({ viewport: { width: 800, height: 600 } });
    await land(player);
    for (const [x, y] of [[790, 300], [400, 590]]) {  // beside the text, below the tools
      await player.page.mouse.click(x, y);
      await player.page.keyboard.type('look');
      await player.page.keyboard.press('Enter');
      await player.ready();
    }
    assert.match(await player.log(), /\nKeeper> look\nKeeper> look\nKeeper> $/);
  });

  test('Tab reaches the buttons, and Enter there presses them', async () => {
    const player = await newPlayer();
    await land(player);
    await player.play('save one');
    await player.page.keyboard.press('Tab');
    assert.equal(await player.page.evaluate(() => document.activeElement.id), 'download');
    const downloading = player.page.waitForEvent('download');
    await player.page.keyboard.press('Enter');
    await downloading;
  });
});

// The contrast of two CSS colours (rgb(...)), from 1 to 21.
function contrast(a, b) {
  const luminance = (color) => {
    const [r, g, b2] = color.match(/\d+(\.\d+)?/g).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b2;
  };
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

function colours(page) {
  return page.evaluate(() => {
    const style = (id) => getComputedStyle(document.getElementById(id));
    return {
      page: getComputedStyle(document.body).backgroundColor,
      text: style('log').color,
      statusBack: style('status').backgroundColor,
      statusText: style('status').color,
      button: style('download').color,
      buttonBack: style('download').backgroundColor,
    };
  });
}

describe("the page in the device's theme, at any size", () => {
  test('light and dark schemes give a light and a dark page, at a contrast of 7:1 or more',
    async () => {
      for (const colorScheme of ['light', 'dark']) {
        const player = await newPlayer({ colorScheme });
        await land(player);
        const seen = await colours(player.page);
        const white = contrast(seen.page, 'rgb(255, 255, 255)');
        assert.ok(colorScheme === 'light' ? white < 1.2 : white > 15, `${colorScheme}: ${seen.page}`);
        assert.ok(contrast(seen.text, seen.page) >= 7, JSON.stringify(seen));
        assert.ok(contrast(seen.button, seen.buttonBack) >= 7, JSON.stringify(seen));
        // The status bar is the inverse of the text.
        assert.equal(seen.statusBack, seen.text);
        assert.equal(seen.statusText, seen.page);
      }
    });

  test('the text size is kept between visits, and every size reflows down to 320 px',
    async () => {
      const player = await newPlayer({ viewport: { width: 320, height: 640 } });
      await land(player);
      const { page } = player;
      const fits = () => page.evaluate(() => {
        const root = document.scrollingElement;
        const score = document.querySelector('#status .score').getBoundingClientRect();
        return { scrolls: root.scrollWidth > root.clientWidth,
          score: score.width > 0 && score.right <= root.clientWidth };
      });
      const size = () => page.evaluate(() => parseFloat(getComputedStyle(
        document.getElementById('log')).fontSize));
      const sizes = [await size()];
      while (!(await page.isDisabled('#larger'))) {
        await page.click('#larger');
        sizes.push(await size());
        assert.deepEqual(await fits(), { scrolls: false, score: true }, `at ${sizes.at(-1)}px`);
      }
      assert.ok(sizes.at(-1) >= 2 * sizes[0], sizes.join(' '));
      await page.click('#smaller');
      const chosen = await size();
      await player.reload();
      await player.choose('Continue');
      assert.equal(await size(), chosen);
      // On a wide window at the largest size, the status bar takes the
      // narrow form rather than cut the score off.
      await page.setViewportSize({ width: 1200, height: 700 });
      await page.click('#larger');
      assert.deepEqual(await fits(), { scrolls: false, score: true });
    });

  test('the prompt stays in view when the visible part of the window shrinks', async () => {
    const player = await enterScrollGame({ viewport: { width: 800, height: 700 } });
    await player.play('read');
    await player.play('look');
    // An on-screen keyboard takes most of the window.
    await player.page.setViewportSize({ width: 800, height: 250 });
    await player.page.waitForFunction(() => {
      const entry = document.getElementById('entry').getBoundingClientRect();
      const visible = window.visualViewport;
      return entry.top >= 0 && entry.bottom <= visible.offsetTop + visible.height + 1;
    }, null, { timeout: 5000 });
  });
});

let scrollServer;

// A player in the game of a long letter, at its first prompt.
async function enterScrollGame(options) {
  const player = await newPlayer(options);
  await player.open(`${scrollServer.url}/`);
  await player.enter();
  await player.key();
  return player;
}

before(async () => {
  const page = join(shared.scratch, 'scroll');
  pack(join(GAMES, 'scroll'), page);
  scrollServer = await serve(page);
});

after(async () => {
  await scrollServer?.close();
});

describe('the page keeps its log', () => {
  test('after a GOTO the earlier room is still above a divider', async () => {
    const player = await enterScrollGame();
    await player.play('north');
    assert.equal(roomTitle(await player.status()), 'The Study');
    const log = await player.log();
    assert.ok(log.endsWith('\nThe hall is bare but for a long letter on the table.\n\n' +
      'Reader> north\nThe door creaks open.\n----\nA quiet study lined with books.\n\nReader> '),
    log);
  });

  test('after a text taller than the window, its first line is in view', async () => {
    const player = await enterScrollGame({ viewport: { width: 800, height: 600 } });
    await player.play('read');
    const where = (text) => player.page.evaluate((wanted) => {
      const row = [...document.querySelectorAll('#log > div')].find((r) => r.textContent === wanted);
      const status = document.getElementById('status').getBoundingClientRect();
      const box = row.getBoundingClientRect();
      return { below: box.top >= status.bottom - 1, above: box.bottom <= window.innerHeight };
    }, text);
    assert.deepEqual(await where('Line 1 of 60 of the long letter.'), { below: true, above: true });
    assert.deepEqual(await where('Line 60 of 60 of the long letter.'),
      { below: true, above: false });
    // A short answer: down to the prompt again.
    await player.play('look');
    const entry = await player.page.evaluate(() =>
      document.getElementById('entry').getBoundingClientRect().bottom <= window.innerHeight);
    assert.ok(entry);
  });

  test('the log keeps its last 5,000 rows', async () => {
    const player = await enterScrollGame();
    for (let n = 0; n < 90; n++) await player.command('read');
    const rows = await player.page.evaluate(() => document.querySelectorAll('#log > div').length);
    assert.equal(rows, 5000);
    assert.match(await player.log(), /Line 60 of 60 of the long letter\.\n\nReader> $/);
  });
});

describe('a page in one file', () => {
  test('plays from the disk, and keeps its saved games', async () => {
    const file = join(shared.scratch, 'one', 'lighthouse.html');
    const told = pack('--single-file', join(SOURCE, 'games', 'lighthouse'), file);
    assert.match(told, /needs no web server/);
    assert.deepEqual(readdirSync(join(shared.scratch, 'one')), ['lighthouse.html']);
    const player = await newPlayer();
    await land(player, `file://${file}`);
    assert.equal(await player.page.title(), 'The Light on Skerry Rock');
    for (const command of ['north', 'east', 'take key']) await player.play(command);
    await player.play('save disk');
    await player.reload();
    await player.choose('New game');
    await player.enter();
    while (await player.mode() === 'key') await player.key();
    await player.play('load disk');
    assert.equal(roomTitle(await player.status()), "Keeper's Cottage");
    assert.deepEqual(player.errors, []);
  });

  test('where the browser keeps nothing, the page says so and Download saves still works',
    async () => {
      const file = join(shared.scratch, 'one', 'lighthouse.html');
      if (!existsSync(file)) pack('--single-file', join(SOURCE, 'games', 'lighthouse'), file);
      const context = await shared.browser.newContext({ acceptDownloads: true });
      await context.addInitScript(() => {
        Object.defineProperty(window, 'indexedDB', { value: undefined });
      });
      const player = new Player(await context.newPage());
      await land(player, `file://${file}`);
      assert.match(await player.page.textContent('#notice'),
        /saved games last only until the page is closed\. Download saves keeps them/);
      await player.play('save gone');
      assert.match(await player.log(), /Game saved as GONE\.\n/);
      const downloading = player.page.waitForEvent('download');
      await player.page.click('#download');
      const archive = join(shared.scratch, 'gone.zip');
      await (await downloading).saveAs(archive);
      const files = await readZip(new Uint8Array(readFileSync(archive)));
      assert.deepEqual(files.map((entry) => entry.name), ['GONE.inv', 'GONE.sav', 'GONE.tim']);
    });

  test('the page in a folder, opened from the disk, says how to serve it', async () => {
    const player = new Player(await (await shared.browser.newContext()).newPage());
    await player.page.goto(`file://${join(WEB, 'lighthouse', 'index.html')}`);
    assert.equal(await player.mode(), 'unserved');
    const shown = await player.page.evaluate(() => document.body.innerText);
    assert.match(shown, /python3 -m http\.server -d \S*lighthouse 8000/);
    assert.match(shown, /korqun-web --single-file/);
  });

  test('a page holds the game files the interpreter reads, and no walkthrough', async () => {
    const paths = readPack(new Uint8Array(readFileSync(join(WEB, 'lighthouse', 'game.pack'))))
      .map((entry) => entry.path);
    assert.ok(paths.includes('int.qun') && paths.includes('rooms/jetty.rm'), paths.join(' '));
    for (const path of paths) {
      assert.match(path, /^(int\.qun|act\.qun|SAVES|rooms|rooms\/[\w-]+\.rm)$/, path);
    }
    const listed = pack('--list', join(SOURCE, 'games', 'lighthouse')).trim().split('\n');
    assert.deepEqual(listed.filter((line) => !line.endsWith('/')),
      paths.filter((path) => path.includes('.')));
    const walkthrough = readFileSync(join(SOURCE, 'games', 'lighthouse', 'WALKTHROUGH.txt'), 'latin1');
    const page = readFileSync(join(shared.scratch, 'one', 'lighthouse.html'), 'latin1');
    assert.ok(!page.includes(walkthrough.split('\r\n')[0]));
  });
});

describe("the page's saved games", () => {
  test('an upload asks before it replaces a saved game, and takes only whole ones',
    async () => {
      const player = await newPlayer();
      await land(player);
      await player.play('save mine');
      const upload = join(shared.scratch, 'upload.zip');
      const file = (name, text) => ({ name, data: new TextEncoder().encode(text) });
      writeFileSync(upload, makeZip([file('MINE.inv', 'rope\r\n'), file('MINE.tim', ''),
        file('MINE.sav', ' 40\r\ncove\r\n 9 \r\n'), file('HALF.inv', 'rope\r\n')]));
      await player.page.setInputFiles('#upload', upload);
      await player.expectMode('question');
      assert.deepEqual(await player.question(), {
        text: 'Replace the saved games MINE with the ones uploaded?',
        choices: ['Keep them', 'Replace'],
      });
      await player.page.keyboard.press('Enter');  // Keep them
      await player.page.waitForFunction(
        () => document.getElementById('notice').textContent.startsWith('Kept'));
      assert.equal(await player.page.textContent('#notice'),
        'Kept the saved games MINE as they were. Not added, as not all three of their ' +
        'files (.inv, .tim, .sav) came: HALF.');
      await player.expectMode('line');
      await player.play('load mine');
      assert.equal(roomTitle(await player.status()), 'The Jetty');
      await player.page.setInputFiles('#upload', []);
      await player.page.setInputFiles('#upload', upload);
      await player.choose('Replace');
      await player.play('load mine');
      assert.equal(roomTitle(await player.status()), 'The Cove');
    });
});

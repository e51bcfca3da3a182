// The packed sample game (build/web/lighthouse) on a phone-sized touch
// screen: a tapped word goes into the command line, the command buttons
// send their commands, the prompt stays in view when the text grows or the
// phone turns, and axe-core's WCAG 2.2 AA rules hold at 360 px. A mouse on a
// desktop still selects text, and shows the buttons only when asked.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Player, accessFaults, sharedBrowser } from './page_driver.mjs';

const SOURCE = process.env.KORQUN_SOURCE_DIR ||
    join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const WEB = process.env.KORQUN_WEB_DIR || join(SOURCE, 'build', 'web');
const PHONE = { hasTouch: true, isMobile: true, viewport: { width: 360, height: 640 } };

const shared = sharedBrowser(WEB, 'touch');
const SAMPLE = () => `${shared.server.url}/lighthouse/`;

async function newPlayer(options = PHONE) {
  const context = await shared.browser.newContext(options);
  return new Player(await context.newPage());
}

// The middle of the last place the words are shown in the log, in the
// window, and a point beside the end of their row's last line.
function wordPoint(page, words) {
  return page.evaluate((wanted) => {
    const rows = [...document.querySelectorAll('#log > div')];
    for (const row of rows.reverse()) {
      const text = row.firstChild;
      const at = text?.data.search(new RegExp(`\\b${wanted}\\b`));
      if (at === undefined || at < 0) continue;
      row.scrollIntoView({ block: 'center' });
      const range = document.createRange();
      range.setStart(text, at);
      range.setEnd(text, at + wanted.length);
      const box = range.getBoundingClientRect();
      range.setStart(text, 0);
      range.setEnd(text, text.data.length);
      const end = [...range.getClientRects()].at(-1);
      return { x: box.left + box.width / 2, y: box.top + box.height / 2,
        besideX: end.right + 30, besideY: end.top + end.height / 2 };
    }
    throw new Error(`no "${wanted}" in the log`);
  }, words);
}

const focused = (page) => page.evaluate(() => document.activeElement.id);

// Whether the prompt row is inside the visible part of the window.
function promptInView(page) {
  return page.evaluate(() => {
    const entry = document.getElementById('entry').getBoundingClientRect();
    const status = document.getElementById('status').getBoundingClientRect();
    const visible = window.visualViewport;
    return entry.top >= Math.max(visible.offsetTop, status.bottom) - 1 &&
      entry.bottom <= visible.offsetTop + visible.height + 1;
  });
}

describe('a tap on a word', () => {
  test('puts the word at the end of the command, and the field keeps the focus', async () => {
    const player = await newPlayer();
    const { page } = player;
    await player.land(SAMPLE());
    await page.keyboard.type('x');
    const kitbag = await wordPoint(page, 'kitbag');
    await player.tapAt(kitbag.x, kitbag.y);
    assert.equal(await player.field(), 'x kitbag');
    assert.equal(await focused(page), 'line');
    // Beside the text, on a sign, or on the status bar: nothing.
    const pause = await wordPoint(page, 'Press any key to continue');
    await player.tapAt(pause.besideX, pause.besideY);
    await player.tapAt(pause.besideX - 32, pause.besideY);  // on "..."
    const bar = await page.locator('#status').boundingBox();
    await player.tapAt(bar.x + 20, bar.y + bar.height / 2);
    assert.equal(await player.field(), 'x kitbag');
    assert.equal(await focused(page), 'line');
    await page.keyboard.press('Enter');
    await player.ready();
    assert.match(await player.log(), /\nKeeper> x kitbag\n/);
    // Into an empty field, and after a blank: no second blank.
    for (const [typed, word, line] of [['', 'stones', 'stones'], ['take ', 'stones', 'take stones']]) {
      await page.fill('#line', typed);
      const point = await wordPoint(page, word);
      await player.tapAt(point.x, point.y);
      assert.equal(await player.field(), line);
    }
  });

  test('at a pause a tap goes on, but not one on the status bar', async () => {
    const player = await newPlayer();
    const { page } = player;
    await player.open(SAMPLE());
    await player.enter();
    await player.key();
    assert.equal(await player.mode(), 'key');
    const bar = await page.locator('#status').boundingBox();
    await player.tapAt(bar.x + 20, bar.y + bar.height / 2);
    assert.equal(await player.mode(), 'key');
    const text = await wordPoint(page, 'mailboat');
    await player.tapAt(text.x, text.y);
    assert.equal(await player.ready(), 'key');
    assert.match(await player.log(), /He swings the boat/);
  });

  test('a mouse selects text and puts nothing into the field', async () => {
    const player = await newPlayer({ viewport: { width: 1000, height: 700 } });
    const { page } = player;
    await player.land(SAMPLE());
    const kitbag = await wordPoint(page, 'kitbag');
    await page.mouse.dblclick(kitbag.x, kitbag.y);
    assert.equal(await page.evaluate(() => getSelection().toString().trim()), 'kitbag');
    assert.equal(await player.field(), '');
  });
});

describe('the command buttons', () => {
  test('each sends its command; SAVE and LOAD wait for the name', async () => {
    const player = await newPlayer();
    const { page } = player;
    await player.land(SAMPLE());
    const button = (name) => page.locator('#commands').getByRole('button', { name, exact: true });
    for (const name of ['INV', 'UNDO', 'SAVE', 'LOAD', 'Again']) {
      const box = await button(name).boundingBox();
      assert.ok(box.width >= 44 && box.height >= 44, `${name}: ${JSON.stringify(box)}`);
    }
    await button('INV').tap();
    await player.ready();
    assert.match(await player.log(), /\nKeeper> INV\nYou are carrying: kitbag\.\n\nKeeper> $/);
    await player.command('north');
    await button('Again').tap();
    await player.ready();
    assert.match(await player.log(), /\nKeeper> north\n[^]*\nKeeper> north\n/);
    await button('UNDO').tap();
    await player.ready();
    assert.match(await player.log(), /\nKeeper> UNDO\nPrevious turn undone\.\n/);

    await button('SAVE').tap();
    assert.equal(await player.field(), 'SAVE ');
    assert.equal(await focused(page), 'line');
    assert.equal(await player.enter('tap'), 'line');
    assert.match(await player.log(), /\nKeeper> SAVE tap\nGame saved as TAP\.\n/);
    await player.command('south');
    await button('LOAD').tap();
    assert.equal(await player.field(), 'LOAD ');
    await player.enter('tap');
    assert.match(await player.status(), /^ The Headland /);

    // From the keyboard: Shift+Tab from the field reaches Again, and Enter presses it.
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Again');
    await page.keyboard.press('Enter');
    await player.ready();
    assert.match(await player.log(), /\nKeeper> LOAD tap\n[^]*\nKeeper> LOAD tap\n[^]*Keeper> $/);
    assert.deepEqual(player.errors, []);
  });

  test('on a desktop they show only when asked, and the choice is kept', async () => {
    const player = await newPlayer({ viewport: { width: 1000, height: 700 } });
    const { page } = player;
    await player.land(SAMPLE());
    const row = page.locator('#commands');
    const toggle = page.getByRole('button', { name: 'Command buttons' });
    assert.equal(await row.isVisible(), false);
    assert.equal(await toggle.getAttribute('aria-pressed'), 'false');
    await toggle.click();
    assert.equal(await row.isVisible(), true);
    assert.equal(await toggle.getAttribute('aria-pressed'), 'true');
    await player.play('north');
    await player.reload();
    assert.equal(await row.isVisible(), true);
  });
});

describe('the prompt stays in view', () => {
  test('after three A+, and when the phone turns', async () => {
    const player = await newPlayer();
    const { page } = player;
    await player.land(SAMPLE());
    await player.play('north');
    assert.equal(await promptInView(page), true);
    for (let n = 1; n <= 3; n++) {
      await page.locator('#larger').tap();
      assert.equal(await promptInView(page), true, `after A+ ${n} times`);
    }
    await page.setViewportSize({ width: 640, height: 360 });
    await page.waitForFunction(() => true);
    assert.equal(await promptInView(page), true, 'turned');
  });
});

test('axe-core finds no WCAG 2.2 AA failure at 360 px, with the buttons shown', async () => {
  const player = await newPlayer();
  const faults = [];
  const check = async (where) => {
    for (const fault of await accessFaults(player.page)) faults.push(`${where}: ${fault}`);
  };
  await player.open(SAMPLE());
  await player.enter();
  await check('a pause');
  while (await player.mode() === 'key') await player.key();
  assert.equal(await player.page.locator('#commands').isVisible(), true);
  await check("a room's prompt");
  assert.deepEqual(faults, []);
});

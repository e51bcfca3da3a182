// The page as a screen reader meets it, in the packed sample game
// (build/web/lighthouse) and a small game of its own: what its live regions
// are told each turn, the rooms as headings, the names of the prompt, the
// pauses and the controls, the question as a dialog, and axe-core's WCAG 2.2
// AA rules in both themes at a phone's width and a desktop's.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Player, accessFaults, controls, heard, listenAsReader, serve, sharedBrowser }
  from './page_driver.mjs';

const SOURCE = process.env.KORQUN_SOURCE_DIR ||
    join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const WEB = process.env.KORQUN_WEB_DIR || join(SOURCE, 'build', 'web');

const shared = sharedBrowser(WEB, 'access');
const SAMPLE = () => `${shared.server.url}/lighthouse/`;
let spokenServer;

before(async () => {
  // Two rooms, the second without a title, and a win that asks a question.
  execFileSync('python3', [join(WEB, 'korqun-web'), join(SOURCE, 'tests', 'web', 'games', 'spoken'),
    join(shared.scratch, 'spoken')], { stdio: 'pipe' });
  spokenServer = await serve(join(shared.scratch, 'spoken'));
});

after(async () => {
  await spokenServer?.close();
});

async function newPlayer(options = {}) {
  const context = await shared.browser.newContext(options);
  const player = new Player(await context.newPage());
  await listenAsReader(player.page);
  return player;
}

// What each region was told, by the region's id.
function byRegion(told) {
  const regions = {};
  for (const { region, text } of told) (regions[region] ??= []).push(text);
  return regions;
}

describe('what a screen reader is told', () => {
  test('each turn the answer once, never the echo; a room and a new score once', async () => {
    const player = await newPlayer();
    await player.land(SAMPLE());
    const landing = byRegion(await heard(player.page));
    assert.deepEqual(landing.told, ['Aboard the Mailboat. Score 0 of 50.',
      'The Jetty. Score 0 of 50.']);
    // The pauses are said, with the text before them.
    assert.match(landing.said[1], /^Game recognized\. Loading\.\.\.\n.*\nPress any key\.\.\.$/);
    assert.match(landing.said[2], /^The mailboat shoulders .*\nPress any key to continue\.\.\.$/s);

    // Each turn: the command, how its answer starts (null: it prints nothing)
    // and what the status region is told.
    const turns = [
      ['north', /^The steps end on a bare headland/, 'The Headland. Score 0 of 50.'],
      ['east', /^The cottage is one room/, "Keeper's Cottage. Score 0 of 50."],
      ['take key', /^You lift the brass key from its nail\. It is as long as your hand\.$/,
        'Score 5 of 50.'],
      ['look', null, undefined],
      ['wait', /^Time passes\./, undefined],
    ];
    for (const [command, answer, status] of turns) {
      await player.play(command);
      const { said, told, ...others } = byRegion(await heard(player.page));
      if (answer === null) {
        assert.equal(said, undefined, command);
      } else {
        assert.equal(said?.length, 1, `${command}: ${JSON.stringify(said)}`);
        assert.match(said[0], answer, command);
        assert.doesNotMatch(said[0], /Keeper>/, `${command}: no echo, no prompt`);
      }
      assert.deepEqual(told, status === undefined ? undefined : [status], command);
      assert.deepEqual(others, {}, `${command}: no other region speaks`);
    }
    // The echo stays on the screen.
    assert.match(await player.log(), /\nKeeper> take key\nYou lift the brass key/);
    assert.deepEqual(player.errors, []);
  });

  test("a room without a title gets no heading; a game's own prompt is said", async () => {
    const player = await newPlayer();
    await player.land(`${spokenServer.url}/`);
    // The player's prompt is said the first time only.
    assert.equal(byRegion(await heard(player.page)).said.at(-1),
      'A bare hall with a door.\n\nListener>');
    await player.play('door');
    assert.deepEqual(byRegion(await heard(player.page)),
      { said: ['The door opens.\nNothing to see.'], told: ['Score 0 of 10.'] });
    assert.deepEqual(await player.page.getByRole('heading').allTextContents(), ['The Hall']);
    await player.play('win');
    assert.deepEqual(byRegion(await heard(player.page)), {
      said: ['You have won the game in 2 steps and your final score is 10 out of possible 10.\n' +
             'Try again? (Y/N)'],
      told: ['Score 10 of 10.'] });
  });

  test('the log and the status bar are no live regions; the bar is labelled', async () => {
    const player = await newPlayer();
    await player.land(SAMPLE());
    const roles = await player.page.evaluate(() => ['log', 'status'].map((id) => {
      const element = document.getElementById(id);
      return [element.getAttribute('role'), element.getAttribute('aria-live')];
    }));
    assert.deepEqual(roles, [['region', null], ['group', null]]);
    const bar = player.page.getByRole('group', { name: 'Room and score' });
    assert.equal(await bar.textContent().then((text) => text.includes('The Jetty. Score 0 of 50.')),
      true);
  });

  test("each room's text starts with a heading of its title, kept across a reload", async () => {
    const player = await newPlayer();
    await player.land(SAMPLE());
    await player.play('north');
    await player.play('east');
    const headings = () => player.page.evaluate(() =>
      [...document.querySelectorAll('#log h2')].map((heading) =>
        [heading.textContent, heading.nextElementSibling.textContent.slice(0, 20)]));
    const rooms = [['Aboard the Mailboat', 'The mailboat shoulde'],
      ['The Jetty', 'You stand on a slick'], ['The Headland', 'The steps end on a b'],
      ["Keeper's Cottage", 'The cottage is one r']];
    assert.deepEqual(await headings(), rooms);
    assert.deepEqual(await player.page.getByRole('heading', { level: 2 }).allTextContents(),
      rooms.map(([title]) => title));

    await heard(player.page);
    await player.reload();
    await player.choose('Continue');
    assert.deepEqual(await headings(), rooms);
    // Going on, the reader is told where the game stands, and nothing of the old text.
    assert.deepEqual(byRegion(await heard(player.page)).told, ["Keeper's Cottage. Score 0 of 50."]);
  });

  test('the prompt, the pauses and every control have names; a pause takes Enter, Space or Go on',
    async () => {
      const player = await newPlayer();
      const { page } = player;
      await player.open(SAMPLE());
      await page.getByRole('textbox', { name: 'What game should I load? (`quit` to exit)' })
        .waitFor();
      await player.enter();
      const pause = page.getByRole('textbox', { name: 'Press a key or tap to go on' });
      assert.equal(await pause.evaluate((field) => field === document.activeElement), true);
      await player.key('Enter');
      await player.key('Space');
      const goOn = page.getByRole('button', { name: 'Go on' });
      assert.equal(await goOn.isVisible(), true);
      await goOn.click();
      assert.equal(await player.ready(), 'line');
      assert.equal(await goOn.isVisible(), false);
      await page.getByRole('textbox', { name: 'Keeper>' }).waitFor();
      assert.deepEqual(await controls(page), ['button: A+ larger text', 'button: A− smaller text',
        'button: Command buttons', 'button: Download saves', 'button: Download transcript',
        'button: Upload saves',
        'textbox: Keeper>']);
    });

  test('the question is a named dialog that takes the focus and gives it back', async () => {
    const player = await newPlayer();
    const { page } = player;
    await player.land(SAMPLE());
    await player.play('north');
    await player.reload();
    const dialog = page.getByRole('alertdialog', { name: 'Go on with the game you were playing?' });
    assert.equal(await dialog.isVisible(), true);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Continue');
    assert.equal(await page.evaluate(() => document.getElementById('log').inert), true);
    await page.keyboard.press('Enter');
    await player.expectMode('line');
    assert.equal(await page.evaluate(() => document.getElementById('log').inert), false);

    // Asked from a button, the answer gives the focus back to it.
    await page.focus('#larger');
    const answer = page.evaluate(async (module) => {
      const { ask } = await import(module);
      return ask(document, 'Really?', [{ label: 'Yes', value: 'yes' },
        { label: 'No', value: 'no', keeps: true }]);
    }, `${SAMPLE()}question.js`);
    await page.getByRole('alertdialog', { name: 'Really?' }).waitFor();
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Yes');
    await page.keyboard.press('Escape');
    assert.equal(await answer, 'no');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'larger');
  });
});

describe('axe-core finds no WCAG 2.2 AA failure', () => {
  for (const colorScheme of ['light', 'dark']) {
    for (const width of [320, 1280]) {
      test(`${colorScheme} theme, ${width} px wide`, async () => {
        const player = await newPlayer({ colorScheme, viewport: { width, height: 720 } });
        const faults = [];
        const check = async (where) => {
          for (const fault of await accessFaults(player.page)) faults.push(`${where}: ${fault}`);
        };
        await player.open(SAMPLE());
        await check('the start prompt');
        await player.enter();
        await check('a pause');
        while (await player.mode() === 'key') await player.key();
        await player.play('north');
        await check("a room's prompt");
        await player.reload();
        await player.expectMode('question');
        await check('the question');
        assert.deepEqual(faults, []);
      });
    }
  }
});

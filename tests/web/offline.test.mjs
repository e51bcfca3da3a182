// The page in a folder installs and plays offline: its web app manifest
// (as the browser reads it, and its icons), play with no network after one
// visit, and a new pack at the same address played at the next visit. Each
// test packs the sample game with korqun-web into a folder of its own,
// served by a server of its own, so that stopping the server is the network
// gone.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Player, roomTitle, serve, sharedBrowser } from './page_driver.mjs';

const SOURCE = process.env.KORQUN_SOURCE_DIR ||
    join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const BUILD = process.env.KORQUN_BUILD_DIR || join(SOURCE, 'build');
const WEB = process.env.KORQUN_WEB_DIR || join(BUILD, 'web');
const SAMPLE = join(SOURCE, 'games', 'lighthouse');

// Each test serves its pages itself.
const shared = sharedBrowser(null, 'offline');

function pack(game, out) {
  execFileSync('python3', [join(WEB, 'korqun-web'), game, out], { stdio: 'pipe' });
}

// The sample game packed into scratch/name, served from scratch.
async function servedPage(name, game = SAMPLE) {
  pack(game, join(shared.scratch, name));
  const server = await serve(shared.scratch);
  return { server, url: `${server.url}/${name}/` };
}

// Opens the page and waits for its service worker to keep the page's files.
async function firstVisit(player, url) {
  await player.open(url);
  return player.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    return registration.active.scriptURL;
  });
}

// Width and height of a PNG, from its header.
function pngSize(bytes) {
  assert.equal(bytes.subarray(0, 8).toString('latin1'), '\x89PNG\r\n\x1a\n');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

describe('the page in a folder installs and plays offline', () => {
  test('its manifest names the game, opens standalone in both themes, with both icons',
    async () => {
      const { server, url } = await servedPage('manifest');
      const context = await shared.browser.newContext();
      const player = new Player(await context.newPage());
      await player.open(url);
      const cdp = await context.newCDPSession(player.page);
      const { url: manifestUrl, errors, data } = await cdp.send('Page.getAppManifest');
      assert.equal(manifestUrl, `${url}manifest.webmanifest`);
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(data);
      assert.equal(manifest.name, 'The Light on Skerry Rock');
      assert.equal(manifest.short_name, 'The Light on');
      assert.equal(manifest.display, 'standalone');
      assert.equal(new URL(manifest.start_url, manifestUrl).href, url);
      // The page's own background, light and dark, as the page shows it.
      const background = (scheme) => shared.browser.newPage({ colorScheme: scheme }).then(async (page) => {
        await page.goto(url);
        const colour = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
        const meta = await page.evaluate(() =>
          [...document.querySelectorAll('meta[name=theme-color]')]
            .find((tag) => matchMedia(tag.media).matches).content);
        await page.close();
        return { colour, meta };
      });
      const hex = (rgb) => '#' + rgb.match(/\d+/g)
        .map((n) => Number(n).toString(16).padStart(2, '0')).join('');
      const light = await background('light');
      const dark = await background('dark');
      assert.equal(manifest.theme_color, hex(light.colour));
      assert.equal(manifest.background_color, hex(light.colour));
      assert.equal(light.meta, hex(light.colour));
      assert.deepEqual(manifest.user_preferences.color_scheme_dark,
        { background_color: hex(dark.colour), theme_color: hex(dark.colour) });
      assert.equal(dark.meta, hex(dark.colour));
      assert.notEqual(hex(light.colour), hex(dark.colour));
      for (const size of [192, 512]) {
        const icon = manifest.icons.find((entry) => entry.sizes === `${size}x${size}`);
        assert.equal(icon.type, 'image/png');
        const response = await player.page.request.get(new URL(icon.src, manifestUrl).href);
        assert.ok(response.ok());
        assert.deepEqual(pngSize(await response.body()), [size, size]);
      }
      assert.ok(manifest.icons.some((entry) => entry.purpose === 'maskable'));
      // What the browser itself would say against installing it.
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      // (A context of the test's own counts as a private window.)
      assert.deepEqual(
        installabilityErrors.filter((error) => error.errorId !== 'in-incognito'), []);
      await context.close();
      await server.close();
    });

  test('after one visit the game loads and plays a turn with no network', async () => {
    const { server, url } = await servedPage('offline');
    const context = await shared.browser.newContext();
    const player = new Player(await context.newPage());
    assert.equal(await firstVisit(player, url), `${url}sw.js`);
    await server.close();
    await context.setOffline(true);
    await player.reload();
    assert.equal(await player.field(), 'lighthouse');
    assert.equal(await player.start(), 'line');
    assert.equal(roomTitle(await player.status()), 'The Jetty');
    await player.play('north');
    assert.equal(roomTitle(await player.status()), 'The Headland');
    assert.deepEqual(player.errors, []);
    // Reopened in a new tab too, as from the home screen.
    const again = new Player(await context.newPage());
    await again.open(url);
    assert.equal(await again.page.title(), 'The Light on Skerry Rock');
    await context.close();
  });

  test('a new pack at the same address is played at the next visit, and then offline',
    async () => {
      const game = join(shared.scratch, 'changing');
      cpSync(SAMPLE, game, { recursive: true });
      const { server, url } = await servedPage('changing', game);
      const context = await shared.browser.newContext();
      const player = new Player(await context.newPage());
      await firstVisit(player, url);
      const keptBefore = await player.page.evaluate(() => caches.keys());
      assert.equal(keptBefore.length, 1);
      assert.equal(await player.page.title(), 'The Light on Skerry Rock');
      // The author mends the game and packs it again into the same folder.
      const descriptor = join(game, 'int.qun');
      writeFileSync(descriptor, readFileSync(descriptor, 'latin1')
        .replace('\r\nThe Light on Skerry Rock\r\n', '\r\nThe Light on Skerry Rock, Mended\r\n'),
        'latin1');
      pack(game, join(shared.scratch, 'changing'));
      await player.reload();
      assert.equal(await player.page.title(), 'The Light on Skerry Rock, Mended');
      assert.equal(await player.start(), 'line');
      assert.match(await player.log(), /`The Light on Skerry Rock, Mended` loaded successfully\./);
      // The browser takes up the new worker, which keeps the new pack whole
      // and drops the old one.
      await player.page.waitForFunction(async (old) => {
        const kept = await caches.keys();
        return kept.length === 1 && kept[0] !== old;
      }, keptBefore[0], { timeout: 20000 });
      await server.close();
      await context.setOffline(true);
      await player.reload();
      if (await player.mode() === 'question') await player.choose('New game');
      assert.equal(await player.page.title(), 'The Light on Skerry Rock, Mended');
      assert.equal(await player.start(), 'line');
      assert.match(await player.log(), /`The Light on Skerry Rock, Mended` loaded successfully\./);
      assert.deepEqual(player.errors, []);
      await context.close();
    });
});

// Measures the packed sample page (build/web/lighthouse, or the folder
// given) in headless Chromium: what it transfers gzip-compressed, the time
// from navigation to the first prompt, and the time of each turn of the
// walkthrough. Needs playwright-core (npm ci --prefix tests/web).
//
//   node bench/web_page.mjs [PAGE_FOLDER] [--runs N]
import { readFileSync, statSync } from 'node:fs';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { Player, launch, serve, walkthrough } from '../tests/web/page_driver.mjs';

const SOURCE = join(dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const runsAt = args.indexOf('--runs');
const runs = runsAt >= 0 ? Number(args.splice(runsAt, 2)[1]) : 10;
const folder = resolve(args[0] || join(SOURCE, 'build', 'web', 'lighthouse'));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const ms = (value) => `${value.toFixed(1)} ms`;
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

const server = await serve(dirname(folder));
const browser = await launch();
const url = `${server.url}/${basename(folder)}/`;
try {
  // What one load of the page fetches, and its size gzip-compressed.
  const context = await browser.newContext();
  const page = await context.newPage();
  const fetched = new Set();
  page.on('response', (response) => {
    const path = new URL(response.url()).pathname;
    if (response.ok() && path.startsWith(`/${basename(folder)}/`)) {
      fetched.add(path.slice(basename(folder).length + 2) || 'index.html');
    }
  });
  await new Player(page).open(url);
  await context.close();
  let raw = 0;
  let gzipped = 0;
  console.log('file                 bytes    gzip -9');
  for (const name of [...fetched].sort()) {
    const data = readFileSync(join(folder, name));
    const packed = gzipSync(data, { level: 9 }).length;
    raw += statSync(join(folder, name)).size;
    gzipped += packed;
    console.log(`${name.padEnd(18)} ${String(data.length).padStart(8)} ${String(packed).padStart(9)}`);
  }
  console.log(`${fetched.size} files: ${kb(raw)}, gzip-compressed ${kb(gzipped)}`);

  // Navigation to the first prompt, each time in a fresh context (no cache).
  const firstPrompts = [];
  for (let run = 0; run < runs; run++) {
    const fresh = await browser.newContext();
    const player = new Player(await fresh.newPage());
    await player.open(url);
    firstPrompts.push(await player.page.evaluate(() => window.korqunTiming.firstPrompt));
    await fresh.close();
  }
  console.log(`first prompt after navigation: median ${ms(median(firstPrompts))} ` +
              `(${runs} runs, ${ms(Math.min(...firstPrompts))} to ${ms(Math.max(...firstPrompts))})`);

  // The walkthrough: per typed line, the page's own time from the key to the
  // next wait, and the time the driver sees from pressing Enter to the next
  // prompt (with the round trips to the browser).
  const inPage = [];
  const seen = [];
  for (let run = 0; run < Math.max(1, Math.ceil(runs / 2)); run++) {
    const fresh = await browser.newContext();
    const player = new Player(await fresh.newPage());
    await player.open(url);
    for (const typed of walkthrough(join(SOURCE, 'games', 'lighthouse'), 'win')) {
      if (typed === null) {
        await player.key();
        continue;
      }
      if (typed === 'lighthouse') {
        await player.enter();
        continue;
      }
      await player.page.fill('#line', typed);
      const started = performance.now();
      await player.page.keyboard.press('Enter');
      await player.ready();
      seen.push(performance.now() - started);
    }
    const responses = await player.page.evaluate(() => window.korqunTiming.responses);
    inPage.push(...responses);
    await fresh.close();
  }
  console.log(`per turn, in the page: median ${ms(median(inPage))}, ` +
              `slowest ${ms(Math.max(...inPage))} (${inPage.length} answers)`);
  console.log(`per turn, Enter to the next prompt seen by the driver: median ${ms(median(seen))}, ` +
              `slowest ${ms(Math.max(...seen))} (${seen.length} commands)`);
} finally {
  await browser.close();
  await server.close();
}

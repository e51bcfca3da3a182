// Serves packed pages from a folder on the loopback address and plays them
// in headless Chromium through playwright-core, as a player would: typing
// into the text field, pressing keys at the pauses, reading the log and the
// status bar, and hearing what a screen reader would be told; and gives the
// tests of a file the browser, server and scratch folder they share.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, extname, join, normalize, sep } from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
};

// A static server for root; resolves to {url, close()}.
export function serve(root) {
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    let file = normalize(join(root, path));
    if (!file.startsWith(normalize(root) + sep) && file !== normalize(root)) {
      response.writeHead(403).end();
      return;
    }
    if (path.endsWith('/')) file = join(file, 'index.html');
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
        // A page in a sandboxed frame has an origin of its own.
        'Access-Control-Allow-Origin': '*',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

// The browser: KORQUN_CHROMIUM, else chromium (or chromium-browser) on PATH;
// null when there is none.
export function chromiumPath() {
  if (process.env.KORQUN_CHROMIUM) return process.env.KORQUN_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(folder || '.', name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// The flags keep Chromium off the network that this machine does not have.
// Its sandbox stays on, but for root, for whom Chromium does not start with it.
export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// What the tests of one file share: a browser, a server for the pages of
// root (none for a root of null), and a scratch folder (korqun-NAME-...),
// made before the file's first test and gone after its last; its fields are
// there once the tests run (a file's own before() may run while they are
// made: only the scratch folder is there from the start).
export function sharedBrowser(root, name) {
  const shared = {};
  before(async () => {
    shared.scratch = mkdtempSync(join(tmpdir(), `korqun-${name}-`));
    shared.browser = await launch();
    if (root !== null) shared.server = await serve(root);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
    rmSync(shared.scratch, { recursive: true, force: true });
  });
  return shared;
}

// The typed lines of a game's WALKTHROUGH.txt test whose name begins with
// the word ("* win ..."); null for a key, and ">N line" is the line N times.
export function walkthrough(gameFolder, firstWord) {
  const lines = readFileSync(join(gameFolder, 'WALKTHROUGH.txt'), 'latin1').split('\r\n');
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
export function roomTitle(row) {
  return row.slice(1, row.lastIndexOf('|')).trim();
}

// One player at one page.
export class Player {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', (error) => this.errors.push(error.message));
    page.on('console', (message) => {
      if (message.type() === 'error') this.errors.push(message.text());
    });
  }

  async open(url) {
    await this.page.goto(url);
    await this.ready();
  }

  // Opens a game's page, enters the folder waiting at the start prompt (when
  // `folder` is given, it must be that one) and goes on through the pauses to
  // the first prompt in the game.
  async land(url, folder = null) {
    await this.open(url);
    if (folder !== null) {
      const field = await this.field();
      if (field !== folder) throw new Error(`the field holds ${JSON.stringify(field)}, not ${folder}`);
    }
    const mode = await this.start();
    if (mode !== 'line') throw new Error(`the game waits for ${mode}, not a line`);
  }

  // Enters what the start prompt's field holds and answers every pause that
  // follows with a key; the mode the page then waits in.
  async start() {
    let mode = await this.enter();
    while (mode === 'key') mode = await this.key();
    return mode;
  }

  async reload() {
    await this.page.reload();
    await this.ready();
  }

  // The page's state: loading, busy, line, key, question (the page's own,
  // such as whether to go on with a kept game), ended, failed or unserved.
  mode() {
    return this.page.evaluate(() => document.body.dataset.korqun);
  }

  // Waits until the interpreter waits for the player (or has ended).
  async ready() {
    await this.page.waitForFunction(() => {
      const mode = document.body.dataset.korqun;
      if (mode === 'failed') throw new Error(document.getElementById('notice').textContent);
      return mode === 'line' || mode === 'key' || mode === 'question' || mode === 'ended';
    }, null, { timeout: 20000 });
    return this.mode();
  }

  async expectMode(mode) {
    const now = await this.ready();
    if (now !== mode) {
      throw new Error(`the page waits for ${now}, not ${mode}; the log ends:\n` +
                      (await this.log()).slice(-600));
    }
  }

  // Types a line into the field (after what the field holds) and enters it.
  async enter(text = '') {
    await this.expectMode('line');
    if (text) await this.page.keyboard.type(text);
    await this.page.keyboard.press('Enter');
    return this.ready();
  }

  // Replaces what the field holds and enters the line.
  async command(text) {
    await this.expectMode('line');
    await this.page.fill('#line', text);
    await this.page.keyboard.press('Enter');
    return this.ready();
  }

  async key(name = 'Space') {
    await this.expectMode('key');
    await this.page.keyboard.press(name);
    return this.ready();
  }

  async tap() {
    await this.expectMode('key');
    await this.page.click('#log');
    return this.ready();
  }

  // Taps the point with a finger and waits until the page has taken the
  // tap's click, whatever it did with it.
  async tapAt(x, y) {
    const { width, height } = this.page.viewportSize();
    if (!(x >= 0 && x < width && y >= 0 && y < height)) throw new Error(`${x},${y} is off the page`);
    await this.page.evaluate(() => {
      window.korqunClicked = new Promise((resolve) => document.addEventListener('click',
        () => setTimeout(resolve), { capture: true, once: true }));
    });
    await this.page.touchscreen.tap(x, y);
    await this.page.evaluate(() => window.korqunClicked);
  }

  // Enters a command and answers every pause that follows it with a key.
  async play(text) {
    let mode = await this.command(text);
    while (mode === 'key') mode = await this.key();
    return mode;
  }

  // The page's own question, and its buttons.
  question() {
    return this.page.evaluate(() => ({
      text: document.getElementById('question-text').textContent,
      choices: [...document.querySelectorAll('#question button')].map((b) => b.textContent),
    }));
  }

  // Answers the page's question with one of its buttons.
  async choose(label) {
    await this.expectMode('question');
    await this.page.click(`#question button:text-is("${label}")`);
    return this.ready();
  }

  // The log as lines of text, with the line being printed and the field; a
  // divider, where the screen was cleared, is a line of "----", and so is a
  // room's heading, which looks like one.
  log() {
    return this.page.evaluate(() => {
      const lines = [...document.querySelectorAll('#log > *')].map((line) =>
        line.classList.contains('divider') ? '----' : line.textContent);
      lines.push(document.getElementById('partial').textContent +
                 document.getElementById('line').value);
      return lines.join('\n');
    });
  }

  status() {
    return this.page.evaluate(() => {
      const bar = document.getElementById('status');
      return bar.hidden ? null : bar.querySelector('.full').textContent;
    });
  }

  field() {
    return this.page.evaluate(() => document.getElementById('line').value);
  }
}

// Keeps what the page's live regions are given, as a screen reader hears
// it: each new text of a region (by its id), in order; a region emptied says
// nothing. Call it before the page opens; heard() gives the list.
export async function listenAsReader(page) {
  await page.addInitScript(() => {
    const heard = [];
    const held = new Map();
    window.korqunHeard = heard;
    const live = '[aria-live]:not([aria-live="off"]), [role="status"], [role="log"], [role="alert"]';
    new MutationObserver(() => {
      for (const region of document.querySelectorAll(live)) {
        const text = region.textContent;
        if (held.get(region) === text) continue;
        held.set(region, text);
        if (text.trim() !== '') heard.push({ region: region.id, text });
      }
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
}

export function heard(page) {
  return page.evaluate(() => window.korqunHeard.splice(0));
}

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
export const WCAG_AA = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];

// The page's failures of the WCAG 2.2 AA rules, as axe-core finds them:
// "rule: element" lines.
export async function accessFaults(page) {
  if (!await page.evaluate(() => 'axe' in window)) await page.addScriptTag({ path: AXE });
  return page.evaluate(async (tags) => {
    const result = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
    return result.violations.flatMap((rule) =>
      rule.nodes.map((node) => `${rule.id}: ${node.target.join(' ')}`));
  }, WCAG_AA);
}

const CONTROL_ROLES = new Set(['button', 'textbox', 'link', 'checkbox', 'combobox', 'slider',
  'spinbutton', 'switch', 'tab', 'menuitem']);

// The controls a screen reader finds on the page, from Chromium's own
// accessibility tree: "role: name" lines, sorted.
export async function controls(page) {
  const session = await page.context().newCDPSession(page);
  try {
    const { nodes } = await session.send('Accessibility.getFullAXTree');
    return nodes.filter((node) => !node.ignored && CONTROL_ROLES.has(node.role?.value))
      .map((node) => `${node.role.value}: ${(node.name?.value ?? '').trim()}`).sort();
  } finally {
    await session.detach();
  }
}

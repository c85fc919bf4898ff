// The page in Debian's headless chromium, driven by playwright-core (from the
// page's npm packages, never a browser of playwright's own): a static server
// on the loopback for the page's folder, the browser, and what a test asks of
// the page's terminal (xterm.js's buffer and cursor).
//
//   QROOT_PAGE      the page's folder (build-web/page)
//   QROOT_NPM_DIR   the folder whose node_modules has playwright-core (build-web/npm)
//   QROOT_CHROMIUM  the browser, where it is not chromium on PATH
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, extname, join, resolve } from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// The browser to drive: QROOT_CHROMIUM, or chromium on PATH; none when there is none.
export function findChromium() {
  const candidates = process.env.QROOT_CHROMIUM
    ? [process.env.QROOT_CHROMIUM]
    : (process.env.PATH ?? '').split(delimiter).map((folder) => join(folder, 'chromium'));
  for (const candidate of candidates) {
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  return null;
}

// Serves the folder on 127.0.0.1 at a free port, and the `extra` files
// (a name for each path) beside its own; resolves to the server.
export function serve(folder, extra = {}) {
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    const name = path === '/' ? 'index.html' : path.slice(1);
    if (name.includes('..') || name.includes('/')) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(extra[name] ?? join(folder, name));
      response.writeHead(200, { 'Content-Type': types[extname(name)] ?? 'application/octet-stream' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The browser with the flags that a closed network and a fresh profile need.
export async function launch(executablePath) {
  const require = createRequire(resolve(process.env.QROOT_NPM_DIR ?? '.', 'node_modules', 'x.js'));
  const { chromium } = require('playwright-core');
  const profile = mkdtempSync(join(tmpdir(), 'qroot-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
  // Closed, and its profile removed (what the browser still writes as it
  // ends is let be).
  context.closeAll = async () => {
    await context.close();
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
    } catch {}
  };
  return context;
}

// A page of the browser on the served page (or `file` of it), the program started.
export async function openPage(context, server, query = '', file = '') {
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') console.error('page console:', message.text());
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/${file}${query}`);
  await page.waitForFunction(() => window.qrootPage !== undefined);
  return page;
}

// What the terminal shows: its rows as text (trailing blanks kept) and its
// cursor, counted from 1.
export async function screenOf(page) {
  return page.evaluate(() => {
    const terminal = window.qrootPage.terminal;
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < terminal.rows; ++y) rows.push(buffer.getLine(buffer.viewportY + y).translateToString(false));
    return { rows, cursor: { row: buffer.cursorY + 1, column: buffer.cursorX + 1 }, ended: window.qrootPage.ended };
  });
}

// Waits until `check(screen)` holds; the last screen.
export async function waitForScreen(page, check, timeout = 5000) {
  const start = Date.now();
  for (;;) {
    const screen = await screenOf(page);
    if (check(screen)) return screen;
    if (Date.now() - start > timeout) return screen;
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// Types into the page's terminal as a user does: through xterm.js's input
// (its onData), one key's bytes at a time.
export async function type(page, text) {
  await page.evaluate((keys) => {
    for (const key of keys) window.qrootPage.terminal.input(key, true);
  }, Array.from(text));
}

// The page's size, its files together before compression, and its speed in
// headless chromium: the time from the page's load (the
// navigation's start) to the first prompt shown on its terminal, and from a
// typed key to the frame that shows its cell. Beside each, the anchor:
// xterm.js alone in the same frame (pageAnchor.html), writing the prompt and
// echoing the key itself, so that what the program adds can be read off.
// Served and driven as the page's tests are (tests/web/pageDriver.mjs).
//
//   QROOT_PAGE=build-web/page QROOT_NPM_DIR=build-web/npm node bench/pageBench.mjs [LOADS] [KEYS]
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { findChromium, launch, openPage, serve } from '../tests/web/pageDriver.mjs';

const loads = Number(process.argv[2] ?? 20);
const keys = Number(process.argv[3] ?? 40);
const anchorFile = fileURLToPath(new URL('pageAnchor.html', import.meta.url));

// Milliseconds from the navigation's start to the frame that shows "a = ".
async function loadToPrompt(browser, server, file) {
  const page = await openPage(browser, server, '', file);
  const shown = await page.waitForFunction(
    () => {
      const line = window.qrootPage.terminal.buffer.active.getLine(0);
      return line.translateToString(true) === 'a = ' ? performance.now() : false;
    },
    null,
    { polling: 'raf' },
  );
  const time = await shown.jsonValue();
  await page.close();
  return time;
}

// Milliseconds from each key typed into the terminal to the end of the
// terminal's rendering (its onRender, in the frame) that shows its cell.
async function keysToCells(browser, server, file) {
  const page = await openPage(browser, server, '', file);
  await page.waitForFunction(() => window.qrootPage.terminal.buffer.active.getLine(0).translateToString(true) === 'a = ');
  const times = await page.evaluate(async (count) => {
    const terminal = window.qrootPage.terminal;
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const out = [];
    const programTimes = [];  // the page only: from the key to the program's frame written to the terminal
    let wrote = null;
    const page = window.qrootPage;
    if (page.write) {
      const write = page.write;
      page.write = (bytes) => {
        if (wrote === null) wrote = performance.now();
        write(bytes);
      };
    }
    for (let i = 0; i < count; ++i) {
      wrote = null;
      await frame();
      const key = String(i % 10);
      const shows = () => terminal.buffer.active.getLine(0).translateToString(false)[4 + i] === key;
      const start = performance.now();
      const rendered = new Promise((resolve) => {
        const listener = terminal.onRender(() => {
          if (!shows()) return;
          listener.dispose();
          resolve(performance.now() - start);
        });
      });
      terminal.input(key, true);
      out.push(await rendered);
      if (wrote !== null) programTimes.push(wrote - start);
    }
    return { out, programTimes };
  }, keys);
  await page.close();
  return times;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const max = (values) => Math.max(...values);
const show = (name, values) =>
  console.log(`${name.padEnd(40)} median ${median(values).toFixed(1)} ms, max ${max(values).toFixed(1)} ms`);

const files = readdirSync(process.env.QROOT_PAGE);
const bytes = files.reduce((sum, name) => sum + statSync(join(process.env.QROOT_PAGE, name)).size, 0);
console.log(`the page's ${files.length} files: ${bytes} bytes (${(bytes / 1048576).toFixed(2)} MiB)`);

const server = await serve(process.env.QROOT_PAGE, { 'anchor.html': anchorFile });
const browser = await launch(findChromium());
try {
  for (const [name, file] of [['the page', ''], ['anchor: xterm.js alone', 'anchor.html']]) {
    const times = [];
    for (let i = 0; i < loads; ++i) times.push(await loadToPrompt(browser, server, file));
    show(`${name}: load to the first prompt`, times);
  }
  // Keys stay within the first row: 40 at most.
  const page = await keysToCells(browser, server, '');
  show('the page: a typed key to its cell', page.out);
  show("  of it, the key to the program's frame", page.programTimes);
  show('anchor: xterm.js alone, key to its cell', (await keysToCells(browser, server, 'anchor.html')).out);
} finally {
  await browser.closeAll();
  server.close();
}

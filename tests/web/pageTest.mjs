// The page in headless chromium: the dialogues typed into its terminal and
// read back cell for cell, with the cursor, from xterm.js's buffer (the same
// screens as at a Linux terminal), a cursor key in xterm's form and a lone
// Esc, a refused entry, an error report with its location and the key wait,
// the break, the keys a browser keeps through their buttons, a resize, the
// Russian message, and NO87 as the page's setting. Run by CTest
// (tests/web/CMakeLists.txt) with QROOT_PAGE and QROOT_NPM_DIR set.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { findChromium, launch, openPage, screenOf, serve, type, waitForScreen } from './pageDriver.mjs';

let server;
let browser;
before(async () => {
  server = await serve(process.env.QROOT_PAGE);
  browser = await launch(findChromium());
});
after(async () => {
  await browser?.closeAll();
  server?.close();
});

// A row as a terminal of `columns` shows it: the text, cut there or with
// blanks to the row's end.
const row = (text, columns = 80) => text.slice(0, columns).padEnd(columns, ' ');

// Waits until the screen's rows from `first` on are `texts` (each padded
// with blanks); fails showing the whole screen where they are not.
async function expectRows(page, first, texts, columns = 80) {
  const matches = (screen) => texts.every((text, i) => screen.rows[first - 1 + i] === row(text, columns));
  const screen = await waitForScreen(page, matches);
  assert.ok(matches(screen), `rows ${first} to ${first + texts.length - 1}:\n${screen.rows.join('\n')}`);
  return screen;
}

async function expectCursor(page, row_, column) {
  const screen = await waitForScreen(page, (s) => s.cursor.row === row_ && s.cursor.column === column);
  assert.deepEqual(screen.cursor, { row: row_, column });
}

// Types `key` until the program ends: a key typed during the short pause
// before the key wait of the ends is dropped, as typed ahead.
async function typeUntilTheEnd(page, key) {
  for (let i = 0; i < 50 && !(await screenOf(page)).ended; ++i) {
    await type(page, key);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  await expectEnded(page);
}

async function expectEnded(page) {
  const screen = await waitForScreen(page, (s) => s.ended);
  assert.ok(screen.ended, 'the program has not ended');
}

// The worked dialogues of the terminal tests, with the same expected rows.
const workedDialogues = [
  {
    name: 'two roots',
    keys: '1\r3\r2\r',
    rows: ['a = 1', 'b = 3', 'c = 2', '', 'D =  9   - 4 *  1  *  2  =  1 ', 'x = (-3  +-  1 ) /  2 ', 'x1 = -1 ',
      'x2 = -2 '],
  },
  {
    name: 'one root',
    keys: '1\r2\r1\r',
    rows: ['a = 1', 'b = 2', 'c = 1', '', 'D =  4   - 4 *  1  *  1  =  0 ', '', 'x = -2  /  2 ', ' x = -1 '],
  },
  {
    name: 'no roots, with the Russian message',
    keys: '1\r1\r1\r',
    rows: ['a = 1', 'b = 1', 'c = 1', '', 'D =  1   - 4 *  1  *  1  = -3 ', '', 'Нет корней, т.к. D меньше нуля'],
  },
];

describe('the worked dialogues show cell for cell', () => {
  for (const dialogue of workedDialogues) {
    test(dialogue.name, async () => {
      const page = await openPage(browser, server);
      await expectRows(page, 1, ['a = ']);
      await expectCursor(page, 1, 5);
      await type(page, dialogue.keys);
      await expectEnded(page);
      const blank = Array(25 - dialogue.rows.length).fill('');
      await expectRows(page, 1, [...dialogue.rows, ...blank]);
      await expectCursor(page, dialogue.rows.length + 1, 1);
      await page.close();
    });
  }
});

test('a refused entry is followed by Redo from start and the prompt again', async () => {
  const page = await openPage(browser, server);
  await expectRows(page, 1, ['a = ']);
  await type(page, 'x\r');
  await expectRows(page, 1, ['a = x', '', 'Redo from start', 'a = ']);
  await expectCursor(page, 4, 5);
  await page.close();
});

test('a cursor key in xterm\'s form moves along the entry, and Esc alone erases it after its short wait', async () => {
  const page = await openPage(browser, server);
  await expectRows(page, 1, ['a = ']);
  await type(page, '13');
  await page.evaluate(() => window.qrootPage.terminal.input('\x1b[D', true));  // Left, as xterm.js sends it
  await type(page, '2');
  await expectRows(page, 1, ['a = 12']);
  await expectCursor(page, 1, 7);
  await type(page, '\x1b');
  await expectRows(page, 1, ['a = ']);
  await type(page, '5\r');
  await expectRows(page, 1, ['a = 5', 'b = ']);
  await page.close();
});

describe('an error report names its location and waits for a key', () => {
  // The software delivery's location, with NO87 or without: there is no x87 unit.
  for (const query of ['', '?NO87=']) {
    test(query || 'without NO87', async () => {
      const page = await openPage(browser, server, query);
      await expectRows(page, 1, ['a = ']);
      // The page's clock is sampled while the report's pause runs: the pause
      // must not hold the page up.
      await page.evaluate(() => {
        window.ticks = [performance.now()];
        window.ticker = setInterval(() => window.ticks.push(performance.now()), 5);
      });
      await type(page, '0\r0\r5\r');
      await expectRows(page, 7, ['Overflow in module QROOT    at address 0C5E:0146', '',
        'Hit any key to return to system']);
      await new Promise((resolve) => setTimeout(resolve, 200));
      const longestGap = await page.evaluate(() => {
        clearInterval(window.ticker);
        return Math.max(...window.ticks.slice(1).map((t, i) => t - window.ticks[i]));
      });
      assert.ok(longestGap < 80, `the page stood still for ${longestGap} ms`);
      assert.equal((await screenOf(page)).ended, false, 'the program ended without the key');
      await typeUntilTheEnd(page, 'x');
      await page.close();
    });
  }
});

describe('the break ends the entry with *Break* and the key wait', () => {
  const ways = [
    { name: 'Ctrl-C in the terminal', press: (page) => type(page, '\x03') },
    { name: 'the Ctrl-Break button', press: (page) => page.click('#key-ctrl-break') },
  ];
  for (const way of ways) {
    test(way.name, async () => {
      const page = await openPage(browser, server);
      await expectRows(page, 1, ['a = ']);
      await type(page, '1\r7');
      await expectRows(page, 2, ['b = 7']);
      await way.press(page);
      await expectRows(page, 2, ['b = 7*Break*', 'Hit any key to return to system']);
      await typeUntilTheEnd(page, ' ');
      await page.close();
    });
  }
});

test('the key line goes on and off through the Ctrl-T button', async () => {
  const page = await openPage(browser, server);
  await expectRows(page, 1, ['a = ']);
  let keyLine = '';
  for (let key = 1; key <= 9; ++key) keyLine += String(key).padEnd(8, ' ');
  keyLine += '10';
  await page.click('#key-ctrl-t');
  await expectRows(page, 25, [keyLine]);
  await type(page, '2');
  await expectRows(page, 1, ['a = 2']);
  await expectCursor(page, 1, 6);
  await page.click('#key-ctrl-t');
  await expectRows(page, 25, ['']);
  await page.close();
});

test('a smaller terminal shows the window around the cursor, a larger one the whole screen', async () => {
  const page = await openPage(browser, server);
  await expectRows(page, 1, ['a = ']);
  await type(page, 'x\rx\rx\rx\r12');
  await expectRows(page, 13, ['a = 12']);
  const rows = [];
  for (let i = 0; i < 3; ++i) rows.push('a = x', '', 'Redo from start');
  rows.push('a = 12');
  const resize = async (rows_, columns) => {
    await page.fill('#size-rows', String(rows_));
    await page.fill('#size-cols', String(columns));
    await page.click('#resize');
  };
  await resize(10, 12);
  await expectRows(page, 1, rows, 12);
  await expectCursor(page, 10, 7);
  await type(page, '3');
  await expectRows(page, 10, ['a = 123'], 12);
  await resize(25, 80);
  await expectRows(page, 1, ['a = x']);
  await expectRows(page, 13, ['a = 123']);
  await expectCursor(page, 13, 8);
  await type(page, '\r1\r1\r');
  await expectEnded(page);
  await page.close();
});

test('?rows and ?cols size the terminal and the screen', async () => {
  const page = await openPage(browser, server, '?rows=30&cols=100');
  const screen = await expectRows(page, 1, ['a = ', ''], 100);
  assert.equal(screen.rows.length, 30);
  await type(page, 'x\r');
  await expectRows(page, 1, ['a = x', '', 'Redo from start', 'a = '], 100);
  await page.close();
});

// NO87 shows nothing in the page, as at a Linux terminal (its text goes into
// the screen, which the opening clear wipes, and the delivery is the
// software's either way): what is seen is the setting each fresh run takes.
test('NO87 comes from the address or the field, for each fresh run', async () => {
  const page = await openPage(browser, server, '?NO87=from%20the%20address');
  await expectRows(page, 1, ['a = ', '']);
  assert.equal(await page.evaluate(() => window.qrootPage.no87), 'from the address');
  await type(page, '1\r1\r1\r');
  await expectEnded(page);
  await page.fill('#no87-text', 'from the field');
  await page.click('#run-again');
  await expectRows(page, 1, ['a = ', '']);
  await expectCursor(page, 1, 5);
  assert.equal(await page.evaluate(() => window.qrootPage.no87), 'from the field');
  await page.uncheck('#no87-set');
  await type(page, '1\r2\r1\r');
  await expectEnded(page);
  await page.click('#run-again');
  await expectRows(page, 1, ['a = ', '']);
  assert.equal(await page.evaluate(() => window.qrootPage.no87), null);
  await page.close();
});

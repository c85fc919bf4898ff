// Makes the README's picture of the page: the page in headless chromium
// (driven as its tests drive it), the keys of a worked dialogue typed into its
// terminal (a = 1, b = 1, c = 1, which ends with the Russian message), the
// page captured as a PNG once the program has ended.
//   QROOT_PAGE=build-web/page QROOT_NPM_DIR=build-web/npm node tools/pageScreenshot.mjs [PICTURE]
// (default doc/page.png). Needs make web and chromium
// (QROOT_WITH_BROWSER=1 sh tools/install-dependencies).
import { findChromium, launch, openPage, serve, type, waitForScreen } from '../tests/web/pageDriver.mjs';

const picture = process.argv[2] ?? 'doc/page.png';
const chromium = findChromium();
if (!chromium) {
  console.error('tools/pageScreenshot.mjs: chromium is missing; QROOT_WITH_BROWSER=1 sh tools/install-dependencies installs it');
  process.exit(1);
}
const server = await serve(process.env.QROOT_PAGE ?? 'build-web/page');
const browser = await launch(chromium);
try {
  const page = await openPage(browser, server);
  await page.setViewportSize({ width: 1160, height: 680 });
  await waitForScreen(page, (screen) => screen.rows[0].startsWith('a = '));
  await type(page, '1\r1\r1\r');
  const screen = await waitForScreen(page, (s) => s.ended);
  if (!screen.ended) throw new Error('the dialogue did not end');
  await page.screenshot({ path: picture });
  console.log(`wrote ${picture}`);
} finally {
  await browser.closeAll();
  server.close();
}

// The browser build in headless Chromium, as a player meets it: the page loads and
// draws the menu; taps go through the garage into a ride; the ride's score is in
// the settings store after a reload; a second tab is turned away.
//   node browser_test.mjs BUILD_DIR [--perf SECONDS]
// --perf also rides a busy free ride and prints frame-time figures.
import { createServer } from 'node:http';
import { readFile, writeFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const buildDir = path.resolve(process.argv[2] ?? 'build/web');
const perfAt = process.argv.indexOf('--perf');
const perfSeconds = perfAt > 0 ? Number(process.argv[perfAt + 1] ?? 30) : 0;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

const server = createServer(async (req, res) => {
  const file = path.join(buildDir, path.normalize(new URL(req.url, 'http://x').pathname));
  if (!file.startsWith(buildDir)) { res.writeHead(403).end(); return; }
  try {
    const body = await readFile(file);
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' }).end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/lanesplit.html`;

let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
};

const profile = await mkdtemp(path.join(tmpdir(), 'lanesplit-browser-'));
const args = ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'];
// Chromium's sandbox cannot start as root (CI runs as root).
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args,
  defaultViewport: { width: 1280, height: 720 },
});

async function openGame(phone = false) {
  const page = await browser.newPage();
  // A phone in landscape: touch only, no motion readings (headless has no sensors).
  if (phone) await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true });
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') console.log(`console: ${m.text()}`); });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

const sceneShown = (page, name, timeout = 30000) =>
  page.waitForFunction((n) => (window.Module?.lanesplitScenes ?? []).some((s) => s.name === n), { timeout }, name)
    .then(() => true, () => false);

// Distinct colours and the share of the most common one, from a screenshot
// decoded by the page itself.
// LANESPLIT_SHOTS=DIR keeps the screenshots there.
async function pixels(page, name) {
  const png = await page.screenshot({ encoding: 'base64' });
  if (process.env.LANESPLIT_SHOTS) await writeFile(path.join(process.env.LANESPLIT_SHOTS, `${name}.png`), Buffer.from(png, 'base64'));
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < d.length; i += 4) {
      const key = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    const top = Math.max(...counts.values());
    return { colours: counts.size, topShare: top / (d.length / 4) };
  }, png);
}

// Taps the button with this command where a finger would, once it is on screen.
async function tap(page, command) {
  const found = await page.waitForFunction((cmd) => {
    if (!window.Module?.ccall || !Module.ccall('lanesplit_find_button', 'boolean', ['string'], [cmd])) return null;
    // The game's screen is the window's size, which is the canvas' size in CSS pixels.
    return { x: Module.lanesplitButtonX, y: Module.lanesplitButtonY };
  }, { timeout: 10000 }, command).then((h) => h.jsonValue(), () => null);
  if (!check(found !== null, `the "${command}" button is on screen`)) {
    await pixels(page, `no-${command}`);
    return false;
  }
  // No faster than a person: a panel that just opened may still be sliding in.
  await new Promise((r) => setTimeout(r, 300));
  await page.touchscreen.tap(found.x, found.y);
  // One tap is one press; let the game see it before the next.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return true;
}

const pref = (page, key) => page.evaluate((k) => Module.ccall('lanesplit_pref', 'string', ['string'], [k]), key);

try {
  const page = await openGame();
  check(await sceneShown(page, 'splash'), 'the splash is drawn');
  check(await sceneShown(page, 'menu'), 'the menu is drawn');
  const timing = await page.evaluate(() => Module.lanesplitScenes);
  for (const s of timing) console.log(`     first frame of "${s.name}" at ${s.ms.toFixed(0)} ms after the page began to load`);
  const menu = await pixels(page, 'menu');
  check(menu.colours >= 50 && menu.topShare < 0.9, `the menu has pixels (${menu.colours} colours, top colour ${(menu.topShare * 100).toFixed(1)} %)`);
  check(await pref(page, 'finalscore') === '', 'a fresh browser has no score saved');

  for (const command of ['garage', 'mode', 'endelss', 'onew', 'nextbtn', 'grass', 'locNext']) {
    if (!await tap(page, command)) break;
  }
  check(await sceneShown(page, 'gameplay', 15000), 'the taps lead into a ride');
  const ride = await pixels(page, 'ride');
  check(ride.colours >= 50 && ride.topShare < 0.9, `the ride has pixels (${ride.colours} colours)`);
  // The score tick writes the ride's score to the store; the page saves it to IndexedDB.
  const scored = await page.waitForFunction(() => Number(Module.ccall('lanesplit_pref', 'string', ['string'], ['finalscore'])) > 0,
    { timeout: 20000 }).then(() => true, () => false);
  check(scored, 'the ride writes its score');
  await page.waitForFunction(() => !Module.lanesplitSaving(), { timeout: 10000 }).catch(() => {});
  await new Promise((r) => setTimeout(r, 500));
  await page.waitForFunction(() => !Module.lanesplitSaving(), { timeout: 10000 }).catch(() => {});

  // Hiding the page (another app, the home screen) pauses the ride.
  const buttonShown = (command) => page.evaluate((c) => Module.ccall('lanesplit_find_button', 'boolean', ['string'], [c]), command);
  check(!(await buttonShown('resume')), 'the ride runs before the page is hidden');
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    delete document.visibilityState;
  });
  const paused = await page.waitForFunction(() => Module.ccall('lanesplit_find_button', 'boolean', ['string'], ['resume']),
    { timeout: 5000 }).then(() => true, () => false);
  check(paused, 'hiding the page pauses the ride');

  // A second tab while this one plays.
  const second = await openGame();
  const turnedAway = await second.waitForFunction(() => document.getElementById('othertab').classList.contains('shown'),
    { timeout: 10000 }).then(() => true, () => false);
  check(turnedAway, 'a second tab says the game is open in another tab');
  check(!(await second.evaluate(() => (window.Module?.lanesplitScenes ?? []).length)), 'the second tab does not start the game');
  await second.close();

  await page.reload({ waitUntil: 'load' });
  check(await sceneShown(page, 'splash'), 'the reloaded page draws the splash');
  const kept = Number(await pref(page, 'finalscore'));
  check(kept > 0, `the score survives the reload (finalscore ${kept})`);

  await page.close();
  const phone = await openGame(true);
  check(await sceneShown(phone, 'menu'), 'a phone draws the menu');
  for (const command of ['garage', 'mode', 'endelss', 'onew', 'nextbtn', 'grass', 'locNext']) {
    if (!await tap(phone, command)) break;
  }
  check(await sceneShown(phone, 'gameplay', 15000), 'a phone taps into a ride');
  await pixels(phone, 'phone-ride');
  const steer = await phone.evaluate(() => ['steerleft', 'steerright'].every(
    (name) => Module.ccall('lanesplit_object_active', 'boolean', ['string'], [name])));
  check(steer, 'a phone without motion readings steers by the on-screen buttons');
  await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: false });
  const rotate = await phone.waitForFunction(() => document.getElementById('rotate').classList.contains('shown'),
    { timeout: 5000 }).then(() => true, () => false);
  check(rotate, 'an upright phone is asked to turn sideways');
  await phone.close();

  if (perfSeconds > 0) {
    const page = await openGame();
    // A busy ride at 1280x720: free ride (no crash ends it), throttle held.
    check(await sceneShown(page, 'menu'), 'the menu is drawn again');
    for (const command of ['garage', 'mode', 'freemod', 'onew', 'nextbtn', 'timetrailok', 'grass', 'locNext']) {
      if (!await tap(page, command)) break;
    }
    check(await sceneShown(page, 'gameplay', 15000), 'a free ride starts');
    // Throttle held and the rider leaning right, from the keyboard as on a desktop.
    await page.keyboard.down('w');
    await page.keyboard.down('d');
    await new Promise((r) => setTimeout(r, 5000));
    const times = await page.evaluate((seconds) => new Promise((resolve) => {
      const out = [];
      let last = performance.now();
      const end = last + seconds * 1000;
      const step = (now) => {
        out.push(now - last);
        last = now;
        if (now < end) requestAnimationFrame(step); else resolve(out);
      };
      requestAnimationFrame(step);
    }), perfSeconds);
    times.sort((a, b) => a - b);
    const at = (q) => times[Math.floor(q * (times.length - 1))];
    console.log(`perf: ${times.length} frames in ${perfSeconds} s; frame time median ${at(0.5).toFixed(2)} ms, p99 ${at(0.99).toFixed(2)} ms`);
  }
} finally {
  await browser.close();
  server.close();
  await rm(profile, { recursive: true, force: true });
}
console.log(failures ? `browser test: ${failures} check(s) failed` : 'browser test: all checks passed');
process.exit(failures ? 1 : 0);

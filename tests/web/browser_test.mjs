// The browser build in headless Chromium, as a player meets it, served by the
// real server (scripts/web-serve):
// - the page loads and draws the menu; taps go through the garage into a ride;
//   the back button pauses it; a hidden page pauses and falls silent; the score
//   is kept across a reload, which the offline copy serves without the network;
// - the page is installable, and still reaches the menu with the server stopped;
// - a phone: the tilt button only where needed, steer buttons that go when motion
//   readings begin, safe areas, portrait;
// - on a page that is not secure (http://lan.test) two tabs ride and only the
//   first saves, the second says why;
// - over HTTPS on this machine's LAN address the page is a secure context;
// - without WebGL 2 the page says so.
//   node browser_test.mjs BUILD_DIR [--perf SECONDS] [--new-build]
// --perf also rides a busy free ride and prints frame-time figures. --new-build
// also plays out a new build reaching an installed copy, which headless Chromium
// takes about a minute to swap in, too long for every run.
import { spawn } from 'node:child_process';
import { copyFile, mkdir, mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { networkInterfaces, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.argv[2] ?? 'build/web');
const perfAt = process.argv.indexOf('--perf');
const perfSeconds = perfAt > 0 ? Number(process.argv[perfAt + 1] ?? 30) : 0;
const newBuild = process.argv.includes('--new-build');
const work = await mkdtemp(path.join(tmpdir(), 'lanesplit-browser-'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
};

// The page's files, copied so that a new build can be played out on them.
const site = path.join(work, 'site');
await mkdir(site);
for (const entry of await readdir(buildDir, { withFileTypes: true })) {
  if (entry.isFile()) await copyFile(path.join(buildDir, entry.name), path.join(site, entry.name));
}

// scripts/web-serve on HOST, on a port the system picks; resolves to { scheme, port, stop }.
function serve(host) {
  const child = spawn(path.join(here, '../../scripts/web-serve'), [site, host, '0'], {
    env: { ...process.env, WEB_CERT_DIR: path.join(work, 'cert') },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/serving .* at (https?):\/\/\S+?:(\d+)\//);
      if (m) resolve({ scheme: m[1], port: Number(m[2]), stop: () => new Promise((r) => {
        if (child.exitCode !== null || child.signalCode !== null) { r(); return; }
        child.once('exit', r);
        child.kill();
      }) });
    });
    child.once('exit', (code) => reject(new Error(`web-serve on ${host} ended (${code}): ${out}`)));
  });
}

const chromiumArgs = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
// Chromium's sandbox cannot start as root (CI runs as root).
if (process.getuid && process.getuid() === 0) chromiumArgs.push('--no-sandbox');
const launches = [];
async function launch(extra) {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: await mkdtemp(path.join(work, 'profile-')),
    args: [...chromiumArgs, ...extra],
    defaultViewport: { width: 1280, height: 720 },
  });
  launches.push(browser);
  return browser;
}

const local = await serve('127.0.0.1');
const localUrl = `http://127.0.0.1:${local.port}/lanesplit.html`;
// A page that is not a secure context: the same server under a name that is not loopback.
const lanUrl = `http://lan.test:${local.port}/lanesplit.html`;
const browser = await launch(['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--autoplay-policy=no-user-gesture-required', '--host-resolver-rules=MAP lan.test 127.0.0.1',
  '--ignore-certificate-errors']);

const phoneViewport = { width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, isLandscape: true };

// A new tab on `url`; `wire` counts the bytes that came over the network for it.
async function openGame(url, { phone = false, context = browser } = {}) {
  const page = await context.newPage();
  if (phone) await page.setViewport(phoneViewport);
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') console.log(`console: ${m.text()}`); });
  page.cdp = await page.createCDPSession();
  page.wire = { bytes: 0, requests: 0, encodings: {} };
  await page.cdp.send('Network.enable');
  const fromWorker = new Set();
  page.cdp.on('Network.responseReceived', (e) => {
    if (e.response.fromServiceWorker) fromWorker.add(e.requestId);
    const file = new URL(e.response.url).pathname.split('/').pop();
    page.wire.encodings[file] = e.response.headers['content-encoding'] ?? e.response.headers['Content-Encoding'] ?? 'none';
  });
  page.cdp.on('Network.loadingFinished', (e) => {
    if (fromWorker.has(e.requestId)) return;
    page.wire.bytes += e.encodedDataLength;
    page.wire.requests++;
  });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

const waitFor = (page, fn, arg, timeout = 10000) =>
  page.waitForFunction(fn, { timeout }, arg).then(() => true, () => false);
const sceneShown = (page, name, timeout = 30000) =>
  waitFor(page, (n) => (window.Module?.lanesplitScenes ?? []).some((s) => s.name === n), name, timeout);
const sceneAt = (page, name) => page.evaluate((n) => Module.lanesplitScenes.find((s) => s.name === n)?.ms ?? -1, name);
const buttonShown = (page, command) => page.evaluate((c) => Module.ccall('lanesplit_find_button', 'boolean', ['string'], [c]), command);
const activeObject = (page, name) => page.evaluate((n) => Module.ccall('lanesplit_object_active', 'boolean', ['string'], [n]), name);
const pref = (page, key) => page.evaluate((k) => Module.ccall('lanesplit_pref', 'string', ['string'], [k]), key);
const shownNotice = (page, id) => page.evaluate((i) => document.getElementById(i).classList.contains('shown'), id);

// Distinct colours and the share of the most common one, from a screenshot
// decoded by the page itself. LANESPLIT_SHOTS=DIR keeps the screenshots there.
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

// Where a finger would tap the button with this command, in page pixels, once it is on screen.
const buttonAt = (page, command, timeout = 10000) => page.waitForFunction((cmd) => {
  if (!window.Module?.ccall || !Module.ccall('lanesplit_find_button', 'boolean', ['string'], [cmd])) return null;
  // The game's screen is the canvas, in CSS pixels.
  const box = Module.canvas.getBoundingClientRect();
  return { x: box.left + Module.lanesplitButtonX, y: box.top + Module.lanesplitButtonY };
}, { timeout }, command).then((h) => h.jsonValue(), () => null);

// (A tap that leaves the page, YES on the quit question, has no next frame to wait for.)
const nextFrames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))))
  .catch(() => {});

async function tap(page, command) {
  const found = await buttonAt(page, command);
  if (!check(found !== null, `the "${command}" button is on screen`)) {
    await pixels(page, `no-${command}`);
    return false;
  }
  // No faster than a person: a panel that just opened may still be sliding in.
  await sleep(300);
  await page.touchscreen.tap(found.x, found.y);
  // One tap is one press; let the game see it before the next.
  await nextFrames(page);
  return true;
}

async function rideEndless(page) {
  for (const command of ['garage', 'mode', 'endelss', 'onew', 'nextbtn', 'grass', 'locNext']) {
    if (!await tap(page, command)) return false;
  }
  return sceneShown(page, 'gameplay', 15000);
}

const settled = async (page) => {
  for (let i = 0; i < 2; i++) {
    await waitFor(page, () => !Module.lanesplitSaving());
    await sleep(300);
  }
};
const scoreAbove = (page, n, timeout = 20000) =>
  waitFor(page, (k) => Number(Module.ccall('lanesplit_pref', 'string', ['string'], ['finalscore'])) > k, n, timeout);

// The page as another app or the home screen hides it.
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
  delete document.visibilityState;
}, hidden);
const audioStates = (page) => page.evaluate(() => Module.lanesplitPage.audioContexts.map((c) => c.state));
const back = (page) => page.evaluate(() => history.back()).then(() => sleep(150)).then(() => nextFrames(page));

const figures = [];

try {
  // ---- First start on a fresh browser, then a ride.
  const page = await openGame(localUrl);
  check(await sceneShown(page, 'splash'), 'the splash is drawn');
  check(await sceneShown(page, 'menu'), 'the menu is drawn');
  const startFigures = async (p) => ({ bytes: p.wire.bytes, requests: p.wire.requests, splash: await sceneAt(p, 'splash'),
    menu: await sceneAt(p, 'menu'), steps: await p.evaluate(() => JSON.stringify(Module.lanesplitPage.startTimes)) });
  const first = await startFigures(page);
  figures.push(['first start', first]);
  check(page.wire.encodings['lanesplit.wasm'] === 'br' && page.wire.encodings['lanesplit.js'] === 'br',
    `the script and wasm come brotli-compressed (${page.wire.encodings['lanesplit.js']}, ${page.wire.encodings['lanesplit.wasm']})`);
  const menu = await pixels(page, 'menu');
  check(menu.colours >= 50 && menu.topShare < 0.9, `the menu has pixels (${menu.colours} colours, top colour ${(menu.topShare * 100).toFixed(1)} %)`);
  check(await pref(page, 'finalscore') === '', 'a fresh browser has no score saved');

  check(await waitFor(page, () => Module.lanesplitPage.offline.worker === 'ready'), 'the offline copy is ready');
  const { installabilityErrors } = await page.cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0,
    `the page is installable (${installabilityErrors.map((e) => e.errorId).join(', ') || 'no errors'})`);
  check(await page.evaluate(() => typeof Module.lanesplitPage.offline.persisted === 'boolean'),
    `lasting storage was asked for (granted: ${await page.evaluate(() => Module.lanesplitPage.offline.persisted)})`);

  check(await rideEndless(page), 'the taps lead into a ride');
  const ride = await pixels(page, 'ride');
  check(ride.colours >= 50 && ride.topShare < 0.9, `the ride has pixels (${ride.colours} colours)`);
  // The score tick writes the ride's score to the store; the page saves it to IndexedDB.
  check(await scoreAbove(page, 0), 'the ride writes its score');
  await settled(page);

  // The back button pauses the ride and stays on the page; it resumes it again.
  check(!(await buttonShown(page, 'resume')), 'the ride runs before the back button');
  await back(page);
  check(await waitFor(page, () => Module.ccall('lanesplit_find_button', 'boolean', ['string'], ['resume']), undefined, 5000),
    'the back button pauses the ride');
  await back(page);
  check(await waitFor(page, () => !Module.ccall('lanesplit_find_button', 'boolean', ['string'], ['resume']), undefined, 5000) &&
    page.url() === localUrl, 'back again resumes it, on the same page');

  // Hiding the page pauses the ride and suspends its sound; showing it brings the sound back.
  check((await audioStates(page)).includes('running'), `the ride has sound (${await audioStates(page)})`);
  await setHidden(page, true);
  check(await waitFor(page, () => Module.ccall('lanesplit_find_button', 'boolean', ['string'], ['resume']), undefined, 5000),
    'hiding the page pauses the ride');
  await sleep(200);
  const hiddenAudio = await audioStates(page);
  check(hiddenAudio.length > 0 && hiddenAudio.every((s) => s === 'suspended'), `a hidden page is silent (${hiddenAudio})`);
  await setHidden(page, false);
  await sleep(200);
  check((await audioStates(page)).includes('running'), 'a page shown again has sound');
  await settled(page);
  const score = Number(await pref(page, 'finalscore'));

  // ---- A repeat start: from the offline copy.
  await page.cdp.send('Network.setCacheDisabled', { cacheDisabled: false });
  page.wire.bytes = 0; page.wire.requests = 0;
  await page.reload({ waitUntil: 'load' });
  check(await sceneShown(page, 'menu'), 'the reloaded page draws the menu');
  const repeat = await startFigures(page);
  figures.push(['repeat start', repeat]);
  check(repeat.bytes < 20000, `a repeat start takes the game from the offline copy (${repeat.bytes} bytes over the wire)`);
  check(Number(await pref(page, 'finalscore')) === score, `the score survives the reload (finalscore ${score})`);

  // The back button in the menu: one panel back; on the main panel the quit question.
  check(await tap(page, 'garage') && await buttonAt(page, 'mode') !== null, 'the garage is open');
  await back(page);
  check(await buttonAt(page, 'garage', 5000) !== null && !(await buttonShown(page, 'mode')), 'back returns to the main panel');
  await back(page);
  check(await buttonAt(page, 'yes', 5000) !== null, 'back on the main panel asks whether to quit');
  await back(page);
  check(await waitFor(page, () => !Module.ccall('lanesplit_find_button', 'boolean', ['string'], ['yes']), undefined, 5000) &&
    page.url() === localUrl, 'back on the quit question stays in the game');

  // ---- A "#replay=" link opens its ride under the replay banner; a damaged one says so in the menu.
  {
    // A browser of its own, so no tab of the game is open beside these.
    const own = await launch([]);
    const ride = await readFile(path.join(here, '../../fuzz/corpus/replay/endless_crash.lsr'));
    const watching = await openGame(`${localUrl}#replay=${ride.toString('base64url')}`, { context: own });
    check(await sceneShown(watching, 'gameplay', 20000), 'a replay link opens its ride');
    check(await waitFor(watching, () => Module.ccall('lanesplit_find_button', 'boolean', ['string'], ['replay.pause']), undefined, 5000),
      'the ride plays under the replay banner');
    await pixels(watching, 'replay-link');
    await watching.close();
    const damaged = await openGame(`${localUrl}#replay=${ride.subarray(0, 300).toString('base64url')}`, { context: own });
    check(await sceneShown(damaged, 'menu') && !(await sceneShown(damaged, 'gameplay', 3000)), 'a damaged replay link starts no ride');
    const said = await damaged.evaluate(() => Module.ccall('lanesplit_text', 'string', ['string'], ['Store Message']));
    check(/replay link cannot be watched/.test(said), `a damaged replay link says so ("${said.replace(/\s+/g, ' ')}")`);
    await damaged.close();
  }

  // ---- Not a secure context: two tabs on http://lan.test ride; only the first saves.
  const lanFirst = await openGame(lanUrl);
  check(await lanFirst.evaluate(() => !window.isSecureContext && !navigator.locks), 'http://lan.test is not a secure context');
  check(await sceneShown(lanFirst, 'menu') && await rideEndless(lanFirst) && await scoreAbove(lanFirst, 3),
    'the first tab rides');
  await setHidden(lanFirst, true);  // paused: its score stays put
  await settled(lanFirst);
  const firstScore = Number(await pref(lanFirst, 'finalscore'));
  const lanSecond = await openGame(lanUrl);
  check(await sceneShown(lanSecond, 'menu'), 'a second tab starts');
  check(await lanSecond.evaluate(() => !Module.lanesplitSaves()) && await lanFirst.evaluate(() => Module.lanesplitSaves()),
    'the first tab saves, the second does not');
  const why = await lanSecond.evaluate(() => Module.ccall('lanesplit_text', 'string', ['string'], ['Store Message']));
  check(/open in another tab/.test(why) && /not saved/.test(why), `the second tab says why it does not save ("${why.replace(/\s+/g, ' ')}")`);
  await tap(lanSecond, 'storeok');
  check(await rideEndless(lanSecond) && await scoreAbove(lanSecond, 0), 'the second tab rides');
  const secondScore = Number(await pref(lanSecond, 'finalscore'));
  await lanSecond.close({ runBeforeUnload: true });
  await lanFirst.close({ runBeforeUnload: true });
  const lanAgain = await openGame(lanUrl);
  check(await sceneShown(lanAgain, 'splash') && Number(await pref(lanAgain, 'finalscore')) === firstScore,
    `the first tab's progress is kept (finalscore ${await pref(lanAgain, 'finalscore')}, first tab ${firstScore}, second ${secondScore})`);
  check(await lanAgain.evaluate(() => Module.lanesplitSaves()), 'a tab opened after both closed saves again');
  await lanAgain.close();

  // ---- A phone: touch, no motion sensor; then readings begin mid-ride.
  const phone = await openGame(localUrl, { phone: true });
  await phone.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 48, right: 24, top: 0, bottom: 12 } })
    .then(() => phone.evaluate(() => window.dispatchEvent(new Event('resize'))), () => { phone.noSafeAreas = true; });
  check(await sceneShown(phone, 'menu'), 'a phone draws the menu');
  await sleep(1500);  // the page waits a second for motion readings
  const permission = await phone.evaluate(() => Module.lanesplitPage.tiltPermission);
  check(!(await shownNotice(phone, 'tilt')), `a browser that needs no motion permission shows no tilt button (${permission})`);
  if (phone.noSafeAreas) {
    console.log('     (this Chromium cannot emulate safe areas: not checked)');
  } else {
    const box = await phone.evaluate(() => { const b = Module.canvas.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; });
    check(box[0] === 48 && box[1] === 0 && box[2] === 915 - 24 && box[3] === 412 - 12, `the game keeps out of the safe-area insets (canvas at ${box})`);
  }
  check(await rideEndless(phone), 'a phone taps into a ride');
  await pixels(phone, 'phone-ride');
  const steer = () => phone.evaluate(() => ['steerleft', 'steerright'].map((n) => Module.ccall('lanesplit_object_active', 'boolean', ['string'], [n])));
  check((await steer()).every(Boolean), 'a phone without motion readings steers by the on-screen buttons');
  if (!phone.noSafeAreas) {
    const at = await buttonAt(phone, 'pause');
    check(at && at.x > 48 && at.x < 915 - 24, `the ride's buttons are inside the safe area (pause at ${at?.x?.toFixed(0)})`);
  }
  await phone.evaluate(() => {
    const reading = () => window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x: 0, y: 1.5, z: 9.6 }, interval: 16 }));
    reading();
    setInterval(reading, 50);
  });
  await nextFrames(phone);
  check((await steer()).every((on) => !on), 'motion readings that begin mid-ride take the steer buttons away');
  await phone.setViewport({ ...phoneViewport, width: 412, height: 915, isLandscape: false });
  check(await waitFor(phone, () => document.getElementById('rotate').classList.contains('shown'), undefined, 5000),
    'an upright phone is asked to turn sideways');
  await phone.close();

  // ---- A browser that asks for the motion permission on a tap (as iOS does).
  const asking = await browser.newPage();
  await asking.setViewport(phoneViewport);
  await asking.evaluateOnNewDocument(() => {
    // Only a finger counts (the test's own evaluations carry a user gesture too).
    let answer = null, tapped = 0;
    addEventListener('touchend', (e) => { if (e.isTrusted) tapped = performance.now(); }, true);
    DeviceMotionEvent.requestPermission = () => {
      if (tapped && performance.now() - tapped < 1000) answer = 'granted';
      return answer ? Promise.resolve(answer) : Promise.reject(new DOMException('a tap first', 'NotAllowedError'));
    };
  });
  await asking.goto(localUrl, { waitUntil: 'load' });
  const tiltButton = () => asking.evaluate(() => {
    const b = document.getElementById('tilt');
    if (!b.classList.contains('shown')) return null;
    const r = b.getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  });
  check(await sceneShown(asking, 'menu') && await asking.evaluate(() => !!navigator.locks && !Module.lanesplitSaves()),
    "on a secure page the browser's lock keeps a second tab from saving too");
  check(await waitFor(asking, () => document.getElementById('tilt').classList.contains('shown')),
    `a browser that must ask shows the tilt button on the menu (${await asking.evaluate(() => Module.lanesplitPage.tiltPermission)})`);
  const spot = await tiltButton();
  let covers = [];
  for (const command of ['garage', 'policemode', 'setting', 'quit']) {
    const at = await buttonAt(asking, command, 1000);
    if (at && spot && at.x > spot.left - 60 && at.x < spot.right + 60 && at.y > spot.top - 30 && at.y < spot.bottom + 30) covers.push(command);
  }
  await pixels(asking, 'tilt-button');
  check(spot && covers.length === 0, `the tilt button is clear of the menu's buttons (covers ${covers.join(', ') || 'none'})`);
  await tap(asking, 'garage');
  check(await waitFor(asking, () => !document.getElementById('tilt').classList.contains('shown'), undefined, 3000),
    'the tilt button is not over the garage panel');
  await tap(asking, 'back');
  const again = await waitFor(asking, () => document.getElementById('tilt').classList.contains('shown'), undefined, 5000);
  const where = await tiltButton();
  if (where) await asking.touchscreen.tap((where.left + where.right) / 2, (where.top + where.bottom) / 2);
  check(again && await waitFor(asking, () => Module.lanesplitPage.tiltPermission === 'granted' &&
    !document.getElementById('tilt').classList.contains('shown'), undefined, 3000), 'a tap on it asks, and it goes');
  await asking.close();

  // ---- A new build: the next start fetches it in the background, the one after runs it.
  if (newBuild) {
    await page.bringToFront();
    const sw = await readFile(path.join(site, 'sw.js'), 'utf8');
    await writeFile(path.join(site, 'sw.js'), sw.replace(/const version = '[^']*'/, "const version = 'next'"));
    const html = await readFile(path.join(site, 'lanesplit.html'), 'utf8');
    // Newer than its .br and .gz copies, which the server then leaves alone.
    await writeFile(path.join(site, 'lanesplit.html'), html.replace('<title>', '<meta name="lanesplit-build" content="next"><title>'));
    const isNext = () => page.evaluate(() => !!document.querySelector('meta[name="lanesplit-build"]'));
    await page.reload({ waitUntil: 'load' });
    check(await sceneShown(page, 'menu') && !(await isNext()), 'the start after a new build still runs the old one');
    const swapStart = Date.now();
    const swapped = await waitFor(page, () => caches.keys().then((k) => k.length === 1 && k[0] === 'lanesplit-next'), undefined, 90000);
    check(swapped, `meanwhile the new build replaced the offline copy (after ${Date.now() - swapStart} ms)`);
    await page.reload({ waitUntil: 'load' });
    check(await sceneShown(page, 'menu') && await isNext(), 'the start after that runs the new build');
    check(Number(await pref(page, 'finalscore')) === score, 'with the progress kept');
  }

  // ---- Offline: the server stops; the installed copy still starts, with the progress.
  await local.stop();
  await page.reload({ waitUntil: 'load' });
  check(await sceneShown(page, 'menu'), 'with the server stopped a reload still reaches the menu');
  check(Number(await pref(page, 'finalscore')) === score, `... with the saved progress (finalscore ${await pref(page, 'finalscore')})`);
  // YES on the quit question leaves the page, as the back button would.
  await back(page);
  await tap(page, 'yes');
  check(await waitFor(page, () => location.href === 'about:blank', undefined, 5000), `YES on the quit question leaves the page (${page.url()})`);
  await page.close();

  // ---- HTTPS on this machine's network address; side by side with the next.
  const overHttps = async () => {
    const lanAddress = Object.values(networkInterfaces()).flat().find((a) => a && a.family === 'IPv4' && !a.internal)?.address;
    const secure = await serve(lanAddress ?? '0.0.0.0');
    const secureUrl = `https://${lanAddress ?? '127.0.0.1'}:${secure.port}/lanesplit.html`;
    check(secure.scheme === 'https', `web-serve speaks HTTPS on a network address (${secureUrl})`);
    const tls = await openGame(secureUrl);
    const features = await tls.evaluate(() => [window.isSecureContext, typeof DeviceMotionEvent === 'function', !!navigator.locks]);
    check(features.every(Boolean), `over HTTPS the page is a secure context with DeviceMotionEvent and navigator.locks (${features})`);
    check(await sceneShown(tls, 'menu'), 'the game reaches the menu over HTTPS');
    figures.push(['first start over HTTPS', await startFigures(tls)]);
    check(tls.wire.encodings['lanesplit.wasm'] === 'br' && tls.wire.encodings['lanesplit.js'] === 'br',
      `over HTTPS the script and wasm come brotli-compressed (${tls.wire.encodings['lanesplit.js']}, ${tls.wire.encodings['lanesplit.wasm']})`);
    await tls.close();
    await secure.stop();
  };

  // ---- No WebGL 2: turned off, or no GPU and no software renderer.
  const plain = await serve('127.0.0.1');
  const withoutWebGL = async (flags) => {
    const bare = await launch(flags);
    const noGl = await openGame(`http://127.0.0.1:${plain.port}/lanesplit.html`, { context: bare });
    const told = await waitFor(noGl, () => document.getElementById('nowebgl').classList.contains('shown'), undefined, 5000);
    const text = await noGl.evaluate(() => document.getElementById('nowebgl').innerText);
    check(told && /needs WebGL 2/.test(text) && !('lanesplit.wasm' in noGl.wire.encodings),
      `with ${flags.join(' ')} the page says the game needs WebGL 2 and loads no more`);
    await bare.close();
  };
  await Promise.all([overHttps(), withoutWebGL(['--disable-webgl']), withoutWebGL(['--disable-software-rasterizer'])]);
  await plain.stop();

  if (perfSeconds > 0) {
    const server = await serve('127.0.0.1');
    const page = await openGame(`http://127.0.0.1:${server.port}/lanesplit.html`);
    // A busy ride at 1280x720: free ride (no crash ends it), throttle held.
    check(await sceneShown(page, 'menu'), 'the menu is drawn again');
    for (const command of ['garage', 'mode', 'freemod', 'onew', 'nextbtn', 'timetrailok', 'grass', 'locNext']) {
      if (!await tap(page, command)) break;
    }
    check(await sceneShown(page, 'gameplay', 15000), 'a free ride starts');
    // Throttle held and the rider leaning right, from the keyboard as on a desktop.
    await page.keyboard.down('w');
    await page.keyboard.down('d');
    await sleep(5000);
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
    await server.stop();
  }
} finally {
  for (const b of launches) await b.close().catch(() => {});
  await local.stop().catch(() => {});
  await rm(work, { recursive: true, force: true });
}
for (const [name, f] of figures) {
  console.log(`     ${name}: ${f.bytes} bytes in ${f.requests} requests over the wire; splash drawn at ${f.splash.toFixed(0)} ms, menu at ${f.menu.toFixed(0)} ms; ${f.steps}`);
}
console.log(failures ? `browser test: ${failures} check(s) failed` : 'browser test: all checks passed');
process.exit(failures ? 1 : 0);

// Frame rate of the page on a phone-shaped screen in headless Chromium (SwiftShader):
// a free ride with the throttle held, timed by the page's animation frames.
//   node bench/web_phone_fps.mjs BUILD_DIR [SECONDS] [WIDTH HEIGHT SCALE]
// Defaults: 20 s, a 915×412 landscape phone at 2.6 device pixels per CSS pixel.
// Prints one line: frames, median and p99 frame time, fps at the median, and the
// canvas's drawing size. Needs tests/web's node modules (`npm ci` there).
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const buildDir = path.resolve(process.argv[2] ?? 'build/web');
const seconds = Number(process.argv[3] ?? 20);
const [width, height, scale] = [Number(process.argv[4] ?? 915), Number(process.argv[5] ?? 412), Number(process.argv[6] ?? 2.6)];
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

const server = createServer(async (req, res) => {
  const file = path.join(buildDir, path.normalize(new URL(req.url, 'http://x').pathname));
  if (!file.startsWith(buildDir)) { res.writeHead(403).end(); return; }
  try {
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' }).end(await readFile(file));
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const profile = await mkdtemp(path.join(tmpdir(), 'lanesplit-fps-'));
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, userDataDir: profile, args,
});
let status = 0;
try {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true, isLandscape: true });
  await page.goto(`http://127.0.0.1:${server.address().port}/lanesplit.html`, { waitUntil: 'load' });
  const tap = async (command) => {
    const at = await page.waitForFunction((cmd) => {
      if (!window.Module?.ccall || !Module.ccall('lanesplit_find_button', 'boolean', ['string'], [cmd])) return null;
      return { x: Module.lanesplitButtonX, y: Module.lanesplitButtonY };
    }, { timeout: 90000 }, command).then((h) => h.jsonValue(), async () => {
      if (process.env.LANESPLIT_SHOT) await page.screenshot({ path: process.env.LANESPLIT_SHOT });
      throw new Error(`no "${command}" button on screen`);
    });
    await new Promise((r) => setTimeout(r, 300));
    await page.touchscreen.tap(at.x, at.y);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  };
  for (const command of ['garage', 'mode', 'freemod', 'onew', 'nextbtn', 'timetrailok', 'grass', 'locNext']) await tap(command);
  await page.waitForFunction(() => (Module.lanesplitScenes ?? []).some((s) => s.name === 'gameplay'), { timeout: 60000 });
  await page.keyboard.down('w');
  await new Promise((r) => setTimeout(r, 5000));
  const times = await page.evaluate((s) => new Promise((resolve) => {
    const out = [];
    let last = performance.now();
    const end = last + s * 1000;
    const step = (now) => {
      out.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(step); else resolve(out);
    };
    requestAnimationFrame(step);
  }), seconds);
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.floor(q * (times.length - 1))];
  console.log(`${path.basename(path.dirname(buildDir))}/${path.basename(buildDir)}: ${times.length} frames in ${seconds} s; ` +
    `median ${at(0.5).toFixed(1)} ms, p99 ${at(0.99).toFixed(1)} ms; ${(times.length / seconds).toFixed(1)} fps; ` +
    `canvas ${canvas[0]}x${canvas[1]} for ${width}x${height} at ${scale}`);
} catch (e) {
  console.log(`failed: ${e.message}`);
  status = 1;
} finally {
  await browser.close();
  server.close();
  await rm(profile, { recursive: true, force: true });
}
process.exit(status);

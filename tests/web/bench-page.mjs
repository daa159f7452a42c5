// Side by side in one run: the page's default picture in headless Chromium and
// quorvane-render's, one thread each, alternating; and the time from opening the page to its
// first picture. Prints one line per round and the medians.
//
//   node bench-page.mjs [ROUNDS]    (QUORVANE_SITE, QUORVANE_RENDER as for page.test.mjs)
import { spawn, execFileSync } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = resolve(process.env.QUORVANE_SITE ?? join(root, 'build-web/site'));
const renderer = resolve(process.env.QUORVANE_RENDER ?? join(root, 'build/bin/quorvane-render'));
const rounds = Number(process.argv[2] ?? 5);

const server = spawn('python3', [join(root, 'web/serve.py'), '--port', '0', '--folder', site],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((done) => server.stdout.once('data', (d) => done(String(d).trim())));
const browser = await puppeteer.launch({ executablePath: process.env.QUORVANE_CHROMIUM ?? '/usr/bin/chromium',
  headless: true, args: ['--no-sandbox', '--disable-gpu'] });

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const firstPicture = [], page = [], native = [];
for (let round = 0; round < rounds; ++round) {
  const tab = await browser.newPage();
  const opened = performance.now();
  await tab.goto(address);
  await tab.waitForFunction(() => document.body.dataset.renders === '1', { timeout: 120000 });
  firstPicture.push(performance.now() - opened);
  // A second Start of the same scene: the render alone, the module and texture in place.
  await tab.click('#start');
  await tab.waitForFunction(() => document.body.dataset.renders === '2', { timeout: 120000 });
  const timing = await tab.evaluate(() => quorvanePage.timings[1]);
  page.push(timing.walk_ms + timing.sort_ms + timing.paint_ms);
  await tab.close();
  const stats = JSON.parse(execFileSync(renderer, ['--threads', '1', '--texture', join(site, 'TEXTURE.bmp'),
    '--quiet', '--stats', '--out', join(site, '..', 'bench.png')]));
  native.push(stats.walk_ms + stats.sort_ms + stats.paint_ms);
  console.log(`round ${round + 1}: first picture ${firstPicture.at(-1).toFixed(0)} ms, ` +
    `page render ${page.at(-1).toFixed(0)} ms, quorvane-render ${native.at(-1).toFixed(0)} ms`);
}
console.log(`median: first picture ${median(firstPicture).toFixed(0)} ms, page render ` +
  `${median(page).toFixed(0)} ms, quorvane-render ${median(native).toFixed(0)} ms, ` +
  `ratio ${(median(page) / median(native)).toFixed(2)}`);
await browser.close();
server.kill();

// Side by side in one run: the page's default picture in headless Chromium, from a
// cross-origin isolated server (the threaded build) and a plain one (the single-thread
// build), and quorvane-render's with as many threads and with one, alternating; and the time
// from opening the page to its first picture, with its steps. Prints one line per round and
// the medians.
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

async function startServer(extra) {
  const server = spawn('python3', [join(root, 'web/serve.py'), '--port', '0', '--folder', site, ...extra],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((done) => server.stdout.once('data', (d) => done(String(d).trim())));
  return { server, address };
}
const servers = { threaded: await startServer([]), single: await startServer(['--no-isolation']) };
const browser = await puppeteer.launch({ executablePath: process.env.QUORVANE_CHROMIUM ?? '/usr/bin/chromium',
  headless: true, args: ['--no-sandbox', '--disable-gpu'] });

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const renderMs = (t) => t.walk_ms + t.sort_ms + t.paint_ms;
const figures = {};
const note = (name, value) => (figures[name] ??= []).push(value);

function nativeRender(threads) {
  const stats = JSON.parse(execFileSync(renderer, ['--threads', String(threads), '--texture', join(site, 'TEXTURE.bmp'),
    '--quiet', '--stats', '--out', join(site, '..', 'bench.png')]));
  return renderMs(stats);
}

for (let round = 0; round < rounds; ++round) {
  for (const [build, { address }] of Object.entries(servers)) {
    const tab = await browser.newPage();
    const opened = performance.now();
    await tab.goto(address);
    await tab.waitForFunction(() => document.body.dataset.renders === '1', { timeout: 120000 });
    note(`${build} first picture`, performance.now() - opened);
    const startup = await tab.evaluate(() => quorvanePage.startup);
    // The first picture is a whole render (the walk included), as quorvane-render's.
    note(`${build} full render`, renderMs(await tab.evaluate(() => quorvanePage.timings[0])));
    for (const [step, at] of Object.entries(startup)) note(`${build} ${step}`, at);
    // A second Start of the same scene: the kept walk drawn again for the same eye (depth
    // keys, sort, paint), the module and texture in place.
    await tab.click('#start');
    await tab.waitForFunction(() => document.body.dataset.renders === '2', { timeout: 120000 });
    const timing = await tab.evaluate(() => quorvanePage.timings[1]);
    note(`${build} second start`, renderMs(timing));
    note(`native render, ${timing.threads} threads`, nativeRender(timing.threads));
    await tab.close();
  }
  console.log(`round ${round + 1}: ` + Object.entries(figures).map(([n, v]) => `${n} ${v.at(-1).toFixed(0)}`).join(', '));
}
console.log('medians (ms): ' + Object.entries(figures).map(([n, v]) => `${n} ${median(v).toFixed(0)}`).join(', '));
const threads = figures['threaded full render'] && Object.keys(figures).find((n) => n.startsWith('native render') && !n.endsWith(' 1 threads'));
console.log(`ratio single-thread page / quorvane-render --threads 1: ` +
  `${(median(figures['single full render']) / median(figures['native render, 1 threads'])).toFixed(2)}`);
if (threads) {
  console.log(`ratio threaded page / quorvane-render (${threads.replace('native render, ', '')}): ` +
    `${(median(figures['threaded full render']) / median(figures[threads])).toFixed(2)}`);
}
await browser.close();
for (const { server } of Object.values(servers)) server.kill();

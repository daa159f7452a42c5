// Screenshots of the page for a look: the default scene, an example after a drag, the same
// after Undo, and the error box. Written to build-web/screenshots/.
//
//   node screenshots.mjs        (QUORVANE_SITE as for page.test.mjs)
import { spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = resolve(process.env.QUORVANE_SITE ?? join(root, 'build-web/site'));
const out = join(root, 'build-web/screenshots');
mkdirSync(out, { recursive: true });

const server = spawn('python3', [join(root, 'web/serve.py'), '--port', '0', '--folder', site],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((done) => server.stdout.once('data', (d) => done(String(d).trim())));
const browser = await puppeteer.launch({ executablePath: process.env.QUORVANE_CHROMIUM ?? '/usr/bin/chromium',
  headless: true, args: ['--no-sandbox', '--disable-gpu'] });
const page = await browser.newPage();
await page.setViewport({ width: 1100, height: 820 });
const renders = (n) => page.waitForFunction((k) => Number(document.body.dataset.renders) >= k, { timeout: 120000 }, n);

await page.goto(address);
await renders(1);
await page.screenshot({ path: join(out, 'default.png') });

await page.select('#examples', 'seashell');
await renders(2);
const box = await (await page.$('#picture')).boundingBox();
await page.mouse.move(box.x + 250, box.y + 250);
await page.mouse.down();
await page.mouse.move(box.x + 310, box.y + 230, { steps: 3 });
await page.mouse.up();
await page.waitForFunction(() => quorvanePage.idle() && Number(document.body.dataset.renders) >= 3, { timeout: 120000 });
await page.screenshot({ path: join(out, 'example-turned.png') });

await page.click('#undo');
await page.waitForFunction(() => quorvanePage.idle() && Number(document.body.dataset.renders) >= 4, { timeout: 120000 });
await page.screenshot({ path: join(out, 'undone.png') });

await page.$eval('[name="z"]', (input) => { input.value = 'sqrt(r)'; });
await page.click('#start');
await page.waitForSelector('#error-box[open]', { timeout: 120000 });
await page.screenshot({ path: join(out, 'error.png') });

await page.click('#error-box button');
// A phone-sized window: the emulation reloads the page, which draws its first picture again.
await page.setViewport({ width: 420, height: 900, isMobile: true });
await renders(1);
await page.screenshot({ path: join(out, 'narrow.png'), fullPage: true });
console.log(out);
await browser.close();
server.kill();

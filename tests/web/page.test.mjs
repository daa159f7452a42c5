// The web page in Debian's Chromium, headless: its pictures against quorvane-render's, the
// error box, the drag and the share link. The page is served from the loopback interface
// by web/serve.py out of the folder scripts/web.sh built: cross-origin isolated (the threaded
// build draws) and, for the pictures, also as a plain static host (the single-thread build).
//
//   QUORVANE_SITE=build-web/site QUORVANE_RENDER=build/bin/quorvane-render node --test page.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { readBmp24 } from '../../web/tools/bmp.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = resolve(process.env.QUORVANE_SITE ?? join(root, 'build-web/site'));
const renderer = resolve(process.env.QUORVANE_RENDER ?? join(root, 'build/bin/quorvane-render'));
const browserPath = process.env.QUORVANE_CHROMIUM ?? '/usr/bin/chromium';
// One render in the browser takes a few seconds on a slow shared machine.
const kRenderTimeoutMs = 120000;

const servers = [];
let address;          // the cross-origin isolated server's
let plainAddress;     // the server without the isolation headers
let browser;
const scratch = mkdtempSync(join(tmpdir(), 'quorvane-web-test-'));

async function startServer(extra) {
  const server = spawn('python3', [join(root, 'web/serve.py'), '--port', '0', '--folder', site, ...extra],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  servers.push(server);
  return new Promise((done, fail) => {
    server.stdout.once('data', (data) => done(String(data).trim()));
    server.once('exit', (code) => fail(new Error(`the server ended with ${code}`)));
  });
}

before(async () => {
  address = await startServer([]);
  plainAddress = await startServer(['--no-isolation']);
  browser = await puppeteer.launch({ executablePath: browserPath, headless: true,
    args: ['--no-sandbox', '--disable-gpu'] });
});

after(async () => {
  await browser?.close();
  for (const server of servers) server.kill();
});

// quorvane-render's picture of the same scene, with the page's texture, as RGB rows.
function nativePicture(name, args) {
  const out = join(scratch, `${name}.bmp`);
  execFileSync(renderer, [...args, '--texture', join(site, 'TEXTURE.bmp'), '--quiet', '--out', out]);
  return readBmp24(out);
}

async function openPage(fragment = '', at = address) {
  const page = await browser.newPage();
  // Wide enough for the panel and the picture side by side.
  await page.setViewport({ width: 1100, height: 850 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(`${at}${fragment}`);
  await waitForRenders(page, 1);
  return { page, problems };
}

async function waitForRenders(page, count) {
  await page.waitForFunction((n) => Number(document.body.dataset.renders ?? 0) >= n,
    { timeout: kRenderTimeoutMs }, count);
}

async function renders(page) {
  return page.evaluate(() => Number(document.body.dataset.renders ?? 0));
}

// The canvas as RGB rows.
async function canvasPicture(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return btoa(text);
  });
  return new Uint8Array(Buffer.from(base64, 'base64'));
}

// The pictures must be the same bytes; a failure says how many pixels differ.
async function assertSamePicture(page, native) {
  const drawn = await canvasPicture(page);
  assert.equal(drawn.length, native.rgb.length, 'the picture sizes differ');
  let differing = 0;
  for (let i = 0; i < drawn.length; i += 3) {
    if (drawn[i] !== native.rgb[i] || drawn[i + 1] !== native.rgb[i + 1] || drawn[i + 2] !== native.rgb[i + 2]) ++differing;
  }
  assert.equal(differing, 0, `${differing} pixels differ from quorvane-render's picture`);
}

const field = (page, name) => page.$eval(`[name="${name}"]`, (input) => input.value);

async function typeInto(page, name, text) {
  await page.$eval(`[name="${name}"]`, (input, value) => { input.value = value; }, text);
}

test('the default scene and two examples are drawn as quorvane-render draws them, by both builds', async () => {
  for (const [at, threaded] of [[address, true], [plainAddress, false]]) {
    const { page, problems } = await openPage('', at);
    assert.equal(await page.evaluate(() => quorvanePage.threaded()), threaded, at);
    if (threaded) {
      const threads = await page.evaluate(() => quorvanePage.timings[0].threads);
      assert.equal(threads, Math.min(8, await page.evaluate(() => navigator.hardwareConcurrency)));
    }
    await assertSamePicture(page, nativePicture('default', []));
    for (const example of ['moebius', 'klein']) {
      const before = await renders(page);
      await page.select('#examples', example);
      await waitForRenders(page, before + 1);
      await assertSamePicture(page, nativePicture(example, ['--example', example]));
    }
    assert.deepEqual(problems, [], at);
    await page.close();
  }
});

test('a bad field or expression shows the desktop\'s error box', async () => {
  const { page } = await openPage();
  const cases = [
    { name: 'x', text: 'sin(r', caption: 'Error', message: 'Chybny vyraz',
      explanation: 'x(r,s): the parentheses do not pair up' },
    { name: 'z', text: 'sqrt(r)', caption: 'Error', message: 'Záporný argument odmocniny',
      explanation: 'z(r,s): square root of a negative number at r = -3.14, s = -3.14' },
    { name: 'r-max', text: 'abc', caption: 'Error', message: 'Upper limit of r: "abc" is not a number',
      explanation: '' },
  ];
  for (const c of cases) {
    const original = await field(page, c.name);
    await typeInto(page, c.name, c.text);
    await page.click('#start');
    await page.waitForSelector('#error-box[open]', { timeout: kRenderTimeoutMs });
    const shown = await page.evaluate(() => ({
      caption: document.getElementById('error-caption').textContent,
      message: document.getElementById('error-text').textContent,
      explanation: document.getElementById('error-explanation').textContent,
    }));
    assert.deepEqual(shown, { caption: c.caption, message: c.message, explanation: c.explanation }, c.text);
    await page.click('#error-box button');
    await typeInto(page, c.name, original);
  }
  await page.close();
});

test('a drag turns the view: the angle fields follow and the picture is theirs', async () => {
  const { page } = await openPage();
  const box = await (await page.$('#picture')).boundingBox();
  // The canvas is shown at its own size: one screen pixel is one picture pixel.
  assert.equal(await page.$eval('#picture', (canvas) => canvas.clientWidth), 500);
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  const before = await renders(page);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + 40, y + 20, { steps: 4 });
  await page.mouse.up();
  // 0.5 degrees per pixel: right by 40 turns the eye 20 degrees back, down by 20 raises it by 10.
  assert.equal(await field(page, 'alfa-view'), '40.00');
  assert.equal(await field(page, 'beta-view'), '40.00');
  // The newest change is drawn once the ones before it are done.
  await page.waitForFunction(() => document.getElementById('start').disabled === false);
  await waitForRenders(page, before + 1);
  await page.waitForFunction(() => quorvanePage.idle(), { timeout: kRenderTimeoutMs });
  await assertSamePicture(page, nativePicture('turned', ['--alfa-view', '40.00', '--beta-view', '40.00']));
  await page.close();
});

test('a share link opens its scene and draws it', async () => {
  const { page: first } = await openPage();
  await first.select('#examples', 'sphere');
  await waitForRenders(first, 2);
  await typeInto(first, 'alfa-view', '100');
  const link = await first.evaluate(() => quorvanePage.shareLink());
  await first.close();
  assert.match(link, /#scene=[A-Za-z0-9_-]+$/);

  const { page } = await openPage(link.slice(link.indexOf('#')));
  assert.equal(await field(page, 'x'), '5*cos(s)*cos(r)');
  assert.equal(await field(page, 'alfa-view'), '100');
  await assertSamePicture(page, nativePicture('shared', ['--example', 'sphere', '--alfa-view', '100']));
  await page.close();
});

test('a scene file saved by quorvane-render opens and is drawn as quorvane-render draws it', async () => {
  const args = ['--example', 'dini', '--alfa-view', '45', '--background', '#203040'];
  const sceneFile = join(scratch, 'dini.json');
  const native = nativePicture('dini-file', [...args, '--save-scene', sceneFile]);
  const { page } = await openPage();
  const input = await page.$('#open-scene');
  await input.uploadFile(sceneFile);
  await waitForRenders(page, 2);
  assert.equal(await field(page, 'alfa-view'), '45');
  assert.equal(await page.$eval('#background', (colour) => colour.value), '#203040');
  await assertSamePicture(page, native);
  await page.close();
});

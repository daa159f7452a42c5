// The web page in Debian's Chromium, headless: its pictures against quorvane-render's, the
// error box, the drag, undo and redo, the share link and scene files both ways. The page is served from the loopback interface
// by web/serve.py out of the folder scripts/web.sh built: cross-origin isolated (the threaded
// build draws) and, for the pictures, also as a plain static host (the single-thread build).
//
//   QUORVANE_SITE=build-web/site QUORVANE_RENDER=build/bin/quorvane-render node --test page.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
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
function nativePicture(name, args, texture = ['--texture', join(site, 'TEXTURE.bmp')]) {
  const out = join(scratch, `${name}.bmp`);
  execFileSync(renderer, [...args, ...texture, '--quiet', '--out', out]);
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

test('a share link opens its scene and draws it, and so does a link of the first format', async () => {
  const { page: first } = await openPage();
  await first.select('#examples', 'sphere');
  await waitForRenders(first, 2);
  await typeInto(first, 'alfa-view', '100');
  const link = await first.evaluate(() => quorvanePage.shareLink());
  await first.close();
  assert.match(link, /#scene=[A-Za-z0-9_-]+$/);
  const fragment = link.slice(link.indexOf('#'));
  const linked = JSON.parse(Buffer.from(fragment.slice('#scene='.length), 'base64url').toString());
  assert.ok(linked.version >= 2, 'the scene file format of the desktop');
  assert.deepEqual(linked.surfaces[0].texture, { bundled: 'TEXTURE.bmp' });

  const { page } = await openPage(fragment);
  assert.equal(await field(page, 'x'), '5*cos(s)*cos(r)');
  assert.equal(await field(page, 'alfa-view'), '100');
  await assertSamePicture(page, nativePicture('shared', ['--example', 'sphere', '--alfa-view', '100']));
  // The link is where Undo stops.
  assert.equal(await page.$eval('#undo', (button) => button.disabled), true);
  await page.close();

  // A link written before the scene model: the sixteen texts under "fields".
  const old = { format: 'quorvane-scene', version: 1, fields: { z: '3*sin(s)', 'beta-view': '50' } };
  const { page: oldPage } = await openPage(`#scene=${Buffer.from(JSON.stringify(old)).toString('base64url')}`);
  assert.equal(await field(oldPage, 'z'), '3*sin(s)');
  await assertSamePicture(oldPage, nativePicture('old-link', ['--z', '3*sin(s)', '--beta-view', '50']));
  await oldPage.close();
});

test('Undo and Redo step through the examples and the drags, and the picture follows', async () => {
  const { page } = await openPage();
  const undoable = () => page.$eval('#undo', (button) => !button.disabled);
  assert.equal(await undoable(), false, 'nothing to undo on opening');
  await page.select('#examples', 'sphere');
  await waitForRenders(page, 2);
  const box = await (await page.$('#picture')).boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x - 20, y - 10, { steps: 5 });
  await page.mouse.up();
  await page.waitForFunction(() => quorvanePage.idle(), { timeout: kRenderTimeoutMs });
  const dragged = [await field(page, 'alfa-view'), await field(page, 'beta-view')];
  const sphere = ['--example', 'sphere'];

  // The whole drag is one step.
  let before = await renders(page);
  await page.click('#undo');
  await waitForRenders(page, before + 1);
  await page.waitForFunction(() => quorvanePage.idle(), { timeout: kRenderTimeoutMs });
  const example = await page.evaluate(() => quorvanePage.state().document.fields);
  assert.notDeepEqual([example['alfa-view'], example['beta-view']], dragged);
  await assertSamePicture(page, nativePicture('undone', sphere));

  before = await renders(page);
  await page.focus('#picture');
  await page.keyboard.down('Control');
  await page.keyboard.down('Shift');
  await page.keyboard.press('KeyZ');
  await page.keyboard.up('Shift');
  await page.keyboard.up('Control');
  await waitForRenders(page, before + 1);
  await page.waitForFunction(() => quorvanePage.idle(), { timeout: kRenderTimeoutMs });
  assert.deepEqual([await field(page, 'alfa-view'), await field(page, 'beta-view')], dragged);
  await assertSamePicture(page, nativePicture('redone', [...sphere, '--alfa-view', dragged[0], '--beta-view', dragged[1]]));

  // Back past the example to the start-up scene, and no further.
  await page.click('#undo');
  await page.click('#undo');
  assert.equal(await field(page, 'x'), 'sin(r)*(4+2*cos(s))');
  assert.equal(await undoable(), false);
  assert.equal(await page.$eval('#redo', (button) => button.disabled), false);
  await page.waitForFunction(() => quorvanePage.idle(), { timeout: kRenderTimeoutMs });
  await assertSamePicture(page, nativePicture('undone-twice', []));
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
  // The file names the texture by where it lay on this machine, which the page cannot read.
  assert.match(await page.$eval('#notes', (notes) => notes.textContent),
    /TEXTURE\.bmp does not exist; the bundled texture is used in its place\./);
  await assertSamePicture(page, native);
  await page.close();
});

test('a scene file saved by the page opens in quorvane-render and draws the same picture', async () => {
  const { page } = await openPage();
  const folder = mkdtempSync(join(scratch, 'downloads-'));
  const client = await browser.target().createCDPSession();
  await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await page.select('#examples', 'enneper');
  await waitForRenders(page, 2);
  await typeInto(page, 'beta-view', '35');
  await page.$eval('#option-light_both_sides', (box) => { box.checked = !box.checked; });
  await page.click('#start');
  await waitForRenders(page, 3);
  await page.click('#save-scene');
  const saved = join(folder, 'scene.json');
  for (let tries = 0; tries < 100 && !existsSync(saved); ++tries) await new Promise((done) => setTimeout(done, 100));
  const document = JSON.parse(readFileSync(saved, 'utf8'));
  assert.ok(document.version >= 2, 'the scene file format of the desktop');
  assert.equal(document.fields['beta-view'], '35');
  assert.deepEqual(document.surfaces[0].texture, { bundled: 'TEXTURE.bmp' });
  // quorvane-render finds the bundled texture itself.
  await assertSamePicture(page, nativePicture('page-scene', ['--scene', saved], []));
  await page.close();
});

test('a picked texture draws as quorvane-render draws with it, and a scene naming it finds it', async () => {
  // Any picture will do: one quorvane-render drew, under a name of the user's.
  const picked = join(scratch, 'stone.bmp');
  execFileSync(renderer, ['--example', 'seashell', '--texture', join(site, 'TEXTURE.bmp'), '--quiet', '--out', picked]);
  const { page } = await openPage();
  await (await page.$('#texture-file')).uploadFile(picked);
  await page.waitForFunction(() => quorvanePage.state().document.surfaces[0].texture?.file === 'stone.bmp');
  assert.match(await page.$eval('#texture-name', (name) => name.textContent), /^stone\.bmp \(500 × 500\)$/);
  await page.click('#start');
  await waitForRenders(page, 2);
  await assertSamePicture(page, nativePicture('picked', [], ['--texture', picked]));

  // A scene file beside the picture names it by its name alone: opened, it finds the picture
  // the page was given; Undo goes back to the bundled texture.
  const scene = join(scratch, 'beside.json');
  execFileSync(renderer, ['--example', 'torus', '--alfa-view', '20', '--texture', picked, '--quiet', '--save-scene', scene]);
  assert.deepEqual(JSON.parse(readFileSync(scene, 'utf8')).surfaces[0].texture, { file: 'stone.bmp' });
  await (await page.$('#open-scene')).uploadFile(scene);
  await waitForRenders(page, 3);
  assert.equal(await page.$eval('#notes', (notes) => notes.textContent), '');
  await assertSamePicture(page, nativePicture('beside', ['--example', 'torus', '--alfa-view', '20'], ['--texture', picked]));
  await page.click('#undo');
  await page.click('#undo');
  assert.deepEqual(await page.evaluate(() => quorvanePage.state().document.surfaces[0].texture), { bundled: 'TEXTURE.bmp' });

  // A further surface with a picture of its own: drawn with it, not with the first one's.
  const twoSurfaces = JSON.parse(readFileSync(scene, 'utf8'));
  twoSurfaces.surfaces[0].texture = { bundled: 'TEXTURE.bmp' };
  twoSurfaces.surfaces.push({ ...twoSurfaces.surfaces[0], x: '2*cos(s)*cos(r)', y: '2*sin(s)*cos(r)', z: '2*sin(r)+1',
    'r-min': '-1.5708', 'r-max': '1.5708', 's-min': '0', 's-max': '6.2832', texture: { file: 'stone.bmp' } });
  const twoScene = join(scratch, 'two-textures.json');
  writeFileSync(twoScene, JSON.stringify(twoSurfaces));
  const rendersBefore = await renders(page);
  await (await page.$('#open-scene')).uploadFile(twoScene);
  await waitForRenders(page, rendersBefore + 1);
  assert.equal(await page.$eval('#notes', (notes) => notes.textContent), '');
  await assertSamePicture(page, nativePicture('two-textures', ['--scene', twoScene], []));
  await page.close();
});

test('the grid fields set the first surface\'s grid: drawn as quorvane-render draws it, a bad side refused', async () => {
  const { page } = await openPage();
  assert.deepEqual([await field(page, 'grid-width'), await field(page, 'grid-height')], ['461', '304']);
  await typeInto(page, 'grid-width', '120');
  await typeInto(page, 'grid-height', '75');
  await page.click('#start');
  await waitForRenders(page, 2);
  assert.deepEqual(await page.evaluate(() => quorvanePage.state().document.surfaces[0].grid), [120, 75]);
  const folder = mkdtempSync(join(scratch, 'grid-'));
  const sceneFile = join(folder, 'grid.json');
  writeFileSync(sceneFile, JSON.stringify(await page.evaluate(() => quorvanePage.currentScene())));
  await assertSamePicture(page, nativePicture('grid', ['--scene', sceneFile], []));
  // The desktop draws the same grid at the same size: the native picture differs from the
  // default one, so the fields were not ignored.
  const fullGrid = nativePicture('grid-default', []);
  assert.notDeepEqual(Buffer.from(fullGrid.rgb), Buffer.from(await canvasPicture(page)));

  for (const bad of ['0', '2.5', 'many', '100001']) {
    await typeInto(page, 'grid-height', bad);
    await page.click('#start');
    await page.waitForSelector('#error-box[open]');
    assert.match(await page.$eval('#error-text', (text) => text.textContent),
      new RegExp(`^The grid's height must be a whole number from 1 to 100000, not "${bad}"$`));
    await page.$eval('#error-box', (dialog) => dialog.close());
    // Nothing changed: the document keeps its grid and the field shows it again.
    assert.deepEqual(await page.evaluate(() => quorvanePage.state().document.surfaces[0].grid), [120, 75]);
    assert.equal(await field(page, 'grid-height'), '75');
  }
  await page.click('#undo');
  assert.deepEqual([await field(page, 'grid-width'), await field(page, 'grid-height')], ['461', '304']);
  await page.close();
});

test('the document\'s named parameters get sliders whose movement is one undoable step and redraws', async () => {
  const scene = { format: 'quorvane-scene', version: 2, surfaces: [{ z: '2*a*sin(s)', texture: { bundled: 'TEXTURE.bmp' } }],
    parameters: [{ name: 'a', value: 1, min: 0, max: 2, step: 0.25 }, { name: 'b', value: 3, min: 1, max: 5, step: 1 }] };
  const { page } = await openPage(`#scene=${Buffer.from(JSON.stringify(scene)).toString('base64url')}`);
  const sliders = await page.$$eval('#parameters input[type=range]', (all) => all.map((s) => [s.name, s.min, s.max, s.step, s.value]));
  assert.deepEqual(sliders, [['parameter-a', '0', '2', '0.25', '1'], ['parameter-b', '1', '5', '1', '3']]);
  // Dragged from the middle to the right end: many moves, one step, the picture following.
  const box = await (await page.$('[name="parameter-a"]')).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width + 20, box.y + box.height / 2, { steps: 6 });
  await page.mouse.up();
  const values = () => page.evaluate(() => quorvanePage.state().document.parameters.map((p) => p.value));
  assert.deepEqual(await values(), [2, 3]);
  await page.waitForFunction(() => quorvanePage.idle(), { timeout: kRenderTimeoutMs });
  await assertSamePicture(page, nativePicture('parameter', ['--z', '2*a*sin(s)', '--param', 'a=2']));
  await page.click('#undo');
  assert.deepEqual(await values(), [1, 3]);
  assert.equal(await page.$eval('[name="parameter-a"]', (slider) => slider.value), '1');
  assert.equal(await page.$eval('#undo', (button) => button.disabled), true, 'the whole drag was one step');
  await page.close();
});

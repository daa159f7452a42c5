// Draws scenes with the WebAssembly module under node and with quorvane-render, and counts
// the pixels that differ: the measurement behind the page's exactness.
//
//   node --no-experimental-fetch web/tools/compare-native.mjs SITE_FOLDER QUORVANE_RENDER [EXAMPLE...]
//
// With no example names: the default scene and every example the page offers.
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { readBmp24 } from './bmp.mjs';

const [site, renderer, ...wanted] = process.argv.slice(2);
globalThis.postMessage = () => {};  // the module's progress messages go nowhere here
const require = createRequire(import.meta.url);
const createQuorvane = require(resolve(site, 'quorvane.js'));
const module = await createQuorvane();
const call = (name, ret, types, args) => module.ccall(name, ret, types, args);
const session = call('qv_create', 'number', [], []);

// The bundled texture on both shelves: the session's (examples refer to it) and the
// renderer's.
const texture = readBmp24(join(site, 'TEXTURE.bmp'));
for (const forRenderer of [0, 1]) {
  const buffer = call('qv_texture_buffer', 'number', ['number', 'number', 'number', 'number'],
    [session, forRenderer, texture.width, texture.height]);
  module.HEAPU8.set(texture.rgb, buffer);
  call('qv_shelve_texture', 'number', ['number', 'number', 'string'], [session, forRenderer, '/bundled/TEXTURE.bmp']);
}

// Each scene as the page's session gives it: the start-up document and each example the
// page offers, as their scene file texts.
const documentOf = (reply) => JSON.stringify(JSON.parse(reply).document);
const examples = JSON.parse(call('qv_examples', 'string', ['number'], [session]));
const cases = [{ name: 'default', scene: documentOf(call('qv_start_default', 'string', ['number'], [session])), args: [] },
  ...examples.map((e) => ({ name: e.name, args: ['--example', e.name],
    scene: documentOf(call('qv_example', 'string', ['number', 'string'], [session, e.name])) }))]
  .filter((c) => wanted.length === 0 || wanted.includes(c.name));

const scratch = mkdtempSync(join(tmpdir(), 'quorvane-compare-'));
let differing = 0;
const ratios = [];  // the module's render time over quorvane-render's, one thread each
for (const c of cases) {
  const began = performance.now();
  const reply = JSON.parse(call('qv_render', 'string', ['number', 'string'],
    [session, c.scene]));
  const webMs = performance.now() - began;
  const size = call('qv_picture_size', 'number', ['number'], [session]);
  const rgba = module.HEAPU8.subarray(call('qv_picture_rgba', 'number', ['number'], [session]));
  const out = join(scratch, `${c.name}.bmp`);
  const stats = JSON.parse(execFileSync(renderer, [...c.args, '--texture', join(site, 'TEXTURE.bmp'),
    '--threads', '1', '--quiet', '--stats', '--out', out]));
  const nativeMs = stats.walk_ms + stats.sort_ms + stats.paint_ms;
  const wasmRenderMs = reply.walk_ms + reply.sort_ms + reply.paint_ms;
  ratios.push(wasmRenderMs / nativeMs);
  const native = readBmp24(out);
  let pixels = 0;
  for (let i = 0; i < size * size; ++i) {
    if (rgba[4 * i] !== native.rgb[3 * i] || rgba[4 * i + 1] !== native.rgb[3 * i + 1] ||
        rgba[4 * i + 2] !== native.rgb[3 * i + 2]) ++pixels;
  }
  if (pixels > 0) ++differing;
  console.log(`${c.name.padEnd(12)} ${String(pixels).padStart(6)} pixels differ  ` +
    `render: wasm ${wasmRenderMs.toFixed(0)} ms (call ${webMs.toFixed(0)}), native ` +
    `${nativeMs.toFixed(0)} ms  error ${JSON.stringify(reply.error)}`);
}
console.log(`${differing} of ${cases.length} pictures differ; wasm / native render time, median ` +
  `${[...ratios].sort((a, b) => a - b)[Math.floor(ratios.length / 2)].toFixed(2)}`);

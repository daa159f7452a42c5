// The web build's render against quorvane-render's in processor time, scene by scene, side
// by side in one run: the single-thread module under node draws each scene whole (another
// scene drawn between, so that every measured render walks afresh), and quorvane-render
// --threads 1 draws the same scene file as F frames of one process (--t 0:0: every frame
// walked afresh, nothing written), its start-up taken out by a run of one frame. Processor
// time is far steadier than wall time on a shared machine. Prints each scene's medians and
// their ratio, and the median ratio.
//
//   node --no-experimental-fetch web/tools/bench-cpu.mjs SITE QUORVANE_RENDER [ROUNDS] [SCENE...]
//
// SCENE: default or an example's name; without any, the default scene and every example.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { readBmp24 } from './bmp.mjs';

const [site, renderer, roundsText, ...wanted] = process.argv.slice(2);
const rounds = Number(roundsText ?? 5);
const kFrames = 6;  // quorvane-render's frames per process
globalThis.postMessage = () => {};  // the module's progress messages go nowhere here
const require = createRequire(import.meta.url);
const module = await require(resolve(site, 'quorvane.js'))();
const call = (name, ret, types, args) => module.ccall(name, ret, types, args);
const session = call('qv_create', 'number', [], []);
const texture = readBmp24(join(site, 'TEXTURE.bmp'));
for (const forRenderer of [0, 1]) {
  const buffer = call('qv_texture_buffer', 'number', ['number', 'number', 'number', 'number'],
    [session, forRenderer, texture.width, texture.height]);
  module.HEAPU8.set(texture.rgb, buffer);
  call('qv_shelve_texture', 'number', ['number', 'number', 'string'], [session, forRenderer, '/bundled/TEXTURE.bmp']);
}
const documentOf = (reply) => JSON.parse(reply).document;
const scenes = [['default', documentOf(call('qv_start_default', 'string', ['number'], [session]))],
  ...JSON.parse(call('qv_examples', 'string', ['number'], [session])).map((e) =>
    [e.name, documentOf(call('qv_example', 'string', ['number', 'string'], [session, e.name]))])]
  .filter(([name]) => wanted.length === 0 || wanted.includes(name));

function wasmRenderMs(documentText) {
  const before = process.cpuUsage();
  const reply = JSON.parse(call('qv_render', 'string', ['number', 'string'], [session, documentText]));
  const used = process.cpuUsage(before);
  if (reply.error) throw new Error(JSON.stringify(reply.error));
  return (used.user + used.system) / 1000;
}

// The processor time of a child process run through the shell, from its `times`.
function childCpuMs(args) {
  const quoted = [renderer, ...args].map((a) => `'${a.replace(/'/g, "'\\''")}'`).join(' ');
  const lines = execFileSync('bash', ['-c', `${quoted} >/dev/null; times`], { encoding: 'utf8' }).trim().split('\n');
  const [user, system] = lines.at(-1).split(' ').map((t) => {
    const [, minutes, seconds] = t.match(/^(\d+)m([\d.]+)s$/);
    return Number(minutes) * 60000 + Number(seconds) * 1000;
  });
  return user + system;
}

const scratch = mkdtempSync(join(tmpdir(), 'quorvane-bench-'));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ratios = [];
for (const [index, [name, document]] of scenes.entries()) {
  const text = JSON.stringify(document);
  const sceneFile = join(scratch, `${name}.json`);
  writeFileSync(sceneFile, text);
  const nativeArgs = (frames) => ['--scene', sceneFile, '--texture', join(site, 'TEXTURE.bmp'), '--threads', '1',
    '--quiet', '--stats', '--frames', String(frames), '--t', '0:0'];
  const other = JSON.stringify(scenes[(index + 1) % scenes.length][1]);
  const times = { wasm: [], native: [] };
  for (let round = 0; round < rounds; ++round) {
    call('qv_render', 'string', ['number', 'string'], [session, other]);
    times.wasm.push(wasmRenderMs(text));
    times.native.push((childCpuMs(nativeArgs(kFrames)) - childCpuMs(nativeArgs(1))) / (kFrames - 1));
  }
  const ratio = median(times.wasm) / median(times.native);
  ratios.push(ratio);
  console.log(`${name.padEnd(15)} wasm ${median(times.wasm).toFixed(0).padStart(5)} ms  native ` +
    `${median(times.native).toFixed(0).padStart(5)} ms  wasm/native ${ratio.toFixed(2)}`);
}
rmSync(scratch, { recursive: true });
console.log(`median wasm/native over ${ratios.length} scenes: ${median(ratios).toFixed(2)}`);

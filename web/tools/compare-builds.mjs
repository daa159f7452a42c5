// Two builds of the single-thread module side by side in one node process: the default
// scene and every example the page offers drawn by each in turn, several rounds, with the
// processor time of each render (steadier than the wall time on a shared machine) and the
// pixels of the two pictures compared. Prints the median per scene and build and their ratio.
//
//   node --no-experimental-fetch web/tools/compare-builds.mjs SITE_A SITE_B [ROUNDS]
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { readBmp24 } from './bmp.mjs';

const [siteA, siteB, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText ?? 3);
globalThis.postMessage = () => {};  // the module's progress messages go nowhere here
const require = createRequire(import.meta.url);

async function open(site) {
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
  const documentOf = (reply) => JSON.stringify(JSON.parse(reply).document);
  const scenes = [['default', documentOf(call('qv_start_default', 'string', ['number'], [session]))],
    ...JSON.parse(call('qv_examples', 'string', ['number'], [session])).map((e) =>
      [e.name, documentOf(call('qv_example', 'string', ['number', 'string'], [session, e.name]))])];
  // A fresh renderer for each render would take new tables; a changed scene makes the kept
  // walk go, so each render is whole (walk, sort, paint), as the page's first picture.
  const render = (scene) => {
    const before = process.cpuUsage();
    const reply = JSON.parse(call('qv_render', 'string', ['number', 'string'], [session, scene]));
    const used = process.cpuUsage(before);
    if (reply.error) throw new Error(JSON.stringify(reply.error));
    const at = call('qv_picture_rgba', 'number', ['number'], [session]);
    return { ms: (used.user + used.system) / 1000, walkSortPaint: reply.walk_ms + reply.sort_ms + reply.paint_ms,
      rgba: module.HEAPU8.slice(at, at + 500 * 500 * 4) };
  };
  return { scenes, render };
}

const a = await open(siteA);
const b = await open(siteB);
const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
const ratios = [];
for (const [index, [name, scene]] of a.scenes.entries()) {
  const times = { a: [], b: [] };
  let differing = 0;
  for (let round = 0; round < rounds; ++round) {
    // Another scene between, so that each render walks afresh.
    const other = a.scenes[(index + 1) % a.scenes.length][1];
    a.render(other);
    b.render(other);
    const first = a.render(scene);
    const second = b.render(b.scenes[index][1]);
    times.a.push(first.ms);
    times.b.push(second.ms);
    if (round === 0) for (let i = 0; i < first.rgba.length; ++i) if (first.rgba[i] !== second.rgba[i]) ++differing;
  }
  const ratio = median(times.b) / median(times.a);
  ratios.push(ratio);
  console.log(`${name.padEnd(13)} A ${median(times.a).toFixed(0).padStart(5)} ms  B ${median(times.b).toFixed(0).padStart(5)} ms  ` +
    `B/A ${ratio.toFixed(2)}  bytes differing ${differing}`);
}
console.log(`median B/A over ${ratios.length} scenes: ${median(ratios).toFixed(2)}`);

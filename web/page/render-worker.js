// The page's renderer, off the page's thread: it holds the WebAssembly session, decodes
// textures and draws scenes, posting the gauge, pictures drawn so far and each result.
//
// From the page: {kind: 'stop-flag', flag: Int32Array on shared memory}
//                {kind: 'texture', blob} | {kind: 'texture', url}
//                {kind: 'render', id, scene (a scene document)}
// To the page:   {kind: 'ready', threaded}, {kind: 'texture', width, height} or {kind: 'texture', error}
//                {kind: 'progress', visible, percent}, {kind: 'partial', width, height, rgba}
//                {kind: 'done', id, reply, width, height, rgba}
//
// Where the page is cross-origin isolated (shared memory allowed) the threaded build draws,
// with a thread per core; elsewhere the single-thread build. Their pictures are the same.
const threaded = globalThis.crossOriginIsolated === true;
const moduleScript = threaded ? 'quorvane-threads.js' : 'quorvane.js';
importScripts(moduleScript);

let quorvane = null;
let session = 0;
let stopFlag = null;

// The render asks this between its steps; the page sets the flag in shared memory, which is
// read here while the worker is busy (messages wait until the render returns).
globalThis.quorvaneStopRequested = () => stopFlag !== null && Atomics.load(stopFlag, 0) !== 0;

// The texture's pixels as the browser decodes them, without colour management, as red,
// green, blue bytes.
async function decodeTexture(blob) {
  const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  const rgb = new Uint8Array(bitmap.width * bitmap.height * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return { width: bitmap.width, height: bitmap.height, rgb };
}

// Fetched and decoded as soon as asked, while the module is still compiling; taken into
// the session in the order of the messages.
function readTexture(message) {
  return (async () => decodeTexture(message.blob ?? (await (await fetch(message.url)).blob())))();
}

async function takeTexture(reading) {
  try {
    const texture = await reading;
    const buffer = quorvane._qv_texture_buffer(session, texture.width, texture.height);
    if (buffer === 0) throw new Error(`a picture of ${texture.width} x ${texture.height} pixels is too large`);
    quorvane.HEAPU8.set(texture.rgb, buffer);
    quorvane._qv_take_texture(session);
    postMessage({ kind: 'texture', width: texture.width, height: texture.height });
  } catch (error) {
    postMessage({ kind: 'texture', error: String(error.message ?? error) });
  }
}

function render(message) {
  if (stopFlag !== null) Atomics.store(stopFlag, 0, 0);
  const reply = JSON.parse(quorvane.ccall('qv_render', 'string', ['number', 'string'], [session, JSON.stringify(message.scene)]));
  const size = quorvane._qv_picture_size(session);
  const at = quorvane._qv_picture_rgba(session);
  const rgba = quorvane.HEAPU8.slice(at, at + size * size * 4);
  postMessage({ kind: 'done', id: message.id, reply, width: size, height: size, rgba: rgba.buffer }, [rgba.buffer]);
}

// Messages are handled one after another, once the module is there: a texture is in place
// before the render after it.
// The threaded build's threads load the module's script by its address.
let queue = createQuorvane({ mainScriptUrlOrBlob: moduleScript }).then((module) => {
  quorvane = module;
  session = quorvane._qv_create();
  postMessage({ kind: 'ready', threaded });
});
onmessage = (event) => {
  const message = event.data;
  const reading = message.kind === 'texture' ? readTexture(message) : null;
  // A failed reading is reported in its turn.
  reading?.catch(() => {});
  queue = queue.then(async () => {
    if (message.kind === 'stop-flag') stopFlag = message.flag;
    else if (message.kind === 'texture') await takeTexture(reading);
    else if (message.kind === 'render') render(message);
  });
};


// The page's renderer, off the page's thread: it holds the WebAssembly renderer with its
// shelf of textures and draws scene documents, posting the gauge, pictures drawn so far and
// each result.
//
// From the page: {kind: 'stop-flag', flag: Int32Array on shared memory}
//                {kind: 'texture', path, width, height, rgb (red, green, blue bytes)}
//                {kind: 'render', id, scene (the scene file's JSON text)}
// To the page:   {kind: 'ready', threaded}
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
const kForRenderer = 1;  // the shelf of the module's renderer, not of a page session

// The render asks this between its steps; the page sets the flag in shared memory, which is
// read here while the worker is busy (messages wait until the render returns).
globalThis.quorvaneStopRequested = () => stopFlag !== null && Atomics.load(stopFlag, 0) !== 0;

function shelve(message) {
  const buffer = quorvane._qv_texture_buffer(session, kForRenderer, message.width, message.height);
  if (buffer === 0) return;  // the page refused it already
  quorvane.HEAPU8.set(message.rgb, buffer);
  quorvane.ccall('qv_shelve_texture', 'number', ['number', 'number', 'string'], [session, kForRenderer, message.path]);
}

function render(message) {
  if (stopFlag !== null) Atomics.store(stopFlag, 0, 0);
  const reply = JSON.parse(quorvane.ccall('qv_render', 'string', ['number', 'string'], [session, message.scene]));
  const size = quorvane._qv_picture_size(session);
  const at = quorvane._qv_picture_rgba(session);
  const rgba = quorvane.HEAPU8.slice(at, at + size * size * 4);
  postMessage({ kind: 'done', id: message.id, reply, width: size, height: size, rgba: rgba.buffer }, [rgba.buffer]);
}

// Messages are handled one after another, once the module is there: a texture is on the
// shelf before the render after it.
// The threaded build's threads load the module's script by its address.
let queue = createQuorvane({ mainScriptUrlOrBlob: moduleScript }).then((module) => {
  quorvane = module;
  session = quorvane._qv_create();
  postMessage({ kind: 'ready', threaded });
});
onmessage = (event) => {
  const message = event.data;
  queue = queue.then(() => {
    if (message.kind === 'stop-flag') stopFlag = message.flag;
    else if (message.kind === 'texture') shelve(message);
    else if (message.kind === 'render') render(message);
  });
};

// The page: the panel's fields, the examples, Start with its gauge, the picture and its
// drag and wheel, Undo and Redo, textures, scene files, the picture saved and the share
// link. The scene is the scene model's document, held by an app::Session in the page's own
// copy of the module (web/src/PageSession.h): every edit goes through it, and the page shows
// the document it returns, as the scene file's JSON. A worker draws that JSON
// (render-worker.js). Members of the document the page has no control for are carried
// through untouched.
const kSurfaceFields = ['x', 'y', 'z', 'r-min', 'r-max', 's-min', 's-max'];
const kSceneFields = ['x1', 'x2', 'y1', 'y2', 'alfa-view', 'beta-view', 'dist', 'alfa-light', 'beta-light'];
const kViewFields = ['alfa-view', 'beta-view', 'dist', 'alfa-light', 'beta-light'];
const kDegreesPerPixel = 0.5;  // a drag turns the view by this much per pixel
const kWheelFactor = 0.9;      // a wheel notch towards the picture moves the eye this much closer
const kNearestDistance = 0.1;
const kShareKey = 'scene=';
// The grid's sides, as the scene file allows them (core/scene/SceneLimits.h).
const kMinGridSide = 1;
const kMaxGridSide = 100000;
const kGridFields = ['grid-width', 'grid-height'];
// Where the module keeps the page's files and the bundled texture (web/src/TextureShelf.h).
const kFilesFolder = '/files';
const kBundledTexturePath = '/bundled/TEXTURE.bmp';
const kSharedSceneName = 'shared-scene.json';

const $ = (id) => document.getElementById(id);
const panel = $('panel');
const canvas = $('picture');
const context2d = canvas.getContext('2d');

let tools = null;      // the module on the page's thread: the session
let toolsSession = 0;
let state = null;      // the session's last reply: {document, undo, redo, texture, file}
let worker = null;
let workerReady = null;
let workerIsReady = false;
let stopFlag = null;   // shared with the worker where the page is cross-origin isolated
let threadedBuild = false;  // whether the worker draws with the threaded build
const textures = new Map();  // path -> {width, height, rgb}: every texture decoded, for the worker
let options = [];      // [{key, text}] in the desktop's menu order
let running = null;    // {id, start} of the render in the worker
let waiting = null;    // the newest view change waiting for it
let nextId = 1;
let startTexts = null; // the view and light of the last Start
const timings = [];    // what each finished render took, for the measurements

function callTools(name, ...args) {
  const types = args.map((a) => (typeof a === 'number' ? 'number' : 'string'));
  return tools.ccall(name, 'string', ['number', ...types], [toolsSession, ...args]);
}
const askTools = (name, ...args) => JSON.parse(callTools(name, ...args));

// ---- The error box, as the desktop's: a caption, the message and the English line below.
function showError(box) {
  const [first, ...rest] = box.text.split('\n');
  $('error-caption').textContent = box.caption;
  $('error-text').textContent = first;
  $('error-explanation').textContent = rest.join('\n');
  const dialog = $('error-box');
  if (!dialog.open) dialog.showModal();
}

// ---- The document and the panel.
function hexOf(rgb) { return '#' + rgb.map((v) => v.toString(16).padStart(2, '0')).join(''); }
function rgbOf(hex) { return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)); }

function textureName(texture) {
  if (!texture) return 'no texture';
  const path = texture.bundled ?? texture.file;
  const size = textures.get(texture.bundled ? kBundledTexturePath : `${kFilesFolder}/${path}`);
  return size ? `${path} (${size.width} × ${size.height})` : path;
}

// Takes the session's reply: false (with the reason shown) where it is an error.
function takeState(reply) {
  if (reply.error) {
    showError(reply.error);
    return false;
  }
  state = reply;
  showDocument();
  if (reply.notes?.length) $('notes').textContent = reply.notes.join(' ');
  return true;
}

// Fills the panel from the document.
function showDocument() {
  const doc = state.document;
  for (const name of kSurfaceFields) panel.elements[name].value = doc.surfaces[0][name];
  for (const name of kSceneFields) panel.elements[name].value = doc.fields[name];
  kGridFields.forEach((name, side) => { panel.elements[name].value = String(doc.surfaces[0].grid[side]); });
  $('background').value = hexOf(doc.background);
  for (const { key } of options) $(`option-${key}`).checked = doc.options[key];
  $('texture-name').textContent = textureName(doc.surfaces[0].texture);
  $('undo').disabled = !state.undo;
  $('redo').disabled = !state.redo;
  $('start').disabled = !(state.texture && workerIsReady);
  showParameters(doc.parameters);
}

// The grid's sides as the fields have them, or null (with the reason shown and the
// document's sides put back) where one is not a whole number in range.
function gridOfPanel() {
  const sides = kGridFields.map((name) => panel.elements[name].value.trim());
  for (const [side, text] of sides.entries()) {
    const value = Number(text);
    if (!/^[0-9]+$/.test(text) || value < kMinGridSide || value > kMaxGridSide) {
      showError({ caption: 'Error', text: `The grid's ${side === 0 ? 'width' : 'height'} must be a whole ` +
        `number from ${kMinGridSide} to ${kMaxGridSide}, not "${text}"` });
      kGridFields.forEach((name, i) => { panel.elements[name].value = String(state.document.surfaces[0].grid[i]); });
      return null;
    }
  }
  return sides.map(Number);
}

// The document as the panel shows it: the session's, with the controls' values put in;
// null where a grid side is refused.
function documentOfPanel() {
  const doc = structuredClone(state.document);
  const grid = gridOfPanel();
  if (!grid) return null;
  doc.surfaces[0].grid = grid;
  for (const name of kSurfaceFields) doc.surfaces[0][name] = panel.elements[name].value;
  for (const name of kSceneFields) doc.fields[name] = panel.elements[name].value;
  doc.background = rgbOf($('background').value);
  for (const { key } of options) doc.options[key] = $(`option-${key}`).checked;
  for (const [index, slider] of parameterSliders().entries()) doc.parameters[index].value = Number(slider.value);
  return doc;
}

// Hands what the panel shows to the session when it differs from the document: one step.
function commitPanel() {
  const doc = documentOfPanel();
  if (!doc) return false;
  if (JSON.stringify(doc) === JSON.stringify(state.document)) return true;
  return takeState(askTools('qv_edit', JSON.stringify(doc)));
}

// The named parameters: a slider for each, built when the names change.
function parameterSliders() { return [...$('parameters').querySelectorAll('input[type=range]')]; }
function showParameters(parameters) {
  const box = $('parameters');
  const names = parameters.map((p) => p.name).join('\n');
  if (box.dataset.names !== names) {
    box.dataset.names = names;
    box.querySelectorAll('label').forEach((label) => label.remove());
    for (const p of parameters) {
      const label = document.createElement('label');
      const slider = Object.assign(document.createElement('input'),
        { type: 'range', min: p.min, max: p.max, step: p.step, name: `parameter-${p.name}` });
      label.append(`${p.name} `, slider, document.createElement('output'));
      box.append(label);
    }
  }
  box.hidden = parameters.length === 0;
  for (const [index, slider] of parameterSliders().entries()) {
    slider.value = parameters[index].value;
    slider.nextElementSibling.textContent = String(parameters[index].value);
  }
}

// The top of the window follows the left and right bounds and the bottom, as on the panel.
function followTop() {
  const doc = documentOfPanel();
  if (!doc) return;
  const top = askTools('qv_top_of_window', JSON.stringify(doc));
  if (top.error) showError({ caption: 'Error', text: top.error });
  else panel.elements['y2'].value = top.top;
  commitPanel();
}

// ---- Textures: decoded by the browser, without colour management, as red, green, blue
// bytes; put on the page's shelf (for the session) and sent to the worker's.
async function decodeTexture(blob) {
  const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const offscreen = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = offscreen.getContext('2d', { willReadFrequently: true });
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

function shelve(path, texture) {
  const buffer = tools._qv_texture_buffer(toolsSession, 0, texture.width, texture.height);
  if (buffer === 0) throw new Error(`a picture of ${texture.width} × ${texture.height} pixels is too large`);
  tools.HEAPU8.set(texture.rgb, buffer);
  tools.ccall('qv_shelve_texture', 'number', ['number', 'number', 'string'], [toolsSession, 0, path]);
  textures.set(path, texture);
  worker.postMessage({ kind: 'texture', path, ...texture });
}

async function loadTextureFile(file) {
  const path = `${kFilesFolder}/${file.name}`;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    shelve(path, await decodeTexture(new Blob([bytes])));
    // The file itself too: a scene file that names it finds it, as on the desktop.
    tools.FS.writeFile(path, bytes);
  } catch (error) {
    showError({ caption: 'quorvane', text: `The texture cannot be read: ${error.message ?? error}` });
    return;
  }
  commitPanel();
  takeState(askTools('qv_load_texture', path));
}

// ---- The worker.
function startWorker() {
  worker = new Worker('render-worker.js');
  workerIsReady = false;
  workerReady = new Promise((resolve) => {
    worker.onmessage = (event) => {
      const message = event.data;
      if (message.kind === 'ready') {
        threadedBuild = message.threaded;
        workerIsReady = true;
        if (state) $('start').disabled = !state.texture;
        resolve();
      }
      else if (message.kind === 'progress') showGauge(message.visible, message.percent);
      else if (message.kind === 'partial') showPicture(message);
      else if (message.kind === 'done') renderDone(message);
    };
  });
  if (globalThis.crossOriginIsolated) {
    stopFlag = new Int32Array(new SharedArrayBuffer(4));
    worker.postMessage({ kind: 'stop-flag', flag: stopFlag });
  }
  // A worker made again (after Stop without shared memory) gets every texture again.
  for (const [path, texture] of textures) worker.postMessage({ kind: 'texture', path, ...texture });
}

function showGauge(visible, percent) {
  $('gauge').hidden = !visible;
  $('gauge').value = Math.min(percent, 100);
}

function showPicture(message) {
  const image = new ImageData(new Uint8ClampedArray(message.rgba), message.width, message.height);
  context2d.putImageData(image, 0, 0);
}

// Draws the document: Start replaces whatever is drawing; a view change waits for the
// render in progress, only the newest one kept (the policy of the desktop's scheduler).
function requestRender({ start }) {
  const scene = JSON.stringify(state.document);
  if (running && !start) {
    waiting = scene;
    return;
  }
  if (running && start) stopRunning();
  const id = nextId++;
  running = { id, start, began: performance.now() };
  if (start) $('start').disabled = true;
  worker.postMessage({ kind: 'render', id, scene });
}

function renderDone(message) {
  if (!running || message.id !== running.id) return;
  const { start, began } = running;
  running = null;
  showPicture(message);
  showGauge(false, 0);
  const reply = message.reply;
  timings.push({ ...reply, page_ms: performance.now() - began, start });
  startup.first_picture ??= performance.now();
  $('status').textContent = reply.error ? '' :
    `${reply.records} cells, ${reply.triangles} triangles in ${reply.total_ms.toFixed(0)} ms` +
    (reply.stopped ? ' (stopped)' : '');
  if (start) $('start').disabled = !state.texture;
  document.body.dataset.renders = String(Number(document.body.dataset.renders ?? 0) + 1);
  if (waiting) {
    const scene = waiting;
    waiting = null;
    const id = nextId++;
    running = { id, start: false, began: performance.now() };
    worker.postMessage({ kind: 'render', id, scene });
    return;
  }
  if (reply.error) showError(reply.error);
}

function stopRunning() {
  waiting = null;
  if (!running) return;
  if (stopFlag) {
    Atomics.store(stopFlag, 0, 1);
    return;
  }
  // Without shared memory the worker cannot be asked while it draws: it is replaced and
  // the picture drawn so far stays on the canvas.
  worker.terminate();
  running = null;
  showGauge(false, 0);
  startWorker();
}

function start() {
  if (!commitPanel() || !state.texture) return;
  tools._qv_note_start(toolsSession);
  startTexts = Object.fromEntries(kViewFields.map((name) => [name, state.document.fields[name]]));
  requestRender({ start: true });
}

// A change that the picture shown should follow at once (an option, Undo, a slider): drawn
// as a change of the view once a Start has drawn.
function redrawShown() {
  if (startTexts !== null && state.texture) requestRender({ start: false });
}

function undoOrRedo(name) {
  commitPanel();
  if (takeState(askTools(name))) redrawShown();
}

// ---- Turning the view: each change is written into the fields, handed to the session and
// drawn; a drag is one undoable step.
function viewNumbers() {
  if (!commitPanel()) return null;
  const numbers = askTools('qv_view_numbers', JSON.stringify(state.document));
  if (numbers.error) {
    showError(numbers.error);
    return null;
  }
  return numbers;
}

function setField(name, value) {
  const text = askTools('qv_field_text', value).text;
  if (panel.elements[name].value === text) return false;
  panel.elements[name].value = text;
  return true;
}

let drag = null;
canvas.addEventListener('pointerdown', (event) => {
  if (event.button !== 0 || startTexts === null) return;
  const numbers = viewNumbers();
  if (!numbers) return;
  const light = event.shiftKey;
  drag = { x: event.clientX, y: event.clientY, light,
    alfa: light ? numbers.alfa_light : numbers.alfa_view,
    beta: light ? numbers.beta_light : numbers.beta_view };
  tools._qv_begin_gesture(toolsSession);
  canvas.setPointerCapture(event.pointerId);
});
function dragTo(event) {
  if (!drag) return;
  // Measured from the press, so that the angles do not drift with the fields' rounding;
  // a drag to the right moves the eye to the left, a drag down raises it.
  const scale = canvas.width / canvas.clientWidth;  // the picture's pixels per screen pixel
  let alfa = (drag.alfa - (event.clientX - drag.x) * scale * kDegreesPerPixel) % 360;
  if (alfa < 0) alfa += 360;
  const beta = Math.min(90, Math.max(-90, drag.beta + (event.clientY - drag.y) * scale * kDegreesPerPixel));
  const prefix = drag.light ? 'light' : 'view';
  let changed = setField(`alfa-${prefix}`, alfa);
  changed = setField(`beta-${prefix}`, beta) || changed;
  if (changed && commitPanel()) requestRender({ start: false });
}
function endDrag() {
  if (!drag) return;
  drag = null;
  tools._qv_end_gesture(toolsSession);
  takeState(askTools('qv_state'));
}
canvas.addEventListener('pointermove', dragTo);
canvas.addEventListener('pointerup', (event) => { dragTo(event); endDrag(); });
canvas.addEventListener('pointercancel', endDrag);
canvas.addEventListener('wheel', (event) => {
  event.preventDefault();
  if (event.deltaY === 0 || startTexts === null) return;
  const numbers = viewNumbers();
  if (!numbers) return;
  const notches = event.deltaY < 0 ? 1 : -1;  // towards the picture: closer
  let distance = numbers.dist * Math.pow(kWheelFactor, notches);
  if (distance < kNearestDistance) distance = Math.min(numbers.dist, kNearestDistance);
  if (setField('dist', distance) && commitPanel()) requestRender({ start: false });
}, { passive: false });
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') stopRunning();
  if (event.key === 'Home' && startTexts && document.activeElement === canvas) {
    for (const [name, text] of Object.entries(startTexts)) panel.elements[name].value = text;
    if (commitPanel()) requestRender({ start: false });
  }
  // Undo and Redo, where a text field does not take the keys for its own.
  const inText = document.activeElement?.tagName === 'INPUT' && document.activeElement.type === 'text';
  if ((event.ctrlKey || event.metaKey) && !inText && tools) {
    const key = event.key.toLowerCase();
    if (key === 'z' && !event.shiftKey) undoOrRedo('qv_undo');
    else if ((key === 'z' && event.shiftKey) || key === 'y') undoOrRedo('qv_redo');
    else return;
    event.preventDefault();
  }
});

// ---- Files, pictures and links.
function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The document's JSON in the address's fragment.
function shareLink() {
  commitPanel();
  const bytes = new TextEncoder().encode(JSON.stringify(state.document));
  const base64 = btoa(String.fromCharCode(...bytes)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  return `${location.origin}${location.pathname}#${kShareKey}${base64}`;
}

// The scene file text in the address's fragment, or null.
function sceneFromLink() {
  const fragment = location.hash.slice(1);
  if (!fragment.startsWith(kShareKey)) return null;
  try {
    const base64 = fragment.slice(kShareKey.length).replace(/-/g, '+').replace(/_/g, '/');
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    showError({ caption: 'Error', text: 'The link holds no scene' });
    return null;
  }
}

function openScene(name, text, startUp) {
  $('notes').textContent = '';
  return takeState(JSON.parse(tools.ccall('qv_open', 'string', ['number', 'string', 'string', 'number'],
    [toolsSession, name, text, startUp ? 1 : 0])));
}

$('save-scene').addEventListener('click', () => {
  if (!commitPanel()) return;
  const saved = askTools('qv_save', state.file || 'scene.json');
  if (saved.error) showError(saved.error);
  else download(new Blob([saved.text], { type: 'application/json' }), saved.name);
});
$('open-scene').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (file && openScene(file.name, await file.text(), false)) start();
});
$('save-picture').addEventListener('click', () => {
  canvas.toBlob((blob) => download(blob, 'picture.png'), 'image/png');
});
$('share').addEventListener('click', async () => {
  const link = shareLink();
  history.replaceState(null, '', link);
  try {
    await navigator.clipboard.writeText(link);
    $('status').textContent = 'The link to this scene is in the clipboard and the address bar.';
  } catch {
    $('status').textContent = 'The link to this scene is in the address bar.';
  }
});
$('texture-file').addEventListener('change', (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (file) loadTextureFile(file);
});
$('examples').addEventListener('change', (event) => {
  const name = event.target.value;
  event.target.value = '';
  commitPanel();
  if (name && takeState(askTools('qv_example', name))) start();
});
$('undo').addEventListener('click', () => undoOrRedo('qv_undo'));
$('redo').addEventListener('click', () => undoOrRedo('qv_redo'));
for (const name of ['x1', 'x2', 'y1']) panel.elements[name].addEventListener('change', followTop);
panel.addEventListener('change', (event) => {
  const name = event.target.name ?? '';
  if (['x1', 'x2', 'y1'].includes(name) || event.target.type === 'file') return;
  if (name.startsWith('parameter-')) {
    tools._qv_end_gesture(toolsSession);
    takeState(askTools('qv_state'));
    return;
  }
  if (commitPanel() && event.target.type === 'checkbox') redrawShown();
});
panel.addEventListener('input', (event) => {
  // A slider moved: one step for the whole movement, the picture following.
  if (!(event.target.name ?? '').startsWith('parameter-')) return;
  event.target.nextElementSibling.textContent = event.target.value;
  tools._qv_begin_gesture(toolsSession);
  if (commitPanel()) redrawShown();
});
panel.addEventListener('submit', (event) => { event.preventDefault(); start(); });
$('stop').addEventListener('click', stopRunning);
window.addEventListener('hashchange', () => {
  const text = sceneFromLink();
  if (text !== null && openScene(kSharedSceneName, text, false)) start();
});

// ---- Start-up: the worker, the bundled texture decoded while the modules compile, the
// session, the examples, the first picture.
const startup = {};   // milliseconds from opening the page to each step, for the measurements
async function main() {
  startWorker();
  workerReady.then(() => { startup.worker_module = performance.now(); });
  const bundled = fetch('TEXTURE.bmp').then((response) => response.blob()).then(decodeTexture);
  tools = await createQuorvane();
  startup.page_module = performance.now();
  toolsSession = tools._qv_create();
  for (const example of askTools('qv_examples')) $('examples').add(new Option(example.title, example.name));
  options = askTools('qv_options');
  for (const { key, text } of options) {
    const label = document.createElement('label');
    const box = Object.assign(document.createElement('input'), { type: 'checkbox', id: `option-${key}` });
    label.append(box, ` ${text}`);
    $('options').append(label);
  }
  try {
    shelve(kBundledTexturePath, await bundled);
  } catch (error) {
    showError({ caption: 'quorvane', text: `The bundled texture cannot be read: ${error.message ?? error}` });
  }
  startup.texture = performance.now();
  // The start-up scene first: a linked scene that names no texture keeps its texture.
  takeState(askTools('qv_start_default'));
  const linked = sceneFromLink();
  if (linked !== null) openScene(kSharedSceneName, linked, true);
  await workerReady;
  startup.render_asked = performance.now();
  start();
}

// What the tests and measurements read.
globalThis.quorvanePage = {
  timings, startup, threaded: () => threadedBuild, shareLink,
  currentScene: () => (commitPanel(), state.document), state: () => state,
  idle: () => !running && !waiting, ready: main(),
};

// The page: the panel's fields, the examples, Start with its gauge, the picture and its
// drag and wheel, textures, scene files, the picture saved and the share link. Scenes are
// kept as scene documents (the desktop's scene file format); the page's own copy of the
// module reads and writes them, and a worker draws them (render-worker.js).
const kFieldNames = ['x', 'y', 'z', 'r-min', 'r-max', 's-min', 's-max', 'x1', 'x2', 'y1', 'y2',
  'alfa-view', 'beta-view', 'dist', 'alfa-light', 'beta-light'];
const kDegreesPerPixel = 0.5;  // a drag turns the view by this much per pixel
const kWheelFactor = 0.9;      // a wheel notch towards the picture moves the eye this much closer
const kNearestDistance = 0.1;
const kShareKey = 'scene=';

const $ = (id) => document.getElementById(id);
const panel = $('panel');
const canvas = $('picture');
const context2d = canvas.getContext('2d');

let tools = null;      // the module on the page's thread: scene texts only
let toolsSession = 0;
let worker = null;
let workerReady = null;
let stopFlag = null;   // shared with the worker where the page is cross-origin isolated
let threadedBuild = false;  // whether the worker draws with the threaded build
let textureSource = { url: 'TEXTURE.bmp', name: 'TEXTURE.bmp' };
// The members of the scene that have no field: kept from the last scene opened.
let sceneRest = { texture_window: [461, 304], options: { light_both_sides: false, skip_undefined_cells: false } };
let running = null;    // {id, start} of the render in the worker
let waiting = null;    // the newest view change waiting for it
let nextId = 1;
let startTexts = null; // the view and light of the last Start
const timings = [];    // what each finished render took, for the measurements

function callTools(name, ...args) {
  const types = args.map((a) => (typeof a === 'number' ? 'number' : 'string'));
  return JSON.parse(tools.ccall(name, 'string', ['number', ...types], [toolsSession, ...args]));
}

// ---- The error box, as the desktop's: a caption, the message and the English line below.
function showError(box) {
  const [first, ...rest] = box.text.split('\n');
  $('error-caption').textContent = box.caption;
  $('error-text').textContent = first;
  $('error-explanation').textContent = rest.join('\n');
  const dialog = $('error-box');
  if (!dialog.open) dialog.showModal();
}

// ---- Scenes and the fields.
function hexOf(rgb) { return '#' + rgb.map((v) => v.toString(16).padStart(2, '0')).join(''); }
function rgbOf(hex) { return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)); }

function currentScene() {
  const fields = {};
  for (const name of kFieldNames) fields[name] = panel.elements[name].value;
  return {
    format: 'quorvane-scene', version: 1, fields,
    texture: textureSource.name ?? null,
    texture_window: sceneRest.texture_window,
    background: rgbOf($('background').value),
    options: { light_both_sides: $('light-both-sides').checked, skip_undefined_cells: $('skip-undefined').checked },
  };
}

// Fills the panel from a scene document; false (with the reason shown) when it is not one.
function applyScene(document) {
  const scene = callTools('qv_normalised_scene', JSON.stringify(document));
  if (scene.error) {
    showError({ caption: 'Error', text: scene.error });
    return false;
  }
  for (const name of kFieldNames) panel.elements[name].value = scene.fields[name];
  $('background').value = hexOf(scene.background);
  $('light-both-sides').checked = scene.options.light_both_sides;
  $('skip-undefined').checked = scene.options.skip_undefined_cells;
  sceneRest = { texture_window: scene.texture_window, options: scene.options };
  return true;
}

// The top of the window follows the left and right bounds and the bottom, as on the panel.
function followTop() {
  const top = callTools('qv_top_of_window', JSON.stringify(currentScene()));
  if (top.error) showError({ caption: 'Error', text: top.error });
  else panel.elements['y2'].value = top.top;
}

// ---- The worker.
function startWorker() {
  worker = new Worker('render-worker.js');
  workerReady = new Promise((resolve) => {
    worker.onmessage = (event) => {
      const message = event.data;
      if (message.kind === 'ready') {
        threadedBuild = message.threaded;
        resolve();
      }
      else if (message.kind === 'progress') showGauge(message.visible, message.percent);
      else if (message.kind === 'partial') showPicture(message);
      else if (message.kind === 'texture') textureTaken(message);
      else if (message.kind === 'done') renderDone(message);
    };
  });
  if (globalThis.crossOriginIsolated) {
    stopFlag = new Int32Array(new SharedArrayBuffer(4));
    worker.postMessage({ kind: 'stop-flag', flag: stopFlag });
  }
  worker.postMessage({ kind: 'texture', ...textureSource, name: undefined });
}

function textureTaken(message) {
  if (message.error) {
    showError({ caption: 'quorvane', text: `The texture cannot be read: ${message.error}` });
    return;
  }
  $('texture-name').textContent = `${textureSource.name} (${message.width} × ${message.height})`;
}

function showGauge(visible, percent) {
  $('gauge').hidden = !visible;
  $('gauge').value = Math.min(percent, 100);
}

function showPicture(message) {
  const image = new ImageData(new Uint8ClampedArray(message.rgba), message.width, message.height);
  context2d.putImageData(image, 0, 0);
}

// Draws a scene: Start replaces whatever is drawing; a view change waits for the render
// in progress, only the newest one kept.
function requestRender(scene, { start }) {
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
  if (start) $('start').disabled = false;
  document.body.dataset.renders = String(Number(document.body.dataset.renders ?? 0) + 1);
  if (waiting) {
    const next = waiting;
    waiting = null;
    requestRender(next, { start: false });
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
  if (running.start) $('start').disabled = false;
  running = null;
  showGauge(false, 0);
  startWorker();
}

function start() {
  const scene = currentScene();
  startTexts = Object.fromEntries(['alfa-view', 'beta-view', 'dist', 'alfa-light', 'beta-light']
    .map((name) => [name, scene.fields[name]]));
  requestRender(scene, { start: true });
}

// ---- Turning the view: each change is written into the fields first and drawn from them.
function viewNumbers() {
  const numbers = callTools('qv_view_numbers', JSON.stringify(currentScene()));
  if (numbers.error) {
    showError(numbers.error);
    return null;
  }
  return numbers;
}

function setField(name, value) {
  const text = callTools('qv_field_text', value).text;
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
  if (changed) requestRender(currentScene(), { start: false });
}
canvas.addEventListener('pointermove', dragTo);
canvas.addEventListener('pointerup', (event) => { dragTo(event); drag = null; });
canvas.addEventListener('pointercancel', () => { drag = null; });
canvas.addEventListener('wheel', (event) => {
  event.preventDefault();
  if (event.deltaY === 0 || startTexts === null) return;
  const numbers = viewNumbers();
  if (!numbers) return;
  const notches = event.deltaY < 0 ? 1 : -1;  // towards the picture: closer
  let distance = numbers.dist * Math.pow(kWheelFactor, notches);
  if (distance < kNearestDistance) distance = Math.min(numbers.dist, kNearestDistance);
  if (setField('dist', distance)) requestRender(currentScene(), { start: false });
}, { passive: false });
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') stopRunning();
  if (event.key === 'Home' && startTexts && document.activeElement === canvas) {
    for (const [name, text] of Object.entries(startTexts)) panel.elements[name].value = text;
    requestRender(currentScene(), { start: false });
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

function shareLink() {
  const text = JSON.stringify(currentScene());
  const bytes = new TextEncoder().encode(text);
  const base64 = btoa(String.fromCharCode(...bytes)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  return `${location.origin}${location.pathname}#${kShareKey}${base64}`;
}

// The scene in the address's fragment, or null.
function sceneFromLink() {
  const fragment = location.hash.slice(1);
  if (!fragment.startsWith(kShareKey)) return null;
  try {
    const base64 = fragment.slice(kShareKey.length).replace(/-/g, '+').replace(/_/g, '/');
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    return JSON.parse(new TextDecoder().decode(bytes));
  } catch {
    showError({ caption: 'Error', text: 'The link holds no scene' });
    return null;
  }
}

$('save-scene').addEventListener('click', () => {
  const scene = callTools('qv_normalised_scene', JSON.stringify(currentScene()));
  if (scene.error) showError({ caption: 'Error', text: scene.error });
  else download(new Blob([JSON.stringify(scene, null, 2) + '\n'], { type: 'application/json' }), 'scene.json');
});
$('open-scene').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (!file) return;
  let document;
  try {
    document = JSON.parse(await file.text());
  } catch (error) {
    showError({ caption: 'Error', text: `${file.name}: not a JSON document (${error.message})` });
    return;
  }
  if (applyScene(document)) start();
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
  if (!file) return;
  textureSource = { blob: file, name: file.name };
  worker.postMessage({ kind: 'texture', blob: file });
});
$('examples').addEventListener('change', (event) => {
  const example = examples.find((e) => e.name === event.target.value);
  event.target.value = '';
  if (example && applyScene(example.scene)) start();
});
for (const name of ['x1', 'x2', 'y1']) panel.elements[name].addEventListener('change', followTop);
panel.addEventListener('submit', (event) => { event.preventDefault(); start(); });
$('stop').addEventListener('click', stopRunning);
window.addEventListener('hashchange', () => {
  const scene = sceneFromLink();
  if (scene && applyScene(scene)) start();
});

// ---- Start-up: the module for the texts, the worker, the examples, the first picture.
let examples = [];
const startup = {};   // milliseconds from opening the page to each step, for the measurements
async function main() {
  startWorker();
  workerReady.then(() => { startup.worker_module = performance.now(); });
  tools = await createQuorvane();
  startup.page_module = performance.now();
  toolsSession = tools._qv_create();
  examples = callTools('qv_examples');
  for (const example of examples) $('examples').add(new Option(example.title, example.name));
  const linked = sceneFromLink();
  if (!(linked && applyScene(linked))) applyScene({ format: 'quorvane-scene', version: 1 });
  await workerReady;
  $('start').disabled = false;
  startup.render_asked = performance.now();
  start();
}

// What the tests and measurements read.
globalThis.quorvanePage = { timings, startup, threaded: () => threadedBuild, shareLink, currentScene, idle: () => !running && !waiting, ready: main() };

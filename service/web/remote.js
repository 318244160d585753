// SPDX-License-Identifier: GPL-3.0-or-later
// The room remote: shows the processor's state from the events socket and sends what staff
// change through the JSON API.
'use strict';

const TEXTS = {
  title: ['包房遥控', 'Room remote'],
  volumes: ['音量', 'Volumes'],
  music: ['音乐', 'Music'],
  pitch: ['音乐变调', 'Pitch'],
  source: ['输入源', 'Source'],
  modes: ['模式', 'Modes'],
  save: ['保存到当前模式', 'Save to current mode'],
  scenes: ['场景', 'Scenes'],
  plugs: ['智能插座', 'Plugs'],
  meters: ['电平', 'Meters'],
  mute: ['静音', 'Mute'],
  noPlugs: ['没有插座', 'No plugs'],
  connected: ['已连接 %s', 'Connected to %s'],
  connecting: ['正在连接处理器…', 'Connecting to the processor…'],
  reconnecting: ['处理器已断开,正在重新连接…', 'Processor gone, reconnecting…'],
  lost: ['找不到处理器,仍在重试…', 'Processor lost, still trying…'],
  offline: ['无法连接服务,正在重试…', 'Service unreachable, retrying…'],
  saved: ['已保存到 %s', 'Stored into %s'],
  loaded: ['已调用 %s', 'Loaded %s'],
  sceneDone: ['场景已执行', 'Scene run'],
  failed: ['失败: %s', 'Failed: %s'],
};
const LEVELS = [
  ['mic', '话筒音量', 'Mic'], ['effect', '效果总音量', 'Effect'], ['reverb', '混响音量', 'Reverb'],
  ['echo', '回声音量', 'Echo'], ['music', '音乐音量', 'Music'],
];
// The six level meters of the status record: microphones 1 to 4, then the music's left and
// right.
const METERS = [['话筒口1', 'Mic 1'], ['话筒口2', 'Mic 2'], ['话筒口3', 'Mic 3'], ['话筒口4', 'Mic 4'],
  ['音乐 L', 'Music L'], ['音乐 R', 'Music R']];
const SCENES = [['电视', 'TV'], ['电影', 'Movie'], ['K歌', 'Karaoke'], ['音乐', 'Music'],
  ['开机', 'PowerON'], ['关机', 'PowerOFF']];

let lang = 1;
let state = null;
const $ = (id) => document.getElementById(id);
const tx = (key, arg) => TEXTS[key][lang].replace('%s', arg === undefined ? '' : arg);

function pickLanguage() {
  const saved = localStorage.getItem('rb482.lang');
  if (saved === '0' || saved === '1') return Number(saved);
  const l = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
  return l.toLowerCase().startsWith('zh') ? 0 : 1;
}

// --- writes: at most one per animation frame and one in flight per name; the last value
// always goes out after the one in flight has been answered.
const writers = new Map();
function writer(name) {
  if (!writers.has(name)) writers.set(name, {want: undefined, busy: false, frame: 0, dragging: false});
  return writers.get(name);
}
function sendValue(name, value) {
  const w = writer(name);
  w.want = value;
  if (!w.frame) w.frame = requestAnimationFrame(() => { w.frame = 0; flush(name); });
}
async function flush(name) {
  const w = writer(name);
  if (w.busy || w.want === undefined) return;
  const value = w.want;
  w.want = undefined;
  w.busy = true;
  try {
    const r = await api('PUT', 'params/' + name, {value});
    if (!r.ok) notice(tx('failed', r.body.error || r.status));
  } finally {
    w.busy = false;
    if (w.want !== undefined) flush(name);
    else if (!w.dragging && state) showValue(name, state.values[name]);
  }
}

async function api(method, path, body) {
  const init = {method, headers: {}, credentials: 'same-origin'};
  if (body !== undefined) {
    init.headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  try {
    const res = await fetch('/api/v1/' + path, init);
    let data = {};
    try { data = await res.json(); } catch (e) { /* empty body */ }
    return {ok: res.ok, status: res.status, body: data};
  } catch (e) {
    return {ok: false, status: 0, body: {error: String(e)}};
  }
}

let noticeTimer = 0;
function notice(text) {
  const n = $('notice');
  n.textContent = text;
  n.hidden = false;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { n.hidden = true; }, 3000);
}

// --- building and showing
function build() {
  const levels = $('levels');
  levels.textContent = '';
  for (const [key] of LEVELS) {
    const row = document.createElement('div');
    row.className = 'level';
    row.innerHTML = `<label for="vol-${key}"></label>
      <div class="track"><input id="vol-${key}" type="range" min="0" max="99" step="1">
      <output id="vol-${key}-v" for="vol-${key}"></output></div>
      <button type="button" id="mute-${key}" aria-pressed="false"></button>`;
    levels.appendChild(row);
    const slider = row.querySelector('input');
    hookSlider(slider, 'volume/' + key, $(`vol-${key}-v`));
    row.querySelector('button').addEventListener('click', (e) => {
      const on = e.currentTarget.getAttribute('aria-pressed') !== 'true';
      e.currentTarget.setAttribute('aria-pressed', String(on));
      sendValue('mute/' + key, on);
    });
  }
  hookSlider($('pitch'), 'pitch', $('pitch-v'));
  $('source').addEventListener('change', (e) => sendValue('source', e.target.value));
  const modes = $('modes');
  for (let i = 1; i <= 4; ++i) {
    const b = document.createElement('button');
    b.type = 'button';
    b.id = 'mode-' + i;
    b.textContent = 'M' + i;
    b.setAttribute('aria-pressed', 'false');
    b.addEventListener('click', async () => {
      const r = await api('POST', `modes/M${i}/load`);
      notice(r.ok ? tx('loaded', 'M' + i) : tx('failed', r.body.error || r.status));
    });
    modes.appendChild(b);
  }
  $('save').addEventListener('click', async () => {
    const m = state ? state.mode : 'M1';
    const r = await api('POST', `modes/${m}/save`);
    notice(r.ok ? tx('saved', m) : tx('failed', r.body.error || r.status));
  });
  const scenes = $('scenes');
  for (let i = 1; i <= 6; ++i) {
    const b = document.createElement('button');
    b.type = 'button';
    b.id = 'scene-' + i;
    b.addEventListener('click', async () => {
      const r = await api('POST', `scenes/${i}/run`);
      notice(r.ok ? tx('sceneDone') : tx('failed', r.body.error || r.status));
    });
    scenes.appendChild(b);
  }
  const meters = $('meters');
  METERS.forEach(() => {
    const m = document.createElement('div');
    m.className = 'meter';
    m.setAttribute('role', 'meter');
    m.setAttribute('aria-valuemin', '0');
    m.setAttribute('aria-valuemax', '100');
    m.setAttribute('aria-valuenow', '0');
    const track = document.createElement('div');
    track.className = 'track';
    const bar = document.createElement('div');
    bar.className = 'bar';
    track.appendChild(bar);
    const caption = document.createElement('span');
    caption.className = 'caption';
    caption.setAttribute('aria-hidden', 'true');
    m.append(track, caption);
    meters.appendChild(m);
  });
  $('lang').addEventListener('click', () => {
    lang = 1 - lang;
    localStorage.setItem('rb482.lang', String(lang));
    applyLanguage();
  });
}

function hookSlider(slider, name, out) {
  const w = writer(name);
  const start = () => { w.dragging = true; };
  const end = () => {
    w.dragging = false;
    if (!w.busy && w.want === undefined && state) showValue(name, state.values[name]);
  };
  slider.addEventListener('pointerdown', start);
  slider.addEventListener('pointerup', end);
  slider.addEventListener('pointercancel', end);
  slider.addEventListener('blur', end);
  slider.addEventListener('input', () => {
    out.textContent = slider.value;
    sendValue(name, Number(slider.value));
  });
}

function showValue(name, v) {
  if (v === undefined) return;
  const w = writer(name);
  if (name.startsWith('volume/')) {
    const key = name.slice(7);
    if (w.dragging || w.busy || w.want !== undefined) return;
    $('vol-' + key).value = v;
    $(`vol-${key}-v`).textContent = v;
  } else if (name.startsWith('mute/')) {
    $(name.replace('/', '-')).setAttribute('aria-pressed', String(v));
  } else if (name === 'pitch') {
    if (w.dragging || w.busy || w.want !== undefined) return;
    $('pitch').value = v;
    $('pitch-v').textContent = (v > 0 ? '+' : '') + v;
  } else if (name === 'source') {
    $('source').value = v;
  }
}

function showAll() {
  if (!state) return;
  const s = state;
  for (const name in s.values) showValue(name, s.values[name]);
  for (const [key, max] of Object.entries(s.maxima || {})) {
    const slider = $('vol-' + key.slice(7));
    if (slider) slider.max = max;
  }
  const select = $('source');
  const have = Array.from(select.options).map((o) => o.value).join();
  if (have !== (s.sources || []).join()) {
    select.textContent = '';
    for (const name of s.sources || []) select.add(new Option(name, name));
    select.value = s.values.source;
  }
  document.body.classList.toggle('unknown', !s.values_known);
  if (!s.values_known) {
    // Nothing was read from the processor yet: no number to show.
    document.querySelectorAll('main output').forEach((o) => { o.textContent = '–'; });
  }
  for (let i = 1; i <= 4; ++i) {
    $('mode-' + i).setAttribute('aria-pressed', String(!!s.values_known && s.mode === 'M' + i));
  }
  showPlugs();
  showMeters();
  showBanner();
}

function showPlugs() {
  const box = $('plugs');
  box.textContent = '';
  const plugs = (state && state.plugs) || [];
  if (!plugs.length) {
    const p = document.createElement('p');
    p.className = 'empty';
    p.textContent = tx('noPlugs');
    box.appendChild(p);
    return;
  }
  for (const plug of plugs) {
    const row = document.createElement('label');
    row.className = 'plug';
    const name = document.createElement('span');
    name.textContent = plug.name || ('#' + plug.node);
    const box2 = document.createElement('input');
    box2.type = 'checkbox';
    box2.id = 'plug-' + plug.node;
    box2.checked = plug.value > 0;
    box2.addEventListener('change', async () => {
      const r = await api('PUT', 'plugs/' + plug.node, {value: box2.checked ? 255 : 0});
      if (!r.ok) notice(tx('failed', r.body.error || r.status));
    });
    row.append(name, box2);
    box.appendChild(row);
  }
}

function showMeters() {
  const meters = $('meters').children;
  const m = (state && state.meters) || [];
  for (let i = 0; i < meters.length; ++i) {
    const level = Math.min(100, m[i] || 0);
    meters[i].querySelector('.bar').style.height = level + '%';
    meters[i].setAttribute('aria-valuenow', String(level));
  }
}

let socketUp = false;
function showBanner() {
  const b = $('banner');
  const link = !socketUp ? 'offline' : state ? state.link : 'connecting';
  b.className = 'banner ' + link;
  b.textContent = link === 'connected' ? tx('connected', state.model) : tx(link);
  const usable = link === 'connected';
  document.querySelectorAll('main input, main button, main select').forEach((e) => { e.disabled = !usable; });
}

function applyLanguage() {
  document.documentElement.lang = lang === 0 ? 'zh-CN' : 'en';
  $('lang').textContent = lang === 0 ? 'EN' : '中文';
  document.title = tx('title');
  document.querySelectorAll('[data-t]').forEach((e) => { e.textContent = tx(e.dataset.t); });
  LEVELS.forEach(([key, zh, en]) => {
    document.querySelector(`label[for="vol-${key}"]`).textContent = lang === 0 ? zh : en;
    const b = $('mute-' + key);
    b.textContent = tx('mute');
    b.setAttribute('aria-label', `${tx('mute')} ${lang === 0 ? zh : en}`);
  });
  SCENES.forEach((names, i) => { $('scene-' + (i + 1)).textContent = names[lang]; });
  const meters = $('meters').children;
  METERS.forEach((names, i) => {
    meters[i].querySelector('.caption').textContent = names[lang];
    meters[i].setAttribute('aria-label', names[lang] + (lang === 0 ? ' 电平' : ' level'));
  });
  showPlugs();
  showBanner();
}

// --- the events socket, reopened with a growing pause when it closes
let pause = 500;
function connect() {
  const ws = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/api/v1/events');
  ws.onopen = () => { socketUp = true; pause = 500; };
  ws.onmessage = (e) => {
    const msg = JSON.parse(e.data);
    if (msg.type === 'snapshot') {
      state = msg.state;
      showAll();
      return;
    }
    if (!state) return;
    for (const [k, v] of Object.entries(msg)) {
      if (k === 'type') continue;
      if (k === 'values') {
        Object.assign(state.values, v);
        for (const name in v) showValue(name, v[name]);
      } else {
        state[k] = v;
      }
    }
    if (msg.meters) showMeters();
    if (msg.link || msg.mode || msg.plugs || msg.sources || msg.maxima || msg.model ||
        'values_known' in msg) showAll();
  };
  ws.onclose = () => {
    socketUp = false;
    showBanner();
    setTimeout(connect, pause);
    pause = Math.min(pause * 2, 10000);
  };
}

lang = pickLanguage();
build();
applyLanguage();
connect();

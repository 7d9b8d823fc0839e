#!/usr/bin/env node
// The browser test (make web-test): build/web served on a loopback port and played in
// headless Chromium with touch emulation, at two phone sizes, against the desktop build's
// headless runs of the same frames.
//   node web/test/web_test.mjs --build build/web --desktop build/release/pizzasling [--perf-only]
// Steps, at each size: the loading scene reaches the menu; PLAY and the level-1 script's
// throws, each a touch at its script frame; a picture at each step, compared with the
// desktop's picture of the same frame; a reload keeps the score and the sauces; the
// network cut, the page still starts; a second finger is ignored; a hidden page pauses;
// the restoration screen. Then an autoplay run's summary against the desktop's. Pictures,
// figures and results go to build/web-test/. The last line is "N passed, N failed".
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {spawnSync} from 'node:child_process';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';
import {startServer} from '../server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const option = (name, fallback) => { const i = argv.indexOf(name); return i >= 0 ? argv[i + 1] : fallback; };
const buildDir = path.resolve(option('--build', 'build/web'));
const desktop = path.resolve(option('--desktop', 'build/release/pizzasling'));
const outDir = path.resolve(option('--out', path.join(path.dirname(buildDir), 'web-test')));
const perfOnly = argv.includes('--perf-only');
fs.rmSync(outDir, {recursive: true, force: true});
fs.mkdirSync(outDir, {recursive: true});

const SIZES = [
  {name: '390x844', width: 390, height: 844, dpr: 3},
  {name: '540x960', width: 540, height: 960, dpr: 1},
];
const CANVAS_W = 1080, CANVAS_H = 1920;     // the game's screen points
const MENU_FRAME = 59;                      // the menu, before the script's PLAY
const PLAY_FRAME = 150;                     // a table in play
const SOLVED_FRAME = 520;                   // after the last throw of level 1
const RESTORATION_FRAME = 265;              // the restoration screen of restoration.script
const JITTER = 3;  // the loading scene's length varies by a frame or two: the best of F±3 is taken
// A picture matches when its mean difference per channel and its share of clearly
// different pixels stay under these (a wrong layout, a missing element, a shift of a few
// percent all fail them; the test checks that on purpose).
const MAX_MEAN = 10, MAX_SHARE = 0.06;

// The ad networks' loads take no time in the scripted runs: a load's wall-clock delay would
// end at a frame that depends on how long the frames took to draw, which differs.
const ADS_STANDIN = JSON.stringify({korvid: {load_delay_ms: 0}, selvan: {init_delay_ms: 0, load_delay_ms: 0}});

const results = [];
const figures = {};
function check(name, ok, detail = '') {
  results.push({name, ok: !!ok, detail});
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ' :: ' + detail : ''}`);
  return ok;
}

// --- the desktop's side ----------------------------------------------------------------

function runDesktop(args, dataDir, seedAds = false) {
  fs.mkdirSync(dataDir, {recursive: true});
  if (seedAds) fs.writeFileSync(path.join(dataDir, 'ads_standin.json'), ADS_STANDIN);
  const r = spawnSync(desktop, ['--headless', '--data-dir', dataDir, ...args], {encoding: 'utf8'});
  if (r.status !== 0) throw new Error(`desktop run failed (${r.status}): ${r.stderr}`);
  const last = r.stdout.trim().split('\n').pop();
  return last && last.startsWith('{') ? JSON.parse(last) : null;
}

// The desktop's pictures of frames F-JITTER..F+JITTER of a scripted run, by frame.
function desktopPictures(name, script, frames, dataDir, lastFrame) {
  const dir = path.join(outDir, 'desktop', name);
  fs.mkdirSync(dir, {recursive: true});
  const shots = [];
  for (const f of frames)
    for (let d = -JITTER; d <= JITTER; d++) shots.push('--screenshot', path.join(dir, `f${f + d}.png`) + '@' + (f + d));
  runDesktop(['--frames', String(lastFrame), '--input-script', script, ...shots], dataDir, true);
  return f => Array.from({length: 2 * JITTER + 1}, (_, i) => path.join(dir, `f${f - JITTER + i}.png`)).filter(fs.existsSync);
}

function parseScript(file) {
  const steps = [];
  let frame = 0;
  for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
    const line = raw.replace(/#.*/, '').trim();
    if (!line) continue;
    const w = line.split(/\s+/);
    frame = w[1].startsWith('+') ? frame + Number(w[1].slice(1)) : Number(w[1]);
    if (w[2] === 'press' && w[3] === 'screen') steps.push({frame, kind: 'press', x: Number(w[4]), y: Number(w[5])});
    else if (w[2] === 'release') steps.push({frame, kind: 'release'});
    else throw new Error(`${file}: the browser test plays screen presses and releases only: ${line}`);
  }
  return steps;
}

// --- the browser's side ----------------------------------------------------------------

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-headless-shell', 'chromium-browser', 'google-chrome']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'});
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error('no Chromium found on PATH (or set CHROMIUM)');
}

async function launchBrowser() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                // a phone's rule, which headless Chromium does not apply by itself
                '--autoplay-policy=user-gesture-required',
                `--user-data-dir=${fs.mkdtempSync(path.join(os.tmpdir(), 'pizzasling-chromium-'))}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: findChromium(), headless: true, args, protocolTimeout: 120000});
}

class Game {
  constructor(page, size, origin) {
    this.page = page; this.size = size; this.origin = origin;
    this.console = []; this.errors = [];
    page.on('console', m => this.console.push(m.text()));
    page.on('pageerror', e => this.errors.push(e.message));
  }
  static async open(context, size, origin, query, seedAds = false) {
    const page = await context.newPage();
    if (seedAds) await page.evaluateOnNewDocument(text => { window.pzSeedFiles = {'ads_standin.json': text}; }, ADS_STANDIN);
    await page.setViewport({width: size.width, height: size.height, deviceScaleFactor: size.dpr, isMobile: true, hasTouch: true});
    const game = new Game(page, size, origin);
    game.cdp = await page.createCDPSession();
    await game.go(query);
    return game;
  }
  async go(query) {
    await this.page.goto(`${this.origin}/${query}`, {waitUntil: 'load'});
  }
  value(expr) { return this.page.evaluate(expr); }
  async waitFor(expr, timeout = 60000) {
    await this.page.waitForFunction(expr, {timeout, polling: 20});
  }
  // Holds the run after frame n (the picture on the page is then that frame's).
  async holdAt(n) {
    await this.page.evaluate(n => { Module.pzHoldAt = n; }, n);
    await this.waitFor(`window.Module && Module.pzFrame >= ${n}`);
    const at = await this.value('Module.pzFrame');
    if (at !== n) throw new Error(`the run passed frame ${n} (at ${at}) before it was held`);
  }
  async canvasRect() {
    return this.page.evaluate(() => { const r = Module.canvas.getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width, h: r.height}; });
  }
  async touchAt(type, sx, sy, second) {
    const r = await this.canvasRect();
    const points = type === 'touchEnd' ? [] : [{x: r.x + sx / CANVAS_W * r.w, y: r.y + sy / CANVAS_H * r.h, id: 1}];
    if (second && type !== 'touchEnd') points.push({x: r.x + second[0] / CANVAS_W * r.w, y: r.y + second[1] / CANVAS_H * r.h, id: 2});
    await this.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  }
  // Plays a script's presses and releases as touches, each before its frame's events
  // step; pictures are taken at the frames asked for (in order) on the way.
  async play(steps, pictures = {}) {
    const stops = [...steps.map(s => ({frame: s.frame, step: s})),
                   ...Object.keys(pictures).map(f => ({frame: Number(f) + 1, picture: Number(f)}))]
      .sort((a, b) => a.frame - b.frame || (a.picture !== undefined ? -1 : 1));
    let last = {x: 0, y: 0};
    for (const stop of stops) {
      await this.holdAt(stop.frame - 1);
      if (stop.picture !== undefined) { await pictures[stop.picture](); continue; }
      if (stop.step.kind === 'press') { last = stop.step; await this.touchAt('touchStart', last.x, last.y); }
      else await this.touchAt('touchEnd', last.x, last.y);
    }
  }
  async shoot(file) {
    await new Promise(r => setTimeout(r, 50));  // the held frame composited
    await this.page.screenshot({path: file});
    return {file, rect: await this.canvasRect(), dpr: this.size.dpr};
  }
  go_on() { return this.page.evaluate(() => { Module.pzHoldAt = 0; }); }
  log() {
    return this.page.evaluate(() => { try { return new TextDecoder().decode(FS.readFile('/data/pizzasling.log')); } catch (e) { return ''; } });
  }
  async synced() {
    await this.waitFor('Module.pzSyncs > 0 && !Module.pzSyncPending()');
  }
}

// Mean difference per channel (0..255) and share of pixels off by more than 48 in a
// channel, between the canvas part of a browser picture and a desktop picture, both
// brought to 270 x 480. Computed in a page of the browser itself.
async function compare(helper, shot, desktopFile, shiftX = 0) {
  const b64 = f => fs.readFileSync(f).toString('base64');
  return helper.evaluate(async (a, rect, dpr, b, shiftX) => {
    const load = async s => createImageBitmap(await (await fetch('data:image/png;base64,' + s)).blob());
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    const W = 270, H = 480;
    const pixels = (img, sx, sy, sw, sh, dx) => {
      const c = new OffscreenCanvas(W, H), g = c.getContext('2d');
      g.drawImage(img, sx, sy, sw, sh, dx, 0, W, H);
      return g.getImageData(0, 0, W, H).data;
    };
    const pa = pixels(ia, rect.x * dpr, rect.y * dpr, rect.w * dpr, rect.h * dpr, shiftX);
    const pb = pixels(ib, 0, 0, ib.width, ib.height, 0);
    let sum = 0, off = 0;
    for (let i = 0; i < pa.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; k++) { const d = Math.abs(pa[i + k] - pb[i + k]); sum += d; worst = Math.max(worst, d); }
      if (worst > 48) off++;
    }
    return {mean: sum / (W * H * 3), share: off / (W * H)};
  }, b64(shot.file), shot.rect, shot.dpr, b64(desktopFile), shiftX);
}

async function best(helper, shot, candidates) {
  let top = null;
  for (const f of candidates) {
    const d = await compare(helper, shot, f);
    if (!top || d.mean < top.mean) top = {...d, file: f};
  }
  return top;
}

function matches(d) { return d && d.mean <= MAX_MEAN && d.share <= MAX_SHARE; }
const fmt = d => d ? `mean ${d.mean.toFixed(2)}, ${(100 * d.share).toFixed(2)} % off (vs ${path.basename(d.file || '')})` : 'no desktop picture';

// --- the run ---------------------------------------------------------------------------

const server = await startServer(buildDir, 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchBrowser();
const helper = await browser.newPage();
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pizzasling-web-test-'));
const level1 = parseScript(path.join(here, 'level1.script'));
const restoration = parseScript(path.join(here, 'restoration.script'));

try {
  // The download as a server sends it: the page's files, gzip and Brotli.
  const zlib = await import('node:zlib');
  let gz = 0, br = 0, raw = 0;
  for (const f of ['index.html', 'game.js', 'game.worker.js', 'game.wasm', 'game.data']) {
    const bytes = fs.readFileSync(path.join(buildDir, f));
    raw += bytes.length;
    gz += zlib.gzipSync(bytes, {level: 9}).length;
    br += zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 9}}).length;
  }
  figures.download_mb = {raw: +(raw / 1e6).toFixed(2), gzip: +(gz / 1e6).toFixed(2), brotli: +(br / 1e6).toFixed(2)};
  check('download (wasm + data + page, Brotli) within 6 MB', br <= 6e6, `${figures.download_mb.brotli} MB Brotli, ${figures.download_mb.gzip} MB gzip, ${figures.download_mb.raw} MB raw`);

  // The desktop's runs of the same scripts and frames.
  const dLevel = path.join(tmp, 'desktop-level1');
  const level1Pictures = desktopPictures('level1', path.join(here, 'level1.script'), [MENU_FRAME, PLAY_FRAME, SOLVED_FRAME], dLevel, SOLVED_FRAME + 10);
  // The same data directory once more: the menu after level 1, and the stored score and
  // sauces as the next table's start reports them.
  const afterPictures = desktopPictures('after-level1', path.join(here, 'level1.script'), [MENU_FRAME], dLevel, 70);
  const levelStart = log => (log.match(/GAME_LEVEL_START = (\{[^}]*\})/g) || []).pop();
  const desktopRestart = levelStart(fs.readFileSync(path.join(dLevel, 'pizzasling.log'), 'utf8').split('Launcher :: data').pop());
  const restorationPictures = desktopPictures('restoration', path.join(here, 'restoration.script'), [RESTORATION_FRAME], path.join(tmp, 'desktop-restoration'), RESTORATION_FRAME + 5);

  for (const size of perfOnly ? SIZES.slice(0, 1) : SIZES) {
    const dir = path.join(outDir, size.name);
    fs.mkdirSync(dir, {recursive: true});
    const context = await browser.createBrowserContext();  // its own storage, cache and service worker
    const t0 = Date.now();
    const game = await Game.open(context, size, origin, `?fixed=1&hold=${MENU_FRAME}`, true);
    await game.waitFor('window.Module && Module.pzMenuAt > 0');
    const menuMs = await game.value('Module.pzMenuAt');
    figures[`menu_ms_${size.name}`] = Math.round(menuMs);
    check(`${size.name}: the loading scene reaches the interactive menu`, true, `${Math.round(menuMs)} ms from navigation (cold cache${size === SIZES[0] ? '' : ', the browser warm'}), ${Date.now() - t0} ms wall`);
    check(`${size.name}: the page is cross-origin isolated (threads)`, await game.value('crossOriginIsolated'));

    // Menu, PLAY and the throws of level 1, with the frame times of play recorded.
    const shots = {};
    const audioBefore = await game.value('Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state');
    let audioAfter = null;
    const picture = (name, frame) => async () => { shots[name] = {frame, ...(await game.shoot(path.join(dir, `${name}.png`)))}; };
    await game.play(level1, {
      [MENU_FRAME]: picture('menu', MENU_FRAME),
      [MENU_FRAME + 1]: async () => {
        await game.value('Module.pzFrameTimes = []');
        audioAfter = await game.value('Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state');
      },
      [PLAY_FRAME]: picture('table', PLAY_FRAME),
      [SOLVED_FRAME]: picture('solved', SOLVED_FRAME),
    });
    // (Headless Chromium lets a page's sound start before any gesture, so only the state
    // after the first touch tells here; a phone's browser holds it until then.)
    check(`${size.name}: the sound plays from the first touch on`, audioAfter === 'running',
          `before the first touch: ${audioBefore}; after it: ${audioAfter}`);
    const view = await game.value('[scrollX, scrollY, visualViewport.scale]');
    check(`${size.name}: touches neither scroll nor zoom the page`, view[0] === 0 && view[1] === 0 && view[2] === 1,
          `scroll ${view[0]},${view[1]}, zoom ${view[2]}`);
    if (size === SIZES[0]) {
      // (The test's browser contexts are private ones, which Chromium never installs from.)
      const installabilityErrors = (await game.cdp.send('Page.getInstallabilityErrors')).installabilityErrors
        .filter(e => e.errorId !== 'in-incognito');
      const manifest = await game.cdp.send('Page.getAppManifest');
      check('the page can be added to the home screen (manifest, icon, service worker)',
            installabilityErrors.length === 0 && manifest.errors.length === 0,
            installabilityErrors.map(e => e.errorId).concat(manifest.errors.map(e => e.message)).join('; ') || manifest.url);
    }
    const times = await game.value('(() => { const t = Module.pzFrameTimes; Module.pzFrameTimes = null; return t; })()');
    const log1 = await game.log();
    check(`${size.name}: the scripted touches solve level 1`, /Table solved :: level 1 :: score \d+/.test(log1), (log1.match(/Table solved :: level 1 :: score \d+/) || ['no "Table solved" line'])[0]);
    for (const [name, frame] of [['menu', MENU_FRAME], ['table', PLAY_FRAME], ['solved', SOLVED_FRAME]]) {
      const d = await best(helper, shots[name], level1Pictures(frame));
      check(`${size.name}: picture of frame ${frame} (${name}) matches the desktop's`, matches(d), fmt(d));
    }
    if (size === SIZES[0]) {
      // The tolerance is one a wrong layout fails: the same picture shifted by 4 % of the
      // width, and the menu against the table.
      const cand = level1Pictures(MENU_FRAME)[JITTER];
      const shifted = await compare(helper, shots.menu, cand, 11);
      check('a layout shifted by 4 % fails the comparison', !matches(shifted), `mean ${shifted.mean.toFixed(2)}, ${(100 * shifted.share).toFixed(2)} % off`);
      const wrong = await compare(helper, shots.menu, level1Pictures(PLAY_FRAME)[JITTER]);
      check('another screen fails the comparison', !matches(wrong), `mean ${wrong.mean.toFixed(2)}, ${(100 * wrong.share).toFixed(2)} % off`);
      const sorted = [...times].sort((a, b) => a - b);
      const q = p => sorted[Math.min(sorted.length - 1, Math.round(p * (sorted.length - 1)))];
      const load = times.indexOf(Math.max(...times));
      const steady = times.filter((_, i) => i !== load);
      figures.play_frame_ms = {frames: times.length, median: +q(0.5).toFixed(3), p99: +q(0.99).toFixed(3), max: +sorted[sorted.length - 1].toFixed(2),
                               max_besides_scene_load: +Math.max(...steady).toFixed(2), over_16ms: times.filter(t => t > 16).length};
      check('main-loop time per frame during play: median within 4 ms', q(0.5) <= 4, JSON.stringify(figures.play_frame_ms));
      figures.heap_mb = +((await game.value('HEAP8.buffer.byteLength')) / 1048576).toFixed(1);
    }
    await game.synced();
    await game.go_on();

    if (!perfOnly) {
      // Reload: the stored score and sauces are back (the menu shows them; the next
      // table's start reports them), as on the desktop's second run.
      await game.go(`?fixed=1&hold=${MENU_FRAME}`);
      await game.waitFor('window.Module && Module.pzMenuAt > 0');
      await game.play(level1.slice(0, 2), {[MENU_FRAME]: picture('menu-reloaded', MENU_FRAME)});
      await game.holdAt(70);
      const log2 = (await game.log()).split('Launcher :: data').pop();
      const browserRestart = levelStart(log2);
      check(`${size.name}: after a reload the score and sauces are still there`, browserRestart && browserRestart === desktopRestart,
            `browser ${browserRestart}, desktop ${desktopRestart}`);
      const dr = await best(helper, shots['menu-reloaded'], afterPictures(MENU_FRAME));
      check(`${size.name}: picture of the menu after the reload matches the desktop's second run`, matches(dr), fmt(dr));

      // A hidden page pauses the game; shown again, it resumes.
      await game.go_on();
      const other = await context.newPage();
      await other.bringToFront();
      await new Promise(r => setTimeout(r, 300));
      await game.page.bringToFront();
      await new Promise(r => setTimeout(r, 300));
      const log3 = (await game.log()).split('Launcher :: data').pop();
      check(`${size.name}: a hidden page pauses the game and resumes it when shown`,
            /Application :: pause[\s\S]*Application :: resume/.test(log3.split('GAME_SCENE').pop()));
      await other.close();

      // The network cut: the page starts from the service worker's copy; a second finger
      // on PLAY while a first one rests on the table is ignored.
      await game.page.setOfflineMode(true);
      await game.go(`?fixed=1&hold=${MENU_FRAME}`);
      await game.waitFor('window.Module && Module.pzMenuAt > 0');
      await game.holdAt(MENU_FRAME);
      check(`${size.name}: offline, the page still starts and reaches the menu`, await game.value('crossOriginIsolated'),
            `served by the service worker: ${await game.value('!!navigator.serviceWorker.controller')}`);
      await picture('menu-offline', MENU_FRAME)();
      await game.touchAt('touchStart', 540, 700);
      await game.touchAt('touchStart', 540, 700, [540, 1550]);
      await game.holdAt(MENU_FRAME + 5);
      await game.touchAt('touchEnd', 540, 700);
      await game.holdAt(MENU_FRAME + 60);
      const log4 = (await game.log()).split('Launcher :: data').pop();
      check(`${size.name}: a second finger is ignored`, !/SCENE LOADED :: GAME_SCENE/.test(log4) && game.errors.length === 0,
            game.errors.join('; ') || 'still in the menu');
      await game.page.setOfflineMode(false);
      await context.close();

      // The restoration screen, from a fresh store.
      const rc = await browser.createBrowserContext();
      const rg = await Game.open(rc, size, origin, `?fixed=1&hold=${MENU_FRAME}`, true);
      await rg.waitFor('window.Module && Module.pzMenuAt > 0');
      await rg.play(restoration, {[RESTORATION_FRAME]: async () => {
        shots.restoration = {frame: RESTORATION_FRAME, ...(await rg.shoot(path.join(dir, 'restoration.png')))};
      }});
      const logR = await rg.log();
      check(`${size.name}: a lost table shows the restoration screen`, /Restoration presented/.test(logR));
      const drr = await best(helper, shots.restoration, restorationPictures(RESTORATION_FRAME));
      check(`${size.name}: picture of the restoration screen matches the desktop's`, matches(drr), fmt(drr));
      await rc.close();
    } else {
      await context.close();
    }
  }

  // An autoplay run's summary against the desktop's, for the same seed and frames.
  const query = '?autoplay=1&frames=600&summary=1&seed=2';
  const ac = await browser.createBrowserContext();
  const ag = await Game.open(ac, SIZES[0], origin, query);
  await ag.waitFor('Module.pzSummary', 120000);
  const browserSummary = JSON.parse(await ag.value('Module.pzSummary'));
  // The loading scene waits for worker threads in real time, so its length varies by a
  // frame or two from run to run, the desktop's too; at this seed a throw lands near the
  // 600th frame, so the desktop's own summary is not always the same. The browser's must
  // equal one of the desktop's (five runs), in every key but the timings and memory.
  const timing = new Set(['frame_ms_median', 'frame_ms_p99', 'frame_ms_max', 'rss_mb', 'menu_ms', 'scene_load_ms_max']);
  const game = s => JSON.stringify(Object.fromEntries(Object.entries(s).filter(([k]) => !timing.has(k))));
  const desktopRuns = Array.from({length: 5}, (_, i) =>
    runDesktop(['--autoplay', '--frames', '600', '--summary', '--seed', '2'], path.join(tmp, `desktop-autoplay-${i}`)));
  const outcomes = [...new Set(desktopRuns.map(game))];
  const desktopSummary = desktopRuns.find(s => game(s) === game(browserSummary)) || desktopRuns[0];
  const differ = Object.keys(desktopSummary).filter(k => !timing.has(k) && JSON.stringify(desktopSummary[k]) !== JSON.stringify(browserSummary[k]));
  check('autoplay summary (seed 2, 600 frames) equals the desktop\'s', differ.length === 0,
        (differ.length ? differ.map(k => `${k}: browser ${browserSummary[k]}, desktop ${desktopSummary[k]}`).join('; ') : game(browserSummary)) +
        ` (the desktop gave ${outcomes.length} distinct outcome${outcomes.length > 1 ? 's' : ''} in 5 runs)`);
  check('the summary is one JSON line on the console', ag.console.some(line => line.trim() === JSON.stringify(browserSummary) || line.startsWith('{"frames"')));
  figures.autoplay_summary_browser = browserSummary;
  figures.autoplay_summary_desktop = desktopSummary;
  await ac.close();
} catch (e) {
  check('the test ran to its end', false, e.stack || String(e));
} finally {
  await browser.close().catch(() => {});
  server.close();
  fs.rmSync(tmp, {recursive: true, force: true});
}

fs.writeFileSync(path.join(outDir, 'results.json'), JSON.stringify({results, figures}, null, 2));
console.log('figures: ' + JSON.stringify(figures));
const failed = results.filter(r => !r.ok).length;
console.log(`web-test: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);

#!/usr/bin/env node
// The interactive page in a real browser: Debian's Chromium driven by playwright-core.
//
//   node interactive.js JWC-VIEW JWC-TRY CENTRELINE SOURCE_DIR WORK_DIR
//
// Pages of the fixtures in fixtures/ (a hand-over file and a reply), of the centre-line program
// run by jwc-try, and of hostile texts made here are opened in headless Chromium. The drawing is
// visible (its pixels); a layer switched off takes its entities away and only those; zooming
// keeps the point under the pointer in place; a click at a place computed from a record pins
// that record's line number and line; "go to line" finds an entity and brings it into view; the
// hostile page runs nothing but its own script. Screenshots are kept in WORK_DIR.
//
// Chromium is found on PATH as chromium, chromium-browser or google-chrome, or named by
// JWW_CHROMIUM. playwright-core comes from this folder's package-lock.json (npm ci, run here when
// it is missing). Without Node's npm or Chromium the test is skipped (exit status 77).
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const SKIP = 77;
const [view, tryTool, centreLine, sourceDir, work] = process.argv.slice(2);
const here = __dirname;
const fixtures = path.join(here, 'fixtures');

function which(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const p = path.join(dir, name);
    try { fs.accessSync(p, fs.constants.X_OK); return p; } catch (e) { /* not here */ }
  }
  return null;
}
function skip(why) {
  console.log('skipped: ' + why);
  process.exit(SKIP);
}

function findChromium() {
  const named = process.env.JWW_CHROMIUM;
  if (named) return fs.existsSync(named) ? named : which(named);
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const p = which(name);
    if (p) return p;
  }
  return null;
}

function playwright() {
  const modules = path.join(here, 'node_modules', 'playwright-core');
  if (!fs.existsSync(modules)) {
    const npm = which('npm');
    if (!npm) skip('no npm to install playwright-core (npm ci in tests/browser)');
    const done = childProcess.spawnSync(npm, ['ci', '--no-audit', '--no-fund'], {cwd: here, stdio: 'inherit'});
    if (done.status !== 0) skip('npm ci in tests/browser failed');
  }
  return require(modules);
}

// ---- Pixels of a screenshot: PNG, 8-bit RGB or RGBA, as Chromium writes it --------------------

function decodePng(buffer) {
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at), kind = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4); type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6)) throw new Error('unexpected PNG form');
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? out[y * stride + x - bpp] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? out[(y - 1) * stride + x - bpp] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  return {width: width, height: height, at: (x, y) => {
    const o = Math.round(y) * stride + Math.round(x) * bpp;
    return [out[o], out[o + 1], out[o + 2]];
  }};
}
function hexRgb(h) { return [1, 3, 5].map(i => parseInt(h.substr(i, 2), 16)); }
// Whether pixel p is colour c, or c drawn over the white background with at least a third of its
// cover (the edge of a line of one pixel).
function isColour(p, c) {
  let alpha = null;
  for (let i = 0; i < 3; ++i) {
    if (255 - c[i] < 40) { if (255 - p[i] > 40) return false; continue; }
    const a = (255 - p[i]) / (255 - c[i]);
    if (alpha !== null && Math.abs(a - alpha) > 0.2) return false;
    alpha = alpha === null ? a : Math.min(a, alpha);
  }
  return alpha === null ? p.every(v => v > 215) : alpha > 0.33 && alpha < 1.15;
}
// Whether a pixel within `radius` of (x, y) has the colour.
function colourNear(png, x, y, colour, radius = 2) {
  const want = hexRgb(colour);
  for (let dx = -radius; dx <= radius; ++dx)
    for (let dy = -radius; dy <= radius; ++dy)
      if (isColour(png.at(x + dx, y + dy), want)) return true;
  return false;
}

// ---- The pages ------------------------------------------------------------------------------

function run(program, args) {
  const done = childProcess.spawnSync(program, args, {encoding: 'utf8'});
  if (done.status !== 0) throw new Error(program + ' ' + args.join(' ') + ': ' + done.status + ' ' + done.stderr);
  return done;
}
// The lines of a fixture file, as an editor numbers them from 1.
function linesOf(file) {
  return fs.readFileSync(file, 'utf8').replace(/^\ufeff/, '').split(/\r\n|\n|\r/);
}
function lineNumber(lines, text) {
  const n = lines.indexOf(text);
  if (n < 0) throw new Error('no line ' + text);
  return n + 1;
}

// The hostile texts of the fault tests, each a probe that would set window.__probe if run.
const HOSTILE = [
  '<script>window.__probe = 1</script>',
  '</script><script>window.__probe = 2</script>',
  ']]><script>window.__probe = 3</script><![CDATA[',
  '"><img src=x onerror="window.__probe = 4">',
  "' onmouseover='window.__probe = 5' x='",
  '</title><svg onload="window.__probe = 6">',
  '\u0001\u001f\u007f tab\tend \u2028 \u2029',
  'lone \ud800 high \udc00 low',
  '\u202e txet desrever \u202c \u2066isolate\u2069',
  '&amp; &#0; &lt;b&gt; {"u":1}',
];
function hostileFiles() {
  const lines = ['lgn' + HOSTILE[0], 'lyn' + HOSTILE[1], 'cn"$<' + HOSTILE[3] + '>'];
  HOSTILE.forEach((text, i) => {
    lines.push('ch ' + (i * 20) + ' ' + (i * 10) + ' 1 0 "' + text);
    lines.push('BL ' + (i * 20) + ' ' + (-i * 10 - 20) + ' ' + text.replace(/ /g, '_'));
  });
  lines.push('0 0 200 0');
  const handOver = path.join(work, 'hostile.txt');
  fs.writeFileSync(handOver, Buffer.concat([Buffer.from([0xff, 0xfe]),
    Buffer.from(lines.join('\r\n') + '\r\n', 'utf16le')]));
  const reply = path.join(work, 'hostile-reply.txt');
  fs.writeFileSync(reply, Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(
    ['lc2', 'ch 0 50 1 0 "' + HOSTILE[2], 'h#' + HOSTILE[1], '10 40 190 40'].join('\r\n') + '\r\n', 'utf16le')]));
  return [handOver, reply];
}

async function main() {
  if (process.argv.length < 7) {
    console.error('usage: interactive.js JWC-VIEW JWC-TRY CENTRELINE SOURCE_DIR WORK_DIR');
    process.exit(2);
  }
  const chromium = findChromium();
  if (!chromium) skip('no Chromium (chromium on PATH, or JWW_CHROMIUM)');
  const {chromium: driver} = playwright();
  fs.mkdirSync(work, {recursive: true});

  const plan = path.join(fixtures, 'plan.txt'), replyFile = path.join(fixtures, 'reply.txt');
  const planPage = path.join(work, 'plan.html');
  run(view, [plan, replyFile, '-o', planPage]);
  const [hostile, hostileReply] = hostileFiles();
  const hostilePage = path.join(work, 'hostile.html');
  run(view, [hostile, hostileReply, '-o', hostilePage]);
  const tryPage = path.join(work, 'centre-line.HTML');
  run(tryTool, [centreLine, path.join(sourceDir, 'examples', 'JWC_TEMP.TXT'), '-o', tryPage]);

  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'jww-browser-'));
  const context = await driver.launchPersistentContext(profile, {
    executablePath: chromium, headless: true, viewport: {width: 1200, height: 800},
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync']});
  // What the page's Content-Security-Policy stops is noted, before any of the page runs.
  await context.addInitScript(() => {
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (e) => {
      window.__violations.push(e.violatedDirective + ' ' + e.blockedURI + ' ' + (e.sample || ''));
    });
  });
  const results = [];
  async function check(name, body) {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    try {
      await body(page);
      if (errors.length) throw new Error('script errors: ' + errors.join('; '));
      results.push([name, null]);
    } catch (e) {
      results.push([name, e]);
      await page.screenshot({path: path.join(work, 'failed-' + name.replace(/\W+/g, '-') + '.png')}).catch(() => {});
    }
    await page.close();
  }
  async function open(page, file) {
    await page.goto('file://' + file);
    await page.waitForSelector('html[data-jww-ready]', {state: 'attached', timeout: 60000});
    await settled(page);
  }
  // Waits until the view rests: no move under way, two frames drawn. (Playwright's own waiting
  // evaluates strings, which the page's policy forbids.)
  async function settled(page) {
    for (const end = Date.now() + 10000; ;) {
      await page.evaluate(() => new Promise(r => setTimeout(r, 250)));
      if (await page.evaluate(() => document.querySelector('#view > svg').getAnimations().length === 0)) break;
      if (Date.now() > end) throw new Error('the view does not come to rest');
    }
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
  }
  // The client point of drawing point (x, y) of a state ("hand-over" or "reply").
  function toClient(page, x, y, state = 'hand-over') {
    return page.evaluate(([x, y, state]) => {
      const p = new DOMPoint(x, y).matrixTransform(document.getElementById(state).getScreenCTM());
      return [p.x, p.y];
    }, [x, y, state]);
  }
  function fromClient(page, cx, cy) {
    return page.evaluate(([cx, cy]) => {
      const p = new DOMPoint(cx, cy).matrixTransform(document.getElementById('hand-over').getScreenCTM().inverse());
      return [p.x, p.y];
    }, [cx, cy]);
  }
  async function shot(page, name) {
    const file = path.join(work, name);
    await page.screenshot({path: file});
    return decodePng(fs.readFileSync(file));
  }
  function expect(condition, what) { if (!condition) throw new Error(what); }

  const planLines = linesOf(plan), replyLines = linesOf(replyFile);

  await check('the drawing is visible', async (page) => {
    await open(page, planPage);
    const png = await shot(page, 'page.png');
    for (const [x, y, colour, what] of [[100, 0, '#00c0c0', 'the segment of colour 1'],
      [100, 40, '#c000c0', 'the segment of colour 5'], [70, 100, '#0000ff', 'the circle of colour 6'],
      [175, 30, '#ff0000', 'the solid in RGB red']]) {
      const [cx, cy] = await toClient(page, x, y);
      expect(colourNear(png, cx, cy, colour), what + ' is not drawn at ' + cx + ', ' + cy);
    }
    const [rx, ry] = await toClient(page, 100, 60, 'reply');
    expect(colourNear(png, rx, ry, '#ff5a00'), 'the reply is not drawn in the highlight colour');
    const [ex, ey] = await toClient(page, 150, 140);
    expect(colourNear(png, ex, ey, '#ffffff', 0), 'no background away from the entities');
  });

  // What the pointer names and highlights as soon as the page is open: the entity under it, and
  // of a curve the curve itself, not its extent.
  await check('a hover right after the page opens highlights the entity under the pointer', async (page) => {
    await open(page, planPage);
    for (const [x, y, kind, record] of [[100, 40, 'segment', '20 40 180 40'],
      [160, 104, 'segment', '150 104 170 104'], [160, 120, 'arc', 'ci 160 100 20 0 180 1 0'],
      [60, 70, 'mark', 'pt 60 70 2 0 4'], [124, 11.2, 'text', 'ch 120 10 1 0 "中心線テスト abc'],
      [175, 30, 'solid of 3 corners', 'sl 140 20 190 20 190 35']]) {
      const [cx, cy] = await toClient(page, x, y);
      await page.mouse.move(cx, cy);
      await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
      const named = await page.textContent('#jww-hover');
      const want = kind + ', line ' + lineNumber(planLines, record);
      expect(named === want, 'at ' + x + ', ' + y + ' the pointer names "' + named + '", not "' + want + '"');
    }
    // The highlight, 7 pixels wide, beside a segment of one pixel.
    const [cx, cy] = await toClient(page, 100, 40);
    await page.mouse.move(cx, cy);
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    const png = await shot(page, 'hover.png');
    expect(colourNear(png, cx, cy - 3, '#1e88ff', 0), 'no highlight beside the segment');
    expect(!colourNear(png, cx, cy - 6, '#1e88ff', 0), 'the highlight is wider than 7 pixels');
  });

  await check('a layer switched off takes away its entities and only those', async (page) => {
    await open(page, planPage);
    await page.uncheck('#jww-lg1-ly2');
    await settled(page);
    const png = await shot(page, 'layer-off.png');
    const [bx, by] = await toClient(page, 100, 40);
    expect(!colourNear(png, bx, by, '#c000c0', 3), 'the segment of layer 1-2 is still drawn');
    const [ax, ay] = await toClient(page, 100, 0);
    expect(colourNear(png, ax, ay, '#00c0c0'), 'the segment of layer 0-0 went too');
    const [cx, cy] = await toClient(page, 70, 100);
    expect(colourNear(png, cx, cy, '#0000ff'), 'the circle of layer 1-3 went too');
    await page.uncheck('#jww-show-reply');
    await settled(page);
    const off = await shot(page, 'reply-off.png');
    const [rx, ry] = await toClient(page, 100, 60, 'reply');
    expect(!colourNear(off, rx, ry, '#ff5a00', 3), 'the reply is still drawn');
    expect(colourNear(off, ax, ay, '#00c0c0'), 'the hand-over state went with the reply');
  });

  await check('zooming keeps the point under the pointer in place', async (page) => {
    await open(page, planPage);
    for (const [cx, cy, steps] of [[300, 250, -400], [600, 500, 300], [150, 600, -1200]]) {
      const before = await fromClient(page, cx, cy);
      await page.mouse.move(cx, cy);
      await page.mouse.wheel(0, steps);
      await settled(page);
      const after = await fromClient(page, cx, cy);
      const [px, py] = await toClient(page, before[0], before[1]);
      expect(Math.hypot(px - cx, py - cy) < 0.5, 'the point under the pointer moved from ' +
        before + ' to ' + after + ' (' + (px - cx) + ', ' + (py - cy) + ' pixels)');
    }
    await page.keyboard.press('0');
    await settled(page);
    const [x0] = await toClient(page, 0, 0);
    await page.keyboard.press('+');
    await settled(page);
    const [x1] = await toClient(page, 0, 0);
    expect(x0 !== x1, '+ does not zoom');
    await shot(page, 'zoomed.png');
  });

  // The places of entities, computed from their records, and the line each must pin.
  const clicks = [
    ['a segment', '20 40 180 40', (v) => [(v[0] + v[2]) / 2, (v[1] + v[3]) / 2]],
    ['a segment of a polyline', '60 130 60 145', (v) => [(v[0] + v[2]) / 2, (v[1] + v[3]) / 2]],
    ['a circle', 'ci 100 100 30', (v) => [v[0] + v[2], v[1]]],
    ['a solid', 'sl 140 20 190 20 190 35', (v) => [(v[0] + v[2] + v[4]) / 3, (v[1] + v[3] + v[5]) / 3]],
    ['a point', 'pt 30 70', (v) => [v[0], v[1]]],
    ['a text', 'ch 120 10 1 0 "中心線テスト abc', (v) => [v[0] + 4, v[1] + 1.2]],
  ];
  await check('a click on an entity pins its line and the line as read', async (page) => {
    await open(page, planPage);
    for (const [what, record, place] of clicks) {
      const values = record.replace(/^[a-z]+ /, '').split(' ').map(Number);
      const [x, y] = place(values);
      const [cx, cy] = await toClient(page, x, y);
      await page.mouse.click(cx, cy);
      const line = await page.textContent('#jww-info-line td');
      const text = await page.textContent('#jww-info-record .jww-record');
      const n = lineNumber(planLines, record);
      expect(line.startsWith(n + ' of the hand-over file'), what + ': line "' + line + '", not ' + n);
      expect(text === record, what + ': the line as read is "' + text + '"');
    }
    const texts = await page.textContent('#jww-info-string');
    expect(texts === '中心線テスト abc', 'the text\'s string is "' + texts + '"');
    const [rx, ry] = await toClient(page, 100, 60, 'reply');
    await page.mouse.click(rx, ry);
    const line = await page.textContent('#jww-info-line td');
    expect(line.startsWith(lineNumber(replyLines, '10 60 190 60') + ' of the reply'), 'the reply\'s segment: ' + line);
    await shot(page, 'pinned.png');
  });

  await check('go to line brings the entity of a line into view', async (page) => {
    await open(page, planPage);
    const n = lineNumber(planLines, 'ci 160 100 20 0 180 1 0');
    await page.fill('#jww-goto-line', String(n));
    await page.press('#jww-goto-line', 'Enter');
    await settled(page);
    const line = await page.textContent('#jww-info-line td');
    expect(line.startsWith(n + ' of the hand-over file'), 'go to line ' + n + ' pinned ' + line);
    const [cx, cy] = await toClient(page, 160, 110);
    const box = await page.evaluate(() => { const r = document.getElementById('view').getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; });
    expect(cx > box[0] && cx < box[2] && cy > box[1] && cy < box[3], 'the arc is out of view');
    const [ax, ay] = await toClient(page, 0, 0), [bx, by] = await toClient(page, 200, 0);
    expect(Math.hypot(bx - ax, by - ay) > 900, 'the view did not zoom in on the arc');
    await shot(page, 'go-to-line.png');
    await page.fill('#jww-goto-line', '1');
    await page.press('#jww-goto-line', 'Enter');
    const message = await page.textContent('#jww-goto-message');
    expect(/holds no entity/.test(message), 'line 1: ' + message);
    await page.selectOption('#jww-goto-file', '1');
    const r = lineNumber(replyLines, 'ci 100 100 10');
    await page.fill('#jww-goto-line', String(r));
    await page.press('#jww-goto-line', 'Enter');
    const replyLine = await page.textContent('#jww-info-line td');
    expect(replyLine.startsWith(r + ' of the reply'), 'go to line ' + r + ' of the reply: ' + replyLine);
  });

  await check('jwc-try writes the page of a run', async (page) => {
    await open(page, tryPage);
    const [cx, cy] = await toClient(page, (10.6066017177982 + 163.388347648318) / 2,
      (4.39339828220179 + 67.6776695296637) / 2, 'reply');
    await page.mouse.click(cx, cy);
    const line = await page.textContent('#jww-info-line td');
    expect(line.startsWith('5 of the reply'), 'the centre line: ' + line);
  });

  await check('the page of hostile texts runs nothing but its own script', async (page) => {
    await open(page, hostilePage);
    const state = await page.evaluate(() => ({
      probe: window.__probe, violations: window.__violations, scripts: document.scripts.length,
      images: document.images.length, ready: document.documentElement.getAttribute('data-jww-ready'),
      title: document.title}));
    expect(state.ready === '1', 'the page\'s own script did not run');
    expect(state.probe === undefined, 'a probe ran: ' + state.probe);
    expect(state.violations.length === 0, 'the policy stopped: ' + state.violations.join('; '));
    expect(state.scripts === 2 && state.images === 0, state.scripts + ' scripts, ' + state.images + ' images');
    // Texts show as text: the first one, pinned, reads as written.
    const [cx, cy] = await toClient(page, 3, 1.2);
    await page.mouse.click(cx, cy);
    const shown = await page.textContent('#jww-info-string');
    expect(shown === HOSTILE[0], 'the text shows as "' + shown + '"');
    await page.mouse.move(10, 10);
    await page.keyboard.press('Tab');
    await shot(page, 'hostile.png');
    const later = await page.evaluate(() => [window.__probe, window.__violations.length]);
    expect(later[0] === undefined && later[1] === 0, 'a probe ran later: ' + later);
  });

  await context.close();
  fs.rmSync(profile, {recursive: true, force: true});
  let failed = 0;
  for (const [name, error] of results) {
    if (error) { ++failed; console.log('FAILED ' + name + ': ' + error.message); } else console.log('ok     ' + name);
  }
  console.log((results.length - failed) + ' passed, ' + failed + ' failed');
  console.log('screenshots: ' + work);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => { console.error(e); process.exit(1); });

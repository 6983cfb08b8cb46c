#!/usr/bin/env node
// How long headless Chromium takes to open an interactive page, and to answer a hover: the time
// from the start of the navigation to the page loaded, to its script having read it (from then
// on the pointer finds entities) and to the first hover answered; then, for
// entities spread over the drawing, the time from the pointer's move (the event's time stamp) to
// the first frame after their highlight (the frame after the one in which the script drew it and
// named the entity in the panel); and while the drawing is dragged, the time from a move to the
// frame after the one that moved it.
//   node bench/page-open.js PAGE.html [HOVERS]
// playwright-core comes from tests/browser (npm ci there); Chromium as the browser test finds it.
'use strict';
const fs = require('fs'), os = require('os'), path = require('path');
const {chromium} = require(path.join(__dirname, '..', 'tests', 'browser', 'node_modules', 'playwright-core'));

(async () => {
  const file = path.resolve(process.argv[2]);
  const hovers = Number(process.argv[3] || 8);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'jww-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.JWW_CHROMIUM || '/usr/bin/chromium', headless: true,
    viewport: {width: 1400, height: 900},
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync']});
  const page = await context.newPage();
  const start = Date.now();
  await page.goto('file://' + file, {timeout: 600000});
  const loaded = Date.now() - start;
  const until = async (selector) => {
    while (!(await page.evaluate((s) => !!document.querySelector(s), selector)))
      await new Promise((r) => setTimeout(r, 100));
    return Date.now() - start;
  };
  const ready = await until('html[data-jww-ready]');
  const targets = await page.evaluate((n) => {
    const all = Array.from(document.querySelectorAll('#hand-over line, #hand-over polygon'));
    const step = Math.max(1, Math.floor(all.length / n));
    return all.filter((e, i) => i % step === 0).slice(0, n).map((e) => {
      const r = e.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
  }, hovers);
  // From the pointer's move to the first frame after the one in which the page named (and
  // highlighted) an entity; -1 when it names none within the time.
  const hoverAt = async (x, y, wait) => {
    await page.evaluate((wait) => {
      window.__latency = new Promise((resolve) => {
        let t = 0;
        document.getElementById('view').addEventListener('pointermove', (e) => { t = t || e.timeStamp; }, {once: true});
        const named = document.getElementById('jww-hover');
        const watch = new MutationObserver(() => {
          if (!/line/.test(named.textContent)) return;
          watch.disconnect();
          requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t), 0));
        });
        watch.observe(named, {childList: true, characterData: true, subtree: true});
        setTimeout(() => resolve(-1), wait);
      });
    }, wait);
    await page.mouse.move(x, y);
    return page.evaluate(() => window.__latency);
  };
  // The first hover as soon as the page is read: answered once the browser has drawn the
  // drawing's pixels, which it does after the page's first frame.
  await hoverAt(targets[0][0], targets[0][1], 600000);
  const first = Date.now() - start;
  console.log(`${path.basename(file)}: loaded ${loaded} ms, read by the script ${ready} ms, ` +
    `first hover answered ${first} ms`);
  const latencies = [];
  for (const [x, y] of targets) {
    await page.mouse.move(2, 2);
    await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
    latencies.push(await hoverAt(x, y, 5000));
  }
  const hit = latencies.filter((v) => v >= 0).sort((a, b) => a - b);
  console.log(`hover to highlight: ${hit.length} of ${latencies.length} highlighted, median ` +
    `${hit.length ? hit[hit.length >> 1].toFixed(0) : '-'} ms, most ${hit.length ? hit[hit.length - 1].toFixed(0) : '-'} ms`);
  // A drag across the drawing, 12 moves of 20 pixels: from each move to the first frame after it.
  const moves = [];
  await page.mouse.move(500, 450);
  await page.mouse.down();
  for (let k = 1; k <= 12; ++k) {
    await page.evaluate(() => {
      window.__latency = new Promise((resolve) => {
        document.getElementById('view').addEventListener('pointermove', (e) => {
          const t = e.timeStamp;
          requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t), 0)));
        }, {once: true});
      });
    });
    await page.mouse.move(500 + 20 * k, 450);
    moves.push(await page.evaluate(() => window.__latency));
  }
  await page.mouse.up();
  moves.sort((a, b) => a - b);
  console.log(`drag: move to the frame after it, median ${moves[moves.length >> 1].toFixed(0)} ms, ` +
    `most ${moves[moves.length - 1].toFixed(0)} ms`);
  await context.close();
  fs.rmSync(profile, {recursive: true, force: true});
})();

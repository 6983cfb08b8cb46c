#!/usr/bin/env node
// How long headless Chromium takes to open an interactive page, and to answer a hover: the time
// from the start of the navigation to the page loaded, to its script having read it, to the
// drawing painted (two frames after that) and to the pointer's grid built; then, for entities spread over the drawing, the time
// from the pointer's move (the event's time stamp) to the first frame after their highlight.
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
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const painted = Date.now() - start;
  const indexed = await until('html[data-jww-indexed]');
  console.log(`${path.basename(file)}: loaded ${loaded} ms, read by the script ${ready} ms, ` +
    `painted ${painted} ms, pointer's grid built ${indexed} ms`);
  const targets = await page.evaluate((n) => {
    const all = Array.from(document.querySelectorAll('#hand-over line, #hand-over polygon'));
    const step = Math.max(1, Math.floor(all.length / n));
    return all.filter((e, i) => i % step === 0).slice(0, n).map((e) => {
      const r = e.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
  }, hovers);
  const latencies = [];
  for (const [x, y] of targets) {
    await page.mouse.move(2, 2);
    await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
    await page.evaluate(() => {
      window.__latency = new Promise((resolve) => {
        let t = 0;
        document.getElementById('view').addEventListener('pointermove', (e) => { t = t || e.timeStamp; }, {once: true});
        const overlay = document.getElementById('jww-overlay');
        const watch = new MutationObserver(() => {
          if (!overlay.querySelector('.jww-hover')) return;
          watch.disconnect();
          requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t), 0));
        });
        watch.observe(overlay, {childList: true});
        setTimeout(() => resolve(-1), 5000);
      });
    });
    await page.mouse.move(x, y);
    latencies.push(await page.evaluate(() => window.__latency));
  }
  const hit = latencies.filter((v) => v >= 0).sort((a, b) => a - b);
  console.log(`hover to highlight: ${hit.length} of ${latencies.length} highlighted, median ` +
    `${hit.length ? hit[hit.length >> 1].toFixed(0) : '-'} ms, most ${hit.length ? hit[hit.length - 1].toFixed(0) : '-'} ms`);
  await context.close();
  fs.rmSync(profile, {recursive: true, force: true});
})();

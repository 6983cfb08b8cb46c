// The interactive page of a hand-over file: zoom and pan, layers on and off, an entity's record
// under the pointer, and the entity of a line. Plain DOM and SVG; texts from the files are only
// ever set as text (textContent), never as markup.
(function () {
  'use strict';

  const view = document.getElementById('view');
  const panel = document.getElementById('panel');
  const svg = view.querySelector('svg');
  const data = JSON.parse(document.getElementById('jww-data').textContent);

  const KINDS = ['', 'segment', 'circle', 'arc', 'text', 'point', 'mark', 'dimension',
    'block insertion', 'solid of 2 corners', 'solid of 3 corners', 'solid of 4 corners',
    'circular solid (sc)', 'circular solid (se)', 'ring solid (so)', 'ring solid (sg)'];
  const PENS = {1: '#00c0c0', 2: '#000000', 3: '#00c000', 4: '#c0c000', 5: '#c000c0',
    6: '#0000ff', 7: '#008080', 8: '#ff0080', 9: '#ff80ff', 101: '#000000', 102: '#ff0000',
    103: '#00ff00', 104: '#0000ff', 105: '#ffff00', 106: '#ff00ff', 107: '#00ffff',
    108: '#000000', 109: '#c00080', 110: '#c08040', 111: '#ff8000', 112: '#80c080',
    113: '#0080ff', 114: '#8040ff', 115: '#c0c0c0', 116: '#808080'};
  const LINE_TYPES = ['', 'solid', 'dashed', 'long dashed', 'dotted', 'chain', 'long chain',
    'two-dot chain', 'long two-dot chain', 'fine dotted'];

  function hex(n) { return '0123456789ABCDEF'.charAt(n & 15); }
  function el(tag, attrs, text) {
    const e = document.createElement(tag);
    for (const k in attrs || {}) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // ---- The states: each entity's elements, found by counting -------------------------------

  function makeState(s, index) {
    const n = s.kind.length;
    const st = {
      index: index, name: s.name, prefix: s.prefix, file: s.file, n: n, kind: s.kind,
      code: s.code, combos: s.combos, strings: s.strings, rgb: s.rgb, rawText: s.text, texts: null,
      placeText: s.place,
      group: document.getElementById(s.name), at: s.at,
      line: new Uint32Array(n), attr: new Uint32Array(n), first: new Int32Array(n),
      path: new Int32Array(n), stringOf: new Int32Array(n), rgbOf: new Int32Array(n),
      elements: [], byLine: null
    };
    let line = 0;
    for (let k = 0; k < n; ++k) { line += s.line[k]; st.line[k] = line; }
    for (let i = 0, k = 0; i + 1 < s.attr.length; i += 2)
      for (let r = 0; r < s.attr[i + 1]; ++r) st.attr[k++] = s.attr[i];
    let strings = 0, solids = 0;
    for (let k = 0; k < n; ++k) {
      const kind = s.kind.charCodeAt(k) - 64;
      st.stringOf[k] = kind === 4 || kind === 7 ? strings++ : -1;
      st.rgbOf[k] = kind >= 9 ? solids++ : -1;
    }
    // The elements of the layers in order: the children of their style groups.
    if (st.group) {
      for (let key = 0; key < 256; ++key) {
        if (s.at[key] === s.at[key + 1]) continue;
        const layer = document.getElementById(s.prefix + 'lg' + hex(key >> 4) + '-ly' + hex(key));
        if (!layer) continue;
        for (const style of layer.children) {
          if (style.tagName !== 'g') continue;
          for (const e of style.children) st.elements.push(e);
        }
      }
    }
    let next = 0, lastPath = -1;
    for (let k = 0; k < n; ++k) {
      const c = s.code.charCodeAt(k) - 65;
      st.path[k] = (c & 4) ? lastPath : -1;
      st.first[k] = (c & 3) ? next : -1;
      next += c & 3;
      if (c & 3) lastPath = next - 1;
    }
    st.owner = new Int32Array(st.elements.length).fill(-1);
    for (let k = n - 1; k >= 0; --k) {
      const c = s.code.charCodeAt(k) - 65;
      for (let j = 0; j < (c & 3); ++j) st.owner[st.first[k] + j] = k;
    }
    return st;
  }

  const states = data.states.map(makeState);

  function textOf(st, k) {
    if (!st.texts) st.texts = st.rawText.split('\n');
    return st.texts[k] || '';
  }
  function combo(st, k) { return st.combos[st.attr[k]] || [0, 0, 0, 0, 0]; }
  function rgbOf(st, k) { return st.rgbOf[k] >= 0 ? st.rgb[st.rgbOf[k]] : -1; }

  // The segments of a polyline's path, in order: [x1, y1, x2, y2] in drawing units.
  function pathSegments(e) {
    const out = [];
    const re = /([ML])\s*(-?[0-9.]+(?:e[-+]?[0-9]+)?)\s+(-?[0-9.]+(?:e[-+]?[0-9]+)?)/g;
    let m, x = 0, y = 0;
    while ((m = re.exec(e.getAttribute('d') || '')) !== null) {
      const px = parseFloat(m[2]), py = parseFloat(m[3]);
      if (m[1] === 'L') out.push([x, y, px, py]);
      x = px; y = py;
    }
    return out;
  }
  // The entities of a path in order: the one that began it and those that went on it.
  function pathEntities(st, e) {
    const first = st.owner[e];
    const list = [first];
    for (let k = first + 1; k < st.n; ++k) {
      if (st.path[k] === e) list.push(k);
      else if (st.first[k] !== -1) break;
    }
    return list;
  }
  // The entity of element number i under the drawing point (x, y), and its own segment.
  function entityAt(st, i, x, y) {
    const e = st.elements[i];
    const k = st.owner[i];
    if (e.tagName !== 'path' || k < 0 || st.kind.charCodeAt(k) - 64 !== 1) return {k: k};
    const list = pathEntities(st, i);
    if (list.length === 1) return {k: k};
    const segs = pathSegments(e);
    let best = 0, bestD = Infinity;
    for (let j = 0; j < segs.length && j < list.length; ++j) {
      const d = segmentDistance(segs[j], x, y);
      if (d < bestD) { bestD = d; best = j; }
    }
    return {k: list[best], segment: segs[best]};
  }
  function segmentDistance(s, x, y) {
    const dx = s[2] - s[0], dy = s[3] - s[1];
    const len = dx * dx + dy * dy;
    let t = len > 0 ? ((x - s[0]) * dx + (y - s[1]) * dy) / len : 0;
    t = Math.max(0, Math.min(1, t));
    const ex = s[0] + t * dx - x, ey = s[1] + t * dy - y;
    return ex * ex + ey * ey;
  }
  // The elements of entity k, and its segment within a polyline's path.
  function elementsOf(st, k) {
    const list = [];
    if (st.path[k] >= 0) list.push(st.path[k]);
    const c = st.code.charCodeAt(k) - 65;
    for (let j = 0; j < (c & 3); ++j) list.push(st.first[k] + j);
    return list;
  }
  function segmentOf(st, k) {
    const i = st.path[k] >= 0 ? st.path[k] : st.first[k];
    if (i < 0 || st.elements[i].tagName !== 'path' || st.kind.charCodeAt(k) - 64 !== 1) return null;
    const list = pathEntities(st, i);
    if (list.length === 1) return null;
    return pathSegments(st.elements[i])[list.indexOf(k)] || null;
  }

  // ---- Zoom and pan: one viewBox, kept at the window's shape ------------------------------

  const full = svg.viewBox.baseVal;
  const home = {x: full.x, y: full.y, w: full.width, h: full.height};
  let box = {x: home.x, y: home.y, w: home.w, h: home.h};
  svg.removeAttribute('width');
  svg.removeAttribute('height');
  svg.setAttribute('preserveAspectRatio', 'none');

  // The view's place and size, read when the window changes only: a read of the layout in the
  // middle of a frame's changes would make the browser lay the whole drawing out at once.
  let viewRect = null;
  function measure() {
    const r = view.getBoundingClientRect();
    viewRect = {left: r.left, top: r.top, w: view.clientWidth || 1, h: view.clientHeight || 1};
  }
  function size() { return viewRect; }
  function fitBox() {
    const s = size();
    const scale = Math.max(home.w / s.w, home.h / s.h);
    box = {w: s.w * scale, h: s.h * scale, x: 0, y: 0};
    box.x = home.x + (home.w - box.w) / 2;
    box.y = home.y + (home.h - box.h) / 2;
  }
  function fit() { fitBox(); update(); }
  function toDrawing(cx, cy) {  // client pixels to the svg's own units
    const r = viewRect;
    return {x: box.x + (cx - r.left) / r.w * box.w, y: box.y + (cy - r.top) / r.h * box.h};
  }
  function zoomAt(cx, cy, factor) {
    const p = toDrawing(cx, cy), r = viewRect;
    const w = Math.min(Math.max(box.w / factor, home.w * 1e-7), home.w * 50);
    const h = w * r.h / r.w;
    box = {w: w, h: h, x: p.x - (cx - r.left) / r.w * w, y: p.y - (cy - r.top) / r.h * h};
    update();
  }
  function panBy(dx, dy) {  // in pixels
    const s = size();
    box.x -= dx * box.w / s.w;
    box.y -= dy * box.h / s.h;
    update();
  }

  // Things that keep their size on the screen: marks, block insertions, texts drawn at a size
  // of the screen and the indicated points are scaled back; a point's dot gets its radius.
  const fixed = [], dots = [];
  for (const st of states) {
    st.fixed = new Uint8Array(st.elements.length);
    for (let k = 0; k < st.n; ++k) {
      const kind = st.kind.charCodeAt(k) - 64, c = st.code.charCodeAt(k) - 65;
      for (const i of elementsOf(st, k)) {
        const e = st.elements[i];
        if (!e) continue;
        if (kind === 5 && e.tagName === 'circle') dots.push([e, parseFloat(e.getAttribute('r'))]);
        else if (kind === 6 || kind === 8 || ((c & 8) && e.tagName === 'text'))
          fixed.push([e, e.getAttribute('transform') || '']);
        else continue;
        st.fixed[i] = 1;
      }
    }
  }
  for (const g of document.querySelectorAll('#indicated-points > g'))
    fixed.push([g, g.getAttribute('transform') || '']);

  // While the view moves, the drawing and its highlights are moved as images: a CSS transform
  // of the viewBox last drawn, held by an animation, which the browser applies without going
  // through the drawing's many layers again (a change of the transform's style would). The
  // drawing is drawn anew at the new viewBox once it has rested for a moment.
  let scheduled = false, lastScale = 1, drawn = null, settle = 0, moving = null;
  function update() {
    if (scheduled) return;
    scheduled = true;
    requestAnimationFrame(function () {
      scheduled = false;
      if (!drawn) { commit(); return; }
      const s = size();
      const scale = drawn.w / box.w;
      const tx = (drawn.x - box.x) * s.w / box.w, ty = (drawn.y - box.y) * s.h / box.h;
      const t = 'translate(' + tx + 'px,' + ty + 'px) scale(' + scale + ')';
      const frames = [{transform: t}, {transform: t}];
      if (moving) {
        for (const a of moving) a.effect.setKeyframes(frames);
      } else {
        moving = [svg, top].map(function (e) {
          return e.animate(frames, {duration: 1e9, fill: 'forwards'});
        });
      }
      clearTimeout(settle);
      settle = setTimeout(commit, 180);
    });
  }
  function commit() {
    drawn = {x: box.x, y: box.y, w: box.w, h: box.h};
    svg.setAttribute('viewBox', box.x + ' ' + box.y + ' ' + box.w + ' ' + box.h);
    if (moving) for (const a of moving) a.cancel();
    moving = null;
    const k = (box.w / size().w) / data.u;
    if (Math.abs(k / lastScale - 1) > 1e-9) {
      lastScale = k;
      for (const f of fixed) f[0].setAttribute('transform', f[1] + ' scale(' + k + ')');
      for (const d of dots) d[0].setAttribute('r', d[1] * k);
    }
    drawOverlay();
  }

  // ---- Highlights: the entity's shapes painted on a canvas over the drawing -----------------

  // A canvas, so that a highlight changes no element: the browser then draws the frame without
  // going through the drawing's many layers again.
  const top = el('canvas', {id: 'jww-top'});
  const paint = top.getContext('2d');
  view.appendChild(top);
  const glass = el('div', {id: 'jww-glass'});
  view.appendChild(glass);
  let hovered = null, pinned = null;  // {st, k}
  const HOVER = {colour: '#1e88ff', stroke: 0.6, fill: 0.6};
  const PINNED = {colour: '#0047c2', stroke: 0.75, fill: 0.7};

  function isFilled(st, k, e) {
    const kind = st.kind.charCodeAt(k) - 64;
    return e.tagName === 'text' || kind === 5 || kind >= 9 ||
      (e.tagName === 'circle' && kind === 6);
  }
  function matrixOf(e) {  // the element's own transform
    const t = e.transform && e.transform.baseVal.consolidate();
    return t ? DOMMatrix.fromMatrix(t.matrix) : new DOMMatrix();
  }
  function attr(e, name) { return parseFloat(e.getAttribute(name)) || 0; }
  // The outline of a shape in its own units.
  function outline(e) {
    const p = new Path2D();
    switch (e.tagName) {
      case 'line':
        p.moveTo(attr(e, 'x1'), attr(e, 'y1'));
        p.lineTo(attr(e, 'x2'), attr(e, 'y2'));
        return p;
      case 'path': return new Path2D(e.getAttribute('d') || '');
      case 'circle':
        p.arc(attr(e, 'cx'), attr(e, 'cy'), Math.abs(attr(e, 'r')), 0, 2 * Math.PI);
        return p;
      case 'ellipse':
        p.ellipse(attr(e, 'cx'), attr(e, 'cy'), Math.abs(attr(e, 'rx')),
          Math.abs(attr(e, 'ry')), 0, 0, 2 * Math.PI);
        return p;
      case 'polygon': {
        const pts = e.points;
        for (let i = 0; i < pts.numberOfItems; ++i) {
          const q = pts.getItem(i);
          if (i) p.lineTo(q.x, q.y); else p.moveTo(q.x, q.y);
        }
        p.closePath();
        return p;
      }
    }
    return null;
  }
  // Element e drawn by matrix m (its parent's units to the canvas's pixels) in the style.
  function paintElement(e, m, style, filled, seg) {
    const own = m.multiply(matrixOf(e));
    if (e.tagName === 'g') {
      for (const child of e.children) paintElement(child, own, style, false, null);
      return;
    }
    paint.setTransform(1, 0, 0, 1, 0, 0);
    paint.strokeStyle = paint.fillStyle = style.colour;
    if (e.tagName === 'text') {
      const cs = getComputedStyle(e);
      paint.setTransform(own);
      paint.font = cs.fontSize + ' ' + cs.fontFamily;
      if ('letterSpacing' in paint) paint.letterSpacing = cs.letterSpacing === 'normal' ? '0px' : cs.letterSpacing;
      paint.lineWidth = 1.5 * (window.devicePixelRatio || 1) / Math.sqrt(Math.abs(own.a * own.d - own.b * own.c) || 1);
      const x = attr(e, 'x'), y = attr(e, 'y'), t = e.textContent;
      paint.globalAlpha = style.fill;
      paint.fillText(t, x, y);
      paint.globalAlpha = style.stroke;
      paint.strokeText(t, x, y);
      return;
    }
    let local = outline(e);
    if (seg) {  // one segment of a polyline's path
      local = new Path2D();
      local.moveTo(seg[0], seg[1]);
      local.lineTo(seg[2], seg[3]);
      filled = false;
    }
    if (!local) return;
    const onScreen = new Path2D();
    onScreen.addPath(local, own);
    if (filled) {
      paint.globalAlpha = style.fill;
      paint.fill(onScreen, e.getAttribute('fill-rule') === 'evenodd' ? 'evenodd' : 'nonzero');
    }
    paint.globalAlpha = style.stroke;
    paint.lineWidth = 7 * (window.devicePixelRatio || 1);
    paint.stroke(onScreen);
  }
  function paintTarget(target, style) {
    if (!target || !drawn) return;
    const st = target.st, k = target.k;
    const seg = target.segment || segmentOf(st, k);
    const s = size(), dpr = window.devicePixelRatio || 1;
    // The drawing's units (y upwards) to the canvas's pixels, at the viewBox last drawn.
    const m = new DOMMatrix([dpr * s.w / drawn.w, 0, 0, -dpr * s.h / drawn.h,
      -dpr * drawn.x * s.w / drawn.w, -dpr * drawn.y * s.h / drawn.h]);
    for (const i of elementsOf(st, k)) {
      const e = st.elements[i];
      if (!e || e.closest('.jww-off')) continue;
      paintElement(e, m, style, isFilled(st, k, e), e.tagName === 'path' ? seg : null);
    }
  }
  function drawOverlay() {
    const s = size(), dpr = window.devicePixelRatio || 1;
    const w = Math.round(s.w * dpr), h = Math.round(s.h * dpr);
    if (top.width !== w || top.height !== h) { top.width = w; top.height = h; }
    paint.setTransform(1, 0, 0, 1, 0, 0);
    paint.clearRect(0, 0, w, h);
    paint.lineJoin = paint.lineCap = 'round';
    paintTarget(pinned, PINNED);
    if (hovered && !(pinned && hovered.st === pinned.st && hovered.k === pinned.k))
      paintTarget(hovered, HOVER);
    paint.setTransform(1, 0, 0, 1, 0, 0);
    paint.globalAlpha = 1;
  }

  // ---- What is under the pointer -------------------------------------------------------------

  // The browser's own hit-testing walks every element of a drawing that misses. The page's
  // table gives where each element is, coarsely (four numbers of 12 bits over the drawing's
  // frame: a segment's ends, a box, or a place with how far in pixels it reaches); the pointer
  // looks through all of them, and measures exactly the few near it.
  const TOLERANCE = 5;  // pixels
  const STEPS = 4095, STEP = data.frame[2] / STEPS;
  const SEGMENT = 1, BOX = 2, PLACE = 3;
  const DIGIT = new Int8Array(128).fill(-1);
  'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_'.split('')
    .forEach(function (ch, v) { DIGIT[ch.charCodeAt(0)] = v; });
  for (const st of states) {
    const s = st.placeText || '';
    const count = s.length >> 3;
    st.rec = new Float64Array(4 * count);
    st.recType = new Uint8Array(count);
    st.recElement = new Int32Array(count);
    const value = function (at) { return DIGIT[s.charCodeAt(at) & 127] * 64 + DIGIT[s.charCodeAt(at + 1) & 127]; };
    let r = 0;
    const add = function (i, type) {
      if (r >= count || i < 0 || i >= st.elements.length) return;
      const o = 8 * r, x0 = data.frame[0], y0 = data.frame[1];
      st.rec[4 * r] = x0 + value(o) * STEP;
      st.rec[4 * r + 1] = y0 + value(o + 2) * STEP;
      st.rec[4 * r + 2] = type === PLACE ? value(o + 4) : x0 + value(o + 4) * STEP;
      st.rec[4 * r + 3] = type === PLACE ? 0 : y0 + value(o + 6) * STEP;
      st.recType[r] = type;
      st.recElement[r++] = i;
    };
    for (let k = 0; k < st.n; ++k) {
      const kind = st.kind.charCodeAt(k) - 64, c = st.code.charCodeAt(k) - 65;
      if (c & 4) add(st.path[k], SEGMENT);
      for (let j = 0; j < (c & 3); ++j) {
        const i = st.first[k] + j;
        const e = st.elements[i];
        const text = kind === 4 || (kind === 7 && e && e.tagName === 'text');
        add(i, kind === 1 || (kind === 7 && !text) ? SEGMENT
          : kind === 5 || kind === 6 || kind === 8 || (text && (c & 8)) ? PLACE : BOX);
      }
    }
    st.records = r;
    // The exact extents of the elements that are looked at, measured when first needed; of
    // what keeps its size on the screen its place and its extent around it in pixels.
    st.exact = new Float64Array(4 * st.elements.length);
    st.around = new Float64Array(4 * st.elements.length);
    st.measured = new Uint8Array(st.elements.length);
  }

  function segmentsOf(e) {
    if (!e.__jwwSegments) e.__jwwSegments = pathSegments(e);
    return e.__jwwSegments;
  }
  // The extent of element i of a state in drawing units (y upwards), from the browser's own
  // measure; of what keeps its size on the screen its place, and its extent around that in
  // pixels, measured at the scale that the last drawing gave it.
  function exact(st, i) {
    if (st.measured[i]) return;
    st.measured[i] = 1;
    const e = st.elements[i];
    const m = e.transform && e.transform.baseVal.consolidate();
    let b;
    try { b = e.getBBox(); } catch (err) { b = {x: 0, y: 0, width: 0, height: 0}; }
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (const c of [[b.x, b.y], [b.x + b.width, b.y], [b.x, b.y + b.height], [b.x + b.width, b.y + b.height]]) {
      const q = m ? new DOMPoint(c[0], c[1]).matrixTransform(m.matrix) : {x: c[0], y: c[1]};
      x0 = Math.min(x0, q.x); y0 = Math.min(y0, q.y); x1 = Math.max(x1, q.x); y1 = Math.max(y1, q.y);
    }
    if (st.fixed[i]) {
      const x = e.tagName === 'circle' && !m ? e.cx.baseVal.value : m ? m.matrix.e : 0;
      const y = e.tagName === 'circle' && !m ? e.cy.baseVal.value : m ? m.matrix.f : 0;
      const px = lastScale * data.u;
      st.exact.set([x, y, x, y], i * 4);
      st.around.set([(x0 - x) / px, (y0 - y) / px, (x1 - x) / px, (y1 - y) / px], i * 4);
    } else {
      st.exact.set([x0, y0, x1, y1], i * 4);
    }
  }

  function distanceToSegment(s, x, y) { return Math.sqrt(segmentDistance(s, x, y)); }
  // The distance in pixels from drawing point (x, y) to element i of a state.
  function distance(st, i, x, y, upp) {
    const e = st.elements[i];
    const tag = e.tagName;
    if (st.fixed[i]) {  // its extent on the screen
      exact(st, i);
      const o = i * 4, p = st.exact, a = st.around;
      return Math.hypot(Math.max(p[o] + a[o] * upp - x, 0, x - p[o] - a[o + 2] * upp),
        Math.max(p[o + 1] + a[o + 1] * upp - y, 0, y - p[o + 1] - a[o + 3] * upp)) / upp;
    }
    if (tag === 'line') {
      return distanceToSegment([e.x1.baseVal.value, e.y1.baseVal.value, e.x2.baseVal.value, e.y2.baseVal.value], x, y) / upp;
    }
    if (tag === 'path' && !/[AaZz]/.test(e.getAttribute('d') || '')) {
      let best = Infinity;
      for (const s of segmentsOf(e)) best = Math.min(best, distanceToSegment(s, x, y));
      return best / upp;
    }
    if (tag === 'polygon') {
      if (!e.__jwwCorners) e.__jwwCorners = Array.from(e.points, function (q) { return [q.x, q.y]; });
      const pts = e.__jwwCorners;
      let inside = false, best = Infinity;
      for (let a = 0, b = pts.length - 1; a < pts.length; b = a++) {
        const pa = pts[a], pb = pts[b];
        if ((pa[1] > y) !== (pb[1] > y) && x < (pb[0] - pa[0]) * (y - pa[1]) / (pb[1] - pa[1]) + pa[0]) inside = !inside;
        best = Math.min(best, distanceToSegment([pa[0], pa[1], pb[0], pb[1]], x, y));
      }
      return inside ? 0 : best / upp;
    }
    if (tag === 'text') {  // a text: its extent
      exact(st, i);
      const o = i * 4, b = st.exact;
      return Math.hypot(Math.max(b[o] - x, 0, x - b[o + 2]), Math.max(b[o + 1] - y, 0, y - b[o + 3])) / upp;
    }
    // Circles, ellipses, arcs and circular solids: their outline, and a solid's inside.
    const k = st.owner[i];
    if (k >= 0 && st.kind.charCodeAt(k) - 64 >= 12 && insideFill(e, x, y)) return 0;
    if (tag === 'circle' && !e.hasAttribute('transform')) {
      return Math.abs(Math.hypot(x - e.cx.baseVal.value, y - e.cy.baseVal.value) - e.r.baseVal.value) / upp;
    }
    return curveDistance(e, x, y) / upp;
  }
  function insideFill(e, x, y) {
    const p = matrixOf(e).inverse().transformPoint(new DOMPoint(x, y));
    try { return e.isPointInFill(p); } catch (err) { return false; }
  }
  // The distance from (x, y) to a curve's outline, in the state's units: the nearest of points
  // along it, taken once, and then the nearest point between that one's neighbours.
  const CURVE_POINTS = 64;
  function curveDistance(e, x, y) {
    let c = e.__jwwCurve;
    if (!c) {
      let total = 0;
      try { total = e.getTotalLength(); } catch (err) { return Infinity; }
      c = e.__jwwCurve = {m: matrixOf(e), total: total, at: new Float64Array(2 * CURVE_POINTS + 2)};
      for (let j = 0; j <= CURVE_POINTS; ++j) {
        const p = c.m.transformPoint(e.getPointAtLength(total * j / CURVE_POINTS));
        c.at[2 * j] = p.x;
        c.at[2 * j + 1] = p.y;
      }
    }
    const away = function (length) {
      const p = c.m.transformPoint(e.getPointAtLength(length));
      return Math.hypot(p.x - x, p.y - y);
    };
    let nearest = 0, least = Infinity;
    for (let j = 0; j <= CURVE_POINTS; ++j) {
      const dist = Math.hypot(c.at[2 * j] - x, c.at[2 * j + 1] - y);
      if (dist < least) { least = dist; nearest = j; }
    }
    // A golden-section search between the neighbours of the nearest point.
    let lo = c.total * Math.max(0, nearest - 1) / CURVE_POINTS;
    let hi = c.total * Math.min(CURVE_POINTS, nearest + 1) / CURVE_POINTS;
    const g = (Math.sqrt(5) - 1) / 2;
    let p = hi - g * (hi - lo), q = lo + g * (hi - lo), dp = away(p), dq = away(q);
    for (let n = 0; n < 24; ++n) {
      if (dp < dq) { hi = q; q = p; dq = dp; p = hi - g * (hi - lo); dp = away(p); }
      else { lo = p; p = q; dp = dq; q = lo + g * (hi - lo); dq = away(q); }
    }
    return Math.min(least, dp, dq);
  }

  // The entity under client point (cx, cy): within TOLERANCE pixels, the nearest, and of those
  // the topmost (the reply over the hand-over state, a later element over an earlier one). The
  // coarse places give each element a distance that its exact one cannot be less than; the
  // elements are measured exactly in the order of those, until no nearer one can follow.
  function hit(cx, cy) {
    const d = toDrawing(cx, cy);
    const x = d.x, y = -d.y;
    const upp = box.w / size().w, tol = TOLERANCE * upp;
    const near = [];  // per element near enough: its least distance in pixels, state, element
    for (let s = 0; s < states.length; ++s) {
      const st = states[s], rec = st.rec, type = st.recType, element = st.recElement;
      for (let r = 0, o = 0; r < st.records; ++r, o += 4) {
        const a = rec[o], b = rec[o + 1], c = rec[o + 2], e = rec[o + 3];
        let gap;  // in drawing units, less what the coarse numbers may be off by
        if (type[r] === PLACE) {
          const dx = Math.abs(x - a), dy = Math.abs(y - b), reach = c * upp + tol + STEP;
          if (dx > reach || dy > reach) continue;
          gap = Math.sqrt(dx * dx + dy * dy) - c * upp - STEP;
        } else if (type[r] === SEGMENT) {
          if ((x < a - tol - STEP && x < c - tol - STEP) || (x > a + tol + STEP && x > c + tol + STEP) ||
              (y < b - tol - STEP && y < e - tol - STEP) || (y > b + tol + STEP && y > e + tol + STEP)) continue;
          const sx = c - a, sy = e - b, length = sx * sx + sy * sy;
          const t = length > 0 ? Math.max(0, Math.min(1, ((x - a) * sx + (y - b) * sy) / length)) : 0;
          const ex = a + t * sx - x, ey = b + t * sy - y;
          gap = Math.sqrt(ex * ex + ey * ey) - STEP;
        } else {
          const gx = Math.max(a - x, 0, x - c), gy = Math.max(b - y, 0, y - e);
          if (gx > tol + STEP || gy > tol + STEP) continue;
          gap = Math.sqrt(gx * gx + gy * gy) - STEP;
        }
        if (gap <= tol) near.push(Math.max(0, gap) / upp, s, element[r]);
      }
    }
    // The least distance first, and of equal ones the topmost: the first element measured at no
    // more than its least distance is the one under the pointer, if no nearer one follows.
    const order = [];
    for (let n = 0; n < near.length; n += 3) order.push(n);
    const above = function (s, i, t, j) { return s > t || (s === t && i > j); };
    order.sort(function (p, q) {
      return near[p] - near[q] || (above(near[p + 1], near[p + 2], near[q + 1], near[q + 2]) ? -1 : 1);
    });
    let best = null, bestD = TOLERANCE;
    const seen = new Set();
    for (const n of order) {
      const s = near[n + 1], i = near[n + 2], st = states[s];
      if (near[n] > bestD || (best && near[n] === bestD && !above(s, i, best[0], best[1]))) break;
      if (seen.has(s * 4294967296 + i)) continue;
      seen.add(s * 4294967296 + i);
      if (st.elements[i].closest('.jww-off')) continue;
      const dist = distance(st, i, x, y, upp);
      if (dist < bestD || (dist === bestD && (!best || above(s, i, best[0], best[1])))) {
        bestD = dist;
        best = [s, i];
      }
    }
    if (!best) return null;
    const st = states[best[0]];
    const at = entityAt(st, best[1], x, y);
    return at.k >= 0 ? {st: st, k: at.k, segment: at.segment} : null;
  }

  // ---- The panel -----------------------------------------------------------------------------

  const handOver = states[0], reply = states[1] || null;
  panel.appendChild(el('h1', {}, document.title));
  const tools = el('div');
  const fitButton = el('button', {type: 'button', id: 'jww-fit', title: 'fit the drawing (0)'}, 'Fit');
  const zoomIn = el('button', {type: 'button', title: 'zoom in (+)'}, '+');
  const zoomOut = el('button', {type: 'button', title: 'zoom out (-)'}, '\u2212');
  tools.append(fitButton, zoomOut, zoomIn);
  panel.appendChild(tools);
  const pointer = el('div', {id: 'jww-pointer'}, '\u00a0');
  panel.appendChild(pointer);
  const hoverLine = el('div', {id: 'jww-hover'}, 'Point at an entity; a click pins it.');
  panel.appendChild(hoverLine);

  function checkbox(id, text, count, on) {
    const label = el('label');
    const input = el('input', {type: 'checkbox', id: id});
    input.checked = true;
    input.addEventListener('change', function () { on(input.checked); drawOverlay(); });
    label.append(input, ' ' + text + ' ');
    if (count !== undefined) label.appendChild(el('span', {class: 'jww-count'}, '(' + count + ')'));
    return label;
  }
  function toggle(node, shown) { if (node) node.classList.toggle('jww-off', !shown); }

  panel.appendChild(el('h2', {}, 'Show'));
  panel.appendChild(checkbox('jww-show-hand-over', 'hand-over state', handOver.n, function (on) {
    toggle(handOver.group, on);
  }));
  if (reply)
    panel.appendChild(checkbox('jww-show-reply', 'the reply', reply.n, function (on) {
      toggle(reply.group, on);
    }));
  const indicated = document.getElementById('indicated-points');
  if (indicated)
    panel.appendChild(checkbox('jww-show-indicated', 'indicated points',
      indicated.querySelectorAll(':scope > g').length, function (on) { toggle(indicated, on); }));

  // Layer groups and layers present in either state, with their names and entity counts.
  const layerBoxes = {};
  function layerCount(st, key) { return st ? st.at[key + 1] - st.at[key] : 0; }
  function countText(key0, key1) {
    let h = 0, r = 0;
    for (let key = key0; key < key1; ++key) { h += layerCount(handOver, key); r += layerCount(reply, key); }
    return reply ? h + ' + ' + r + ' of the reply' : String(h);
  }
  function name(s) { return s ? ' \u201c' + s + '\u201d' : ''; }
  panel.appendChild(el('h2', {}, 'Layer groups and layers'));
  for (let lg = 0; lg < 16; ++lg) {
    const present = [];
    for (let ly = 0; ly < 16; ++ly) {
      const key = lg * 16 + ly;
      if (layerCount(handOver, key) + layerCount(reply, key) > 0) present.push(ly);
    }
    if (!present.length) continue;
    const groupLabel = checkbox('jww-lg' + hex(lg), 'layer group ' + hex(lg) + name(data.groups[lg]),
      countText(lg * 16, lg * 16 + 16), function (on) {
        toggle(document.getElementById('lg' + hex(lg)), on);
        toggle(document.getElementById('reply-lg' + hex(lg)), on);
      });
    panel.appendChild(groupLabel);
    for (const ly of present) {
      const key = lg * 16 + ly, id = 'lg' + hex(lg) + '-ly' + hex(ly);
      const label = checkbox('jww-' + id, 'layer ' + hex(lg) + '-' + hex(ly) + name(data.layers[key]),
        countText(key, key + 1), function (on) {
          toggle(document.getElementById(id), on);
          toggle(document.getElementById('reply-' + id), on);
        });
      label.classList.add('jww-layer');
      layerBoxes[key] = label.querySelector('input');
      panel.appendChild(label);
    }
    layerBoxes['g' + lg] = groupLabel.querySelector('input');
  }

  // Go to line N of the hand-over file or of the reply.
  panel.appendChild(el('h2', {}, 'Go to line'));
  const goForm = el('form', {id: 'jww-goto'});
  const goLine = el('input', {type: 'number', min: '1', id: 'jww-goto-line', placeholder: 'line'});
  const goFile = el('select', {id: 'jww-goto-file'});
  goFile.appendChild(el('option', {value: '0'}, 'of the hand-over file'));
  if (reply) goFile.appendChild(el('option', {value: '1'}, 'of the reply'));
  const goButton = el('button', {type: 'submit'}, 'Go');
  goForm.append(goLine, ' ', goFile, ' ', goButton);
  panel.appendChild(goForm);
  const goMessage = el('div', {id: 'jww-goto-message'});
  panel.appendChild(goMessage);
  goForm.addEventListener('submit', function (ev) {
    ev.preventDefault();
    goTo(states[Number(goFile.value)] || handOver, Math.floor(Number(goLine.value)));
  });

  panel.appendChild(el('h2', {}, 'Entity'));
  const info = el('div', {id: 'jww-info'}, 'Nothing pinned: click an entity.');
  panel.appendChild(info);

  // A text as the panel shows it: controls and invisible format characters as their code.
  function shown(text) {
    const span = el('span', {class: 'jww-shown'});
    let plain = '';
    for (const ch of text) {
      const c = ch.codePointAt(0);
      if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x200b && c <= 0x200f) ||
          (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c === 0xfeff) {
        if (plain) { span.appendChild(document.createTextNode(plain)); plain = ''; }
        span.appendChild(el('span', {class: 'jww-escape'},
          '\u27e8U+' + c.toString(16).toUpperCase().padStart(4, '0') + '\u27e9'));
      } else {
        plain += ch;
      }
    }
    if (plain) span.appendChild(document.createTextNode(plain));
    return span;
  }
  function colourCell(col, rgb) {
    const td = el('td');
    let css = PENS[col] || '#000000';
    let text = String(col);
    if (col === 10 && rgb >= 0) {
      const r = rgb & 255, g = (rgb >> 8) & 255, b = (rgb >> 16) & 255;
      css = 'rgb(' + r + ',' + g + ',' + b + ')';
      text += ' (RGB ' + r + ', ' + g + ', ' + b + ')';
    }
    const sw = el('span', {class: 'jww-swatch'});
    sw.style.background = css;
    td.append(sw, text);
    return td;
  }
  function row(table, head, cell) {
    const tr = el('tr');
    tr.appendChild(el('th', {}, head));
    tr.appendChild(typeof cell === 'string' ? el('td', {}, cell) : cell);
    table.appendChild(tr);
    return tr;
  }
  function describe(target) {
    info.textContent = '';
    if (!target) { info.textContent = 'Nothing pinned: click an entity.'; return; }
    const st = target.st, k = target.k;
    const kind = st.kind.charCodeAt(k) - 64;
    const c = combo(st, k);
    const table = el('table');
    row(table, 'kind', (KINDS[kind] || 'kind ' + kind) + (st === reply ? ', of the reply' : ''));
    const line = st.line[k];
    const where = st === reply ? 'of the reply' : 'of the hand-over file';
    row(table, 'line', line ? line + ' ' + where + (st.file ? ' (' + st.file + ')' : '') : 'not known')
      .id = 'jww-info-line';
    const record = el('td', {id: 'jww-info-record'});
    const pre = el('div', {class: 'jww-record'});
    pre.appendChild(shown(textOf(st, k)));
    record.appendChild(pre);
    if (kind === 7) record.appendChild(el('div', {class: 'jww-note'},
      'a dimension: the line of its "cs" record, after "msg" and its measuring line'));
    row(table, 'as read', record);
    row(table, 'layer group', hex(c[0]) + name(data.groups[c[0]]));
    row(table, 'layer', hex(c[0]) + '-' + hex(c[1]) + name(data.layers[(c[0] & 15) * 16 + (c[1] & 15)]));
    row(table, kind === 4 ? 'text colour' : kind === 5 || kind === 6 ? 'point colour' : 'colour',
      colourCell(c[2], rgbOf(st, k)));
    if (kind !== 4 && kind !== 5) {
      const t = c[3];
      const base = t >= 11 && t <= 19 ? t - 10 : t;
      row(table, 'line type', t + (LINE_TYPES[base] ? ' (' + LINE_TYPES[base] + (t > 10 ? ', twice as long' : '') + ')' : ''));
      row(table, 'width', String(c[4]));
    }
    if (st.stringOf[k] >= 0) {
      const td = el('td', {id: 'jww-info-string'});
      td.appendChild(shown(st.strings[st.stringOf[k]] || ''));
      row(table, 'string', td);
    }
    if (!elementsOf(st, k).length)
      row(table, 'drawn', 'no: nothing of it can be drawn (see the picture\u2019s rules)');
    info.appendChild(table);
  }

  // ---- Going to a line ---------------------------------------------------------------------

  function goTo(st, n) {
    goMessage.textContent = '';
    if (!st.byLine) {
      st.byLine = Array.from({length: st.n}, function (_, k) { return k; })
        .filter(function (k) { return st.line[k] > 0; })
        .sort(function (a, b) { return st.line[a] - st.line[b]; });
    }
    const list = st.byLine;
    let lo = 0, hi = list.length;
    while (lo < hi) { const mid = (lo + hi) >> 1; if (st.line[list[mid]] < n) lo = mid + 1; else hi = mid; }
    if (lo >= list.length || st.line[list[lo]] !== n) {
      const after = lo < list.length ? st.line[list[lo]] : 0;
      const before = lo > 0 ? st.line[list[lo - 1]] : 0;
      goMessage.textContent = 'Line ' + n + ' holds no entity' +
        (before || after ? '; the nearest entities are on line' +
          (before && after ? 's ' + before + ' and ' + after : ' ' + (before || after)) : '') + '.';
      return;
    }
    show(st, list[lo]);
  }
  // Pins entity k, switches its state and layer on, and brings it into view.
  function show(st, k) {
    const c = combo(st, k);
    const key = (c[0] & 15) * 16 + (c[1] & 15);
    for (const b of [layerBoxes['g' + (c[0] & 15)], layerBoxes[key],
      document.getElementById(st === reply ? 'jww-show-reply' : 'jww-show-hand-over')]) {
      if (b && !b.checked) { b.checked = true; b.dispatchEvent(new Event('change')); }
    }
    pinned = {st: st, k: k};
    describe(pinned);
    const r = boundsOf(st, k);
    if (r) {
      const s = size();
      const least = data.u * 200;
      let w = Math.max(r.w * 3, r.h * 3 * s.w / s.h, least * s.w / s.h, least);
      let h = w * s.h / s.w;
      box = {w: w, h: h, x: r.x + r.w / 2 - w / 2, y: r.y + r.h / 2 - h / 2};
    }
    update();
  }
  // The extent of entity k in the svg's units.
  function boundsOf(st, k) {
    const seg = segmentOf(st, k);
    if (seg) {
      return {x: Math.min(seg[0], seg[2]), y: -Math.max(seg[1], seg[3]),
        w: Math.abs(seg[2] - seg[0]), h: Math.abs(seg[3] - seg[1])};
    }
    let r = null;
    const toSvg = svg.getScreenCTM().inverse();
    for (const i of elementsOf(st, k)) {
      const e = st.elements[i];
      let b;
      try { b = e.getBBox(); } catch (err) { continue; }
      const m = toSvg.multiply(e.getScreenCTM());
      for (const p of [[b.x, b.y], [b.x + b.width, b.y], [b.x, b.y + b.height], [b.x + b.width, b.y + b.height]]) {
        const q = new DOMPoint(p[0], p[1]).matrixTransform(m);
        if (!r) r = {x0: q.x, y0: q.y, x1: q.x, y1: q.y};
        r.x0 = Math.min(r.x0, q.x); r.y0 = Math.min(r.y0, q.y);
        r.x1 = Math.max(r.x1, q.x); r.y1 = Math.max(r.y1, q.y);
      }
    }
    return r && {x: r.x0, y: r.y0, w: r.x1 - r.x0, h: r.y1 - r.y0};
  }

  // ---- Pointer, wheel, keys ----------------------------------------------------------------

  function number(v) {
    const a = Math.abs(v);
    return a !== 0 && (a < 1e-3 || a >= 1e9) ? v.toExponential(4) : v.toFixed(a >= 1000 ? 1 : 3);
  }
  let drag = null;
  const touches = new Map();
  let hoverQueued = null;
  function hover(cx, cy) {
    hoverQueued = [cx, cy];
    requestAnimationFrame(function () {
      if (!hoverQueued) return;
      const q = hoverQueued;
      hoverQueued = null;
      // What is under the pointer and its highlight first, while the page is clean; then the
      // texts of the panel.
      const d = toDrawing(q[0], q[1]);
      const h = drag ? null : hit(q[0], q[1]);
      const same = h && hovered && h.st === hovered.st && h.k === hovered.k;
      if (!same) {
        hovered = h;
        drawOverlay();
        hoverLine.textContent = h ? (KINDS[h.st.kind.charCodeAt(h.k) - 64] || '') +
          (h.st.line[h.k] ? ', line ' + h.st.line[h.k] : '') + (h.st === reply ? ' of the reply' : '')
          : '\u00a0';
      }
      pointer.textContent = 'x ' + number(d.x) + '   y ' + number(-d.y);
    });
  }
  view.addEventListener('pointerdown', function (ev) {
    touches.set(ev.pointerId, [ev.clientX, ev.clientY]);
    if (ev.button !== 0 && ev.pointerType === 'mouse') return;
    view.setPointerCapture(ev.pointerId);
    drag = {x: ev.clientX, y: ev.clientY, x0: ev.clientX, y0: ev.clientY, moved: false};
  });
  view.addEventListener('pointermove', function (ev) {
    if (touches.size === 2 && touches.has(ev.pointerId)) {
      const before = Array.from(touches.values());
      touches.set(ev.pointerId, [ev.clientX, ev.clientY]);
      const after = Array.from(touches.values());
      const d0 = Math.hypot(before[0][0] - before[1][0], before[0][1] - before[1][1]);
      const d1 = Math.hypot(after[0][0] - after[1][0], after[0][1] - after[1][1]);
      if (d0 > 0 && d1 > 0)
        zoomAt((after[0][0] + after[1][0]) / 2, (after[0][1] + after[1][1]) / 2, d1 / d0);
      if (drag) drag.moved = true;
      return;
    }
    if (touches.has(ev.pointerId)) touches.set(ev.pointerId, [ev.clientX, ev.clientY]);
    if (drag) {
      if (Math.abs(ev.clientX - drag.x0) + Math.abs(ev.clientY - drag.y0) > 4) drag.moved = true;
      if (drag.moved) {
        glass.classList.add('jww-dragging');
        panBy(ev.clientX - drag.x, ev.clientY - drag.y);
      }
      drag.x = ev.clientX;
      drag.y = ev.clientY;
    }
    hover(ev.clientX, ev.clientY);
  });
  function endDrag(ev) {
    touches.delete(ev.pointerId);
    if (!drag) return;
    const click = !drag.moved && ev.type === 'pointerup';
    drag = null;
    glass.classList.remove('jww-dragging');
    if (click) {
      pinned = hit(ev.clientX, ev.clientY);
      describe(pinned);
      drawOverlay();
    }
  }
  view.addEventListener('pointerup', endDrag);
  view.addEventListener('pointercancel', endDrag);
  view.addEventListener('pointerleave', function () {
    hovered = null;
    hoverLine.textContent = '\u00a0';
    drawOverlay();
  });
  view.addEventListener('wheel', function (ev) {
    ev.preventDefault();
    const step = ev.deltaMode === 1 ? ev.deltaY * 16 : ev.deltaMode === 2 ? ev.deltaY * 400 : ev.deltaY;
    zoomAt(ev.clientX, ev.clientY, Math.exp(-step * (ev.ctrlKey ? 0.01 : 0.0015)));
  }, {passive: false});
  document.addEventListener('keydown', function (ev) {
    const t = ev.target;
    if (t && ((t.tagName === 'INPUT' && t.type !== 'checkbox') || t.tagName === 'SELECT')) return;
    if (ev.ctrlKey || ev.metaKey || ev.altKey) return;
    const r = viewRect;
    const cx = r.left + r.w / 2, cy = r.top + r.h / 2;
    const moves = {ArrowLeft: [1, 0], ArrowRight: [-1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1]};
    if (ev.key === '+' || ev.key === '=') zoomAt(cx, cy, 1.25);
    else if (ev.key === '-' || ev.key === '_') zoomAt(cx, cy, 0.8);
    else if (ev.key === '0') fit();
    else if (ev.key === 'Escape') { pinned = null; describe(null); drawOverlay(); }
    else if (moves[ev.key]) panBy(moves[ev.key][0] * s.w * 0.1, moves[ev.key][1] * s.h * 0.1);
    else return;
    ev.preventDefault();
  });
  fitButton.addEventListener('click', fit);
  zoomIn.addEventListener('click', function () {
    const r = view.getBoundingClientRect();
    zoomAt(r.left + r.width / 2, r.top + r.height / 2, 1.25);
  });
  zoomOut.addEventListener('click', function () {
    const r = view.getBoundingClientRect();
    zoomAt(r.left + r.width / 2, r.top + r.height / 2, 0.8);
  });
  window.addEventListener('resize', function () {
    measure();
    const s = size();
    const cx = box.x + box.w / 2, cy = box.y + box.h / 2;
    box.h = box.w * s.h / s.w;
    box.y = cy - box.h / 2;
    box.x = cx - box.w / 2;
    update();
  });

  // The drawing is laid out and drawn once, whole, at the view that fits it; the pointer finds
  // what is under it from here on.
  measure();
  fitBox();
  commit();
  view.classList.add('jww-ready');
  requestAnimationFrame(function () {
    document.documentElement.setAttribute('data-jww-ready', '1');
  });
})();

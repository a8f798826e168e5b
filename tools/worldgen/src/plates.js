// Name plates of a continent map: each plate goes on its own country, or right beside it when the
// country is too small, wherever it hides the least of the other countries and reads most plainly
// as its own country's.
//
// A plate is [button zone 15][flag spot 16][gap 2][name][2] inside a black ring, 15 pixels high,
// or its mirror image with the button zone at the right end. When the button's disc fits on the
// country's own land, the plate stops short of the button zone and the button stands on the land.
//
// Every plate first gets a list of good spots on its own; a simulated annealing run (seeded, so
// runs repeat exactly) then picks one spot per plate so that no two overlap and no country is
// covered too much, and a last pass moves each plate to its exact best free spot.
import { SEA, DECOR } from './mapmodel.js';

export const PLATE_H = 15;
const BUTTON_ZONE = 15;
const FAR = 250;

// Default weights; a continent's config "cost" overrides any of them.
const WEIGHTS = {
  own: -1, // per pixel of the plate on its own country
  hide: 2500, // times the square of the share of its country that a plate hides
  sea: 0.3, // per pixel on sea
  foreign: 0.5, // per pixel on land of other continents or unclaimed land
  other: 2, // per pixel on another country of this continent ...
  small: 3000, // ... plus this much divided by that country's area
  amb: 1.2, // per pixel that lies on or nearer to another country
  majority: 2, majorityShare: 0.35, // per pixel on one other country beyond this share of the plate
  claim: 300, // when the button lies on or nearer to another country
  gap: 10, // per pixel between the plate and its country
  far: 150, // and this much more per pixel beyond two
  lead: 8, // per pixel from the button to the country (the leader line)
  centre: 0.4, // per pixel from the plate's middle to the country's label point
  nudged: 6, // the same for a country whose point is nudged by hand
  onLand: 40, // bonus when the button stands on the country
  offLand: 300, // cost when it does not although the country has room for it
  ownShare: 0.6, // most of a country that plates may cover
  otherShare: 0.3, // most of it that plates of other countries may cover
  reach: 90, // search radius around the label point
  keep: 500, // spots kept per plate for the search over all plates
  spacing: 3, // pixels between kept spots
  maxGap: 12, // farthest a plate may stand from its country while there is room nearer
  mirror: 60, // cost of a plate with its button at the right end
  pairX: 20, pairY: 30, // how near two plates must be to try trading places
  anneal: 6000, // annealing steps per plate
  t0: 3000, // starting temperature
};

// Breadth-first distances (8-neighbour steps, capped) from the pixels where seed(p) holds.
function distanceFrom(W, H, seed) {
  const d = new Uint8Array(W * H).fill(FAR);
  let frontier = [];
  for (let p = 0; p < W * H; p++) if (seed(p)) { d[p] = 0; frontier.push(p); }
  for (let k = 1; k < FAR && frontier.length; k++) {
    const next = [];
    for (const p of frontier) {
      const x = p % W, y = (p - x) / W;
      for (let yy = Math.max(0, y - 1); yy <= Math.min(H - 1, y + 1); yy++) {
        for (let xx = Math.max(0, x - 1); xx <= Math.min(W - 1, x + 1); xx++) {
          const q = yy * W + xx;
          if (d[q] > k) { d[q] = k; next.push(q); }
        }
      }
    }
    frontier = next;
  }
  return d;
}

// For every pixel, the country of this map nearest to it (4-neighbour growth in pixel order); a
// country shown by a marker is where its marker is.
function nearestCountry(m) {
  const { W, H, lab } = m;
  const owner = new Int32Array(W * H);
  let frontier = [];
  for (let p = 0; p < W * H; p++) if (m.own.has(lab[p]) && !m.markers.has(lab[p])) { owner[p] = lab[p]; frontier.push(p); }
  for (const [n, [x, y]] of m.markers) for (let yy = y - 2; yy <= y + 2; yy++) for (let xx = x - 2; xx <= x + 2; xx++) {
    const p = yy * W + xx;
    if (!owner[p]) { owner[p] = n; frontier.push(p); }
  }
  frontier.sort((a, b) => a - b);
  while (frontier.length) {
    const next = [];
    for (const p of frontier) {
      const x = p % W;
      for (const q of [x > 0 ? p - 1 : -1, x < W - 1 ? p + 1 : -1, p - W, p + W]) {
        if (q >= 0 && q < W * H && !owner[q]) { owner[q] = owner[p]; next.push(q); }
      }
    }
    frontier = next;
  }
  return owner;
}

function prefix(W, H, value, Type = Float64Array) {
  const s = new Type((W + 1) * (H + 1));
  for (let y = 0; y < H; y++) {
    let row = 0;
    for (let x = 0; x < W; x++) {
      row += value(y * W + x);
      s[(y + 1) * (W + 1) + x + 1] = s[y * (W + 1) + x + 1] + row;
    }
  }
  return s;
}

function boxSum(s, W, x0, y0, x1, y1) {
  const w = W + 1;
  return s[(y1 + 1) * w + x1 + 1] - s[y0 * w + x1 + 1] - s[(y1 + 1) * w + x0] + s[y0 * w + x0];
}

// Minimum of d over every w x h box, indexed by the box's top left corner.
function boxMin(W, H, d, w, h) {
  const row = new Uint8Array(W * H).fill(FAR);
  for (let y = 0; y < H; y++) {
    const q = [];
    let head = 0;
    for (let x = 0; x < W; x++) {
      const p = y * W + x;
      while (q.length > head && d[q[q.length - 1]] >= d[p]) q.pop();
      q.push(p);
      if (q[head] <= p - w) head++;
      if (x >= w - 1) row[p - w + 1] = d[q[head]];
    }
  }
  const out = new Uint8Array(W * H).fill(FAR);
  for (let x = 0; x < W; x++) {
    const q = [];
    let head = 0;
    for (let y = 0; y < H; y++) {
      const p = y * W + x;
      while (q.length > head && row[q[q.length - 1]] >= row[p]) q.pop();
      q.push(p);
      if (q[head] <= p - h * W) head++;
      if (y >= h - 1) out[p - (h - 1) * W] = row[q[head]];
    }
  }
  return out;
}

// A small deterministic random source (mulberry32), so two runs place the same plates.
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const apart = (a, b) => a.gx0 + a.w < b.gx0 || b.gx0 + b.w < a.gx0 || a.y0 + PLATE_H < b.y0 || b.y0 + PLATE_H < a.y0;

// Plans every plate of the map; returns Map country number -> { gx0, y0, w, px0, px1, onLand, mirror, hit, cost }.
export function planPlates(m, own, mc, textWidth) {
  const { W, H, lab, black } = m;
  const cw = { ...WEIGHTS, ...mc.cost };
  const near = nearestCountry(m);
  const owned = new Set(own.map((c) => c.number));
  const area = (l) => m.area.get(l) ?? 0;
  const small = (l) => cw.other + cw.small / Math.max(4, area(l));
  const fixed = new Uint8Array(W * H); // markers and arrows, with a one-pixel gap round them
  const mark = (grid, x0, y0, x1, y1) => {
    for (let y = Math.max(0, y0 - 1); y <= Math.min(H - 1, y1 + 1); y++) grid.fill(1, y * W + Math.max(0, x0 - 1), y * W + Math.min(W - 1, x1 + 1) + 1);
  };
  for (const r of m.rects) mark(fixed, r.x0, r.y0, r.x1, r.y1);
  const fixedSum = prefix(W, H, (p) => fixed[p], Int32Array);
  const gapCost = (g) => cw.gap * g + cw.far * Math.max(0, g - 2);

  const info = new Map();
  for (const c of own) {
    const n = c.number;
    const w = 2 + BUTTON_ZONE + 16 + 2 + textWidth(c) + 2;
    const mk = m.markers.get(n);
    const big = m.components(n)[0] ?? [];
    const anchor = mk ?? (() => { const p = m.innermost(big); return [p % W, Math.floor(p / W)]; })();
    const nudge = mc.nudge?.[c.iso2] ?? [0, 0];
    // A hand nudge moves the point the plate is drawn to, and draws it harder.
    const I = { c, n, w, target: [anchor[0] + nudge[0], anchor[1] + nudge[1]], pull: mc.nudge?.[c.iso2] ? cw.nudged : cw.centre };
    // A country shown by a marker is found at its marker, not at its specks of coast.
    I.dist = mk ? distanceFrom(W, H, (p) => Math.abs(p % W - mk[0]) <= 2 && Math.abs(Math.floor(p / W) - mk[1]) <= 2) : distanceFrom(W, H, (p) => lab[p] === n);
    I.land = prefix(W, H, (p) => (lab[p] === n && !black[p] ? 1 : 0), Int32Array);
    I.gaps = boxMin(W, H, I.dist, w, PLATE_H);
    I.cost = prefix(W, H, (p) => {
      const l = lab[p];
      if (l === n) return cw.own;
      const amb = near[p] !== n ? cw.amb : 0;
      if (owned.has(l)) return small(l) + amb;
      if (l === SEA) return cw.sea + amb;
      if (l === DECOR) return 50;
      return cw.foreign + amb;
    });
    // Can the button's disc stand anywhere on this country?
    I.roomy = false;
    for (let y = 3; y < H - 3 && !I.roomy; y++) for (let x = 2; x < W - 4; x++) if (boxSum(I.land, W, x - 2, y - 3, x + 4, y + 3) === 49) { I.roomy = true; break; }
    info.set(n, I);
  }

  // Pixels of each country, summed, for counting what a plate covers, and their bounds.
  const bbox = new Map([...owned].map((l) => [l, [W, H, -1, -1]]));
  for (let p = 0; p < W * H; p++) {
    const b = bbox.get(lab[p]);
    if (!b) continue;
    const x = p % W, y = (p - x) / W;
    b[0] = Math.min(b[0], x); b[1] = Math.min(b[1], y); b[2] = Math.max(b[2], x); b[3] = Math.max(b[3], y);
  }
  const labelSum = new Map();
  for (const l of owned) labelSum.set(l, prefix(W, H, (p) => (lab[p] === l ? 1 : 0), Int32Array));
  for (const I of info.values()) {
    // The countries a plate of this one may touch.
    const [tx, ty] = I.target, R = cw.reach + I.w + 2;
    const seen = new Set();
    for (let y = Math.max(0, Math.floor(ty - R)); y < Math.min(H, ty + R); y++) for (let x = Math.max(0, Math.floor(tx - R)); x < Math.min(W, tx + R); x++) if (owned.has(lab[y * W + x])) seen.add(lab[y * W + x]);
    I.around = [...seen].sort((a, b) => a - b);
  }

  // What a plate of country n with its full rectangle at gx0, y0 costs on its own, or NaN where
  // it may not stand.
  function costAt(n, gx0, y0, mirror, level) {
    const I = info.get(n);
    const { w, dist, land, gaps, cost } = I;
    const x1 = gx0 + w - 1, y1 = y0 + PLATE_H - 1;
    if (gx0 < 1 || y0 < 1 || x1 > W - 2 || y1 > H - 2) return NaN;
    const [tx, ty] = I.target;
    if (level < 2 && (Math.abs(y0 + 7 - ty) > cw.reach || Math.abs(gx0 + w / 2 - tx) > cw.reach + w / 2)) return NaN;
    const gap = gaps[y0 * W + gx0];
    if (gap > [cw.maxGap, cw.maxGap * 2.5, FAR][level]) return NaN;
    if (boxSum(fixedSum, W, gx0, y0, x1, y1) > 0) return NaN;
    // The button at the left end, or (mirrored) at the right end.
    const bx = mirror ? x1 - 9 : gx0 + 7, by = y0 + 6;
    const onLand = boxSum(land, W, bx - 2, by - 3, bx + 4, by + 3) === 49;
    const px0 = onLand && !mirror ? gx0 + BUTTON_ZONE : gx0;
    const px1 = onLand && mirror ? x1 - BUTTON_ZONE : x1;
    const hidden = boxSum(labelSum.get(n), W, px0, y0, px1, y1) / Math.max(1, area(n));
    // A plate lying mostly on one other country reads as that country's.
    let most = 0;
    for (const l of I.around) {
      const b = bbox.get(l);
      if (l === n || b[0] > px1 || b[2] < px0 || b[1] > y1 || b[3] < y0) continue;
      most = Math.max(most, boxSum(labelSum.get(l), W, px0, y0, px1, y1));
    }
    const size = (px1 - px0 + 1) * PLATE_H;
    return boxSum(cost, W, px0, y0, px1, y1)
      + cw.hide * hidden * hidden
      + cw.majority * Math.max(0, most - cw.majorityShare * size)
      + gapCost(gap)
      + (onLand ? -cw.onLand : cw.lead * dist[by * W + bx] + (I.roomy ? cw.offLand : 0))
      + I.pull * Math.hypot((px0 + px1) / 2 - tx, y0 + 7 - ty)
      + (mirror ? cw.mirror : 0)
      + (near[by * W + bx] !== n ? cw.claim : 0);
  }

  // The plate itself with what it covers, or null when it alone would cover too much.
  function make(n, gx0, y0, mirror, total, level) {
    const I = info.get(n);
    const { w, land } = I;
    const x1 = gx0 + w - 1, y1 = y0 + PLATE_H - 1;
    const bx = mirror ? x1 - 9 : gx0 + 7, by = y0 + 6;
    const onLand = boxSum(land, W, bx - 2, by - 3, bx + 4, by + 3) === 49;
    const px0 = onLand && !mirror ? gx0 + BUTTON_ZONE : gx0;
    const px1 = onLand && mirror ? x1 - BUTTON_ZONE : x1;
    const hit = new Map();
    for (const l of (level === 2 ? owned : I.around)) {
      const k = boxSum(labelSum.get(l), W, px0, y0, px1, y1);
      if (!k) continue;
      if (k > (l === n ? cw.ownShare : cw.otherShare) * area(l) || (l !== n && m.markers.has(l))) return null;
      hit.set(l, k);
    }
    return { cost: total, gx0, y0, px0, px1, onLand, mirror, w, n, hit };
  }

  function plate(n, gx0, y0, mirror, level) {
    const total = costAt(n, gx0, y0, mirror, level);
    return Number.isNaN(total) ? null : make(n, gx0, y0, mirror, total, level);
  }

  // Every spot of a plate near its country (none under taken), cheapest first, as lazily made plates.
  function* evaluate(n, level, taken, skip) {
    const I = info.get(n);
    const [tx, ty] = I.target;
    const reach = level === 2 ? Infinity : cw.reach;
    const costs = [], codes = [];
    for (let y0 = Math.max(1, Math.ceil(ty - 7 - reach)); y0 <= Math.min(H - PLATE_H - 1, ty - 7 + reach); y0++) {
      for (let gx0 = Math.max(1, Math.ceil(tx - I.w - reach)); gx0 <= Math.min(W - 1 - I.w, tx + reach); gx0++) {
        if (taken && boxSum(taken, W, gx0, y0, gx0 + I.w - 1, y0 + PLATE_H - 1) > 0) continue;
        for (let mirror = 0; mirror < 2; mirror++) {
          const c = costAt(n, gx0, y0, mirror === 1, level);
          if (!Number.isNaN(c)) { costs.push(c); codes.push((y0 * W + gx0) * 2 + mirror); }
        }
      }
    }
    const idx = Uint32Array.from(costs.keys()).sort((a, b) => costs[a] - costs[b] || codes[a] - codes[b]);
    for (const i of idx) {
      const code = codes[i], mirror = code % 2 === 1, p = (code - (code % 2)) / 2;
      if (skip?.(p % W, Math.floor(p / W), mirror)) continue;
      const k = make(n, p % W, Math.floor(p / W), mirror, costs[i], level);
      if (k) yield k;
    }
  }

  // Other plates may cover only a share of a country, all plates together a larger one.
  const coveredBy = new Map(); // label -> [by others, in total]
  const addCover = (pl, sign) => {
    for (const [l, k] of pl.hit) {
      const e = coveredBy.get(l) ?? [0, 0];
      if (l !== pl.n) e[0] += sign * k;
      e[1] += sign * k;
      coveredBy.set(l, e);
    }
  };
  const excessOf = (l, e) => (e ? Math.max(0, e[0] - cw.otherShare * area(l)) + Math.max(0, e[1] - cw.ownShare * area(l)) : 0);
  const excess = (l) => excessOf(l, coveredBy.get(l));

  // A few cheap spots a few pixels apart, for the search to jump between.
  const cands = new Map();
  for (const n of info.keys()) {
    const out = [];
    const seen = [new Uint8Array(W * H), new Uint8Array(W * H)];
    const sp = cw.spacing;
    const skip = (x, y, mirror) => seen[mirror ? 1 : 0][y * W + x] === 1;
    const pick = (list) => {
      for (const k of list) {
        if (out.length >= cw.keep) break;
        const grid = seen[k.mirror ? 1 : 0];
        out.push(k);
        for (let y = Math.max(0, k.y0 - sp + 1); y <= Math.min(H - 1, k.y0 + sp - 1); y++) grid.fill(1, y * W + Math.max(0, k.gx0 - sp + 1), y * W + Math.min(W - 1, k.gx0 + sp - 1) + 1);
      }
    };
    for (let level = 0; level < 3 && !out.length; level++) pick(evaluate(n, level, null, skip));
    if (!out.length) throw new Error(`no room for the name of ${info.get(n).c.name}`);
    cands.set(n, out);
  }

  // Simulated annealing: jumps between the kept spots, small shifts and random spots; overlaps
  // and over-covered countries are penalised more and more as it cools.
  const order = [...own].sort((a, b) => area(a.number) - area(b.number) || a.number - b.number).map((c) => c.number);
  const cur = new Map(order.map((n) => [n, cands.get(n)[0]]));
  for (const pl of cur.values()) addCover(pl, 1);
  const clashes = (n, pl) => { let k = 0; for (const [o, q] of cur) if (o !== n && !apart(pl, q)) k++; return k; };
  let penOverlap = 0, penCover = 0;
  const delta = (n, pl) => {
    const old = cur.get(n);
    const d = pl.cost - old.cost + penOverlap * (clashes(n, pl) - clashes(n, old));
    const labels = new Set([...old.hit.keys(), ...pl.hit.keys()]);
    let before = 0;
    for (const l of labels) before += excess(l);
    addCover(old, -1); addCover(pl, 1);
    let after = 0;
    for (const l of labels) after += excess(l);
    addCover(pl, -1); addCover(old, 1);
    return d + penCover * (after - before);
  };
  const rnd = random(mc.seed ?? 1);
  const steps = cw.anneal * order.length;
  for (let s = 0; s < steps; s++) {
    const f = s / steps;
    const T = cw.t0 * (1 / cw.t0) ** f;
    penOverlap = 20000 * (0.05 + 3 * f * f);
    penCover = 200 * (0.05 + 3 * f * f);
    const n = order[Math.floor(rnd() * order.length)];
    const old = cur.get(n), I = info.get(n);
    const u = rnd();
    let pl;
    if (u < 0.4) { const list = cands.get(n); pl = list[Math.floor(list.length * rnd() ** 2)]; }
    else if (u < 0.85) pl = plate(n, old.gx0 + Math.round((rnd() - 0.5) * 12), old.y0 + Math.round((rnd() - 0.5) * 8), rnd() < 0.1 ? !old.mirror : old.mirror, 0);
    else pl = plate(n, Math.round(I.target[0] - I.w / 2 + (rnd() - 0.5) * 2 * cw.reach), Math.round(I.target[1] - 7 + (rnd() - 0.5) * 2 * cw.reach), rnd() < 0.5, 0);
    if (!pl || (pl.gx0 === old.gx0 && pl.y0 === old.y0 && pl.mirror === old.mirror)) continue;
    let d = delta(n, pl);
    const set = (k, q) => { addCover(cur.get(k), -1); cur.set(k, q); addCover(q, 1); };
    set(n, pl);
    // Make way: a plate in the new spot's way may move aside in the same step.
    const moved = [[n, old]];
    if (rnd() < 0.5) {
      for (const [o, q] of cur) {
        if (o === n || apart(pl, q)) continue;
        const list = cands.get(o);
        for (let t = 0; t < 8; t++) {
          const alt = list[Math.floor(list.length * rnd() ** 2)];
          if (apart(pl, alt)) { d += delta(o, alt); moved.push([o, q]); set(o, alt); break; }
        }
      }
    }
    if (!(d <= 0 || rnd() < Math.exp(-d / T))) for (const [k, q] of moved.reverse()) set(k, q);
  }
  // The best free spot of one plate among all the others.
  function exact(n, level) {
    const grid = new Uint8Array(W * H);
    for (const [o, q] of cur) if (o !== n) mark(grid, q.gx0, q.y0, q.gx0 + q.w - 1, q.y0 + PLATE_H - 1);
    const taken = prefix(W, H, (p) => grid[p], Int32Array);
    for (const k of evaluate(n, level, taken)) {
      let ok = true;
      for (const [l, cnt] of k.hit) {
        const e = coveredBy.get(l) ?? [0, 0];
        if (excessOf(l, [e[0] + (l !== n ? cnt : 0), e[1] + cnt]) > 0) { ok = false; break; }
      }
      if (ok) return k;
    }
    return null;
  }
  const bad = (n) => clashes(n, cur.get(n)) > 0 || [...cur.get(n).hit.keys()].some((l) => excess(l) > 0);
  const take = (n, pl) => { cur.set(n, pl); addCover(pl, 1); };
  const drop = (n) => { const pl = cur.get(n); addCover(pl, -1); cur.delete(n); return pl; };
  // Lifts the plates of a group and puts them back one by one at their best free spots, in the
  // order that costs least; true when all found room (else everything stays as it was).
  function rebuild(group, improve, tries = 0) {
    const saved = group.map((o) => [o, drop(o)]);
    const before = saved.reduce((t, [, q]) => t + q.cost, 0);
    let best = null;
    const seqs = [group, [...group].reverse()];
    for (let t = 0; t < tries; t++) {
      const g = [...group];
      for (let i = g.length - 1; i > 0; i--) { const j = Math.floor(rnd() * (i + 1)); [g[i], g[j]] = [g[j], g[i]]; }
      seqs.push(g);
    }
    for (const seq of seqs) {
      let total = 0, ok = true;
      const got = [];
      for (const o of seq) {
        const pl = exact(o, 0);
        if (!pl) { ok = false; break; }
        take(o, pl); got.push([o, pl]); total += pl.cost;
      }
      for (const [o] of got) drop(o);
      if (ok && (!best || total < best.total)) best = { total, got };
    }
    if (best && improve && best.total >= before - 1e-6) best = null;
    for (const [o, pl] of best ? best.got : saved) take(o, pl);
    return !!best;
  }
  // A plate still overlapping others (or over-covering a country) is put back with the plates in its
  // way; failing that, with every plate round its country, in some order; failing that, farther out.
  for (const n of order) {
    if (!cur.has(n) || !bad(n)) continue;
    const others = order.filter((o) => o !== n && !apart(cur.get(n), cur.get(o)));
    const [tx, ty] = info.get(n).target;
    const round = order.filter((o) => { const q = cur.get(o); return o !== n && q.gx0 < tx + cw.reach && q.gx0 + q.w > tx - cw.reach && Math.abs(q.y0 + 7 - ty) < cw.reach / 2; });
    round.sort((a, b) => area(a) - area(b) || a - b);
    if (!rebuild([n, ...others]) && !rebuild([n, ...round], false, 12)) {
      drop(n);
      const pl = exact(n, 1) ?? exact(n, 2);
      if (!pl) throw new Error(`no room for the name of ${info.get(n).c.name}`);
      take(n, pl);
    }
  }
  // Then every plate to its best free spot among the others, until none moves.
  for (let pass = 0; pass < 3; pass++) {
    let moved = 0;
    for (const n of order) {
      const old = drop(n);
      const pl = exact(n, 0);
      if (pl && pl.cost < old.cost - 1e-6) { take(n, pl); moved++; } else take(n, old);
    }
    // Two neighbouring plates may do better by trading places.
    for (const a of order) for (const b of order) {
      if (a >= b) continue;
      const p = cur.get(a), q = cur.get(b);
      if (Math.abs(p.gx0 + p.w / 2 - q.gx0 - q.w / 2) > (p.w + q.w) / 2 + cw.pairX || Math.abs(p.y0 - q.y0) > cw.pairY) continue;
      if (rebuild([a, b], true)) moved++;
    }
    if (!moved) break;
  }
  for (const n of order) if (bad(n)) throw new Error(`no room for the name of ${info.get(n).c.name}`);
  m.planCost = [...cur.values()].reduce((t, q) => t + q.cost, 0);
  // What a person would notice: plates apart from their country, long leader lines, plates lying
  // mostly on another country.
  m.report = [];
  for (const n of order) {
    const pl = cur.get(n), I = info.get(n);
    const gap = I.gaps[pl.y0 * W + pl.gx0];
    const lead = pl.onLand ? 0 : I.dist[(pl.y0 + 6) * W + (pl.mirror ? pl.gx0 + pl.w - 10 : pl.gx0 + 7)];
    let others = 0, most = 0, on = '';
    for (const [l, k] of pl.hit) {
      if (l === n) continue;
      others += k;
      if (k > most) { most = k; on = m.countries[l - 1].name; }
    }
    const size = (pl.px1 - pl.px0 + 1) * PLATE_H;
    m.report.push({ name: I.c.name, gap, lead, others, on: most * 2 > size ? on : '' });
  }
  return cur;
}

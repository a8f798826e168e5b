// The sea the continent rectangles would give to a far continent. Six rectangles cannot follow
// the coasts: North America's runs along the map's whole left edge and out into the Atlantic,
// Africa's reaches the South Atlantic next to South America. Where a point of the sea lies in a
// continent's rectangle but another continent's land is much nearer, a sea spot says what it
// opens instead: that nearer continent while its land is near, else none. Sea spots are whole
// pixels of the picture, as the window meets the mouse; land and the lines round it always open
// their own continent, so a sea spot may lie over them too.
import { holds } from './hot_spots.js';

// Squared distance along one line of samples to the nearest finite one (the lower envelope of
// parabolas).
function squaredDistance1d(f, n) {
  const d = new Float64Array(n), v = new Int32Array(n), z = new Float64Array(n + 1);
  let first = 0;
  while (first < n && f[first] === Infinity) first++;
  if (first === n) return d.fill(Infinity);
  let k = 0;
  v[0] = first; z[0] = -Infinity; z[1] = Infinity;
  const meet = (q, r) => (f[q] + q * q - (f[r] + r * r)) / (2 * q - 2 * r);
  for (let q = first + 1; q < n; q++) {
    if (f[q] === Infinity) continue;
    let s = meet(q, v[k]);
    while (s <= z[k]) s = meet(q, v[--k]);
    k++; v[k] = q; z[k] = s; z[k + 1] = Infinity;
  }
  k = 0;
  for (let q = 0; q < n; q++) {
    while (z[k + 1] < q) k++;
    d[q] = (q - v[k]) * (q - v[k]) + f[v[k]];
  }
  return d;
}

// Per continent k (1..6), each pixel's distance in pixels to the nearest pixel of k's countries'
// land; the map is a band round the world, so its left and right edges meet. Infinity where k
// has no land. mask: the picture's country number per pixel; continentOf: a country number's
// continent, 0 for none.
export function landDistances(mask, W, H, continentOf) {
  const dist = [null];
  const column = new Float64Array(H), row = new Float64Array(3 * W);
  for (let k = 1; k <= 6; k++) {
    const down = new Float64Array(W * H);
    for (let x = 0; x < W; x++) {
      for (let y = 0; y < H; y++) column[y] = continentOf(mask[y * W + x]) === k ? 0 : Infinity;
      const d = squaredDistance1d(column, H);
      for (let y = 0; y < H; y++) down[y * W + x] = d[y];
    }
    const out = new Float64Array(W * H);
    for (let y = 0; y < H; y++) {
      // The row three times over, so that the middle copy sees across both edges.
      for (let x = 0; x < 3 * W; x++) row[x] = down[y * W + (x % W)];
      const d = squaredDistance1d(row, 3 * W);
      for (let x = 0; x < W; x++) out[y * W + x] = Math.sqrt(d[W + x]);
    }
    dist.push(out);
  }
  return dist;
}

// The hot spots as the window places them: left, top, width and height each rounded to whole
// pixels (a twips value is never half a pixel off a whole one).
export function pixelRects(rects, tw) {
  return rects.map((r) => r && {
    left: Math.round(r.left / tw), top: Math.round(r.top / tw), width: Math.round(r.width / tw), height: Math.round(r.height / tw),
  });
}

// The continent the rectangles open at pixel (x, y): the first in stacking order that holds it.
function rectangleAt(stack, rects, x, y) {
  for (const k of stack) if (holds(rects[k], x, y)) return k;
  return 0;
}

// The nearest continent's land at pixel p: { k, d }, k 0 where there is none.
function nearest(dist, p) {
  let k = 0, d = Infinity;
  for (let j = 1; j <= 6; j++) if (dist[j][p] < d) { d = dist[j][p]; k = j; }
  return { k, d };
}

// What pixel (x, y) off the land opens: the sea spot that holds it, else the rectangles.
export function seaOpens(hot, px, x, y) {
  for (const s of hot.sea) if (holds(s, x, y)) return s.continent;
  return rectangleAt(hot.stack, px, x, y);
}

// Fits the sea spots onto hot.sea. A pixel of the sea (anything but a country's land) whose
// rectangle opens continent a is mended when another continent's land lies more than `slack`
// pixels nearer than a's: it opens that continent while its land is at most `reach` pixels away,
// else none. A sea spot holds mended pixels of one answer that no other holds, and land: a greedy
// cover, from each mended pixel not yet held, grown first along its row or first along its
// column, whichever holds more. Returns the number of pixels mended. dist: landDistances; tw:
// twips a pixel.
export function fitSeaSpots(hot, mask, W, H, continentOf, dist, tw, slack, reach) {
  const px = pixelRects(hot.rects, tw);
  const LAND = 255, SAME = 254;
  // Per pixel: LAND, SAME where the rectangles' answer stands, else the mended answer 0..6.
  const want = new Uint8Array(W * H);
  let mended = 0;
  for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) {
    const p = y * W + x;
    const a = rectangleAt(hot.stack, px, x, y);
    if (continentOf(mask[p])) { want[p] = LAND; continue; }
    const { k, d } = nearest(dist, p);
    if (a === 0 || a === k || dist[a][p] <= d + slack) { want[p] = SAME; continue; }
    want[p] = d <= reach ? k : 0;
    mended++;
  }
  const held = new Uint8Array(W * H);
  const fits = (p, v) => want[p] === LAND || (want[p] === v && !held[p]);
  const grow = (x, y, v, alongRow) => {
    let x0 = x, x1 = x, y0 = y, y1 = y;
    const column = (u) => { for (let t = y0; t <= y1; t++) if (!fits(t * W + u, v)) return false; return true; };
    const row = (t) => { for (let u = x0; u <= x1; u++) if (!fits(t * W + u, v)) return false; return true; };
    const across = () => {
      while (x1 + 1 < W && column(x1 + 1)) x1++;
      while (x0 > 0 && column(x0 - 1)) x0--;
    };
    const down = () => {
      while (y1 + 1 < H && row(y1 + 1)) y1++;
      while (y0 > 0 && row(y0 - 1)) y0--;
    };
    if (alongRow) { across(); down(); } else { down(); across(); }
    let gain = 0;
    for (let t = y0; t <= y1; t++) for (let u = x0; u <= x1; u++) if (want[t * W + u] === v && !held[t * W + u]) gain++;
    return { left: x0, top: y0, width: x1 - x0 + 1, height: y1 - y0 + 1, continent: v, gain };
  };
  hot.sea = [];
  for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) {
    const p = y * W + x, v = want[p];
    if (v > 6 || held[p]) continue;
    const a = grow(x, y, v, true), b = grow(x, y, v, false);
    const { gain, ...spot } = a.gain >= b.gain ? a : b;
    for (let t = spot.top; t < spot.top + spot.height; t++) {
      for (let u = spot.left; u < spot.left + spot.width; u++) if (want[t * W + u] === v) held[t * W + u] = 1;
    }
    hot.sea.push(spot);
  }
  return mended;
}

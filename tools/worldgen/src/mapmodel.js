// A map picture as a grid of owners: sea, countries, unclaimed land and decorations,
// with the black borders, markers and fill seeds derived from it.
import { projectPolygons, fillRings, ringArea } from './raster.js';

export const SEA = 0;
export const UNCLAIMED = 1000;
export const DECOR = 2000;
export const MAX_SEEDS = 20;

export class MapModel {
  constructor(W, H, countries, ownSet, projection) {
    this.W = W; this.H = H;
    this.countries = countries;
    this.own = ownSet; // country numbers that are playable on this picture
    this.projection = projection;
    this.lab = new Int32Array(W * H);
    this.black = new Uint8Array(W * H);
    this.decorRgb = new Uint8Array(W * H * 3);
    this.rings = new Map();
    this.rects = []; // occupied rectangles of decorations {x0,y0,x1,y1,kind,country}
    this.markers = new Map();
  }

  idx(x, y) { return y * this.W + x; }
  inside(x, y) { return x >= 0 && y >= 0 && x < this.W && y < this.H; }

  rasterise(unclaimedPolys) {
    const { W, H, lab } = this;
    fillRings(projectPolygons(this.projection, unclaimedPolys), W, H, (x, y) => { lab[y * W + x] = UNCLAIMED; });
    for (const c of this.countries) {
      const rings = projectPolygons(this.projection, c.polygons);
      this.rings.set(c.number, rings);
      fillRings(rings, W, H, (x, y) => { lab[y * W + x] = c.number; });
    }
    this.area = new Map();
    for (let i = 0; i < W * H; i++) if (lab[i] > 0 && lab[i] < UNCLAIMED) this.area.set(lab[i], (this.area.get(lab[i]) ?? 0) + 1);
  }

  // Borders and coasts one pixel wide on the land side; between two countries the line goes
  // into the larger one (or into land that is not playable here) so small countries keep their inside.
  drawBorders() {
    const { W, H, lab, black } = this;
    const weight = (l) => (l === UNCLAIMED || !this.own.has(l) ? 1e9 + l : (this.area.get(l) ?? 0) * 1000 + l);
    for (let y = 0; y < H; y++) {
      for (let x = 0; x < W; x++) {
        const i = y * W + x, a = lab[i];
        for (const [dx, dy] of [[1, 0], [0, 1]]) {
          const nx = x + dx, ny = y + dy;
          if (nx >= W || ny >= H) continue;
          const j = ny * W + nx, b = lab[j];
          if (a === b) continue;
          if (a === SEA) black[j] = 1;
          else if (b === SEA) black[i] = 1;
          else if (weight(a) > weight(b)) black[i] = 1;
          else black[j] = 1;
        }
      }
    }
  }

  // Components of non-black pixels of one label (4-connected).
  components(label) {
    const { W, H, lab, black } = this;
    const seen = new Uint8Array(W * H);
    const out = [];
    for (let i = 0; i < W * H; i++) {
      if (lab[i] !== label || black[i] || seen[i]) continue;
      const pix = [];
      const stack = [i];
      seen[i] = 1;
      while (stack.length) {
        const p = stack.pop();
        pix.push(p);
        const x = p % W, y = (p - x) / W;
        for (const q of [x > 0 ? p - 1 : -1, x < W - 1 ? p + 1 : -1, y > 0 ? p - W : -1, y < H - 1 ? p + W : -1]) {
          if (q >= 0 && !seen[q] && !black[q] && lab[q] === label) { seen[q] = 1; stack.push(q); }
        }
      }
      out.push(pix);
    }
    out.sort((a, b) => b.length - a.length || a[0] - b[0]);
    return out;
  }

  componentsByLabel() {
    const { W, H, lab, black } = this;
    const seen = new Uint8Array(W * H);
    const res = new Map();
    for (let i = 0; i < W * H; i++) {
      const l = lab[i];
      if (!this.own.has(l) || black[i] || seen[i]) continue;
      const pix = [];
      const stack = [i];
      seen[i] = 1;
      while (stack.length) {
        const p = stack.pop();
        pix.push(p);
        const x = p % W, y = (p - x) / W;
        for (const q of [x > 0 ? p - 1 : -1, x < W - 1 ? p + 1 : -1, y > 0 ? p - W : -1, y < H - 1 ? p + W : -1]) {
          if (q >= 0 && !seen[q] && !black[q] && lab[q] === l) { seen[q] = 1; stack.push(q); }
        }
      }
      if (!res.has(l)) res.set(l, []);
      res.get(l).push(pix);
    }
    for (const list of res.values()) list.sort((a, b) => b.length - a.length || a[0] - b[0]);
    return res;
  }

  // Projected centre of the largest shape of a country (or a configured lon/lat).
  anchor(c, hint) {
    if (hint) return this.projection(hint);
    const rings = this.rings.get(c.number) ?? [];
    let best = null, ba = -1;
    for (const r of rings) {
      const a = ringArea(r);
      if (a > ba) { ba = a; best = r; }
    }
    if (!best) return this.projection([0, 0]);
    let sx = 0, sy = 0;
    for (const [x, y] of best) { sx += x; sy += y; }
    return [sx / best.length, sy / best.length];
  }

  rectFree(x0, y0, x1, y1, gap = 0) {
    if (x0 < 1 || y0 < 1 || x1 > this.W - 2 || y1 > this.H - 2) return false;
    for (const r of this.rects) {
      if (x0 - gap <= r.x1 && x1 + gap >= r.x0 && y0 - gap <= r.y1 && y1 + gap >= r.y0) return false;
    }
    return true;
  }

  // Cost of covering a rectangle: other countries' land costs most, sea nothing.
  coverCost(x0, y0, x1, y1, self) {
    let cost = 0;
    for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) {
      const l = this.lab[y * this.W + x];
      if (l === SEA || l === self) continue;
      if (l >= UNCLAIMED || !this.own.has(l)) cost += 1;
      else cost += 4 + 400 / Math.max(4, this.area.get(l) ?? 4);
    }
    return cost;
  }

  // A ring of black with an inside given to a label (a marker) or to a decoration colour.
  stampBox(x0, y0, x1, y1, insideLabel, rgb) {
    for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) {
      const i = y * this.W + x;
      const ring = x === x0 || x === x1 || y === y0 || y === y1;
      if (ring) { this.black[i] = 1; this.lab[i] = DECOR; continue; }
      this.black[i] = 0;
      this.lab[i] = insideLabel;
      if (rgb) { this.decorRgb[i * 3] = rgb[0]; this.decorRgb[i * 3 + 1] = rgb[1]; this.decorRgb[i * 3 + 2] = rgb[2]; }
    }
  }

  placeMarker(c, hint, reach = 40) {
    const [ax, ay] = this.anchor(c, hint);
    const cx = Math.round(ax), cy = Math.round(ay);
    let best = null;
    for (let r = 0; r <= reach; r++) {
      for (let dy = -r; dy <= r; dy++) for (let dx = -r; dx <= r; dx++) {
        if (Math.max(Math.abs(dx), Math.abs(dy)) !== r) continue;
        const x = cx + dx, y = cy + dy;
        if (!this.rectFree(x - 2, y - 2, x + 2, y + 2, 1)) continue;
        const cost = this.coverCost(x - 2, y - 2, x + 2, y + 2, c.number) * 3 + Math.hypot(dx, dy);
        if (!best || cost < best.cost) best = { x, y, cost };
      }
      if (best && best.cost < r) break;
    }
    if (!best) throw new Error(`no room for the marker of ${c.name}`);
    this.stampBox(best.x - 2, best.y - 2, best.x + 2, best.y + 2, c.number, null);
    this.rects.push({ x0: best.x - 2, y0: best.y - 2, x1: best.x + 2, y1: best.y + 2, kind: 'marker', country: c.number });
    this.markers.set(c.number, [best.x, best.y]);
    return [best.x, best.y];
  }

  // Pieces too small to hold anything are drawn as coast only.
  blackenSpecks(minSize) {
    for (const [, comps] of this.componentsByLabel()) {
      for (const pix of comps) if (pix.length < minSize) for (const p of pix) this.black[p] = 1;
    }
  }

  // The pixel of a component farthest from its edge (ties: nearest to the given point).
  innermost(pix, near, cap = Infinity) {
    const { W } = this;
    const set = new Set(pix);
    let frontier = pix.filter((p) => {
      const x = p % W;
      return !(x > 0 && set.has(p - 1)) || !(x < W - 1 && set.has(p + 1)) || !set.has(p - W) || !set.has(p + W);
    });
    const depth = new Map(frontier.map((p) => [p, 0]));
    let d = 0;
    while (frontier.length) {
      const next = [];
      d++;
      for (const p of frontier) {
        const x = p % W;
        for (const q of [x > 0 ? p - 1 : -1, x < W - 1 ? p + 1 : -1, p - W, p + W]) {
          if (q >= 0 && set.has(q) && !depth.has(q)) { depth.set(q, d); next.push(q); }
        }
      }
      frontier = next;
    }
    let best = -1, bd = -1, bdist = Infinity;
    for (const p of pix) {
      const x = p % W, y = (p - x) / W;
      if (x === 0) continue;
      const dd = Math.min(depth.get(p), cap);
      const dist = near ? Math.hypot(x - near[0], y - near[1]) : 0;
      if (dd > bd || (dd === bd && dist < bdist)) { best = p; bd = dd; bdist = dist; }
    }
    return best;
  }

  rgb(colours) {
    const { W, H, lab, black, decorRgb } = this;
    const out = new Uint8Array(W * H * 3);
    for (let i = 0; i < W * H; i++) {
      let col;
      const l = lab[i];
      if (black[i]) col = [0, 0, 0];
      else if (l === SEA) col = colours.sea;
      else if (l === DECOR) col = [decorRgb[i * 3], decorRgb[i * 3 + 1], decorRgb[i * 3 + 2]];
      else if (l === UNCLAIMED) col = colours.unclaimed;
      else if (this.own.has(l)) col = colours.land[this.countries[l - 1].continent - 1];
      else col = colours.foreign;
      out[i * 3] = col[0]; out[i * 3 + 1] = col[1]; out[i * 3 + 2] = col[2];
    }
    return out;
  }
}

// Border-mode flood fill as the program does it: every 4-connected pixel that is not black.
export function floodFill(W, H, isBlack, x, y, visit) {
  const seen = new Uint8Array(W * H);
  const start = y * W + x;
  if (isBlack(start)) return seen;
  const stack = [start];
  seen[start] = 1;
  while (stack.length) {
    const p = stack.pop();
    visit?.(p);
    const px = p % W, py = (p - px) / W;
    if (px > 0 && !seen[p - 1] && !isBlack(p - 1)) { seen[p - 1] = 1; stack.push(p - 1); }
    if (px < W - 1 && !seen[p + 1] && !isBlack(p + 1)) { seen[p + 1] = 1; stack.push(p + 1); }
    if (py > 0 && !seen[p - W] && !isBlack(p - W)) { seen[p - W] = 1; stack.push(p - W); }
    if (py < H - 1 && !seen[p + W] && !isBlack(p + W)) { seen[p + W] = 1; stack.push(p + W); }
  }
  return seen;
}

// Projection of shapes to pixel rings and an exact (non-antialiased) scanline fill.
import { geoPath } from 'd3-geo';

// Collects the projected, clipped and resampled rings that d3 streams out.
class RingRecorder {
  constructor() { this.rings = []; this.cur = null; }
  moveTo(x, y) { this.cur = [[x, y]]; this.rings.push(this.cur); }
  lineTo(x, y) { this.cur.push([x, y]); }
  closePath() { this.cur = null; }
  arc() {}
  rect() {}
}

export function projectPolygons(projection, polygons) {
  const rec = new RingRecorder();
  const path = geoPath(projection, rec);
  for (const p of polygons) path({ type: 'Polygon', coordinates: p.coords });
  return rec.rings.filter((r) => r.length >= 3);
}

// Even-odd fill of rings: a pixel belongs when its centre lies inside.
export function fillRings(rings, W, H, paint) {
  const rows = new Array(H);
  for (const ring of rings) {
    const n = ring.length;
    for (let i = 0; i < n; i++) {
      const [x0, y0] = ring[i];
      const [x1, y1] = ring[(i + 1) % n];
      if (y0 === y1) continue;
      const ya = Math.min(y0, y1), yb = Math.max(y0, y1);
      let r0 = Math.ceil(ya - 0.5), r1 = Math.ceil(yb - 0.5) - 1;
      r0 = Math.max(r0, 0); r1 = Math.min(r1, H - 1);
      for (let r = r0; r <= r1; r++) {
        const yc = r + 0.5;
        const x = x0 + (yc - y0) * (x1 - x0) / (y1 - y0);
        (rows[r] ??= []).push(x);
      }
    }
  }
  for (let r = 0; r < H; r++) {
    const xs = rows[r];
    if (!xs) continue;
    xs.sort((a, b) => a - b);
    for (let k = 0; k + 1 < xs.length; k += 2) {
      const c0 = Math.max(0, Math.ceil(xs[k] - 0.5));
      const c1 = Math.min(W - 1, Math.ceil(xs[k + 1] - 0.5) - 1);
      for (let c = c0; c <= c1; c++) paint(c, r);
    }
  }
}

// Area of rings in square pixels (shoelace, even-odd sense not needed for sizing).
export function ringArea(ring) {
  let a = 0;
  for (let i = 0, n = ring.length; i < n; i++) {
    const [x0, y0] = ring[i], [x1, y1] = ring[(i + 1) % n];
    a += x0 * y1 - x1 * y0;
  }
  return Math.abs(a) / 2;
}

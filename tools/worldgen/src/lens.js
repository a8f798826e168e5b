// Magnifying lenses laid over a fitted projection: crowded corners of a continent (islands,
// small states) get room for their names while the rest of the map keeps its shape.
import * as d3 from 'd3-geo';

const RAD = Math.PI / 180;

// Radial profile of one lens: magnification m at the centre easing to 1 at the rim, without folds
// (cubic with g(0) = 0, g'(0) = m, g(1) = 1, g'(1) = 1; monotonic for m < 4).
export function lensProfile(m, t) {
  return m * t + (2 - 2 * m) * t * t + (m - 1) * t * t * t;
}

function lensAt(cx, cy, radius, mag) {
  if (!(mag > 0 && mag < 4)) throw new Error(`lens magnification ${mag} must lie between 0 and 4`);
  return (x, y) => {
    const dx = x - cx, dy = y - cy, r = Math.hypot(dx, dy);
    if (r >= radius || r === 0) return [x, y];
    const s = radius * lensProfile(mag, r / radius) / r;
    return [cx + dx * s, cy + dy * s];
  };
}

// base: a fitted d3 projection built on rawOf(); lenses: [{ at: [lon, lat], radius: px, mag }],
// applied in order, each centred where the earlier ones put its point.
export function withLenses(base, raw, lenses, clipAngle) {
  const k = base.scale();
  const rotation = d3.geoRotation(base.rotate());
  // The fitted projection is an affine map of the raw one: find its offsets from one point.
  const probe = rotation.invert([0, 0]);
  const [px, py] = base(probe);
  const [r0x, r0y] = raw(0, 0);
  const dx = px - k * r0x, dy = py + k * r0y;
  const plain = (l, p) => { const [rx, ry] = raw(l, p); return [k * rx + dx, dy - k * ry]; };
  const check = [rotation.invert([10, 10]), rotation.invert([-20, 5])];
  for (const g of check) {
    const a = base(g), r = rotation(g), b = plain(r[0] * RAD, r[1] * RAD);
    if (Math.hypot(a[0] - b[0], a[1] - b[1]) > 1e-6) throw new Error('lens: projection is not an affine map of its raw form');
  }
  const steps = [];
  for (const { at, radius, mag } of lenses) {
    const r = rotation(at);
    let [x, y] = plain(r[0] * RAD, r[1] * RAD);
    for (const f of steps) [x, y] = f(x, y);
    steps.push(lensAt(x, y, radius, mag));
  }
  const lensed = (l, p) => {
    let [x, y] = plain(l, p);
    for (const f of steps) [x, y] = f(x, y);
    return [x, -y];
  };
  const p = d3.geoProjection(lensed).rotate(base.rotate()).scale(1);
  if (clipAngle) p.clipAngle(clipAngle);
  const [cx, cy] = lensed(0, 0);
  p.translate([cx, -cy]).precision(0.1);
  return p;
}

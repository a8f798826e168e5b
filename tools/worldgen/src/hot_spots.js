// Continent hot spots of the world map: one rectangle per continent around its countries'
// label points, stacked so that every point opens its own continent, then grown over the land
// and the sea along its coasts.
function permutations(a) {
  if (a.length <= 1) return [a];
  const out = [];
  a.forEach((x, i) => { for (const p of permutations([...a.slice(0, i), ...a.slice(i + 1)])) out.push([x, ...p]); });
  return out;
}

export function holds(r, x, y) { return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height; }

// The continent that a point opens: the first rectangle in stacking order (top first) that holds it.
export function hotSpotAt(stack, rects, x, y) {
  for (const k of stack) if (holds(rects[k], x, y)) return k;
  return 0;
}

// The countries of a continent that lie across the map's left or right edge from the rest of
// it. The map is a band round the world: a continent lies across its edge when the widest gap
// between its countries' points is inside the map rather than the way round the edge
// (Oceania's Pacific islands left of the Americas, Australia at the right). The countries on
// the side with fewer of them are across; on a tie, those on the left. Returns { far, middle }:
// far the points across, [] for none, and middle the x in the middle of that gap.
// ps: [{x}] in twips; W: picture width in twips.
export function acrossTheEdge(ps, W) {
  const xs = ps.map((p) => p.x).sort((a, b) => a - b);
  let widest = W - xs[xs.length - 1] + xs[0], at = 0;
  for (let i = 1; i < xs.length; i++) if (xs[i] - xs[i - 1] > widest) { widest = xs[i] - xs[i - 1]; at = i; }
  if (!at) return { far: [], middle: 0 };
  const left = ps.filter((p) => p.x < xs[at]), right = ps.filter((p) => p.x >= xs[at]);
  return { far: left.length <= right.length ? left : right, middle: (xs[at - 1] + xs[at]) / 2 };
}

function rectAround(ps, pad, W, H) {
  const x0 = Math.max(0, Math.min(...ps.map((p) => p.x)) - pad), y0 = Math.max(0, Math.min(...ps.map((p) => p.y)) - pad);
  const x1 = Math.min(W, Math.max(...ps.map((p) => p.x)) + pad + 1), y1 = Math.min(H, Math.max(...ps.map((p) => p.y)) + pad + 1);
  return { left: x0, top: y0, width: x1 - x0, height: y1 - y0 };
}

// points: [{continent, x, y, name}] in twips; pad in twips; picture size in twips.
// A rectangle round a continent across the map's edge would span the map and take all the
// ocean between for it: its rectangle is fitted to its countries on one side only, and those
// across the edge are reached by their land and the box around their point, which open their
// own continent wherever the rectangles lie. hot.across names them; hot.middle[k] is the middle of continent k's gap, which
// its rectangle must keep short of (undefined for a continent that does not lie across it).
export function fitHotSpots(points, pad, W, H) {
  const rects = [null], spread = [null], middle = [];
  let across = [];
  for (let k = 1; k <= 6; k++) {
    const ps = points.filter((p) => p.continent === k);
    const { far, middle: m } = acrossTheEdge(ps, W);
    if (far.length) middle[k] = m;
    across = [...across, ...far];
    rects.push(rectAround(ps.filter((p) => !far.includes(p)), pad, W, H));
    spread.push(rectAround(ps, pad, W, H));
  }
  const inside = points.filter((p) => !across.includes(p));
  let best = null;
  // Smaller rectangles on top is the natural stacking; try that first. A continent is measured
  // by its spread over the map, so one across the edge lies under the others.
  const area = (r) => r.width * r.height;
  const base = [1, 2, 3, 4, 5, 6].sort((a, b) => area(spread[a]) - area(spread[b]) || a - b);
  for (const stack of permutations(base)) {
    const wrong = inside.filter((p) => hotSpotAt(stack, rects, p.x, p.y) !== p.continent);
    if (!best || wrong.length < best.wrong.length) best = { stack, wrong };
    if (!wrong.length) break;
  }
  return { rects, stack: best.stack, wrong: best.wrong, across: across.map((p) => p.name), middle };
}

// Per pixel of the picture, the continent whose coast a pixel of the sea lies along: the only
// continent with land within `reach` pixels that lies nearest (the map's left and right edges
// meet); 0 for land, for sea farther out and for sea as near to two continents.
// mask: the picture's country number per pixel, 0 the sea; continentOf: a country number's
// continent, 0 for none.
export function coastalSea(mask, W, H, continentOf, reach) {
  const coast = new Uint8Array(W * H);
  for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) {
    if (mask[y * W + x] !== 0) continue;
    let nearest = Infinity, owner = 0;
    for (let dy = -reach; dy <= reach; dy++) {
      const v = y + dy;
      if (v < 0 || v >= H) continue;
      for (let dx = -reach; dx <= reach; dx++) {
        const d = dx * dx + dy * dy;
        if (d > reach * reach || d > nearest) continue;
        const c = continentOf(mask[v * W + ((x + dx + W) % W)]);
        if (!c) continue;
        if (d < nearest) { nearest = d; owner = c; } else if (owner !== c) owner = 0;
      }
    }
    coast[y * W + x] = owner;
  }
  return coast;
}

// What the land of the picture opens: +1 for each pixel of a country that opens its own
// continent, -1 for each that opens another one (none opening is 0).
function landScore(at, continent) { return at === 0 ? 0 : at === continent ? 1 : -1; }

// Grows the fitted rectangles over their countries' land and the sea along its coasts, so that
// a click near a country, not only near its label point, opens its continent: a side of a
// rectangle moves out while that gains land or coastal sea opening its own continent, never
// turning a label point that opens its own continent into one that does not. The sea along a
// coast counts as land of its continent. mask: the picture's country number per pixel (others
// are not land); continentOf: a country number's continent, 0 for none; coast: per pixel the
// continent whose coast it lies along (coastalSea); tw: twips a pixel.
export function growHotSpots(hot, mask, W, H, continentOf, coast, points, tw, reach = 60) {
  const { rects, stack } = hot;
  // What the point (x, y) in twips opens with rectangle k grown to `grown`.
  const at = (x, y, k, grown) => {
    for (const j of stack) if (j === k ? holds(grown, x, y) || holds(rects[k], x, y) : holds(rects[j], x, y)) return j;
    return 0;
  };
  const landAt = (x, y) => continentOf(mask[y * W + x]) || coast[y * W + x];
  const sides = [
    (r, s) => ({ ...r, left: r.left - s * tw, width: r.width + s * tw }),
    (r, s) => ({ ...r, width: r.width + s * tw }),
    (r, s) => ({ ...r, top: r.top - s * tw, height: r.height + s * tw }),
    (r, s) => ({ ...r, height: r.height + s * tw }),
  ];
  const inside = (r) => r.left >= 0 && r.top >= 0 && r.left + r.width <= W * tw && r.top + r.height <= H * tw;
  // A continent across the map's edge keeps to its side of the gap.
  const keepsToItsSide = (k, r) => {
    const m = hot.middle[k];
    if (m === undefined) return true;
    return rects[k].left >= m ? r.left >= m : r.left + r.width <= m;
  };
  for (;;) {
    let best = null;
    for (const k of stack) {
      for (let side = 0; side < 4; side++) {
        let gain = 0;
        for (let s = 1; s <= reach; s++) {
          const before = sides[side](rects[k], s - 1), grown = sides[side](rects[k], s);
          if (!inside(grown) || !keepsToItsSide(k, grown)) break;
          // The new strip: the pixels the grown rectangle holds and the one a step smaller does not.
          const band = [
            [grown.left, before.left, grown.top, grown.top + grown.height],
            [before.left + before.width, grown.left + grown.width, grown.top, grown.top + grown.height],
            [grown.left, grown.left + grown.width, grown.top, before.top],
            [grown.left, grown.left + grown.width, before.top + before.height, grown.top + grown.height],
          ][side];
          const x0 = Math.floor(band[0] / tw), x1 = Math.min(W, Math.ceil(band[1] / tw) + 1);
          const y0 = Math.floor(band[2] / tw), y1 = Math.min(H, Math.ceil(band[3] / tw) + 1);
          for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) {
            if (holds(before, x * tw, y * tw) || !holds(grown, x * tw, y * tw)) continue;
            const c = landAt(x, y);
            if (!c) continue;
            gain += landScore(at(x * tw, y * tw, k, grown), c) - landScore(at(x * tw, y * tw, k, before), c);
          }
          if (points.some((p) => at(p.x, p.y, k, grown) !== p.continent && at(p.x, p.y, k, before) === p.continent)) break;
          if (gain > 0 && (!best || gain / s > best.gain / best.s)) best = { k, rect: grown, gain, s };
        }
      }
    }
    if (!best) break;
    rects[best.k] = best.rect;
  }
  hot.wrong = points.filter((p) => !hot.across.includes(p.name) && hotSpotAt(stack, rects, p.x, p.y) !== p.continent);
  return hot;
}

// Pixels of each continent's countries, and how many of them open their own continent.
export function landCoverage(hot, mask, W, H, continentOf, tw) {
  const land = [0, 0, 0, 0, 0, 0, 0], own = [0, 0, 0, 0, 0, 0, 0];
  for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) {
    const c = continentOf(mask[y * W + x]);
    if (!c) continue;
    land[c]++;
    if (hotSpotAt(hot.stack, hot.rects, x * tw, y * tw) === c) own[c]++;
  }
  return { land, own };
}

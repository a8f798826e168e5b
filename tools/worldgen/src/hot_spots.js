// Continent hot spots of the world map: one rectangle per continent around its countries'
// label points, stacked so that every point opens its own continent, then grown over the land.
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

// points: [{continent, x, y}] in twips; pad in twips; picture size in twips.
export function fitHotSpots(points, pad, W, H) {
  const rects = [null];
  for (let k = 1; k <= 6; k++) {
    const ps = points.filter((p) => p.continent === k);
    const x0 = Math.max(0, Math.min(...ps.map((p) => p.x)) - pad), y0 = Math.max(0, Math.min(...ps.map((p) => p.y)) - pad);
    const x1 = Math.min(W, Math.max(...ps.map((p) => p.x)) + pad + 1), y1 = Math.min(H, Math.max(...ps.map((p) => p.y)) + pad + 1);
    rects.push({ left: x0, top: y0, width: x1 - x0, height: y1 - y0 });
  }
  let best = null;
  // Smaller rectangles on top is the natural stacking; try that first.
  const base = [1, 2, 3, 4, 5, 6].sort((a, b) => rects[a].width * rects[a].height - rects[b].width * rects[b].height || a - b);
  for (const stack of permutations(base)) {
    const wrong = points.filter((p) => hotSpotAt(stack, rects, p.x, p.y) !== p.continent);
    if (!best || wrong.length < best.wrong.length) best = { stack, wrong };
    if (!wrong.length) break;
  }
  return { rects, stack: best.stack, wrong: best.wrong };
}

// What the land of the picture opens: +1 for each pixel of a country that opens its own
// continent, -1 for each that opens another one (none opening is 0).
function landScore(at, continent) { return at === 0 ? 0 : at === continent ? 1 : -1; }

// Grows the fitted rectangles over their countries' land, so that a click anywhere on a
// country (not only near its label point) opens its continent: a side of a rectangle moves out
// while that gains land opening its own continent, never turning a label point that opens its
// own continent into one that does not. mask: the picture's country number per pixel (others
// are not land); continentOf: a country number's continent, 0 for none; tw: twips a pixel.
export function growHotSpots(hot, mask, W, H, continentOf, points, tw, reach = 60) {
  const { rects, stack } = hot;
  // What the point (x, y) in twips opens with rectangle k grown to `grown`.
  const at = (x, y, k, grown) => {
    for (const j of stack) if (j === k ? holds(grown, x, y) || holds(rects[k], x, y) : holds(rects[j], x, y)) return j;
    return 0;
  };
  const landAt = (x, y) => continentOf(mask[y * W + x]);
  const sides = [
    (r, s) => ({ ...r, left: r.left - s * tw, width: r.width + s * tw }),
    (r, s) => ({ ...r, width: r.width + s * tw }),
    (r, s) => ({ ...r, top: r.top - s * tw, height: r.height + s * tw }),
    (r, s) => ({ ...r, height: r.height + s * tw }),
  ];
  const inside = (r) => r.left >= 0 && r.top >= 0 && r.left + r.width <= W * tw && r.top + r.height <= H * tw;
  for (;;) {
    let best = null;
    for (const k of stack) {
      for (let side = 0; side < 4; side++) {
        let gain = 0;
        for (let s = 1; s <= reach; s++) {
          const before = sides[side](rects[k], s - 1), grown = sides[side](rects[k], s);
          if (!inside(grown)) break;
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
  hot.wrong = points.filter((p) => hotSpotAt(stack, rects, p.x, p.y) !== p.continent);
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

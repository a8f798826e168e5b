// Continent hot spots of the world map: one rectangle per continent around its countries'
// label points, stacked so that every point opens its own continent.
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

// Neighbours (land borders, sea crossings, continent links) and gateway paths.
import { landBorders, samplePoints, coastDistance } from './geo.js';

export const MAX_NEIGHBOURS = 15;
export const MAX_PATH = 15;

// The ten links, in each continent's slot order: [continent, gateway, far country].
export function resolveLinks(countries, cfg) {
  const byName = new Map(countries.map((c) => [c.name, c]));
  const links = new Map();
  for (const [contName, list] of Object.entries(cfg.links)) {
    const k = countries.find((c) => c.continent && contName === String(c.continent)) ? Number(contName) : Number(contName);
    links.set(k, list.map(([gw, far]) => {
      const g = byName.get(gw), f = byName.get(far);
      if (!g || !f) throw new Error(`link ${gw} -> ${far}: unknown country`);
      return { gateway: g.number, far: f.number };
    }));
  }
  return links;
}

export function buildNeighbours(countries, links, cfg) {
  const n = countries.length;
  const sets = Array.from({ length: n + 1 }, () => new Set());
  const add = (a, b) => { sets[a].add(b); sets[b].add(a); };
  const land = landBorders(countries).filter(([a, b]) => countries[a - 1].continent === countries[b - 1].continent);
  for (const [a, b] of land) add(a, b);
  const overseas = new Array(n + 1).fill(0);
  for (const list of links.values()) for (const { gateway, far } of list) overseas[gateway] = far;

  // Sea crossings inside a continent, shortest first, while both have room.
  const pts = countries.map((c) => samplePoints(c));
  const box = pts.map((p) => {
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (const [x, y] of p) { x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y); }
    return [x0, y0, x1, y1];
  });
  const near = (i, j, km) => {
    const dlat = km / 111;
    const a = box[i], b = box[j];
    if (a[1] - dlat > b[3] || b[1] - dlat > a[3]) return false;
    const wrap = a[2] - a[0] > 180 || b[2] - b[0] > 180;
    if (wrap) return true;
    const dlon = km / (111 * Math.max(0.05, Math.cos(Math.max(Math.abs(a[1]), Math.abs(a[3]), Math.abs(b[1]), Math.abs(b[3])) * Math.PI / 180)));
    return !(a[0] - dlon > b[2] || b[0] - dlon > a[2]);
  };
  const room = (a) => sets[a].size + (overseas[a] ? 1 : 0) < MAX_NEIGHBOURS;
  const cands = [];
  for (let i = 0; i < n; i++) for (let j = i + 1; j < n; j++) {
    if (countries[i].continent !== countries[j].continent || sets[i + 1].has(j + 1)) continue;
    if (!pts[i].length || !pts[j].length || !near(i, j, cfg.seaKm)) continue;
    const d = coastDistance(pts[i], pts[j]);
    if (d <= cfg.seaKm) cands.push([d, i + 1, j + 1]);
  }
  cands.sort((x, y) => x[0] - y[0] || x[1] - y[1] || x[2] - y[2]);
  const sea = [];
  const seaCount = new Array(n + 1).fill(0);
  for (const [d, a, b] of cands) {
    if (room(a) && room(b) && seaCount[a] < cfg.maxSeaLinks && seaCount[b] < cfg.maxSeaLinks) {
      add(a, b); seaCount[a]++; seaCount[b]++;
      sea.push([a, b, Math.round(d)]);
    }
  }
  for (const [a, b] of cfg.extraSea ?? []) {
    const x = countries.find((c) => c.name === a).number, y = countries.find((c) => c.name === b).number;
    add(x, y); sea.push([x, y, -1]);
  }
  // Join what is still apart: the smallest group to its nearest country elsewhere on the continent.
  const repairs = [];
  for (let cont = 1; cont <= 6; cont++) {
    for (;;) {
      const groups = groupsOf(countries, sets, cont);
      if (groups.length <= 1) break;
      groups.sort((g, h) => g.length - h.length || g[0] - h[0]);
      const g = new Set(groups[0]);
      let best = null;
      for (const a of g) for (const c of countries) {
        if (c.continent !== cont || g.has(c.number) || !room(a) || !room(c.number)) continue;
        if (!pts[a - 1].length || !pts[c.number - 1].length) continue;
        const d = coastDistance(pts[a - 1], pts[c.number - 1]);
        if (!best || d < best[0]) best = [d, a, c.number];
      }
      if (!best) throw new Error(`cannot join continent ${cont}`);
      add(best[1], best[2]);
      repairs.push([best[1], best[2], Math.round(best[0])]);
    }
  }
  // Slots: neighbours on the continent by number, the overseas neighbour last.
  const neighbours = [[]];
  for (let c = 1; c <= n; c++) {
    const list = [...sets[c]].sort((a, b) => a - b);
    if (overseas[c]) list.push(overseas[c]);
    if (list.length > MAX_NEIGHBOURS) throw new Error(`${countries[c - 1].name} has ${list.length} neighbours`);
    neighbours.push(list);
  }
  return { neighbours, overseas, sea, repairs, land };
}

function groupsOf(countries, sets, cont) {
  const seen = new Set();
  const groups = [];
  for (const c of countries) {
    if (c.continent !== cont || seen.has(c.number)) continue;
    const g = [];
    const stack = [c.number];
    seen.add(c.number);
    while (stack.length) {
      const a = stack.pop();
      g.push(a);
      for (const b of sets[a]) if (!seen.has(b) && countries[b - 1].continent === cont) { seen.add(b); stack.push(b); }
    }
    groups.push(g.sort((x, y) => x - y));
  }
  return groups;
}

// Shortest walk from a country to the gateway, through neighbours on its own continent;
// ties go to the lower country numbers. The walk lists the steps, not the start.
export function gatewayPath(countries, neighbours, from, gateway) {
  if (from === gateway) return [];
  const cont = countries[from - 1].continent;
  const prev = new Map([[gateway, 0]]);
  let frontier = [gateway];
  while (frontier.length && !prev.has(from)) {
    const next = [];
    for (const a of frontier) for (const b of neighbours[a]) {
      if (countries[b - 1].continent !== cont || prev.has(b)) continue;
      prev.set(b, a);
      next.push(b);
    }
    frontier = next.sort((x, y) => x - y);
  }
  if (!prev.has(from)) throw new Error(`no way from ${countries[from - 1].name} to ${countries[gateway - 1].name}`);
  const path = [];
  for (let c = prev.get(from); c; c = prev.get(c)) path.push(c);
  return path;
}

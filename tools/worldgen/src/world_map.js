// The world map picture (784 x 416): projection, markers for small countries and fill seeds.
import { geoProjection } from 'd3-geo';
import { geoPattersonRaw } from 'd3-geo-projection';
import { MapModel, MAX_SEEDS } from './mapmodel.js';

export const WORLD_W = 784, WORLD_H = 416;

export function worldProjection(cfg) {
  const k = cfg.stretch;
  const raw = (l, p) => { const [x, y] = geoPattersonRaw(l, p); return [x, y * k]; };
  const proj = geoProjection(raw).rotate([-cfg.centreLon, 0]).precision(0.1);
  proj.scale(1).translate([0, 0]);
  const west = proj([cfg.centreLon - 179.999, 0])[0], east = proj([cfg.centreLon + 179.999, 0])[0];
  const s = WORLD_W / (east - west);
  const top = proj([0, cfg.north])[1] * s, bottom = proj([0, cfg.south])[1] * s;
  proj.scale(s).translate([WORLD_W / 2, (WORLD_H - (bottom - top)) / 2 - top]);
  return proj;
}

export function buildWorldMap(countries, world, cfg) {
  const wcfg = cfg.worldMap;
  const m = new MapModel(WORLD_W, WORLD_H, countries, new Set(countries.map((c) => c.number)), worldProjection(wcfg));
  m.rasterise(world.unclaimed);
  m.drawBorders();
  placeMarkersAndSeeds(m, countries, wcfg);
  return m;
}

// Countries whose largest inside is below minInside pixels get a 5 x 5 marker; then every
// piece gets a seed, largest first, up to twenty.
export function placeMarkersAndSeeds(m, list, mcfg) {
  let comps = m.componentsByLabel();
  const small = list.filter((c) => ((comps.get(c.number)?.[0]?.length) ?? 0) < mcfg.minInside);
  // Place markers of crowded small countries from the smallest area up so none is pushed far.
  small.sort((a, b) => (m.area.get(a.number) ?? 0) - (m.area.get(b.number) ?? 0) || a.number - b.number);
  for (const c of small) m.placeMarker(c, mcfg.markerAt?.[c.iso2], mcfg.markerReach ?? 40);
  m.blackenSpecks(mcfg.minPiece);
  comps = m.componentsByLabel();
  const seeds = new Map();
  for (const c of list) {
    const pieces = comps.get(c.number) ?? [];
    if (!pieces.length) throw new Error(`${c.name} has nothing left to fill on the map`);
    const pts = [];
    const mk = m.markers.get(c.number);
    // The marker, when there is one, holds point 1.
    const ordered = mk ? [...pieces].sort((a, b) => (a.includes(mk[1] * m.W + mk[0]) ? -1 : 0) - (b.includes(mk[1] * m.W + mk[0]) ? -1 : 0)) : pieces;
    for (const pix of ordered.slice(0, MAX_SEEDS)) {
      const hint = mcfg.labelAt?.[c.iso2] && pts.length === 0 ? m.projection(mcfg.labelAt[c.iso2]) : null;
      const p = m.innermost(pix, hint, hint ? 2 : Infinity);
      pts.push([p % m.W, Math.floor(p / m.W)]);
    }
    seeds.set(c.number, pts);
  }
  m.seeds = seeds;
  return seeds;
}

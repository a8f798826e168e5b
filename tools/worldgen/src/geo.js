// Country shapes from Natural Earth (world-atlas, 1:10m): merges, dropped remote parts,
// shared-arc land borders and sampled coast points for sea distances.
import fs from 'node:fs';
import path from 'node:path';
import * as topojson from 'topojson-client';
import { geoArea } from 'd3-geo';
import { toolDir } from './countries.js';

function inBox(box, lon, lat) {
  return lon >= box[0] && lon <= box[2] && lat >= box[1] && lat <= box[3];
}

function ringCentre(ring) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (const [x, y] of ring) { x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y); }
  return [(x0 + x1) / 2, (y0 + y1) / 2];
}

// A few Natural Earth rings are wound the wrong way round and would cover the whole sphere.
function rewind(poly) {
  if (geoArea({ type: 'Polygon', coordinates: poly }) > 2 * Math.PI) return poly.map((r) => r.slice().reverse());
  return poly;
}

function polygonsOf(topo, geom) {
  const f = topojson.feature(topo, geom);
  const g = f.geometry;
  if (!g) return [];
  const polys = g.type === 'Polygon' ? [g.coordinates] : g.type === 'MultiPolygon' ? g.coordinates : [];
  const arcs = geom.type === 'Polygon' ? [geom.arcs] : geom.type === 'MultiPolygon' ? geom.arcs : [];
  return polys.map((p, i) => ({ coords: rewind(p), arcs: arcs[i].flat().map((a) => (a < 0 ? ~a : a)) }));
}

export function loadWorld(countries, config) {
  const topo = JSON.parse(fs.readFileSync(path.join(toolDir, 'node_modules', 'world-atlas', 'countries-10m.json'), 'utf8'));
  const geoms = topo.objects.countries.geometries;
  const byIso = new Map(countries.map((c) => [c.iso2, c]));
  const owner = new Map(); // geometry index -> iso2
  const named = (g) => g.properties?.name;
  geoms.forEach((g, i) => {
    for (const c of countries) {
      if (c.atlasId && g.id === c.atlasId && named(g) !== 'Ashmore and Cartier Is.') owner.set(i, c.iso2);
    }
    const nameOwner = config.atlasNames?.[named(g)];
    if (nameOwner) owner.set(i, nameOwner);
    for (const [iso, list] of Object.entries(config.merge ?? {})) {
      if (list.includes(g.id) || list.includes(named(g))) owner.set(i, iso);
    }
  });
  for (const c of countries) {
    c.polygons = [];
    c.droppedPolygons = [];
  }
  const unclaimed = [];
  const skip = new Set(config.skipShapes ?? []);
  geoms.forEach((g, i) => {
    const iso = owner.get(i);
    const polys = polygonsOf(topo, g);
    if (!iso) {
      if (!skip.has(named(g))) unclaimed.push(...polys);
      return;
    }
    const c = byIso.get(iso);
    const keep = config.keepBoxes?.[iso];
    for (const p of polys) {
      const [lon, lat] = ringCentre(p.coords[0]);
      if (keep && !keep.some((b) => inBox(b, lon, lat))) { c.droppedPolygons.push(p); unclaimed.push(p); }
      else c.polygons.push(p);
    }
  });
  for (const c of countries) if (!c.polygons.length) throw new Error(`no shape for ${c.name}`);
  // Arcs used by one shape only are coastline.
  const uses = new Map();
  for (const g of geoms) {
    const arcs = g.type === 'Polygon' ? g.arcs.flat() : g.type === 'MultiPolygon' ? g.arcs.flat(2) : [];
    for (const a of arcs) { const k = a < 0 ? ~a : a; uses.set(k, (uses.get(k) ?? 0) + 1); }
  }
  const { scale, translate } = topo.transform;
  const arcPoints = topo.arcs.map((arc) => {
    let x = 0, y = 0;
    return arc.map(([dx, dy]) => { x += dx; y += dy; return [x * scale[0] + translate[0], y * scale[1] + translate[1]]; });
  });
  for (const c of countries) {
    c.coast = [];
    const seen = new Set();
    for (const p of c.polygons) for (const a of p.arcs) {
      if (uses.get(a) !== 1 || seen.has(a)) continue;
      seen.add(a);
      let last = null;
      for (const pt of arcPoints[a]) {
        if (last && Math.abs(pt[0] - last[0]) < 0.05 && Math.abs(pt[1] - last[1]) < 0.05) continue;
        last = pt;
        c.coast.push(pt);
      }
    }
  }
  return { unclaimed };
}

// Land borders: two countries border when their kept shapes share an arc.
export function landBorders(countries) {
  const arcOwners = new Map();
  for (const c of countries) {
    const seen = new Set();
    for (const p of c.polygons) for (const a of p.arcs) seen.add(a);
    for (const a of seen) {
      if (!arcOwners.has(a)) arcOwners.set(a, []);
      arcOwners.get(a).push(c.number);
    }
  }
  const pairs = new Set();
  for (const list of arcOwners.values()) {
    for (let i = 0; i < list.length; i++) for (let j = i + 1; j < list.length; j++) {
      const a = Math.min(list[i], list[j]), b = Math.max(list[i], list[j]);
      if (a !== b) pairs.add(`${a},${b}`);
    }
  }
  return [...pairs].map((s) => s.split(',').map(Number)).sort((x, y) => x[0] - y[0] || x[1] - y[1]);
}

// Coast points of a country thinned to roughly one per 0.05 degree, for sea distances.
export function samplePoints(c) {
  if (c.coast) return c.coast;
  const pts = [];
  for (const p of c.polygons) {
    for (const ring of p.coords) {
      let last = null;
      for (const [lon, lat] of ring) {
        if (last && Math.abs(lon - last[0]) < 0.05 && Math.abs(lat - last[1]) < 0.05) continue;
        last = [lon, lat];
        pts.push(last);
      }
    }
  }
  return pts;
}

const R = 6371;
function haversine(a, b) {
  const toR = Math.PI / 180;
  const dlat = (b[1] - a[1]) * toR, dlon = (b[0] - a[0]) * toR;
  const h = Math.sin(dlat / 2) ** 2 + Math.cos(a[1] * toR) * Math.cos(b[1] * toR) * Math.sin(dlon / 2) ** 2;
  return 2 * R * Math.asin(Math.min(1, Math.sqrt(h)));
}

// Shortest distance in km between the coasts of two countries (sampled).
export function coastDistance(pa, pb) {
  let best = Infinity;
  for (const a of pa) {
    const cosLat = Math.cos(a[1] * Math.PI / 180);
    for (const b of pb) {
      let dlon = Math.abs(a[0] - b[0]);
      if (dlon > 180) dlon = 360 - dlon;
      const approx = 111.2 * Math.hypot(dlon * cosLat, a[1] - b[1]);
      if (approx < best + 50) {
        const d = haversine(a, b);
        if (d < best) best = d;
      }
    }
  }
  return best;
}

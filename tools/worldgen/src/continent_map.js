// A continent map picture (575 x 445): projection, link arrows, markers, name plates with the
// flag spot and button, and fill seeds.
import * as d3 from 'd3-geo';
import { createCanvas, GlobalFonts } from '@napi-rs/canvas';
import { MapModel, MAX_SEEDS, SEA, DECOR, UNCLAIMED } from './mapmodel.js';
import { placeMarkersAndSeeds } from './world_map.js';

export const CONT_W = 575, CONT_H = 445;
export const ARROW = 21; // the link hot spot, 315 twips
const PLATE_H = 15; // ring, 13 rows inside, ring
export const PLATE_RGB = [255, 248, 220];
const TEXT_RGB = [40, 40, 40];
const ARROW_BG = [40, 60, 110], ARROW_FG = [255, 215, 0];

let fontReady = false;
function font() {
  if (!fontReady) {
    GlobalFonts.registerFromPath('/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf', 'WorldGenSans');
    fontReady = true;
  }
  return '10px WorldGenSans';
}

// Text coverage (0..255 per pixel) and width; the plate blends it between two light-to-dark colours,
// never reaching black.
const textCache = new Map();
export function textBitmap(text) {
  if (textCache.has(text)) return textCache.get(text);
  const cv = createCanvas(300, 16);
  const ctx = cv.getContext('2d');
  ctx.font = font();
  const w = Math.ceil(ctx.measureText(text).width);
  ctx.fillStyle = '#000';
  ctx.fillText(text, 0, 10);
  const img = ctx.getImageData(0, 0, w, 13).data;
  const alpha = new Uint8Array(w * 13);
  for (let i = 0; i < w * 13; i++) alpha[i] = img[i * 4 + 3];
  const res = { w, alpha };
  textCache.set(text, res);
  return res;
}

export function continentProjection(list, mc) {
  const p = mc.projection === 'conic' ? d3.geoConicEqualArea().parallels(mc.parallels) : d3.geoAzimuthalEqualArea();
  p.rotate(mc.rotate).precision(0.1);
  const fc = { type: 'FeatureCollection', features: list.map((c) => ({ type: 'Feature', geometry: { type: 'MultiPolygon', coordinates: c.polygons.map((q) => q.coords) } })) };
  p.fitExtent(mc.extent, fc);
  if (mc.zoom) {
    // Enlarge about a picture point, letting empty corners fall off the picture.
    const [tx, ty] = p.translate();
    const [zx, zy] = mc.zoomAt;
    p.scale(p.scale() * mc.zoom).translate([zx + (tx - zx) * mc.zoom, zy + (ty - zy) * mc.zoom]);
  }
  return p;
}

export function buildContinentMap(k, countries, world, cfg) {
  const mc = cfg.continentMaps[String(k)];
  const own = countries.filter((c) => c.continent === k);
  const m = new MapModel(CONT_W, CONT_H, countries, new Set(own.map((c) => c.number)), continentProjection(own, mc));
  m.rasterise(world.unclaimed);
  m.drawBorders();
  m.labels = cfg.labels;
  m.arrows = [];
  for (const a of mc.arrows) placeArrow(m, a);
  placeMarkersAndSeeds(m, own, mc); // markers first; seeds are redone after the plates
  m.layout = new Map();
  m.covered = new Map();
  // Large countries first, each on its own land; the small ones then find the gaps near them.
  // (Crowded maps may do the small ones first instead.)
  const sign = mc.smallFirst ? -1 : 1;
  const order = [...own].sort((a, b) => sign * ((m.area.get(b.number) ?? 0) - (m.area.get(a.number) ?? 0)) || a.number - b.number);
  for (const c of order) placePlate(m, c, mc);
  m.blackenSpecks(mc.minPiece);
  placeMarkersAndSeedsAgain(m, own);
  return m;
}

function placeArrow(m, a) {
  const { edge, at, dir } = a;
  let x, y;
  if (edge === 'left') { x = 2; y = Math.round(at); }
  else if (edge === 'right') { x = CONT_W - 2 - ARROW; y = Math.round(at); }
  else if (edge === 'top') { x = Math.round(at); y = 2; }
  else { x = Math.round(at); y = CONT_H - 2 - ARROW; }
  const x1 = x + ARROW - 1, y1 = y + ARROW - 1;
  m.stampBox(x, y, x1, y1, DECOR, ARROW_BG);
  // Triangle pointing off the map: 1 up, 2 right, 3 down, 4 left.
  for (let j = 0; j < ARROW - 6; j++) for (let i = 0; i < ARROW - 6; i++) {
    const u = i - 7, v = j - 7; // -7..7
    let inTri;
    if (dir === 1) inTri = v >= -6 && Math.abs(u) <= (v + 6) / 2;
    else if (dir === 3) inTri = v <= 6 && Math.abs(u) <= (6 - v) / 2;
    else if (dir === 2) inTri = u <= 6 && Math.abs(v) <= (6 - u) / 2;
    else inTri = u >= -6 && Math.abs(v) <= (u + 6) / 2;
    if (inTri) {
      const p = ((y + 3 + j) * m.W + x + 3 + i) * 3;
      m.decorRgb[p] = ARROW_FG[0]; m.decorRgb[p + 1] = ARROW_FG[1]; m.decorRgb[p + 2] = ARROW_FG[2];
    }
  }
  m.rects.push({ x0: x, y0: y, x1, y1, kind: 'arrow' });
  m.arrows.push({ x, y, dir });
}

// Can the button's disc stand on this pixel of the country's own land?
function discFits(m, c, x, y) {
  for (let yy = y - 3; yy <= y + 3; yy++) for (let xx = x - 2; xx <= x + 4; xx++) {
    if (!m.inside(xx, yy)) return false;
    const i = yy * m.W + xx;
    if (m.black[i] || m.lab[i] !== c.number) return false;
  }
  return true;
}

// Cost of laying a plate over pixels: own land is free, sea cheap, other countries dear
// (small ones dearest, so a plate never hides a small country).
function plateCost(m, c, x0, y0, x1, y1, cw) {
  let cost = 0;
  const hit = new Map();
  for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) {
    const i = y * m.W + x, l = m.lab[i];
    if (m.own.has(l)) hit.set(l, (hit.get(l) ?? 0) + 1);
    if (l === c.number) continue;
    if (l === SEA) cost += cw.sea;
    else if (l === DECOR) cost += 50;
    else if (l >= UNCLAIMED || !m.own.has(l)) cost += cw.foreign;
    else cost += cw.other + cw.small / Math.max(4, m.area.get(l) ?? 4);
  }
  // Never take more than a share of any country's land, nor any of a marker.
  for (const [l, n] of hit) {
    const limit = (l === c.number ? 0.5 : 0.3) * (m.area.get(l) ?? 0);
    if ((m.covered.get(l) ?? 0) + n > limit || m.markers.has(l) && n > 0 && l !== c.number) return Infinity;
  }
  return cost;
}

function noteCover(m, x0, y0, x1, y1) {
  for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) {
    const l = m.lab[y * m.W + x];
    if (m.own.has(l)) m.covered.set(l, (m.covered.get(l) ?? 0) + 1);
  }
}

// A plate is [button zone 15][flag spot 16][gap 2][name][2] inside a black ring, 15 pixels high.
// When the button zone's disc falls on the country's own land, the plate starts after it and
// the button stands on the land.
function placePlate(m, c, mc) {
  const label = mc.labels?.[c.iso2] ?? m.labels?.[c.iso2] ?? c.name;
  const tb = textBitmap(label);
  const comps = m.components(c.number);
  const big = comps[0] ?? [];
  const nudge = mc.nudge?.[c.iso2] ?? [0, 0];
  const mk = m.markers.get(c.number);
  const anchor = mk ?? (() => { const p = m.innermost(big); return [p % m.W, Math.floor(p / m.W)]; })();
  const target = [anchor[0] + nudge[0], anchor[1] + nudge[1]];
  const w = 2 + 15 + 16 + 2 + tb.w + 2;
  const cw = mc.cost;
  let best = null;
  for (const reach of [mc.plateReach ?? 60, 140, 600]) {
  for (let dy = -reach; dy <= reach; dy++) for (let dx = -reach; dx <= reach; dx++) {
    if (reach > 60 && Math.max(Math.abs(dx), Math.abs(dy)) <= (reach === 140 ? 60 : 140)) continue;
    const gx0 = Math.round(target[0] - w / 2 + dx), y0 = Math.round(target[1] - 7 + dy);
    const gx1 = gx0 + w - 1, y1 = y0 + PLATE_H - 1;
    if (!m.rectFree(gx0, y0, gx1, y1, 1)) continue;
    const onLand = !mk && discFits(m, c, gx0 + 1 + 6, y0 + 6);
    const px0 = onLand ? gx0 + 15 : gx0;
    const dist = Math.hypot(dx, dy);
    const cost = plateCost(m, c, px0, y0, gx1, y1, cw) + dist * cw.distance - (onLand ? cw.onLandBonus : 0);
    if (cost === Infinity) continue;
    if (!best || cost < best.cost) best = { gx0, px0, y0, x1: gx1, y1, cost, onLand };
  }
  if (best) break;
  }
  if (!best) {
    if (process.env.WG_LAX) { console.error(`no room for the name of ${c.name}`); m.layout.set(c.number, { button: anchor, pin: anchor, name: [0, 0, 0, 0], plate: null, onLand: false }); return; }
    throw new Error(`no room for the name of ${c.name}`);
  }
  const { gx0, px0, y0, x1, y1, onLand } = best;
  noteCover(m, px0, y0, x1, y1);
  m.stampBox(px0, y0, x1, y1, DECOR, PLATE_RGB);
  m.rects.push({ x0: gx0, y0, x1, y1, kind: 'plate', country: c.number });
  const button = [gx0 + 1 + 6, y0 + 6];
  const pin = [gx0 + 1 + 15 + 7, y0 + 5];
  const tx0 = gx0 + 1 + 15 + 16, tx1 = x1 - 1;
  // Flag spot: a light grey frame until a flag is copied over it.
  for (let y = pin[1] - 4; y <= pin[1] + 6; y++) for (let x = pin[0] - 7; x <= pin[0] + 8; x++) {
    const edge = y === pin[1] - 4 || y === pin[1] + 6 || x === pin[0] - 7 || x === pin[0] + 8;
    const p = (y * m.W + x) * 3;
    const col = edge ? [150, 150, 150] : [232, 232, 232];
    m.decorRgb[p] = col[0]; m.decorRgb[p + 1] = col[1]; m.decorRgb[p + 2] = col[2];
  }
  for (let j = 0; j < 13; j++) for (let i = 0; i < tb.w; i++) {
    const a = tb.alpha[j * tb.w + i];
    if (!a) continue;
    const x = tx0 + 2 + i, y = y0 + 1 + j;
    if (x > tx1) continue;
    const p = (y * m.W + x) * 3;
    for (let k = 0; k < 3; k++) m.decorRgb[p + k] = Math.round(PLATE_RGB[k] + (TEXT_RGB[k] - PLATE_RGB[k]) * a / 255);
  }
  m.layout.set(c.number, { button, pin, name: [tx0, y0 + 1, tx1, y0 + 13], plate: [px0, y0, x1, y1], onLand });
}

// After the plates: seeds for every piece, and the pointer point on the biggest piece or marker.
function placeMarkersAndSeedsAgain(m, own) {
  const comps = m.componentsByLabel();
  m.seeds = new Map();
  for (const c of own) {
    const pieces = comps.get(c.number) ?? [];
    if (!pieces.length) throw new Error(`${c.name} is covered up on its continent map`);
    const mk = m.markers.get(c.number);
    const key = mk ? mk[1] * m.W + mk[0] : -1;
    const ordered = mk ? [...pieces].sort((a, b) => (b.includes(key) ? 1 : 0) - (a.includes(key) ? 1 : 0)) : pieces;
    const pts = ordered.slice(0, MAX_SEEDS).map((pix) => { const p = m.innermost(pix); return [p % m.W, Math.floor(p / m.W)]; });
    m.seeds.set(c.number, pts);
    const L = m.layout.get(c.number);
    L.pointer = mk ?? pts[0];
    if (L.onLand) {
      // The button stands on the land: the pointer starts there too, and its piece gets seed 1.
      L.pointer = L.button;
    }
  }
}

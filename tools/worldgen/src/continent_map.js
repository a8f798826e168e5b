// A continent map picture (575 x 445): projection, link arrows, markers, name plates with the
// flag spot and button, and fill seeds.
import * as d3 from 'd3-geo';
import { createCanvas, GlobalFonts } from '@napi-rs/canvas';
import { MapModel, MAX_SEEDS, DECOR } from './mapmodel.js';
import { placeMarkersAndSeeds } from './world_map.js';
import { withLenses } from './lens.js';
import { planPlates, PLATE_H } from './plates.js';

export const CONT_W = 575, CONT_H = 445;
export const ARROW = 21; // the link hot spot, 315 twips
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
  const conic = mc.projection === 'conic';
  const p = conic ? d3.geoConicEqualArea().parallels(mc.parallels) : d3.geoAzimuthalEqualArea();
  p.rotate(mc.rotate).precision(0.1);
  // The countries to fit: huge ones may be left to run off the picture, with a few points of
  // theirs to keep in view.
  const fitted = list.filter((c) => !mc.fitSkip?.includes(c.iso2));
  const features = fitted.map((c) => ({ type: 'Feature', geometry: { type: 'MultiPolygon', coordinates: c.polygons.map((q) => q.coords) } }));
  if (mc.fitAdd) features.push({ type: 'Feature', geometry: { type: 'MultiPoint', coordinates: mc.fitAdd } });
  const area = { type: 'FeatureCollection', features };
  p.fitExtent(mc.extent, area);
  let out = p;
  if (mc.lenses?.length) {
    // Lens sizes are in pixels of the plain fitted map; the lensed map is fitted again.
    const raw = conic ? d3.geoConicEqualAreaRaw(mc.parallels[0] * Math.PI / 180, mc.parallels[1] * Math.PI / 180) : d3.geoAzimuthalEqualAreaRaw;
    out = withLenses(p, raw, mc.lenses, conic ? null : 180 - 1e-3);
    out.fitExtent(mc.extent, area);
  }
  if (mc.zoom) {
    // Enlarge about a picture point, letting empty corners fall off the picture.
    const [tx, ty] = out.translate();
    const [zx, zy] = mc.zoomAt;
    out.scale(out.scale() * mc.zoom).translate([zx + (tx - zx) * mc.zoom, zy + (ty - zy) * mc.zoom]);
  }
  return out;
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
  const labelOf = (c) => mc.labels?.[c.iso2] ?? cfg.labels?.[c.iso2] ?? c.name;
  const plan = planPlates(m, own, mc, (c) => textBitmap(labelOf(c)).w);
  for (const c of own) drawPlate(m, c, plan.get(c.number), labelOf(c));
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

// Stamps a planned plate: ring, flag spot, name; the button either on the land or in its zone.
// A plate is [button zone 15][flag spot 16][gap 2][name][2] inside a black ring, 15 pixels high,
// or the mirror of that, [2][name][gap 2][flag spot 16][button zone 15], to reach away leftwards.
function drawPlate(m, c, pl, label) {
  const tb = textBitmap(label);
  const { gx0, px0, px1, y0, w, onLand, mirror } = pl;
  const x1 = gx0 + w - 1, y1 = y0 + PLATE_H - 1;
  m.stampBox(px0, y0, px1, y1, DECOR, PLATE_RGB);
  m.rects.push({ x0: gx0, y0, x1, y1, kind: 'plate', country: c.number });
  const button = mirror ? [x1 - 9, y0 + 6] : [gx0 + 7, y0 + 6];
  const pin = mirror ? [x1 - 24, y0 + 5] : [gx0 + 23, y0 + 5];
  const tx0 = mirror ? gx0 + 1 : gx0 + 32, tx1 = mirror ? x1 - 32 : x1 - 1;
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
  m.layout.set(c.number, { button, pin, name: [tx0, y0 + 1, tx1, y0 + 13], plate: [px0, y0, px1, y1], onLand });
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
    if (L.onLand) L.pointer = L.button; // the button stands on the land: no leader line
    else if (mk) L.pointer = mk;
    else {
      // The country's pixel nearest the button, so the leader line stays short.
      let bestP = -1, bd = Infinity;
      for (const pix of ordered.slice(0, MAX_SEEDS)) for (const p of pix) {
        const d = (p % m.W - L.button[0]) ** 2 + (Math.floor(p / m.W) - L.button[1]) ** 2;
        if (d < bd) { bd = d; bestP = p; }
      }
      L.pointer = [bestP % m.W, Math.floor(bestP / m.W)];
    }
  }
}

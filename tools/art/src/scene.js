// The winner scene (bitmap 142): North America on a globe rising from the
// bottom of the picture, so that Canada, Cuba and the United States lie under
// their blast points. Australia lies where it belongs, on the globe's far side:
// no view that shows North America under those points shows it, so the last
// blast goes off over the open Pacific, on the way there.
import { createRequire } from 'node:module';
import * as d3 from 'd3-geo';
import { feature } from 'topojson-client';
import { canvas, flatten, rgb, shade, MAP_BACK } from './draw.js';
import { makeRng } from './rng.js';

const require = createRequire(import.meta.url);
const topo = require('world-atlas/countries-110m.json');
const countries = feature(topo, topo.objects.countries).features;

export const SCENE_W = 403;
export const SCENE_H = 288;

// Blast centres of the scene's six steps (pixels on the picture).
export const BLAST_CENTRES = [[171, 183], [229, 231], [184, 214], [244, 187], [194, 162], [148, 251]];

// Points inside each country that land on its blast centre. The globe's
// rotation, scale and centre were fitted to them.
export const SCENE_ANCHORS = [
  { id: '124', name: 'Canada', lonlat: [-110, 54], at: BLAST_CENTRES[0] },
  { id: '192', name: 'Cuba', lonlat: [-76.5, 20.75], at: BLAST_CENTRES[1] },
  { id: '840', name: 'United States of America', lonlat: [-104, 36], at: BLAST_CENTRES[2] },
];

const globe = d3.geoOrthographic().rotate([120, -28, 0]).scale(107.0824).translate([160.0873, 230.422]).clipAngle(90).precision(0.2);

function drawWorld(ctx, proj, lineWidth) {
  const path = d3.geoPath(proj, ctx);
  const [cx, cy] = proj.translate();
  const r = proj.scale();
  const sea = ctx.createRadialGradient(cx - r * 0.3, cy - r * 0.35, r * 0.05, cx, cy, r);
  sea.addColorStop(0, 'rgb(46,96,140)');
  sea.addColorStop(1, 'rgb(10,30,56)');
  ctx.beginPath(); path({ type: 'Sphere' }); ctx.fillStyle = sea; ctx.fill();
  ctx.beginPath(); path(d3.geoGraticule10()); ctx.strokeStyle = 'rgba(150,200,240,0.2)'; ctx.lineWidth = 0.6; ctx.stroke();
  for (const f of countries) {
    const h = [...String(f.id ?? f.properties.name)].reduce((a, ch) => (a * 31 + ch.charCodeAt(0)) >>> 0, 7);
    ctx.beginPath(); path(f); ctx.fillStyle = rgb(shade(MAP_BACK, 0.18 + (h % 5) * 0.08)); ctx.fill();
  }
  ctx.beginPath();
  for (const f of countries) path(f);
  ctx.strokeStyle = 'rgb(0,0,0)';
  ctx.lineWidth = lineWidth;
  ctx.stroke();
  const shine = ctx.createRadialGradient(cx - r * 0.45, cy - r * 0.5, 0, cx - r * 0.45, cy - r * 0.5, r * 1.1);
  shine.addColorStop(0, 'rgba(255,255,255,0.16)');
  shine.addColorStop(1, 'rgba(255,255,255,0)');
  ctx.beginPath(); path({ type: 'Sphere' }); ctx.fillStyle = shine; ctx.fill();
}

export function winnerScene() {
  const cv = canvas(SCENE_W, SCENE_H);
  const { ctx } = cv;
  ctx.fillStyle = 'rgb(2,4,10)';
  ctx.fillRect(0, 0, SCENE_W, SCENE_H);
  const rnd = makeRng(142);
  for (let i = 0; i < 140; i++) {
    const b = 90 + Math.floor(rnd() * 160);
    ctx.fillStyle = `rgb(${b},${b},${Math.min(255, b + 20)})`;
    ctx.fillRect(Math.floor(rnd() * SCENE_W), Math.floor(rnd() * SCENE_H), 1, 1);
  }
  // Atmosphere glow round the globe.
  const [gx, gy] = globe.translate();
  const gr = globe.scale();
  const glow = ctx.createRadialGradient(gx, gy, gr * 0.95, gx, gy, gr * 1.18);
  glow.addColorStop(0, 'rgba(90,170,255,0.55)');
  glow.addColorStop(1, 'rgba(90,170,255,0)');
  ctx.fillStyle = glow;
  ctx.fillRect(0, 0, SCENE_W, SCENE_H);
  drawWorld(ctx, globe, 0.8);
  return flatten(cv, [0, 0, 0]);
}

// Fails the run when a country no longer lies under its blast point, or when
// the last blast would go off over land.
export function checkScene() {
  const last = globe.invert(BLAST_CENTRES[5]);
  const land = countries.find((c) => d3.geoContains(c, last));
  if (land) throw new Error(`scene: the last blast lands on ${land.properties.name}`);
  for (const a of SCENE_ANCHORS) {
    const f = countries.find((c) => c.id === a.id);
    if (!f || !d3.geoContains(f, a.lonlat)) throw new Error(`scene: ${a.name} anchor is not inside ${a.name}`);
    const q = globe(a.lonlat);
    if (Math.hypot(q[0] - a.at[0], q[1] - a.at[1]) > 0.5) throw new Error(`scene: ${a.name} lands at ${q}, not ${a.at}`);
  }
}

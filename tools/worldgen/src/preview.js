// Pictures for a person to look at: every country filled from its seeds in its own colour,
// the flag spots, buttons and leader lines drawn in, at twice the size.
import fs from 'node:fs';
import path from 'node:path';
import { floodFill } from './mapmodel.js';
import { rgbPng } from './png.js';

function colourOf(n) {
  const h = (n * 137.508) % 360;
  const f = (k) => { const a = 0.55 * Math.min(0.6, 1 - 0.6); const kk = (k + h / 30) % 12; return Math.round(255 * (0.6 - a * Math.max(-1, Math.min(kk - 3, 9 - kk, 1)))); };
  return [f(0), f(8), f(4)];
}

function scaled(W, H, rgb, S) {
  const big = new Uint8Array(W * S * H * S * 3);
  for (let y = 0; y < H * S; y++) for (let x = 0; x < W * S; x++) {
    const s = ((Math.floor(y / S)) * W + Math.floor(x / S)) * 3, d = (y * W * S + x) * 3;
    big[d] = rgb[s]; big[d + 1] = rgb[s + 1]; big[d + 2] = rgb[s + 2];
  }
  return big;
}

function fillAll(pic, seedsOf, numbers) {
  const rgb = Uint8Array.from(pic.rgb);
  for (const n of numbers) {
    const col = colourOf(n);
    for (const [x, y] of seedsOf(n)) {
      floodFill(pic.W, pic.H, (p) => pic.black[p] === 1, x, y, (p) => { rgb[p * 3] = col[0]; rgb[p * 3 + 1] = col[1]; rgb[p * 3 + 2] = col[2]; });
    }
  }
  return rgb;
}

export function writePreviews(dir, wm, cms, worldPic, contPics, recs, countries, colours) {
  fs.mkdirSync(dir, { recursive: true });
  const S = 2;
  const all = countries.map((c) => c.number);
  const w = fillAll(worldPic, (n) => wm.seeds.get(n), all);
  fs.writeFileSync(path.join(dir, 'world.png'), rgbPng(wm.W * S, wm.H * S, scaled(wm.W, wm.H, w, S)));
  for (let k = 1; k <= 6; k++) {
    const m = cms[k], pic = contPics[k];
    const own = countries.filter((c) => c.continent === k).map((c) => c.number);
    const rgb = fillAll(pic, (n) => m.seeds.get(n), own);
    const set = (x, y, col) => { if (x >= 0 && y >= 0 && x < m.W && y < m.H) { const p = (y * m.W + x) * 3; rgb[p] = col[0]; rgb[p + 1] = col[1]; rgb[p + 2] = col[2]; } };
    for (const n of own) {
      const L = m.layout.get(n);
      const [u, v] = L.pin;
      const col = colourOf(n);
      for (let y = v - 4; y <= v + 6; y++) for (let x = u - 7; x <= u + 8; x++) set(x, y, y < v + 1 ? col : [255, 255, 255]);
      const [bx, by] = L.button;
      for (let x = bx - 6; x <= bx + 8; x++) { set(x, by - 5, [255, 0, 0]); set(x, by + 7, [255, 0, 0]); }
      for (let y = by - 5; y <= by + 7; y++) { set(bx - 6, y, [255, 0, 0]); set(bx + 8, y, [255, 0, 0]); }
      for (let dy = -3; dy <= 3; dy++) for (let dx = -3; dx <= 3; dx++) if (dx * dx + dy * dy <= 9) set(bx + 1 + dx, by + dy, dx * dx + dy * dy <= 4 ? col : [128, 0, 128]);
      const [px, py] = L.pointer;
      const steps = Math.max(Math.abs(bx - px), Math.abs(by - py), 1);
      for (let i = 0; i <= steps; i++) set(Math.round(px + (bx - px) * i / steps), Math.round(py + (by - py) * i / steps), [255, 255, 0]);
    }
    fs.writeFileSync(path.join(dir, `continent_${k}.png`), rgbPng(m.W * S, m.H * S, scaled(m.W, m.H, rgb, S)));
  }
  // The plates worth a second look: apart from their country, with long leader lines, or lying
  // mostly on another country.
  const lines = [];
  for (let k = 1; k <= 6; k++) {
    lines.push(`continent ${k}`);
    for (const r of cms[k].report) {
      if (r.gap <= 2 && r.lead <= 15 && !r.on) continue;
      lines.push(`  ${r.name}: ${r.gap} px off, leader ${r.lead} px, ${r.others} px on others${r.on ? `, mostly on ${r.on}` : ''}`);
    }
  }
  fs.writeFileSync(path.join(dir, 'plates.txt'), lines.join('\n') + '\n');
}
